// CRecordList: length-prefixed records with ids in one growable buffer, and
// CUnitRecordList, the records of one window (its own record, its units, its
// menu block). The buffer holds n ids, n offsets (counted from the end of the
// two arrays), then the records, each an int32 length and its bytes. The
// object layout is handed to support libraries and so is fixed.
#pragma once
#include <cstdint>

#include "byte_buffer.h"
#include "window_objects.h"

class CArchive;
class CRuntimeApp;

class CRecordList {
public:
  explicit CRecordList(CRuntimeApp* owner = nullptr) : m_count(0), m_owner(owner) {}
  CRecordList(const CRecordList&) = delete;
  CRecordList& operator=(const CRecordList&) = delete;

  virtual void Serialize(CArchive& ar);
  virtual ~CRecordList() = default;
  virtual void RemoveAll();
  virtual uint32_t Append(const void* bytes, int length, uint32_t flags);
  virtual uint32_t Insert(int index, const void* bytes, int length, uint32_t flags);
  virtual const char* GetRecordName(const uint8_t* record) const;

  int GetCount() const { return m_count; }
  uint8_t* GetAt(int index, int* length = nullptr) const;
  uint32_t GetIdAt(int index) const;
  uint8_t* Find(uint32_t id, int* length = nullptr, int* index = nullptr) const;
  uint32_t AppendWithId(uint32_t id, const void* bytes, int length);
  uint32_t InsertWithId(int index, uint32_t id, const void* bytes, int length);
  // Edits inside record index; position counts from the record's first byte.
  // Offsets behind the record follow. False (nothing changed) for a bad
  // index or range, or when the buffer cannot grow.
  bool InsertBytes(int index, int position, const void* bytes, int count);
  bool DeleteBytes(int index, int position, int count);
  // oldCount -1 replaces the whole record (position is then 0).
  bool ReplaceBytes(int index, int position, int oldCount, const void* bytes, int newCount);
  bool ReplaceBytesById(uint32_t id, int position, int oldCount, const void* bytes, int newCount);
  void RemoveAt(int index);
  void RemoveById(uint32_t id);
  void CopyFrom(const CRecordList& other);
  void Swap(CRecordList& other);
  CRuntimeApp* GetOwner() const { return m_owner; }
  void SetOwner(CRuntimeApp* owner) { m_owner = owner; }
  // The id array, writable: the loader re-numbers ids in place.
  uint32_t* Ids() const { return m_buffer.GetDwords(); }

protected:
  uint32_t NewId(uint32_t flags);
  int* Offsets() const { return reinterpret_cast<int*>(m_buffer.GetDwords()) + m_count; }
  int RecordAreaStart() const { return 8 * m_count; }

  int m_count;
  CByteBuffer m_buffer;
  CRuntimeApp* m_owner;
};
static_assert(sizeof(CRecordList) == 32);

// How a run-time window object gives its window handle; the window framework
// answers it, tests hand in their own.
using WindowHandleLookup = HWND (*)(uint32_t object);

class CUnitRecordList : public CRecordList {
public:
  using CRecordList::CRecordList;
  // Clears the run-time slots of the units and releases what they hold.
  ~CUnitRecordList() override;
  uint32_t Append(const void* bytes, int length, uint32_t flags) override;
  uint32_t Insert(int index, const void* bytes, int length, uint32_t flags) override;
  const char* GetRecordName(const uint8_t* record) const override;
  bool IsMenuItemAt(int index) const;
  int FindMenuBlock(int* first) const;
  // True when every record fits the layout of its kind (a template check).
  bool RecordsFitLayout() const;

  uint8_t* GetPropertyData(uint8_t* record, int* length) const;
  void ReplacePropertyData(uint32_t id, const void* bytes, int length);

  // Shows page `page` of the page container whose record is given and hides
  // the units of all other pages. 0x7FFFFFFF: the tab control's current page.
  int ShowTabPage(uint8_t* record, int honour, int page, WindowHandleLookup handleOf = HandleOfWindowObject);
};
static_assert(sizeof(CUnitRecordList) == 32);
