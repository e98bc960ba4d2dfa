// The registry of the program's windows: window ids mapped to WindowRecords,
// each holding the window's packed records. It is read from the template
// section of every program image. Layouts are handed to support libraries.
#pragma once
#include <cstdint>

#include "byte_buffer.h"
#include "cstring.h"
#include "record_list.h"

class CArchive;
class CRuntimeApp;

struct WindowRecord {
  explicit WindowRecord(CRuntimeApp* owner) : owner(owner), id(0), value(0), units(owner), savedUnits(owner) {}
  void Serialize(CArchive& ar);
  // The index of the unit whose window is h or, for a unit type with windows
  // of its own inside, contains h; -1 for none and for the window itself.
  // repeat: one more try with h's parent.
  int FindUnitByHwnd(HWND h, bool repeat, WindowHandleLookup handleOf = HandleOfWindowObject) const;
  // Clears every checked radio button among parent's direct children that is a unit of this window.
  void UncheckRadioButtons(HWND parent, WindowHandleLookup handleOf = HandleOfWindowObject) const;

  CRuntimeApp* owner;
  uint32_t id;
  uint32_t value;  // carried for the compiler, not interpreted
  CString text1;
  CString text2;
  CUnitRecordList units;
  CUnitRecordList savedUnits;
};

// A table of ids, each followed (after all ids) by a 32-bit slot.
class CIdTable {
public:
  explicit CIdTable(CRuntimeApp* owner) : m_owner(owner) {}
  CIdTable(const CIdTable&) = delete;
  CIdTable& operator=(const CIdTable&) = delete;
  virtual void Serialize(CArchive& ar);
  virtual ~CIdTable() = default;
  virtual void RemoveAll() { m_buffer.Free(); }

  int GetCount() const { return m_buffer.GetSize() / 8; }
  uint32_t* Ids() const { return m_buffer.GetDwords(); }
  uint32_t* Slots() const { return m_buffer.GetDwords() + GetCount(); }

protected:
  CRuntimeApp* m_owner;
  CByteBuffer m_buffer;
};

class CWindowRegistry : public CIdTable {
public:
  explicit CWindowRegistry(CRuntimeApp* owner) : CIdTable(owner) {}
  ~CWindowRegistry() override;
  void Serialize(CArchive& ar) override;
  void RemoveAll() override;

  int Find(uint32_t windowId, WindowRecord** record, int* index) const;
  int GetAt(int index, WindowRecord** record) const;
  uint32_t FindId(const WindowRecord* record) const;
  // The window object of window index while its window handle is still a window, else 0.
  uint32_t GetWindowObject(int index, WindowHandleLookup handleOf = HandleOfWindowObject) const;
  void InsertRange(int position, const CWindowRegistry& other, int start, int count);
  void AppendAll(const CWindowRegistry& other) { InsertRange(GetCount(), other, 0, other.GetCount()); }
  void RemoveRange(int start, int count);
  // Hands the records over without deleting them (they moved to another registry).
  void Release() { CIdTable::RemoveAll(); }
  WindowRecord* RecordAt(int index) const { return reinterpret_cast<WindowRecord*>(Slots()[index]); }
};
static_assert(sizeof(WindowRecord) == 84);
