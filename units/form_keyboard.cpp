// The form's message pre-translation: dialog-like keys without a dialog
// (Tab, Enter, Esc, F1, arrows in radio groups, Alt mnemonics), the common
// mouse and key events of the form and all its units, unit cursors, hosted
// controls and dragging the form by its client area.
//
// Event handlers may destroy the form, and with it this object: after an
// event only locals and Survives() are looked at.
//
// Not tried on a real unit yet: label mnemonics, unit hooks and hosted
// controls (no unit type uses the last two yet).
#include <windows.h>

#include <ole2.h>
#include <olectl.h>

#include <cstring>
#include <vector>

#include "file_routines.h"
#include "input_codes.h"
#include "library_info.h"
#include "path_edit.h"
#include "request_codes.h"
#include "runtime_values.h"
#include "unit_record.h"
#include "win_form_unit.h"
#include "window_objects.h"
#include "window_registry.h"
#include "unit_contract.h"

namespace {

// Messages enter at PreTranslateMessage and pass through fixed stages: combo box closing, base
// class, accelerator table, unit hooks, hosted control, dragging, the form's own keys and last the
// common events. A stage that takes the message ends the path, so a key used for navigation raises
// no event. TranslateKey sends keys on to MoveFocus, StepRadio, PressDefaultButton or
// TriggerMnemonic, which work from the window's unit records and the state flags of each unit's
// type. MoveFocus is the common end of Tab, Enter, radio arrows and label mnemonics. Unit cursors
// are set by SetUnitCursor, reached from TranslateKey and from OnSetCursor.
constexpr UINT kLastKeyMessage = 0x108;  // WM_KEYFIRST..0x108: the key messages looked at here
constexpr uint32_t kKeyTab = VK_TAB, kKeyShiftTab = KEY_SHIFT | VK_TAB;

// Spelled out so that no import library of interface ids is needed.
constexpr IID kIidInPlaceActiveObject = {0x00000117, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID kIidOleControl = {0xB196B288, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

const DataTypeInfo* TypeInfo(uint32_t type) {
  return reinterpret_cast<const DataTypeInfo*>(SendRequest(REQ_GET_DATA_TYPE_INFO, static_cast<int>(type), 0));
}
// An unknown type yields 0, so it has none of the flags tested below and the unit is passed over.
uint32_t TypeState(uint32_t type) {
  const DataTypeInfo* info = TypeInfo(type);
  return info ? info->state : 0;
}
void* RecordObject(uint8_t* record) { return reinterpret_cast<void*>(UnitRecordView(record).block.Object()); }
HCURSOR RecordCursor(uint8_t* record) { return reinterpret_cast<HCURSOR>(UnitRecordView(record).block.Cursor()); }

// Strict: the form is not its own descendant and a null window gives false, while children of
// children count.
bool IsDescendant(HWND form, HWND window) { return window && window != form && ::IsChild(form, window); }

// The modifier word of the common events: 1 Ctrl, 2 Shift, 4 Alt.
uint32_t ModifierWord(bool ctrl, bool shift, bool alt) { return (ctrl ? 1 : 0) | (shift ? 2 : 0) | (alt ? 4 : 0); }
// Each masked flag turns into a bool before the word is built: Ctrl and Shift held give 1 | 2 = 3.
uint32_t ModifierWord(uint32_t keyCode) {
  return ModifierWord(keyCode & KEY_CTRL, keyCode & KEY_SHIFT, keyCode & KEY_ALT);
}
uint32_t CurrentModifierWord() {
  KeyModifiers now = KeyModifiers::Current();
  return ModifierWord(now.ctrl, now.shift, now.alt);
}

// A left press elsewhere than in the focused combo box closes its drop-down list.
void CancelModesFor(HWND target) {
  // The climb starts at the focus because the edit field inside a combo box may hold it; the combo
  // box is then its parent.
  HWND focus = ::GetFocus();
  char name[16] = {};
  for (HWND window = focus; window; window = ::GetParent(window)) {
    ::GetClassNameA(window, name, sizeof name);
    if (lstrcmpiA(name, "ComboBox") != 0) {
      // Other child windows pass the search on to their parent. The first window that is not a
      // child ends it, because GetParent would return the owner of a popup from there.
      if (::GetWindowLongA(window, GWL_STYLE) & WS_CHILD) continue;
      return;
    }
    // A press on the combo box or inside it is left alone, so that the control can handle its own
    // list.
    if (target != window && !::IsChild(window, target) && ::SendMessageA(window, CB_GETDROPPEDSTATE, 0, 0))
      ::SendMessageA(window, CB_SHOWDROPDOWN, FALSE, 0);
    return;
  }
}

// True when the window is the window of some loaded form.
bool IsLoadedFormWindow(HWND window) {
  // Without a registry no window counts as a form, and the message goes on as for an ordinary
  // unit.
  auto* registry = reinterpret_cast<CWindowRegistry*>(SendRequest(REQ_GET_WINDOW_REGISTRY, 0, 0));
  if (!registry) return false;
  for (int i = 0; i < registry->GetCount(); ++i)
    if (uint32_t object = registry->GetWindowObject(i); object && HandleOfWindowObject(object) == window) return true;
  return false;
}

// After an event only this test may look at the form.
bool Survives(const CWinFormUnit* form, HWND window) {
  // The order matters: the pointer may dangle, so m_hWnd is read only after IsLiveObject has
  // accepted the object. The window is the handle saved before the event; comparing it also
  // rejects an object that now has another window.
  return CWnd::IsLiveObject(form) && ::IsWindow(window) && form->m_hWnd == window;
}

// One candidate for the focus. The index is its place in the unit records, which MoveFocus
// compares with that of the starting unit.
struct TabEntry {
  int index;
  HWND window;
  int32_t tabOrder;
};

}  // namespace

// TRUE keeps the message from being dispatched. It is also the answer when the form did not
// survive an event.
BOOL CWinFormUnit::PreTranslateMessage(MSG* msg) {
  // The handle is kept in a local, since Survives needs the value from before the events.
  HWND form = m_hWnd;
  if (!form || !msg) return FALSE;
  const UINT message = msg->message;
  const HWND target = msg->hwnd;
  const bool keyMessage = message >= WM_KEYFIRST && message <= kLastKeyMessage;
  // The range ends at the middle double click, so wheel messages are not offered to hosted
  // controls below.
  const bool mouseMessage = message >= WM_MOUSEFIRST && message <= WM_MBUTTONDBLCLK;

  // FALSE here means normal dispatch: keys for a disabled window take part in none of the
  // translation.
  if (keyMessage && target && !::IsWindowEnabled(target)) return FALSE;
  if (message == WM_LBUTTONDOWN || message == WM_NCLBUTTONDOWN) CancelModesFor(target);
  if (CWnd::PreTranslateMessage(msg)) return TRUE;
  // The accelerator table is asked before any unit's key filter, so an accelerator wins even over
  // a unit that wants the same key.
  if (keyMessage && m_accelerators && ::TranslateAcceleratorA(form, m_accelerators, msg)) return TRUE;
  if (m_designFlag || (target != form && !IsDescendant(form, target))) return Survives(this, form) ? FALSE : TRUE;
  // The window of another form placed inside this one is left out here, so its messages raise no
  // events on the outer form.
  if (target != form && IsLoadedFormWindow(target)) return FALSE;

  WindowRecord* window = GetWindowRecord();
  if (window) {
    CUnitRecordList& units = window->units;
    for (int i = 0; i < units.GetCount(); ++i) {
      if (units.IsMenuItemAt(i)) continue;
      uint8_t* record = units.GetAt(i);
      // The flag test comes first, so an entry point is looked up only for unit types that ask to
      // see messages early.
      if (!record || !(TypeState(RecordType(record)) & DTF_PRETRANSLATE)) continue;
      auto hook = reinterpret_cast<UnitPreTranslateFn>(GetUnitEntry(RecordType(record), UNIT_PRETRANSLATE));
      void* object = RecordObject(record);
      // The first hook that answers nonzero takes the message; later units and the form's own keys
      // do not see it.
      if (hook && object && hook(object, msg)) return TRUE;
    }
  }

  if (keyMessage || mouseMessage) {
    if (IUnknown* control = FindFocusedControl(::GetFocus())) {
      IOleInPlaceActiveObject* active = nullptr;
      if (SUCCEEDED(control->QueryInterface(kIidInPlaceActiveObject, reinterpret_cast<void**>(&active))) && active) {
        HRESULT translated = active->TranslateAccelerator(msg);
        // The queried interface holds a reference of its own and is released on both outcomes. The
        // pointer from FindFocusedControl is not released here.
        active->Release();
        // Compare with S_OK itself: S_FALSE also passes SUCCEEDED but means that the control did
        // not use the message.
        if (translated == S_OK) return TRUE;
      }
    }
  }

  if (message == WM_LBUTTONDOWN && m_props.m_clientDrag == 1) {
    // WM_NCLBUTTONDOWN carries screen coordinates, so the point comes from msg->pt and not from
    // the client coordinates in lParam.
    LPARAM at = MAKELPARAM(msg->pt.x, msg->pt.y);
    if (target == form) {
      ::PostMessageA(form, WM_NCLBUTTONDOWN, HTCAPTION, at);
      // The press is still dispatched to the form, but returning here skips the common events, so
      // no left-button event is raised for it.
      return FALSE;
    }
    if (window) {
      int index = window->FindUnitByHwnd(target, false);
      if (index >= 0 && (TypeState(ReadWord(window->units.GetAt(index))) & DTF_DRAG_WINDOW)) {
        ::PostMessageA(form, WM_NCLBUTTONDOWN, HTCAPTION, at);
        // Unlike a press on the form itself, this one is swallowed: the unit never receives the
        // button-down.
        return TRUE;
      }
    }
  }

  // Keys come before events: a Tab that moves the focus raises no key-down event.
  if (TranslateKey(msg)) return TRUE;
  // RaiseCommonEvent reads members, so the form must be tested again after the key handling, which
  // may have run event handlers.
  if (!Survives(this, form)) return TRUE;
  if (RaiseCommonEvent(msg)) return TRUE;
  return Survives(this, form) ? FALSE : TRUE;
}

// The keys of the form; 1 when the key was consumed.
int CWinFormUnit::TranslateKey(MSG* msg) {
  HWND form = m_hWnd;
  const HWND target = msg->hwnd;
  uint32_t code = KeyMessageToCode(*msg);
  // Messages without a key code get their own treatment here: the cursor request, and characters
  // that may be mnemonics of a hosted control.
  if (code == 0) {
    if (msg->message == WM_SETCURSOR) return SetUnitCursor(target);
    if (msg->message == WM_CHAR || msg->message == WM_SYSCHAR) return ControlMnemonic(msg);
    return 0;
  }
  switch (code) {
    case kKeyTab:
    case kKeyShiftTab:
      // Returning 0 leaves the key with the focused unit, whose filter claimed it.
      if (UnitWantsKey(code)) return 0;
      MoveFocus(target, code == kKeyTab, false, nullptr);
      return 1;
    case VK_RETURN: {
      if (UnitWantsKey(code)) return 0;
      WindowRecord* window = GetWindowRecord();
      if (!window) return 0;
      // Enter tries three things in order: the focused unit if it is a default button, then the
      // move to the next unit if the property asks for it, then the first default button among the
      // records.
      if (IsDescendant(form, target)) {
        int index = window->FindUnitByHwnd(target, false);
        if (index >= 0 && PressDefaultButton(index)) return 1;
      }
      if (m_props.m_enterMovesFocus == 1) {
        MoveFocus(target, true, false, nullptr);
        return 1;
      }
      // Index 0 is the form itself, so the search for a button starts at 1.
      for (int i = 1; i < window->units.GetCount(); ++i) {
        if (window->units.IsMenuItemAt(i)) continue;
        if (PressDefaultButton(i)) return 1;
      }
      return 0;
    }
    case VK_ESCAPE:
      // WM_CLOSE is sent, not posted, so the close events have run when the call returns. A
      // handler may refuse to close; the key counts as consumed all the same.
      if (UnitWantsKey(code) || m_props.m_escCloses != 1) return 0;
      ::SendMessageA(form, WM_CLOSE, 0, 0);
      return 1;
    case VK_LEFT:
    case VK_UP:
      // StepRadio answers 0 unless the target is a radio button, so arrows keep their normal
      // meaning in other units.
      return StepRadio(target, false);
    case VK_RIGHT:
    case VK_DOWN:
      return StepRadio(target, true);
    case VK_F1:
      if (UnitWantsKey(code) || m_props.m_f1Help != 1) return 0;
      return OpenHelp();
    default:
      break;
  }
  uint32_t k = code & 0xFF;
  // For digits and letters the virtual-key code equals the ASCII character (the S key is 0x53,
  // 'S'), which is why k can be passed on as a char.
  bool mnemonicKey = code >= KEY_ALT && code <= 0x9FFF && ((k >= '0' && k <= '9') || (k >= 'A' && k <= 'Z'));
  if (mnemonicKey && !UnitWantsKey(code)) return TriggerMnemonic(static_cast<char>(k));
  return 0;
}

int CWinFormUnit::OpenHelp() {
  CString file = m_props.m_helpFile;
  // With no help file set, the name is derived from the program's own file name with the extension
  // hlp.
  if (file.IsEmpty()) {
    const char* exe = reinterpret_cast<const char*>(SendRequest(REQ_GET_EXE_NAME, 0, 0));
    if (!exe || !*exe) return 0;
    file = exe;
    SetExtension(file, "hlp");
  }
  // With no file to open the answer is 0, and F1 goes on as an ordinary key that raises its event.
  if (!FileExists(file)) return 0;
  // OnDestroy looks at this mark to decide whether WinHelp must be told to quit.
  m_helpOpened = 1;
  // Context 0 stands for no particular topic and opens the help finder instead.
  if (m_props.m_helpContext != 0)
    ::WinHelpA(m_hWnd, file, HELP_CONTEXT, static_cast<ULONG_PTR>(m_props.m_helpContext));
  else
    ::WinHelpA(m_hWnd, file, HELP_FINDER, 0);
  return 1;
}

// The common mouse and key events; 1 when a handler swallowed the message.
int CWinFormUnit::RaiseCommonEvent(MSG* msg) {
  int event = 0;
  uint32_t args[3] = {};
  // The button and move cases leave count at 0, which sends them to the shared coordinate code
  // after the switch.
  int count = 0;
  switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      bool down = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
      event = down ? EVENT_KEY_DOWN : EVENT_KEY_UP;
      uint32_t code = KeyCodeWithModifiers(*msg);
      // The key code and the modifiers are passed apart: the low 13 bits here, the modifier word
      // as the second argument.
      args[0] = code & 0x1FFF;
      args[1] = ModifierWord(code);
      count = 2;
      break;
    }
    case WM_CHAR:
      event = EVENT_CHAR;
      args[0] = static_cast<uint32_t>(msg->wParam);
      count = 1;
      break;
    case WM_LBUTTONDOWN: event = EVENT_LBUTTON_DOWN; break;
    case WM_LBUTTONUP: event = EVENT_LBUTTON_UP; break;
    case WM_LBUTTONDBLCLK: event = EVENT_DOUBLE_CLICK; break;
    case WM_RBUTTONDOWN: event = EVENT_RBUTTON_DOWN; break;
    case WM_RBUTTONUP: event = EVENT_RBUTTON_UP; break;
    case WM_MOUSEMOVE: event = EVENT_MOUSE_MOVE; break;
    case WM_MOUSEWHEEL:
      event = EVENT_MOUSE_WHEEL;
      // The high word must be read as signed, or turning back would look like a huge turn forward.
      // 0xFF88 is -120 and gives -1; a partial turn of 60 gives 0, as the division drops the rest.
      args[0] = static_cast<uint32_t>(static_cast<int>(static_cast<short>(HIWORD(msg->wParam))) / WHEEL_DELTA);
      args[1] = CurrentModifierWord();
      count = 2;
      break;
    default: return 0;
  }
  if (count == 0) {  // a mouse button or move: x and y as unsigned 16-bit values
    args[0] = LOWORD(msg->lParam);
    args[1] = HIWORD(msg->lParam);
    args[2] = CurrentModifierWord();
    count = 3;
  }
  uint32_t unitId = m_unitId;
  if (msg->hwnd != m_hWnd) {
    WindowRecord* window = GetWindowRecord();
    int index = window ? window->FindUnitByHwnd(msg->hwnd, false) : -1;
    // A window that belongs to no unit raises no event, and the message goes on.
    if (index < 0) return 0;
    unitId = window->units.GetIdAt(index);
  }
  // The handler may delete the form, so from here on only locals and the message are used.
  EventAnswer answer = count == 1   ? RaiseUnitEvent(m_windowId, unitId, event, args[0])
                       : count == 2 ? RaiseUnitEvent(m_windowId, unitId, event, args[0], args[1])
                                    : RaiseUnitEvent(m_windowId, unitId, event, args[0], args[1], args[2]);
  // For events other than characters, only an answer of false swallows the message.
  if (event != EVENT_CHAR) return answer.ReturnedFalse() ? 1 : 0;
  if (!answer.ran || !answer.hasResult) return 0;
  // A character handler answers with the character to use: 0 drops it, and another value replaces
  // it in the message before dispatch. Answering 65 to a typed 'a' (97) delivers 'A'.
  if (answer.result == 0) return 1;
  msg->wParam = answer.result;
  return 0;
}

// Moves the focus to the neighbour of a unit in tab order. With radio set, only radio buttons with
// the same parent take part and the one reached is also checked; a non-null within admits only
// windows inside it, which TriggerMnemonic uses for groups.
void CWinFormUnit::MoveFocus(HWND from, bool forward, bool radio, HWND within) {
  HWND form = m_hWnd;
  if (!IsDescendant(form, from)) return;
  WindowRecord* window = GetWindowRecord();
  if (!window) return;
  CUnitRecordList& units = window->units;
  int start = window->FindUnitByHwnd(from, true);
  if (start < 0) return;
  uint8_t* startRecord = units.GetAt(start);
  const DataTypeInfo* startInfo = startRecord ? TypeInfo(RecordType(startRecord)) : nullptr;
  if (!startInfo) return;
  // Labels and frames are looked up by tab order further down, since they are starting points and
  // not stops themselves.
  bool labelLike = startInfo->state & (DTF_MNEMONIC_LABEL | DTF_FRAME);
  HWND startWindow = LiveWindowOfRecord(startRecord);
  HWND startParent = ::GetParent(startWindow ? startWindow : from);
  // A frame starts from 0 instead of its own order, so the search covers units inside it whose
  // order is lower than the frame's.
  int32_t current = (startInfo->state & DTF_FRAME) ? 0 : UnitRecordView(startRecord).TabOrder();

  // Sorted by tab order; among equal orders the later record comes first.
  std::vector<TabEntry> list;
  for (int i = units.GetCount() - 1; i >= 1; --i) {
    if (units.IsMenuItemAt(i)) continue;
    uint8_t* record = units.GetAt(i);
    if (!record) continue;
    const DataTypeInfo* info = TypeInfo(RecordType(record));
    if (!info || (info->state & (DTF_WINDOWLESS | DTF_NO_FOCUS))) continue;
    if (radio && !(info->state & DTF_RADIO)) continue;
    UnitRecordView view(record);
    if (!view.Has(UNIT_TAB_STOP)) continue;
    HWND unit = LiveWindowOfRecord(record);
    if (!unit || !::IsWindowVisible(unit) || !::IsWindowEnabled(unit)) continue;
    if (radio && ::GetParent(unit) != startParent) continue;
    if (within && !::IsChild(within, unit)) continue;
    int32_t order = view.TabOrder();
    // Records are visited from last to first and inserted after equal orders. Record 2 with order
    // 20 and records 3 and 5 with order 10 end up as 5, 3, 2.
    auto at = list.begin();
    while (at != list.end() && at->tabOrder <= order) ++at;
    list.insert(at, TabEntry{i, unit, order});
  }
  if (list.empty()) return;

  const TabEntry* chosen = nullptr;
  const int n = static_cast<int>(list.size());
  if (labelLike) {
    // Nothing wraps around here. With orders 1, 3 and 5 and a label at 3, forward takes 3 and
    // backward takes 1; if none fits, the focus stays where it is.
    if (forward) {
      for (const TabEntry& e : list)
        if (e.tabOrder >= current) { chosen = &e; break; }
    } else {
      for (const TabEntry& e : list)
        if (e.tabOrder < current) chosen = &e;
    }
    if (!chosen) return;
  } else {
    int o = -1;
    // The starting unit may be missing from the list, for instance when it is no tab stop. Then
    // the first entry in tab order with a lower record index stands in for it.
    for (int p = 0; p < n && o < 0; ++p)
      if (list[p].index == start) o = p;
    for (int p = 0; p < n && o < 0; ++p)  // the first entry at or before the start in record order
      if (list[p].index <= start) o = p;
    if (o < 0) {
      chosen = forward ? &list.front() : &list.back();
    } else if (forward) {
      chosen = list[o].index == start ? &list[(o + 1) % n] : &list[o];
    } else {
      // Adding n keeps the remainder from going negative: with n = 3, o = 0 leads to 2.
      chosen = &list[(o - 1 + n) % n];
    }
  }

  HWND to = chosen->window;
  // With a single candidate the wrap leads back to the start; a radio button is then neither
  // checked again nor given an event.
  if (to == from) return;
  if (radio) {
    window->UncheckRadioButtons(::GetParent(to));
    ::SendMessageA(to, BM_SETCHECK, BST_CHECKED, 0);
    // BM_SETCHECK does not notify the parent as a click does, so the event is raised by hand.
    RaiseUnitEvent(m_windowId, units.GetIdAt(chosen->index), 0);
  }
  // The handler may have destroyed the target window. Only the local handle is tested, as the
  // records may be gone as well.
  if (::IsWindow(to)) ::SetFocus(to);
}

// Asks the type of the unit that has the focus whether it keeps the key for itself. Only an answer
// of exactly 1 counts; a type without a filter claims nothing.
int CWinFormUnit::UnitWantsKey(uint32_t key) {
  HWND focus = ::GetFocus();
  if (!IsDescendant(m_hWnd, focus)) return 0;
  WindowRecord* window = GetWindowRecord();
  if (!window) return 0;
  int index = window->FindUnitByHwnd(focus, true);
  uint8_t* record = index >= 0 ? window->units.GetAt(index) : nullptr;
  if (!record) return 0;
  auto filter = reinterpret_cast<UnitKeyFilterFn>(GetUnitEntry(RecordType(record), UNIT_KEY_FILTER));
  return filter && filter(RecordObject(record), key) == 1 ? 1 : 0;
}

// Once the window is known to be a radio button the arrow is consumed, even if MoveFocus finds no
// other button to go to.
int CWinFormUnit::StepRadio(HWND window, bool forward) {
  if (!IsDescendant(m_hWnd, window)) return 0;
  WindowRecord* record = GetWindowRecord();
  if (!record) return 0;
  int index = record->FindUnitByHwnd(window, false);
  if (index < 0 || !(TypeState(RecordType(record->units.GetAt(index))) & DTF_RADIO)) return 0;
  MoveFocus(window, forward, true, nullptr);
  return 1;
}

int CWinFormUnit::PressDefaultButton(int index) {
  WindowRecord* window = GetWindowRecord();
  if (!window || index < 0 || window->units.IsMenuItemAt(index)) return 0;
  uint8_t* record = window->units.GetAt(index);
  if (!record || !(TypeState(RecordType(record)) & DTF_PUSH_BUTTON)) return 0;
  void* object = RecordObject(record);
  HWND button = LiveWindowOfRecord(record);
  if (!button || !::IsWindowEnabled(button)) return 0;
  auto isDefault = reinterpret_cast<UnitIsDefaultButtonFn>(GetUnitEntry(RecordType(record), UNIT_IS_DEFAULT_BUTTON));
  // The unit's type decides whether the button is the default one; its event is then raised
  // directly, without a press being sent to the button window.
  if (!isDefault || !isDefault(object)) return 0;
  RaiseUnitEvent(m_windowId, window->units.GetIdAt(index), 0);
  return 1;
}

// Alt plus k: the first visible, enabled button, check box, radio button,
// label or group whose caption holds "&k" (or "&" and k in lower case).
int CWinFormUnit::TriggerMnemonic(char key) {
  WindowRecord* window = GetWindowRecord();
  if (!window) return 0;
  char upper[3] = {'&', key, 0};
  // The key arrives in upper case: 'S' gives the patterns "&S" and "&s", while '7' gives "&7"
  // twice.
  char lower[3] = {'&', static_cast<char>(key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key), 0};
  constexpr uint32_t kinds = DTF_RADIO | DTF_PUSH_BUTTON | DTF_CHECK_BUTTON | DTF_MNEMONIC_LABEL | DTF_FRAME;
  CUnitRecordList& units = window->units;
  for (int i = 0; i < units.GetCount(); ++i) {
    if (units.IsMenuItemAt(i)) continue;
    uint8_t* record = units.GetAt(i);
    if (!record) continue;
    const DataTypeInfo* info = TypeInfo(RecordType(record));
    HWND unit = LiveWindowOfRecord(record);
    if (!info || !unit || !::IsWindowVisible(unit) || !::IsWindowEnabled(unit)) continue;
    if ((info->state & DTF_WINDOWLESS) || !(info->state & kinds)) continue;
    // One more than the text length, to leave room for the terminating zero.
    std::vector<char> text(::GetWindowTextLengthA(unit) + 1, '\0');
    ::GetWindowTextA(unit, text.data(), static_cast<int>(text.size()));
    if (!std::strstr(text.data(), upper) && !std::strstr(text.data(), lower)) continue;

    uint32_t state = info->state;
    if (state & (DTF_CHECK_BUTTON | DTF_RADIO | DTF_PUSH_BUTTON)) {
      if (state & DTF_CHECK_BUTTON) {
        // A box in the indeterminate state is not BST_CHECKED, so it becomes checked.
        bool checked = ::SendMessageA(unit, BM_GETCHECK, 0, 0) == BST_CHECKED;
        ::SendMessageA(unit, BM_SETCHECK, checked ? BST_UNCHECKED : BST_CHECKED, 0);
      } else if (state & DTF_RADIO) {
        window->UncheckRadioButtons(::GetParent(unit));
        ::SendMessageA(unit, BM_SETCHECK, BST_CHECKED, 0);
      }
      // The handler may delete the records, so after this the loop is left without touching them
      // again.
      RaiseUnitEvent(m_windowId, units.GetIdAt(i), 0);
    } else if (state & DTF_MNEMONIC_LABEL) {
      // A label passes the focus to the first stop at or after its own tab order.
      MoveFocus(unit, true, false, nullptr);
    } else {
      // A group passes itself as the limit, so the focus goes to the first stop inside it and
      // nowhere else.
      MoveFocus(unit, true, false, unit);
    }
    return 1;
  }
  return 0;
}

IUnknown* CWinFormUnit::FindFocusedControl(HWND focus) {
  if (!IsDescendant(m_hWnd, focus)) return nullptr;
  WindowRecord* window = GetWindowRecord();
  if (!window) return nullptr;
  int index = window->FindUnitByHwnd(focus, true);
  uint8_t* record = index >= 0 ? window->units.GetAt(index) : nullptr;
  if (!record) return nullptr;
  constexpr uint32_t hosting = DTF_WINDOW_UNIT | DTF_HOSTS_WINDOWS;
  // Both flags must be set, hence the comparison with the whole mask and not with 0.
  if ((TypeState(RecordType(record)) & hosting) != hosting) return nullptr;
  HWND unit = LiveWindowOfRecord(record);
  if (!unit) return nullptr;
  return reinterpret_cast<IUnknown*>(::SendMessageA(unit, UWM_GET_CONTROL_IUNKNOWN, 0, 0));
}

int CWinFormUnit::ControlMnemonic(MSG* msg) {
  IUnknown* control = FindFocusedControl(::GetFocus());
  if (!control) return 0;
  IOleControl* ole = nullptr;
  if (FAILED(control->QueryInterface(kIidOleControl, reinterpret_cast<void**>(&ole))) || !ole) return 0;
  int took = 0;
  CONTROLINFO info{};
  // The size has to be filled in before the call, as COM expects for this structure.
  info.cb = sizeof info;
  if (SUCCEEDED(ole->GetControlInfo(&info)) && info.hAccel && info.cAccel > 0) {
    std::vector<ACCEL> table(info.cAccel);
    int copied = ::CopyAcceleratorTableA(info.hAccel, table.data(), static_cast<int>(table.size()));
    // Alt characters match only entries marked with Alt, plain characters only entries without a
    // modifier.
    BYTE wanted = msg->message == WM_SYSCHAR ? FALT : 0;
    for (int i = 0; i < copied && !took; ++i) {
      // FNOINVERT has no bearing on the match and is masked out. Entries given as virtual keys
      // keep their FVIRTKEY bit and fail the comparison, since wParam holds a character code.
      if ((table[i].fVirt & ~FNOINVERT) == wanted && table[i].key == static_cast<WORD>(msg->wParam)) {
        ole->OnMnemonic(msg);
        took = 1;
      }
    }
  }
  ole->Release();
  return took;
}

int CWinFormUnit::SetUnitCursor(HWND target) {
  HWND form = m_hWnd;
  if (!target || (target != form && !IsDescendant(form, target))) return 0;
  WindowRecord* window = GetWindowRecord();
  if (!window) return 0;
  uint8_t* record = nullptr;
  if (target == form) {
    POINT at;
    RECT client;
    ::GetCursorPos(&at);
    ::ScreenToClient(form, &at);
    ::GetClientRect(form, &client);
    // Over the title bar and borders the answer is 0, which leaves the sizing arrows to the
    // default handling.
    if (!::PtInRect(&client, at)) return 0;
    record = window->units.GetAt(0);
  } else {
    int index = window->FindUnitByHwnd(target, true);
    if (index < 0) return 0;
    record = window->units.GetAt(index);
  }
  HCURSOR cursor = record ? RecordCursor(record) : nullptr;
  // A unit without a cursor of its own also answers 0, so the window's default cursor applies.
  if (!cursor) return 0;
  ::SetCursor(cursor);
  return 1;
}

LRESULT CWinFormUnit::OnSetCursor(WPARAM wParam, LPARAM lParam) {
  auto over = reinterpret_cast<HWND>(wParam);
  // In design mode the units' cursors are not shown, and the message takes the default path.
  if (!m_designFlag && over && SetUnitCursor(over)) return TRUE;
  return DefWindowProc(WM_SETCURSOR, wParam, lParam);
}
