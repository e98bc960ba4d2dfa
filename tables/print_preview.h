// The grid's print preview: a top-level frame with a row of push buttons
// (print, print settings, pages, zoom, fit, close) and a page label, over a
// view that draws one page of the grid's table on a sheet of paper, zoomed
// and scrolled, with the page functions printing uses. The page list is
// made when the view is created and after each confirmed print settings
// dialog; later table changes are not followed until then.
#pragma once
#include <windows.h>

#include <cstdint>

#include "button.h"
#include "page_list.h"
#include "print_settings.h"
#include "static_ctrl.h"
#include "wnd.h"

class CGridWnd;
class CPrintPreviewFrame;

class CPrintPreviewView : public CWnd {
public:
  explicit CPrintPreviewView(CPrintPreviewFrame* frame) : m_frame(frame), m_pages(5) {}

  // The settings copied again, the printer's page (an A4 sheet without a
  // printer) and the pages cut anew; the current page stays as it was.
  void Relayout();
  void UpdateScrollRanges();
  void Zoom(int delta);  // held inside 200..3000 per mille
  // The whole page's width or height into the client area (at least 200).
  void FitZoom(int width, int height);
  void GoToPage(int index);
  void PrevPage() { GoToPage(m_currentPage - 1); }
  void NextPage() { GoToPage(m_currentPage + 1); }
  int GetPageCount() const { return m_pages.GetSize(); }
  int GetCurrentPage() const { return m_currentPage; }

  BOOL PreTranslateMessage(MSG* msg) override;

  CGridWnd* m_grid = nullptr;
  CPrintPreviewFrame* m_frame;
  int32_t m_userZoomed = 0;  // the user chose a zoom: resizing no longer refits
  int32_t m_paperWidth = 2100, m_paperHeight = 2970;
  int32_t m_printableWidth = 2100, m_printableHeight = 2970;
  int32_t m_offsetLeft = 0, m_offsetTop = 0, m_offsetRight = 0, m_offsetBottom = 0;
  CPrintSettings m_settings;
  int32_t m_contentWidth = 0, m_contentHeight = 0;
  int32_t m_zoom = 1000;
  int32_t m_currentPage = 0;
  PageList m_pages;

  DECLARE_MESSAGE_MAP()

protected:
  LRESULT OnCreate(WPARAM, LPARAM);
  LRESULT OnPaint(WPARAM, LPARAM);
  LRESULT OnHScroll(WPARAM, LPARAM);
  LRESULT OnVScroll(WPARAM, LPARAM);
  LRESULT OnSize(WPARAM, LPARAM);
  LRESULT OnLButtonDown(WPARAM, LPARAM);

private:
  void Scroll(int bar, int code, int position);
};

class CPrintPreviewFrame : public CWnd {
public:
  CPrintPreviewFrame() : m_view(this) {}

  // The window "打印预览" for the grid, shown maximised with the focus in
  // its view.
  BOOL Create(CGridWnd* grid);
  void UpdatePageLabel();  // "current / count"

  CStatic m_pageLabel;
  CButton m_buttons[10];
  CPrintPreviewView m_view;

  DECLARE_MESSAGE_MAP()

protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnSize(WPARAM, LPARAM);
  LRESULT OnPaint(WPARAM, LPARAM);

private:
  // The print settings dialog; true (and the pages cut anew) when confirmed.
  bool EditSettings();
};
