// CWinFormUnit: the window object of a loaded form. It draws the form's
// background, plays its music, applies its shape, icons and tray icon, turns
// window messages into the form's events and ends the main loop when the last
// loaded form is gone. Its message pre-translation (form_keyboard.cpp) gives
// it dialog-like keys and raises the common mouse and key events of the form
// and its units.
//
// The framework has no run-time class information, so there is no
// GetRuntimeClass.
#pragma once
#include <windows.h>

#include <cstdint>

#include "afxwin.h"
#include "container_wnd.h"
#include "byte_buffer.h"
#include "cstring.h"
#include "form_contract.h"
#include "sound_services.h"
#include "unit_contract.h"
#include "unit_support.h"
#include "unit_wnd.h"
#include "win_form_props.h"

class CDC;
struct IUnknown;
struct Picture;
struct WindowRecord;

class CWinFormUnit : public CUnitWnd<CContainerWnd, CWinFormProps>, public CFormContract {
public:
  CWinFormUnit();
  ~CWinFormUnit() override;
  bool Create(const UnitCreateArgs& args);

  // Applying properties to the live window.
  void UpdateFrameStyle();
  void ApplyShape();
  void SetIcons();
  void PlayMusic();
  void StopMusic();
  void MaximizeToWorkArea() override;
  // Repaints the form (rect in client coordinates, null: all of it) and the
  // parts of its visible transparent children that the rectangle covers.
  void Invalidate(const RECT* rect = nullptr);
  LRESULT PaintBackground(CDC* dc, const RECT* rect);  // always kPaintBackgroundAnswer
  // icon: owned by the form from now on; null removes the tray icon.
  void SetTrayIcon(HICON icon, const char* tip);
  int SetShapeFromPicture(const void* bytes, int length, COLORREF transparent);
  // 1 when the idle handler asked for further idle calls.
  int RaiseIdleEvent(int ms) override;
  // Destroys the window when a destroy is pending; the answer of DestroyWindow, else 0.
  BOOL OnDestroyRequest() override;
  HWND FormHandle() const override { return m_hWnd; }
  int StartState() const override { return m_props.m_startState; }
  void EnableDisabledOwners();
  void LayoutBars();

  // Frees the decoded background picture (it is decoded again when needed).
  void FreeBackPicture();

  // The window's record in the runtime's registry, or null.
  WindowRecord* GetWindowRecord() const;
  // Raises one of the form's events with the form's window id and unit id.
  EventAnswer RaiseFormEvent(int index) const;
  EventAnswer RaiseFormEvent(int index, uint32_t arg) const;

  // Keyboard and message pre-translation.
  // Moves the focus from the unit of `from` to the next (or previous) unit in
  // tab order; radio: among the radio buttons beside it, checking the one
  // reached; within: only units inside that window.
  void MoveFocus(HWND from, bool forward, bool radio, HWND within);
  int UnitWantsKey(uint32_t keyCode);  // 1 when the focused unit takes the key itself
  int StepRadio(HWND window, bool forward);  // 1 when the window is a radio button
  int PressDefaultButton(int index);  // 1 when record index is an enabled default button
  IUnknown* FindFocusedControl(HWND focus);  // the hosted control that has the focus, or null
  int ControlMnemonic(MSG* msg);  // 1 when the focused hosted control took the character
  int SetUnitCursor(HWND window);  // 1 when the unit's cursor was set

  // CWnd overrides.
  BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void PostNcDestroy() override;

  int m_helpOpened = 0;
  int m_firstActivationDone = 0;
  Picture* m_backPicture = nullptr;
  CMidiPlayer m_midiPlayer;
  HWND m_lastFocus = nullptr;
  HICON m_iconLarge = nullptr;  // owned; null while the program's icons are used
  HICON m_iconSmall = nullptr;
  HICON m_trayIcon = nullptr;   // owned
  // The region last handed to SetWindowRgn. The system owns it from then on:
  // kept for reference only, never deleted here.
  HRGN m_windowRgn = nullptr;
  int m_unitsReady = 0;

  // Message handlers.
  LRESULT OnPaint(WPARAM, LPARAM);
  LRESULT OnDestroy(WPARAM, LPARAM);
  LRESULT OnInitMenuPopup(WPARAM, LPARAM);
  LRESULT OnSetFocus(WPARAM, LPARAM);
  LRESULT OnActivate(WPARAM, LPARAM);
  LRESULT OnClose(WPARAM, LPARAM);
  LRESULT OnQueryEndSession(WPARAM, LPARAM);
  LRESULT OnMove(WPARAM, LPARAM);
  LRESULT OnSize(WPARAM, LPARAM);
  LRESULT OnKillFocus(WPARAM, LPARAM);
  LRESULT OnShowWindow(WPARAM, LPARAM);
  LRESULT OnNcActivate(WPARAM, LPARAM);
  LRESULT OnPaintBackground(WPARAM, LPARAM);
  LRESULT OnLayoutBars(WPARAM, LPARAM);
  LRESULT OnTrayNotify(WPARAM, LPARAM);
  LRESULT OnDestroyForm(WPARAM, LPARAM);
  LRESULT OnSetCursor(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()

private:
  void ApplyRegion(HRGN region);
  void FocusFirstUnit();
  int TranslateKey(MSG* msg);
  int OpenHelp();
  int RaiseCommonEvent(MSG* msg);
  int TriggerMnemonic(char key);
};

// The outlines of shapes 4-29: x, y pairs scaled to 0..32767, each list ended by 0xFFFF.
extern const uint16_t FormShapeTable[];
// Where the outline of shape (4..29) starts in FormShapeTable; null for any other shape.
const uint16_t* FormShapeOutline(int shape);

// Registers the form's window class when needed; empty or null: "QZWindow".
CString RegisterFormClass(const char* name);
