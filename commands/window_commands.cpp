// Commands on any window or unit: existence, the running event's unit,
// destroying, focus, activation, client size, repainting, moving, stacking,
// parenting and window messages. The form-specific parts go through CWinFormUnit.
#include <windows.h>

#include <cstdint>

#include "command_args.h"
#include "command_functions.h"
#include "request_codes.h"
#include "runtime_app.h"
#include "runtime_values.h"
#include "unit_record.h"
#include "unit_common.h"
#include "win_form_unit.h"
#include "window_objects.h"

using namespace cmdargs;

namespace {
constexpr char kEventUnitOutsideHandler[] = "“取事件组件”命令只能在事件处理子程序中使用";

// The first argument of a command, resolved once. The ids in ref are kept beside the object
// because CmdDestroy still needs them after the window is gone.
struct Target {
  CWnd* object;
  HWND window;
  UnitRef ref;
  bool isForm;  // the argument names the window itself
};

Target Resolve(int argc, const ValueSlot* args) {
  Target t;
  t.object = ArgUnit(argc, args, 0);
  t.window = t.object->m_hWnd;
  t.ref = ArgUnitRef(argc, args, 0);
  t.isForm = t.ref.NamesWindow();
  return t;
}

// Null both for a unit on a window and for a window whose object is no form; callers then use the
// plain Windows call on the handle.
CWinFormUnit* FormOf(const Target& t) {
  return t.isForm ? FormFromObject(reinterpret_cast<uint32_t>(t.object)) : nullptr;
}

// Removes the unit's record and its id from its parent unit's child list.
void ForgetUnitRecord(uint32_t windowId, uint32_t unitId) {
  WindowRecord* window = nullptr;
  if (!theApp.m_windows.Find(windowId, &window, nullptr)) return;
  CUnitRecordList& units = window->units;
  uint8_t* record = units.Find(unitId);
  if (!record || IsMenuItemId(unitId)) return;
  // Read before RemoveById, because the view looks into the record that is about to be removed.
  uint32_t parentId = UnitRecordView(record).block.ParentId();
  units.RemoveById(unitId);
  if (parentId == 0) return;
  int parentIndex = -1;
  // Looked up after the removal, so that the index fits the list as it now stands.
  uint8_t* parent = units.Find(parentId, nullptr, &parentIndex);
  if (!parent || units.IsMenuItemAt(parentIndex)) return;
  UnitRecordView view(parent);
  for (int c = 0; c < view.block.ChildCount(); ++c) {
    if (view.block.ChildId(c) != unitId) continue;
    int count = view.block.ChildCount();
    // Offsets are kept instead of pointers because the parent record's address is fetched anew
    // after DeleteBytes. The count is lowered only when the four bytes of the id were really
    // deleted.
    int position = static_cast<int>(view.block.ChildSlot(c) - parent);
    int countAt = static_cast<int>(view.block.ChildCountSlot() - parent);
    if (units.DeleteBytes(parentIndex, position, 4)) WriteWord(units.GetAt(parentIndex) + countAt, count - 1);
    return;
  }
}
}  // namespace

extern "C" void __cdecl CmdIsCreated(ValueSlot* result, int argc, ValueSlot* args) {
  if (!ArgGiven(argc, args, 0)) return SetResultBool(result, false);
  UnitRef ref = ArgUnitRef(argc, args, 0);
  // Kind 2 is looked up by window id alone, with unit id 0; kind 1 needs both ids. Any other kind
  // reports false.
  int kind = SendRequest(REQ_GET_TYPE_KIND, static_cast<int>(ArgType(argc, args, 0)), 0);
  bool created = false;
  if (kind == 2) {
    created = SendRequest(REQ_FIND_UNIT, static_cast<int>(ref.windowId), 0) != 0;
  } else if (kind == 1) {
    created = SendRequest(REQ_FIND_UNIT, static_cast<int>(ref.windowId), static_cast<int>(ref.unitId)) != 0;
  }
  SetResultBool(result, created);
}

extern "C" void __cdecl CmdGetDataTypeSize(ValueSlot* result, int argc, ValueSlot* args) {
  // Entry 0 is never read, as valid numbers start at 1. Number 3 gives 4, and 0 or 10 gives 0.
  static constexpr int kSizes[10] = {0, 1, 2, 4, 8, 4, 8, 4, 8, 4};
  int number = ArgInt(argc, args, 0);
  SetResultInt(result, number >= 1 && number <= 9 ? kSizes[number] : 0);
}

extern "C" void __cdecl CmdRgb(ValueSlot* result, int argc, ValueSlot* args) {
  // Only the low byte of each part counts, so 256 acts as 0 and -1 as 255.
  uint32_t red = static_cast<uint32_t>(ArgInt(argc, args, 0)) & 0xFF;
  uint32_t green = static_cast<uint32_t>(ArgInt(argc, args, 1)) & 0xFF;
  uint32_t blue = static_cast<uint32_t>(ArgInt(argc, args, 2)) & 0xFF;
  // Red is the lowest byte, as in a COLORREF: 255, 128, 0 gives 0x80FF, which is 33023.
  SetResultInt(result, static_cast<int32_t>(red | green << 8 | blue << 16));
}

extern "C" void __cdecl CmdGetEventUnit(ValueSlot* result, int, ValueSlot*) {
  EventSourceRecord source{};
  // The request fills source through its address, passed as an int, so this relies on 32-bit
  // pointers.
  if (!SendRequest(REQ_GET_EVENT_SOURCE, reinterpret_cast<int>(&source), 0)) RaiseRuntimeError(kEventUnitOutsideHandler);
  TypeCode type = static_cast<TypeCode>(
      SendRequest(REQ_GET_UNIT_TYPE, static_cast<int>(source.windowId), static_cast<int>(source.unitId)));
  if (type == 0) RaiseRuntimeError(kEventUnitOutsideHandler);
  SetResultUnit(result, source.windowId, source.unitId, type);
}

extern "C" void __cdecl CmdDoEvents(ValueSlot*, int, ValueSlot*) { SendRequest(REQ_PROCESS_MESSAGES, 0, 0); }

extern "C" void __cdecl CmdDestroy(ValueSlot*, int argc, ValueSlot* args) {
  Target t = Resolve(argc, args);
  if (CWinFormUnit* form = FormOf(t)) {
    form->m_destroyPending = 1;
    // A non-zero second argument runs the destroy request inside this call. Otherwise it is
    // posted, and the command returns before the form handles it.
    if (ArgInt(argc, args, 1) != 0) {
      form->OnDestroyRequest();
    } else {
      PostMessageA(t.window, UWM_DESTROY_FORM, 0, 0);
    }
    return;
  }
  if (t.isForm) {
    // A window whose object is no form of this library: only its window goes.
    DestroyWindow(t.window);
    return;
  }
  // A container with units, or a combo box with its edit part, keeps its
  // record: its children's records still refer to it.
  bool hadChildren = GetWindow(t.window, GW_CHILD) != nullptr;
  DestroyWindow(t.window);
  if (!hadChildren) ForgetUnitRecord(t.ref.windowId, t.ref.unitId);
}

extern "C" void __cdecl CmdSetFocus(ValueSlot*, int argc, ValueSlot* args) { SetFocus(Resolve(argc, args).window); }

extern "C" void __cdecl CmdActivateWnd(ValueSlot*, int argc, ValueSlot* args) {
  SetActiveWindow(Resolve(argc, args).window);
}

extern "C" void __cdecl CmdIsHaveFocus(ValueSlot* result, int argc, ValueSlot* args) {
  HWND window = Resolve(argc, args).window;
  HWND focus = GetFocus();
  // Focus on a direct child counts only when the unit's type is flagged as having child windows;
  // focus deeper down does not count.
  bool has = focus && (focus == window ||
                       (GetParent(focus) == window && (ArgTypeState(argc, args, 0) & DTF_HAS_CHILD_WINDOWS)));
  SetResultBool(result, has);
}

extern "C" void __cdecl CmdGetClientWidth(ValueSlot* result, int argc, ValueSlot* args) {
  // Zeroed first, so a failed GetClientRect gives a width of 0.
  RECT r{};
  GetClientRect(Resolve(argc, args).window, &r);
  SetResultInt(result, r.right - r.left);
}

extern "C" void __cdecl CmdGetClientHeight(ValueSlot* result, int argc, ValueSlot* args) {
  RECT r{};
  GetClientRect(Resolve(argc, args).window, &r);
  SetResultInt(result, r.bottom - r.top);
}

extern "C" void __cdecl CmdLockWindowUpdate(ValueSlot*, int argc, ValueSlot* args) {
  LockWindowUpdate(Resolve(argc, args).window);
}

extern "C" void __cdecl CmdUnlockWindowUpdate(ValueSlot*, int argc, ValueSlot* args) {
  Resolve(argc, args);
  // Windows lets only one window be locked at a time, so the null call ends that lock whichever
  // window the argument names.
  LockWindowUpdate(nullptr);
}

extern "C" void __cdecl CmdInvalidate(ValueSlot*, int argc, ValueSlot* args) {
  Target t = Resolve(argc, args);
  if (CWinFormUnit* form = FormOf(t)) {
    form->Invalidate(nullptr);
  } else {
    InvalidateRect(t.window, nullptr, TRUE);
  }
}

extern "C" void __cdecl CmdInvalidateRect(ValueSlot*, int argc, ValueSlot* args) {
  Target t = Resolve(argc, args);
  int left = ArgInt(argc, args, 1), top = ArgInt(argc, args, 2);
  // The last two arguments are a width and a height, not a corner: left 10 with width 30 gives
  // right 40.
  RECT r{left, top, left + ArgInt(argc, args, 3), top + ArgInt(argc, args, 4)};
  if (CWinFormUnit* form = FormOf(t)) {
    form->Invalidate(&r);
  } else {
    InvalidateRect(t.window, &r, TRUE);
  }
}

extern "C" void __cdecl CmdValidate(ValueSlot*, int argc, ValueSlot* args) {
  ValidateRect(Resolve(argc, args).window, nullptr);
}

extern "C" void __cdecl CmdUpdateWindow(ValueSlot*, int argc, ValueSlot* args) {
  UpdateWindow(Resolve(argc, args).window);
}

extern "C" void __cdecl CmdMove(ValueSlot*, int argc, ValueSlot* args) {
  HWND window = Resolve(argc, args).window;
  RECT old{};
  GetWindowRect(window, &old);
  HWND parent = GetParent(window);
  // GetWindowRect answers screen coordinates, but MoveWindow wants a child's position relative to
  // its parent's client area. Popups are left out because GetParent gives their owner, and they
  // are placed in screen coordinates.
  if (parent && !(GetWindowLongA(window, GWL_STYLE) & WS_POPUP))
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&old), 2);
  RECT r = old;
  if (ArgGiven(argc, args, 1)) {
    int left = ArgInt(argc, args, 1);
    // The right edge is moved while r.left still holds the old value, which keeps the width: edges
    // 10 and 110 with a new left of 50 become 50 and 150. Setting r.left first would lose it.
    r.right = left + (r.right - r.left);
    r.left = left;
  }
  if (ArgGiven(argc, args, 2)) {
    int top = ArgInt(argc, args, 2);
    r.bottom = top + (r.bottom - r.top);
    r.top = top;
  }
  // Omitted or -1: the width (height) stays.
  int width = ArgInt(argc, args, 3, -1), height = ArgInt(argc, args, 4, -1);
  // Applied after the move, so that the new size is measured from the new left and top edges.
  if (width != -1) r.right = r.left + width;
  if (height != -1) r.bottom = r.top + height;
  // An unchanged rectangle is skipped, which spares the window a needless move and repaint.
  if (!EqualRect(&r, &old)) MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

extern "C" void __cdecl CmdZOrder(ValueSlot*, int argc, ValueSlot* args) {
  Target t = Resolve(argc, args);
  int position = ArgInt(argc, args, 1);
  // Stays in force for any position below 2, including 0 and negative numbers.
  HWND after = HWND_TOP;
  if (position == 2) {
    after = HWND_BOTTOM;
  } else if (position == 3) {
    after = HWND_TOPMOST;
  } else if (position >= 4) {
    after = HWND_NOTOPMOST;
  }
  SetWindowPos(t.window, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The form's own flag is kept in step with the order just requested; every position other than 3
  // clears it.
  if (CWinFormUnit* form = FormOf(t)) form->m_topmost = position == 3 ? 1 : 0;
}

extern "C" void __cdecl CmdSetParentWnd(ValueSlot*, int argc, ValueSlot* args) {
  if (!(ArgTypeState(argc, args, 1) & DTF_WINDOW_UNIT)) return;
  UnitRef parentRef = ArgUnitRef(argc, args, 1);
  uint32_t parent = static_cast<uint32_t>(
      SendRequest(REQ_FIND_UNIT, static_cast<int>(parentRef.windowId), static_cast<int>(parentRef.unitId)));
  // A parent that is not loaded makes the command do nothing, before the first argument is even
  // resolved.
  if (!parent) return;
  HWND window = Resolve(argc, args).window;
  HWND parentWindow = HandleOfWindowObject(parent);
  // A window cannot become its own parent, so that case is passed over.
  if (parentWindow && window != parentWindow) SetParent(window, parentWindow);
}

extern "C" void __cdecl CmdSendMessage(ValueSlot* result, int argc, ValueSlot* args) {
  HWND window = Resolve(argc, args).window;
  // Waits until the window has handled the message; the answer is cut to 32 bits.
  LRESULT answer = SendMessageA(window, static_cast<UINT>(ArgInt(argc, args, 1)),
                                static_cast<WPARAM>(ArgInt(argc, args, 2)), static_cast<LPARAM>(ArgInt(argc, args, 3)));
  SetResultInt(result, static_cast<int32_t>(answer));
}

extern "C" void __cdecl CmdPostMessage(ValueSlot*, int argc, ValueSlot* args) {
  HWND window = Resolve(argc, args).window;
  // Returns without waiting, so an address passed in the last two arguments must still be valid
  // when the message is handled later.
  PostMessageA(window, static_cast<UINT>(ArgInt(argc, args, 1)), static_cast<WPARAM>(ArgInt(argc, args, 2)),
               static_cast<LPARAM>(ArgInt(argc, args, 3)));
}
