// The form's message handlers: painting, focus, activation, closing,
// moving and sizing, showing, the tray icon and the destroy request.
#include "data_binding.h"
#include "dc.h"
#include "form_internal.h"
#include "notification_reflection.h"
#include "paint_background.h"
#include "runtime_app.h"
#include "win_form_unit.h"

using namespace formdetail;

namespace {
// One guard for every form: while an activation event runs, further
// activations raise nothing.
int g_activationEventRunning = 0;

// The framework's cancel-modes step before a menu opens: the drop-down list
// of a focused combo box closes.
void CancelModes(HWND form) {
  HWND focus = ::GetFocus();
  // A combo box in another window is none of this form's concern, so focus outside the form ends
  // the step.
  if (!focus || (focus != form && !::IsChild(form, focus))) return;
  char name[16] = {};
  // The focus may be in the edit field of the combo box, so its parents are tried up to the form.
  for (HWND window = focus; window && window != form; window = ::GetParent(window)) {
    ::GetClassNameA(window, name, sizeof name);
    if (lstrcmpiA(name, "ComboBox") == 0) {
      ::SendMessageA(window, CB_SHOWDROPDOWN, FALSE, 0);
      return;
    }
  }
}
}  // namespace
// --- message handlers ---

BEGIN_MESSAGE_MAP(CWinFormUnit, CContainerWnd)
  ON_MESSAGE(WM_PAINT, OnPaint)
  ON_MESSAGE(WM_DESTROY, OnDestroy)
  ON_MESSAGE(WM_INITMENUPOPUP, OnInitMenuPopup)
  ON_MESSAGE(WM_SETFOCUS, OnSetFocus)
  ON_MESSAGE(WM_ACTIVATE, OnActivate)
  ON_MESSAGE(WM_CLOSE, OnClose)
  ON_MESSAGE(WM_QUERYENDSESSION, OnQueryEndSession)
  ON_MESSAGE(WM_MOVE, OnMove)
  ON_MESSAGE(WM_SIZE, OnSize)
  ON_MESSAGE(WM_KILLFOCUS, OnKillFocus)
  ON_MESSAGE(WM_SHOWWINDOW, OnShowWindow)
  ON_MESSAGE(WM_NCACTIVATE, OnNcActivate)
  ON_MESSAGE(UWM_PAINT_BACKGROUND, OnPaintBackground)
  ON_MESSAGE(UWM_LAYOUT_BARS, OnLayoutBars)
  ON_MESSAGE(UWM_TRAY_NOTIFY, OnTrayNotify)
  ON_MESSAGE(UWM_DESTROY_FORM, OnDestroyForm)
  ON_MESSAGE(WM_SETCURSOR, OnSetCursor)
END_MESSAGE_MAP()

LRESULT CWinFormUnit::OnPaint(WPARAM, LPARAM) {
  // The paint DC is created even if there is nothing to draw: it validates the update region,
  // without which WM_PAINT would keep coming.
  CPaintDC dc(this);
  RECT clip;
  if (dc.GetClipBox(&clip) != NULLREGION && !::IsRectEmpty(&clip)) PaintBackground(&dc, &clip);
  return 0;
}

// Only a pair this library registered for the send is read; any other is ignored.
LRESULT CWinFormUnit::OnPaintBackground(WPARAM wParam, LPARAM lParam) {
  PaintBackgroundArgs args = VouchedPaintBackground(wParam, lParam);
  return args.dc ? PaintBackground(args.dc, args.rect) : 0;
}

LRESULT CWinFormUnit::OnDestroy(WPARAM wParam, LPARAM lParam) {
  // Saved first, because the event below may delete the object and Survives needs the old handle.
  HWND window = m_hWnd;
  DefWindowProc(WM_DESTROY, wParam, lParam);
  // Bound editors store their pending input before the program hears of the end.
  if (!m_designFlag) CommitDataSources(m_windowId);
  RaiseFormEvent(EVENT_FORM_DESTROYED);
  if (!Survives(this, window)) return 0;
  // Help is told to quit only if OpenHelp opened it from this form.
  if (m_helpOpened) {
    ::WinHelpA(window, m_props.m_helpFile, HELP_QUIT, 0);
    m_helpOpened = 0;
  }
  // The menu is detached before it is destroyed, so the window no longer refers to a dead handle.
  if (HMENU menu = ::GetMenu(window)) {
    ::SetMenu(window, nullptr);
    ::DestroyMenu(menu);
  }
  SetTrayIcon(nullptr, nullptr);
  return 0;
}

LRESULT CWinFormUnit::OnInitMenuPopup(WPARAM, LPARAM) {
  CancelModes(m_hWnd);
  return 0;
}

LRESULT CWinFormUnit::OnSetFocus(WPARAM wParam, LPARAM lParam) {
  HWND window = m_hWnd;
  LRESULT answer = DefWindowProc(WM_SETFOCUS, wParam, lParam);
  RaiseFormEvent(EVENT_GOT_FOCUS);
  if (!Survives(this, window)) return answer;
  HWND last = m_lastFocus;
  // The remembered window is used once; OnActivate records a new one at the next deactivation.
  m_lastFocus = nullptr;
  // The remembered unit may have been destroyed or moved elsewhere in the meantime; the first unit
  // then gets the focus.
  if (last && ::IsWindow(last) && ::IsChild(window, last)) {
    ::SetFocus(last);
  } else {
    FocusFirstUnit();
  }
  return answer;
}

LRESULT CWinFormUnit::OnKillFocus(WPARAM wParam, LPARAM lParam) {
  LRESULT answer = DefWindowProc(WM_KILLFOCUS, wParam, lParam);
  RaiseFormEvent(EVENT_LOST_FOCUS);
  // The handler may have deleted the form, so only the local answer is used after the event.
  return answer;
}

LRESULT CWinFormUnit::OnActivate(WPARAM wParam, LPARAM lParam) {
  HWND window = m_hWnd;
  LRESULT answer = DefWindowProc(WM_ACTIVATE, wParam, lParam);
  if (g_activationEventRunning || !Survives(this, window)) return answer;
  bool active = LOWORD(wParam) != WA_INACTIVE;
  if (active && !m_designFlag && IsTopLevel(window) && m_firstActivationDone && !::IsWindowEnabled(window) &&
      theApp.m_programType != 0) {
    // A disabled form while a modal form is open: the modal form comes forward instead.
    if (CWindowRegistry* registry = Registry()) {
      for (int i = 0; i < registry->GetCount(); ++i) {
        CWinFormUnit* other = FormFromObject(registry->GetWindowObject(i));
        // Only another form that is open as modal qualifies; it must also be top-level, visible
        // and enabled to come forward.
        if (!other || other == this || !other->m_modal) continue;
        HWND h = other->m_hWnd;
        if (::IsWindow(h) && IsTopLevel(h) && ::IsWindowVisible(h) && ::IsWindowEnabled(h)) {
          ::SetActiveWindow(h);
          // The activation is handed over, so this form raises no activation event for it.
          return answer;
        }
      }
    }
  }
  ::UpdateWindow(window);
  // UpdateWindow paints at once and not through the queue, so the form is tested again before its
  // members are used.
  if (!Survives(this, window)) return answer;
  g_activationEventRunning = 1;
  if (active && !m_firstActivationDone) {
    // Set before the event, so an activation that follows from the handler does not count as the
    // first again.
    m_firstActivationDone = 1;
    RaiseFormEvent(EVENT_FORM_FIRST_ACTIVATED);
  }
  // The first activation raises two events in this order: first activated, then activated.
  if (Survives(this, window)) RaiseFormEvent(active ? EVENT_FORM_ACTIVATED : EVENT_FORM_DEACTIVATED);
  // The guard is global and not a member, so it is cleared even when the form is gone.
  g_activationEventRunning = 0;
  if (!active && Survives(this, window) && !m_designFlag) {
    HWND focus = ::GetFocus();
    // Kept for OnSetFocus, which gives the focus back to this unit when the form receives it
    // again.
    if (focus && ::IsChild(window, focus)) m_lastFocus = focus;
  }
  return answer;
}

LRESULT CWinFormUnit::OnClose(WPARAM wParam, LPARAM lParam) {
  HWND window = m_hWnd;
  // Copied before the events, since the object may no longer exist when the flag is needed.
  int design = m_designFlag;
  EventAnswer answer = RaiseFormEvent(EVENT_FORM_CLOSE_REQUEST);
  // Two events can each refuse the closing by answering false, and a refusal of the first keeps
  // the second from being raised. In design mode the answers are ignored.
  if (!Survives(this, window) || (!design && answer.ReturnedFalse())) return 0;
  answer = RaiseFormEvent(EVENT_FORM_QUERY_CLOSE);
  if (!Survives(this, window) || (!design && answer.ReturnedFalse())) return 0;
  // The owners are enabled before the default handling destroys the window, because Windows cannot
  // activate a disabled owner when the form disappears.
  EnableDisabledOwners();
  return DefWindowProc(WM_CLOSE, wParam, lParam);
}

LRESULT CWinFormUnit::OnQueryEndSession(WPARAM wParam, LPARAM lParam) {
  HWND window = m_hWnd;
  int design = m_designFlag;
  if (!DefWindowProc(WM_QUERYENDSESSION, wParam, lParam)) return FALSE;
  EventAnswer answer = RaiseFormEvent(EVENT_FORM_QUERY_CLOSE);
  // Only a form that still exists, is not in design mode and answered false holds up the end of
  // the session.
  return Survives(this, window) && answer.ReturnedFalse() && !design ? FALSE : TRUE;
}

LRESULT CWinFormUnit::OnMove(WPARAM wParam, LPARAM lParam) {
  LRESULT answer = DefWindowProc(WM_MOVE, wParam, lParam);
  RaiseFormEvent(EVENT_FORM_MOVED);
  return answer;
}

LRESULT CWinFormUnit::OnSize(WPARAM wParam, LPARAM lParam) {
  HWND window = m_hWnd;
  LRESULT answer = DefWindowProc(WM_SIZE, wParam, lParam);
  // Shape and bars are brought up to date before the event, so that a handler finds the new layout
  // in place.
  if (m_props.m_shape != 0) ApplyShape();
  LayoutBars();
  if (Survives(this, window)) RaiseFormEvent(EVENT_FORM_RESIZED);
  return answer;
}

LRESULT CWinFormUnit::OnShowWindow(WPARAM wParam, LPARAM lParam) {
  HWND window = m_hWnd;
  // This event comes before the default handling, which is skipped if the handler destroyed the
  // form.
  RaiseFormEvent(wParam ? EVENT_FORM_SHOWN : EVENT_FORM_HIDDEN);
  if (!Survives(this, window)) return 0;
  return DefWindowProc(WM_SHOWWINDOW, wParam, lParam);
}

LRESULT CWinFormUnit::OnNcActivate(WPARAM wParam, LPARAM lParam) {
  // With this property the title stays drawn as active when the form loses activation. A disabled
  // form, such as one behind a modal form, is still drawn inactive.
  if (!wParam && m_props.m_keepTitleActive == 1)
    return DefWindowProc(WM_NCACTIVATE, ::IsWindowEnabled(m_hWnd) ? TRUE : FALSE, 0);
  return DefWindowProc(WM_NCACTIVATE, wParam, lParam);
}

LRESULT CWinFormUnit::OnLayoutBars(WPARAM, LPARAM) {
  // Set before the layout, so that LayoutBars already runs with the mark in place.
  m_unitsReady = 1;
  LayoutBars();
  return 0;
}

LRESULT CWinFormUnit::OnTrayNotify(WPARAM, LPARAM lParam) {
  int what = 0;
  // The shell puts the mouse message in lParam. A double click also sends its button-up messages,
  // so the handler sees 1, then 2, then 1 again.
  switch (static_cast<UINT>(lParam)) {
    case WM_LBUTTONUP: what = 1; break;
    case WM_LBUTTONDBLCLK: what = 2; break;
    case WM_RBUTTONUP:
    case WM_CONTEXTMENU: what = 3; break;
    default: return 0;
  }
  RaiseFormEvent(EVENT_FORM_TRAY, static_cast<uint32_t>(what));
  return 0;
}

LRESULT CWinFormUnit::OnDestroyForm(WPARAM, LPARAM) { return OnDestroyRequest(); }

