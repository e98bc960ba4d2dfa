// The preview's frame: the button row, the page label and the view below
// them. Every button gives the focus back to the view.
#include <cstdio>

#include "dc.h"
#include "grid_wnd.h"
#include "page_jump_dlg.h"
#include "print_preview.h"
#include "table_dialog_ids.h"
#include "table_model.h"

namespace {
constexpr int kPageLabelId = 1123;
constexpr int kViewId = 1;
// The ids run on from 1114 to 1122, right below the label's 1123; one more entry here would
// collide with it.
enum : int {
  kPrint = 1114, kPrintSettings, kPrevPage, kNextPage, kJumpPage, kZoomIn, kZoomOut, kFitWidth, kFitHeight,
};
// Listed in display order from left to right. The entries pair by index with m_buttons, so both
// arrays must keep the same length.
const struct {
  const char* label;
  int id;
} kButtons[10] = {{"打印", kPrint},         {"打印设置", kPrintSettings}, {"上页", kPrevPage},
                  {"下页", kNextPage},       {"到指定页", kJumpPage},      {"放大", kZoomIn},
                  {"缩小", kZoomOut},        {"等宽", kFitWidth},          {"等高", kFitHeight},
                  {"退出", IDCANCEL}};
}  // namespace

BEGIN_MESSAGE_MAP(CPrintPreviewFrame, CWnd)
  ON_MESSAGE(WM_SIZE, OnSize)
  ON_MESSAGE(WM_PAINT, OnPaint)
END_MESSAGE_MAP()

BOOL CPrintPreviewFrame::Create(CGridWnd* grid) {
  const char* frameClass = AfxRegisterWndClass(CS_VREDRAW | CS_HREDRAW, ::LoadCursorA(nullptr, IDC_ARROW),
                                               static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH)));
  // Clipping the children keeps the frame's own background fill from painting over the buttons and
  // the view.
  if (!CreateEx(0, frameClass, "打印预览", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 50, 50, 380, 380, nullptr, nullptr))
    return FALSE;
  if (HICON icon = ::LoadIconA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(IDI_PRINT_PREVIEW))) {
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  }

  // The button font is selected into a screen context only to measure the labels; the previous
  // font goes back before the context is released.
  auto* font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  HDC screen = ::GetDC(nullptr);
  HGDIOBJ old = ::SelectObject(screen, font);
  SIZE w{};
  ::GetTextExtentPoint32A(screen, "W", 1, &w);
  int x = 5;
  const int height = 2 * w.cy;
  for (int i = 0; i < 10; ++i) {
    SIZE label{};
    ::GetTextExtentPoint32A(screen, kButtons[i].label, lstrlenA(kButtons[i].label), &label);
    // One "W" of space on either side of the label: a label 24 pixels wide with a "W" of 10 makes
    // a button of 44.
    const int width = label.cx + 2 * w.cx;
    m_buttons[i].CreateEx(0, "BUTTON", kButtons[i].label, WS_CHILD | WS_VISIBLE | WS_TABSTOP, x, 5, width, height,
                          m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kButtons[i].id)));
    m_buttons[i].SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    x += width + 5;
  }
  ::SelectObject(screen, old);
  ::ReleaseDC(nullptr, screen);
  // Placed where the button row ended, and created before the view, whose creation lays out the
  // pages and writes the page count into this label.
  m_pageLabel.CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_CENTERIMAGE, x, 5, 80, height, m_hWnd,
                       reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kPageLabelId)));
  m_pageLabel.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);

  // Must come before the view's CreateEx: its WM_CREATE handler already reads the table through
  // this pointer, and without it the page list would be empty.
  m_view.m_grid = grid;
  const char* viewClass = AfxRegisterWndClass(CS_VREDRAW | CS_HREDRAW, ::LoadCursorA(nullptr, IDC_ARROW),
                                              static_cast<HBRUSH>(::GetStockObject(DKGRAY_BRUSH)));
  // The size of zero is temporary; showing the frame maximised brings a WM_SIZE, and OnSize then
  // gives the view its place.
  m_view.CreateEx(0, viewClass, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 0, 0, 0, 0, m_hWnd,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kViewId)));
  ShowWindow(SW_SHOWMAXIMIZED);
  ::SetFocus(m_view.m_hWnd);
  return TRUE;
}

void CPrintPreviewFrame::UpdatePageLabel() {
  // Without its window the label has nothing to show, so a call before its creation is harmless.
  if (!m_pageLabel.m_hWnd) return;
  // Two numbers of at most 11 characters, the separator of 3 and the NUL need 26 bytes, so the
  // text always fits.
  char text[32];
  std::snprintf(text, sizeof text, "%d / %d", m_view.GetCurrentPage() + 1, m_view.GetPageCount());
  m_pageLabel.SetWindowText(text);
}

LRESULT CPrintPreviewFrame::OnSize(WPARAM wParam, LPARAM lParam) {
  const LRESULT result = DefWindowProc(WM_SIZE, wParam, lParam);
  // WM_SIZE already arrives while the frame is being created, before the buttons and the view
  // exist.
  if (m_view.m_hWnd && m_buttons[0].m_hWnd) {
    RECT button{}, client{};
    // The rectangle comes in screen coordinates and is mapped to the frame's client area, where
    // the view is positioned. A button bottom of 31 puts the view's top at 36.
    m_buttons[0].GetWindowRect(&button);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&button), 2);
    GetClientRect(&client);
    const int top = button.bottom + 5;
    // A frame too low for the button row gives the view a height of 0 instead of a negative one.
    m_view.MoveWindow(0, top, client.right, client.bottom > top ? client.bottom - top : 0);
  }
  return result;
}

LRESULT CPrintPreviewFrame::OnPaint(WPARAM, LPARAM) {
  CPaintDC paint(this);
  RECT clip{};
  paint.GetClipBox(&clip);
  paint.FillSolidRect(&clip, ::GetSysColor(COLOR_BTNFACE));
  return 0;
}

bool CPrintPreviewFrame::EditSettings() {
  CTableModel* model = m_view.m_grid ? m_view.m_grid->GetModel() : nullptr;
  if (!model || !model->EditPrintSettings()) return false;
  // The pages depend on margins, paper and scale, so the list cut under the old settings can no
  // longer be used.
  m_view.Relayout();
  return true;
}

BOOL CPrintPreviewFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  switch (id) {
    case kPrint:
      // Printing always passes through the settings dialog first; declining it prints nothing, and
      // confirming it also renews the preview.
      if (EditSettings() && m_view.m_grid) m_view.m_grid->PrintGrid(nullptr, 1, nullptr);
      break;
    case kPrintSettings: EditSettings(); break;
    case kPrevPage: m_view.PrevPage(); break;
    case kNextPage: m_view.NextPage(); break;
    case kJumpPage: {
      CPageJumpDlg dialog(this);
      // The dialog counts pages from 1 and the view from 0: an entered 3 goes to index 2.
      dialog.m_firstPage = 1;
      dialog.m_lastPage = m_view.GetPageCount();
      dialog.m_page = m_view.GetCurrentPage() + 1;
      if (dialog.DoModal() == IDOK) m_view.GoToPage(dialog.m_page - 1);
      break;
    }
    case kZoomIn:
    case kZoomOut:
      // Set before zooming, because a scroll bar that appears or vanishes resizes the client area,
      // and OnSize would then replace the chosen zoom with a fitted one.
      m_view.m_userZoomed = 1;
      m_view.Zoom(id == kZoomIn ? 200 : -200);
      break;
    case kFitWidth:
    case kFitHeight:
      m_view.m_userZoomed = 1;
      // The comparisons give exactly one 1 and one 0, so one click fits a single direction.
      m_view.FitZoom(id == kFitWidth, id == kFitHeight);
      break;
    // Returns at once, since the view that would receive the focus below is destroyed with the
    // frame.
    case IDCANCEL: DestroyWindow(); return TRUE;
    default: return CWnd::OnCommand(wParam, lParam);
  }
  // A clicked button takes the focus; left there, the paging and scrolling keys would not reach
  // the view.
  if (m_view.m_hWnd) ::SetFocus(m_view.m_hWnd);
  return TRUE;
}
