// CColourPopup: the borderless window the colour picker opens, a grid of the
// 32 named colours with an optional transparent box above it and an optional
// other-colours box below it (which runs the system colour dialog). While it
// is open it holds the mouse capture, so a click anywhere ends it: inside
// chooses, outside cancels. It tells its picker window the colour under the
// pointer or keyboard (UWM_COLOUR_PREVIEW) and the end, with the chosen
// colour (UWM_COLOUR_SELECTED) or the initial one (UWM_COLOUR_CANCELLED).
// The object deletes itself when its window is destroyed.
#pragma once
#include <windows.h>

#include "afxwin.h"
#include "colour_names.h"
#include "cstring.h"

// Messages between the popup, the picker and the picker's parent.
constexpr UINT UWM_COLOUR_PREVIEW = 0x83E9;    // colour; 0 or the picker's id
constexpr UINT UWM_COLOUR_DROPDOWN = 0x83EA;   // the picker's colour; id
constexpr UINT UWM_COLOUR_CLOSEUP = 0x83EB;    // the final colour; id
constexpr UINT UWM_COLOUR_SELECTED = 0x83EC;   // the chosen colour; 0 or id
constexpr UINT UWM_COLOUR_CANCELLED = 0x83ED;  // the initial colour; 0 or id

// A transparent swatch: no colour.
constexpr COLORREF kTransparentColour = 0xFF000000;

// Items of the popup besides the colour cells 0-31.
enum ColourPopupItem : int { POPUP_NONE = -1, POPUP_OTHER = -2, POPUP_TRANSPARENT = -3 };

class CColourPopup : public CWnd {
public:
  // Opens a popup with its top-left corner at the screen point; an empty
  // text leaves its box out. False, with nothing left open, on failure.
  static bool Open(POINT at, COLORREF initial, HWND picker, const char* transparentText, const char* otherText);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;

  int HotItem() const { return m_hot; }
  int ChosenItem() const { return m_chosen; }
  static int Rows() { return (kColourCount + kColumns - 1) / kColumns; }
  static constexpr int kColumns = 7;

private:
  CColourPopup(COLORREF initial, HWND picker, const char* transparentText, const char* otherText);
  ~CColourPopup() override;
  bool HasTransparent() const { return !m_transparentText.IsEmpty(); }
  bool HasOther() const { return !m_otherText.IsEmpty(); }
  void Layout(POINT at);
  void AddToolTips();
  int FindChosen() const;
  RECT CellRect(int index) const;
  int HitTest(POINT client) const;
  int KeyTarget(UINT key) const;
  void ChangeSelection(int item);
  void EndSelection(UINT message);
  void DrawItem(HDC dc, int item);
  void DrawCell(HDC dc, int index);
  void DrawBox(HDC dc, RECT box, const CString& text, int item);

  LRESULT OnLButtonDown(WPARAM, LPARAM);
  LRESULT OnLButtonUp(WPARAM, LPARAM);
  LRESULT OnPaint(WPARAM, LPARAM);
  LRESULT OnMouseMove(WPARAM, LPARAM);
  LRESULT OnKeyDown(WPARAM, LPARAM);
  LRESULT OnQueryNewPalette(WPARAM, LPARAM);
  LRESULT OnPaletteChanged(WPARAM, LPARAM);
  LRESULT OnKillFocus(WPARAM, LPARAM);
  LRESULT OnActivateApp(WPARAM, LPARAM);

  int m_cell;
  int m_margin;
  int m_hot = POPUP_NONE;
  int m_chosen = POPUP_NONE;
  CString m_transparentText;
  CString m_otherText;
  RECT m_otherBox{};
  RECT m_transparentBox{};
  RECT m_windowRect{};  // screen coordinates
  HFONT m_font = nullptr;
  HPALETTE m_palette = nullptr;
  COLORREF m_initial;
  COLORREF m_current;
  HWND m_toolTips = nullptr;
  HWND m_picker;
  bool m_pressed = false;
  bool m_dialogOpen = false;
  bool m_creating = false;
  bool m_ending = false;

  DECLARE_MESSAGE_MAP()
};
