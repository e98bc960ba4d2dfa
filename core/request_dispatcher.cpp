// CRuntimeApp::HandleRequest: the one door through which support libraries
// and the runtime's own units and commands reach the runtime. Codes that are
// not listed answer 0 and change nothing.
#include <windows.h>

#include <cstring>

#include "core_data_types.h"
#include "file.h"
#include "helper_table.h"
#include "library_info.h"
#include "menu_builder.h"
#include "com_holder.h"
#include "picture_hooks.h"
#include "sound_requests.h"
#include "request_codes.h"
#include "runtime_app.h"
#include "runtime_error.h"
#include "runtime_values.h"
#include "unit_contract.h"
#include "unit_record.h"
#include "window_ids.h"
#include "window_objects.h"

namespace {
constexpr char kNoSuchUnit[] = "指定窗口或窗口组件不存在或尚未载入";
constexpr char kNotANumber[] = "欲转换数据类型不是数值";

// The detour through uint32_t keeps an argument with its top bit set from being sign-extended on
// its way to a pointer.
template <class T>
T* Ptr(int p) { return reinterpret_cast<T*>(static_cast<uintptr_t>(static_cast<uint32_t>(p))); }

// No buffer size is passed, so the caller must provide room for the text and its terminator. A
// null buffer is skipped, and null text is written as an empty string.
void CopyText(char* buffer, const char* text) {
  if (buffer) std::strcpy(buffer, text ? text : "");
}
}  // namespace

// Unit id 0 stands for the window's own record at index 0, and its real id is then read so that
// recordId never receives 0 as a mere alias. Menu item ids are refused on both paths. *window is
// set as soon as the window is found, so it can be filled although the result is null.
uint8_t* CRuntimeApp::FindUnitRecord(uint32_t windowId, uint32_t unitId, WindowRecord** window, uint32_t* recordId) {
  WindowRecord* w = nullptr;
  if (windowId == 0 || !m_windows.Find(windowId, &w, nullptr)) return nullptr;
  if (window) *window = w;
  uint8_t* record = nullptr;
  uint32_t id = unitId;
  if (unitId == 0) {
    record = w->units.GetAt(0);
    id = w->units.GetIdAt(0);
  } else {
    record = w->units.Find(unitId);
  }
  if (!record || IsMenuItemId(id)) return nullptr;
  if (recordId) *recordId = id;
  return record;
}

// A record in the template is not enough here: the unit must also have a live window. With
// `required` set, a miss does not come back to the caller, because ReportRuntimeError is
// [[noreturn]]; only an optional look-up returns 0.
uint32_t CRuntimeApp::FindLiveUnit(uint32_t windowId, uint32_t unitId, bool required) {
  if (uint8_t* record = FindUnitRecord(windowId, unitId, nullptr, nullptr)) {
    if (LiveWindowOfRecord(record)) return UnitRecordView(record).block.Object();
  }
  if (required) ReportRuntimeError(kNoSuchUnit, 0, static_cast<int>(windowId), static_cast<int>(unitId));
  return 0;
}

int CRuntimeApp::IsUnitWindow(HWND window) const {
  if (!window || !IsWindow(window)) return 0;
  for (int w = 0; w < m_windows.GetCount(); ++w) {
    const CUnitRecordList& units = m_windows.RecordAt(w)->units;
    for (int i = 0; i < units.GetCount(); ++i) {
      // Menu records are passed over before their bytes are read as a unit block. A unit whose
      // object slot is 0 has no run-time window object and cannot match.
      if (units.IsMenuItemAt(i)) continue;
      uint32_t object = UnitRecordView(units.GetAt(i)).block.Object();
      if (object && HandleOfWindowObject(object) == window) return 1;
    }
  }
  return 0;
}

// A unit id of 0, or the id of record 0, means the window itself; other ids clear just the
// run-time slots of that one unit and leave its record in place.
void CRuntimeApp::OnUnitDestroyed(uint32_t windowId, uint32_t unitId) {
  if (m_ignoreUnitDestroyed) return;
  WindowRecord* window = nullptr;
  if (!m_windows.Find(windowId, &window, nullptr)) return;
  if (unitId != 0 && unitId != window->units.GetIdAt(0)) {
    if (uint8_t* record = window->units.Find(unitId)) {
      UnitBlockRef block = UnitRecordView(record).block;
      if (HCURSOR cursor = reinterpret_cast<HCURSOR>(block.Cursor())) DestroyCursor(cursor);
      // Both slots are zeroed along with the cursor, so later users of the record do not meet a
      // destroyed handle or an object that has gone.
      block.SetCursor(0);
      block.SetObject(0);
    }
    return;
  }
  // The window went: its untouched template becomes live again.
  window->units.Swap(window->savedUnits);
  // After the swap savedUnits holds the records the window ran with, and this drops them.
  window->savedUnits.RemoveAll();
  if (m_modalWindowId == windowId) m_modalWindowId = 0;
}

// Wider values are narrowed, not checked: an int64 keeps its low 32 bits, so 0x100000005 gives 5,
// and floating-point values lose their fraction towards zero, so -2.7 gives -2. Types outside the
// listed ones end in ReportRuntimeError, which does not return.
int CRuntimeApp::ValueToInt(const ValueSlot* slot) {
  int32_t v32;
  int64_t v64;
  float f;
  double d;
  switch (slot->type) {
    case TYPE_BYTE: return slot->value[0];
    case TYPE_SHORT: return *reinterpret_cast<const int16_t*>(slot->value);
    case TYPE_INT: std::memcpy(&v32, slot->value, 4); return v32;
    case TYPE_INT64: std::memcpy(&v64, slot->value, 8); return static_cast<int32_t>(v64);
    case TYPE_FLOAT: std::memcpy(&f, slot->value, 4); return static_cast<int>(f);
    case TYPE_DOUBLE: std::memcpy(&d, slot->value, 8); return static_cast<int>(d);
    default: ReportRuntimeError(kNotANumber, 0, 0, 0);
  }
}

// m_files and m_fileKinds run in parallel: the index of a file in one is the index of its kind in
// the other, so both must be changed together. -1 means the file is not registered.
int CRuntimeApp::FileKind(uint32_t file) const {
  int at = FindDword(m_files.GetDwords(), m_files.GetDwordCount(), file);
  return at < 0 ? -1 : m_fileKinds.GetData()[at];
}

void CRuntimeApp::CloseAllFiles() {
  while (m_files.GetDwordCount() > 0) {
    auto* file = reinterpret_cast<CFile*>(m_files.DwordRef(0));
    // The entry leaves both lists before Close is called, so the loop moves on even if Close
    // throws. A CException is discarded and the object is still deleted.
    m_files.RemoveDwords(0, 1);
    m_fileKinds.Remove(0, 1);
    try {
      file->Close();
    } catch (CException* e) {
      e->Delete();
    }
    delete file;
  }
}

// The caller fills windowId and commandId, and the remaining fields are written here only when the
// item exists. With a menu block starting at record 5, command 20003 gives position 3 and so
// record 8.
int CRuntimeApp::MenuItemInfoOf(MenuItemInfo* info) {
  WindowRecord* window = nullptr;
  if (!info || !m_windows.Find(info->windowId, &window, nullptr)) return 0;
  int first = -1;
  int count = window->units.FindMenuBlock(&first);
  int position = info->commandId - kFirstMenuCommand;
  if (position < 0 || position >= count) return 0;
  int length = 0;
  uint8_t* item = window->units.GetAt(first + position, &length);
  // Two texts are skipped to reach the fixed part of the item: the shortcut at offset 0, the level
  // at 4, the flags at 8 and the caption at 12. Bit 0 of the flags means hidden, hence the
  // inverted `visible`.
  uint8_t* p = SkipText(SkipText(item + kRecordNameOffset));
  int shortcut = static_cast<int>(ReadWord(p));
  info->level = static_cast<int32_t>(ReadWord(p + 4));
  info->visible = (ReadWord(p + 8) & 1) ? 0 : 1;
  CString text(reinterpret_cast<const char*>(p + 12));
  if (const char* keys = GetShortcutText(shortcut)) {
    text += '\t';
    text += keys;
  }
  // The cut comes after the shortcut text is added, so both parts together take at most 250
  // characters plus the terminator and fit the 256 bytes of info->text.
  text = text.Left(250);
  std::memcpy(info->text, static_cast<const char*>(text), text.GetLength() + 1);
  info->itemId = window->units.GetIdAt(first + position);
  return 1;
}

// The COM object type is answered here with the id of IUnknown; for a library's own type the
// library is asked through its notify function.
int CRuntimeApp::TypeIid(TypeCode type, void* buffer) {
  if (type == CORE_COM_OBJECT) {
    static const GUID kIUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    std::memcpy(buffer, &kIUnknown, sizeof kIUnknown);
    return 1;
  }
  // The high word is the library number and the low word the type number, both counted from 1. For
  // 0x00020003 this reads m_libInfos[1] and passes type index 2.
  uint32_t library = type >> 16;
  if (library == 0 || (type >> 30) == 1 || (type >> 30) == 2) return 0;
  if (library - 1 >= m_libInfos.size()) return 0;
  EnsureLibraryBound(static_cast<int>(library - 1));
  // Read only after EnsureLibraryBound, since binding may be what fills this entry; it can still
  // be null.
  LibraryInfo* info = m_libInfos[library - 1];
  uint32_t typeIndex = (type & 0xFFFF) - 1;
  if (!info || (type & 0xFFFF) == 0 || typeIndex >= static_cast<uint32_t>(info->typeCount)) return 0;
  return info->notify(LIBNOTIFY_GET_TYPE_IID, static_cast<int>(typeIndex), reinterpret_cast<int>(buffer));
}

// The block starts with the number of dimensions, then one size per dimension, then the elements.
// A text array starting 2, 3, 4 has 12 element pointers from array + 3 on, and each is freed
// before the block. Other element types need only the block itself freed.
void CRuntimeApp::FreeArray(TypeCode elementType, int32_t* array) {
  if (!array) return;
  TypeCode t = elementType & ~TYPE_ARRAY_FLAG;
  if (t == TYPE_TEXT || t == TYPE_BYTES) {
    int dims = array[0];
    int64_t count = 1;
    for (int i = 0; i < dims; ++i) count *= array[1 + i];
    auto* elements = reinterpret_cast<void**>(array + 1 + dims);
    for (int64_t i = 0; i < count; ++i) HelperFree(elements[i]);
  }
  HelperFree(array);
}

// The code decides what p1 and p2 mean. Pointers and handles travel as int in both directions,
// which ties this function to a 32-bit build.
int CRuntimeApp::HandleRequest(int code, int p1, int p2) {
  switch (code) {
    case REQ_GET_APP_ICONS:
      if (p1) GetAppIcons(Ptr<HICON>(p1), Ptr<HICON>(p1) + 1);
      return 0;
    case REQ_GET_WINDOW_REGISTRY: return reinterpret_cast<int>(&m_windows);
    case REQ_GET_DATA_TYPE_INFO: return reinterpret_cast<int>(GetDataTypeInfo(static_cast<TypeCode>(p1), nullptr));
    case REQ_PICTURE_TO_BITMAP: return reinterpret_cast<int>(PictureDataToBitmap(Ptr<void>(p1), p2));
    case REQ_IS_RUNTIME: return 1;
    case REQ_GET_VERSION: return kRuntimeVersion;
    case REQ_GET_PATH:
      // m_runtimeDir already ends with a backslash while m_exeDir does not, so only the latter
      // gets one added. An unknown kind still writes an empty string to the buffer.
      if (p1 == kPathRuntimeDir)
        CopyText(Ptr<char>(p2), m_runtimeDir);
      else if (p1 == kPathExeDir)
        CopyText(Ptr<char>(p2), m_exeDir + "\\");
      else if (p1 == kPathExeName)
        CopyText(Ptr<char>(p2), m_exeName);
      else
        CopyText(Ptr<char>(p2), "");
      return 0;
    case REQ_WRAP_HWND: return p1 ? static_cast<int>(WrapWindowHandle(Ptr<HWND__>(p1))) : 0;
    case REQ_DELETE_WND_OBJECT:
      if (p1) DeleteWindowObject(static_cast<uint32_t>(p1));
      return 0;
    case REQ_DETACH_HWND: return p1 ? reinterpret_cast<int>(DetachWindowHandle(static_cast<uint32_t>(p1))) : 0;
    case REQ_GET_HWND: return p1 ? reinterpret_cast<int>(HandleOfWindowObject(static_cast<uint32_t>(p1))) : 0;
    case REQ_ATTACH_HWND: return AttachWindowHandle(Ptr<HWND__>(p1), static_cast<uint32_t>(p2));
    case REQ_ADD_IDLE_CALLBACK:
      if (p1) AddIdleCallback(*Ptr<IdleCallbackRecord>(p1));
      return 0;
    case REQ_REMOVE_IDLE_CALLBACK: RemoveIdleCallback(Ptr<HWND__>(p1)); return 0;
    case REQ_IS_UNIT_HWND: return IsUnitWindow(Ptr<HWND__>(p1));
    case REQ_UNIT_DESTROYED: OnUnitDestroyed(static_cast<uint32_t>(p1), static_cast<uint32_t>(p2)); return 0;
    case REQ_VALUE_TO_INT: return ValueToInt(Ptr<ValueSlot>(p1));
    case REQ_NOP: return 0;
    // The answer points into the application's own string, so the caller must not free it or write
    // to it.
    case REQ_GET_EXE_DIR: return reinterpret_cast<int>(static_cast<const char*>(m_exeDir));
    case REQ_GET_EXE_NAME: return reinterpret_cast<int>(static_cast<const char*>(m_exeName));
    case REQ_LOAD_WINDOW: {
      auto* record = Ptr<LoadWindowRecord>(p1);
      WindowRecord* window = nullptr;
      if (!record || !m_windows.Find(record->windowId, &window, nullptr)) return -1;
      HWND parent = record->parentObject ? HandleOfWindowObject(record->parentObject) : nullptr;
      if (!CreateWindowAndUnits(window, record->modal, parent)) return -1;
      // Showing waits until the window and its units exist, and happens only if the window's own
      // record is marked visible. A window left hidden still counts as loaded and answers 0; -1 is
      // kept for failure.
      if (uint8_t* own = window->units.GetAt(0); own && UnitRecordView(own).Has(UNIT_VISIBLE))
        ShowLoadedWindow(record->windowId, 0);
      return 0;
    }
    case REQ_FIND_UNIT: return static_cast<int>(FindLiveUnit(static_cast<uint32_t>(p1), static_cast<uint32_t>(p2), false));
    case REQ_GET_UNIT: return static_cast<int>(FindLiveUnit(static_cast<uint32_t>(p1), static_cast<uint32_t>(p2), true));
    case REQ_RAISE_EVENT: return p1 ? CallEventHandler(Ptr<UnitEvent>(p1)) : 0;
    case REQ_LOCK_EVENTS:
      // Pumping before the count changes means messages already waiting are handled under the old
      // lock state. Locks nest, so each needs its own unlock.
      PumpPendingMessages();
      ++m_eventLock;
      return 0;
    case REQ_UNLOCK_EVENTS:
      PumpPendingMessages();
      // A surplus unlock leaves the count at 0, so it cannot cancel a later lock.
      if (m_eventLock > 0) --m_eventLock;
      return 0;
    case REQ_GET_FILE_KIND: return FileKind(static_cast<uint32_t>(p1));
    case REQ_REGISTER_FILE:
      // Registering a file twice keeps the first entry and its kind.
      if (FileKind(static_cast<uint32_t>(p1)) < 0) {
        m_files.AppendDword(static_cast<uint32_t>(p1));
        m_fileKinds.AppendByte(static_cast<uint8_t>(p2));
      }
      return 0;
    // This only forgets the file: it is neither closed nor deleted, unlike in CloseAllFiles.
    case REQ_UNREGISTER_FILE: {
      int at = FindDword(m_files.GetDwords(), m_files.GetDwordCount(), static_cast<uint32_t>(p1));
      if (at < 0) return 0;
      m_files.RemoveDwords(at, 1);
      m_fileKinds.Remove(at, 1);
      return 1;
    }
    case REQ_CLOSE_ALL_FILES: CloseAllFiles(); return 0;
    case REQ_PLAY_SOUND: return p1 ? PlaySoundData(Ptr<SoundRecord>(p1)) : 0;
    case REQ_STOP_SOUND: StopAllSound(false); return 0;
    case REQ_GET_EVENT_SOURCE: {
      auto* source = Ptr<EventSourceRecord>(p1);
      if (!source || m_eventWindowId == 0) return 0;
      source->windowId = m_eventWindowId;
      source->unitId = m_eventUnitId;
      return 1;
    }
    case REQ_PROCESS_MESSAGES: PumpPendingMessages(); return 0;
    case REQ_ADD_PICTURE:
      if (FindDword(m_pictures.GetDwords(), m_pictures.GetDwordCount(), static_cast<uint32_t>(p1)) < 0)
        m_pictures.AppendDword(static_cast<uint32_t>(p1));
      return 0;
    case REQ_FREE_PICTURE: {
      int at = FindDword(m_pictures.GetDwords(), m_pictures.GetDwordCount(), static_cast<uint32_t>(p1));
      // Only a registered record is released, and it leaves the list first, so repeating the
      // request for the same address does nothing unless it was added again.
      if (at >= 0) {
        m_pictures.RemoveDwords(at, 1);
        ReleasePictureRecord(Ptr<void>(p1));
      }
      return 0;
    }
    case REQ_IS_PICTURE:
      return FindDword(m_pictures.GetDwords(), m_pictures.GetDwordCount(), static_cast<uint32_t>(p1)) >= 0 ? 1 : 0;
    case REQ_GET_UNIT_TYPE: {
      WindowRecord* window = nullptr;
      if (!m_windows.Find(static_cast<uint32_t>(p1), &window, nullptr)) return 0;
      // Unlike FindUnitRecord, this look-up lets menu items through, so their type can be asked
      // for as well.
      uint8_t* record = p2 == 0 ? window->units.GetAt(0) : window->units.Find(static_cast<uint32_t>(p2));
      return record ? static_cast<int>(RecordType(record)) : 0;
    }
    case REQ_FREE_ARRAY: FreeArray(static_cast<TypeCode>(p1), Ptr<int32_t>(p2)); return 0;
    case REQ_ALLOC:
      if (p2 == 0) return reinterpret_cast<int>(HelperAlloc(p1));
      return reinterpret_cast<int>(AllocRaw(p1));
    case REQ_FREE: HelperFree(Ptr<void>(p1)); return 0;
    case REQ_REALLOC: return reinterpret_cast<int>(HelperRealloc(Ptr<void>(p1), p2));
    // No return is needed: ReportRuntimeError is [[noreturn]], so control cannot fall into the
    // next case.
    case REQ_RUNTIME_ERROR: ReportRuntimeError(Ptr<const char>(p1), 0, 0, 0);
    case REQ_END_PROGRAM: HelperExitProgram(p1);
    case REQ_GET_TYPE_KIND: {
      const DataTypeInfo* info = GetDataTypeInfo(static_cast<TypeCode>(p1), nullptr);
      if (!info) return 0;
      uint32_t state = DataTypeState(info);
      // The menu flag is tested first, so a type with both flags answers 2.
      return (state & DTF_MENU) ? 2 : (state & DTF_WINDOW_UNIT) ? 1 : 0;
    }
    case REQ_GET_PROGRAM_TYPE: return m_programType;
    case REQ_RAISE_EVENT_EX: return p1 ? CallTypedEventHandler(Ptr<UnitEventEx>(p1)) : 0;
    case REQ_GET_WINDOW_COUNT: return m_windows.GetCount();
    case REQ_GET_WINDOW_HWND: {
      WindowRecord* window = nullptr;
      // Here p1 is a position in the registry, not a window id.
      if (!m_windows.GetAt(p1, &window)) return 0;
      return reinterpret_cast<int>(LiveWindowOfRecord(window->units.GetAt(0)));
    }
    case REQ_BITMAP_TO_BMP_IMAGE: return reinterpret_cast<int>(BitmapToBmpImage(Ptr<HBITMAP__>(p1)));
    case REQ_RELEASE_OBJECT: ReleaseComObject(Ptr<void>(p1)); return 0;
    case REQ_GET_TYPE_IID: return p2 ? TypeIid(static_cast<TypeCode>(p1), Ptr<void>(p2)) : 0;
    case REQ_SET_MENU_OWNERDRAW: {
      WindowRecord* window = nullptr;
      if (!m_windows.Find(static_cast<uint32_t>(p1), &window, nullptr)) return 0;
      if (uint8_t* own = window->units.GetAt(0)) {
        // The flag is stored before the rebuild, so RebuildMenu already finds it in the record.
        UnitRecordView(own).SetFlag(UNIT_MENU_OWNER_DRAWN, true);
      }
      RebuildMenu(window);
      return 0;
    }
    case REQ_GET_MENU_ITEM_INFO: return MenuItemInfoOf(Ptr<MenuItemInfo>(p1));
    case REQ_SHOW_TAB_PAGE: {
      // The tab control's current page, honouring the template's visibility.
      WindowRecord* window = nullptr;
      if (uint8_t* record = FindUnitRecord(static_cast<uint32_t>(p1), static_cast<uint32_t>(p2), &window, nullptr))
        window->units.ShowTabPage(record, 1, 0x7FFFFFFF);
      return 0;
    }
    case REQ_REBUILD_MENU: {
      WindowRecord* window = nullptr;
      if (m_windows.Find(static_cast<uint32_t>(p1), &window, nullptr)) RebuildMenu(window);
      return 0;
    }
    default:
      return 0;
  }
}
