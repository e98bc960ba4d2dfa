// The collections the runtime names: growable arrays of texts, pointers and
// 32-bit words, a text-keyed hash map of pointers and a list of pointers.
//
// Arrays: an index outside 0..GetSize()-1 reads as the empty element
// (empty text, null, 0), is ignored by SetAt and RemoveAt, and SetAtGrow
// grows the array to reach it (new elements empty). InsertAt past the end
// grows the array the same way.
// CMapStringToPtr: keys are compared byte for byte (case matters). The
// iteration order is bucket order and is not the order of insertion.
//
// Not done: serialisation of the collections, CMapPtrToPtr and the other
// typed maps, sorting.
#pragma once
#include <windows.h>

#include <vector>

#include "cstring.h"
#include "object.h"

template <typename T>
class CArrayOf : public CObject {
public:
  int GetSize() const { return static_cast<int>(m_data.size()); }
  int GetCount() const { return GetSize(); }
  int GetUpperBound() const { return GetSize() - 1; }
  BOOL IsEmpty() const { return m_data.empty(); }
  void SetSize(int newSize, int growBy = -1) {
    if (growBy >= 0) m_growBy = growBy;
    m_data.resize(newSize < 0 ? 0 : static_cast<size_t>(newSize));
  }
  void FreeExtra() { m_data.shrink_to_fit(); }
  void RemoveAll() { m_data.clear(); }

  const T& GetAt(int index) const { return InRange(index) ? m_data[index] : Empty(); }
  void SetAt(int index, const T& value) {
    if (InRange(index)) m_data[index] = value;
  }
  // The index must be in range.
  T& ElementAt(int index) { return m_data[index]; }
  const T& operator[](int index) const { return GetAt(index); }
  T& operator[](int index) { return ElementAt(index); }
  T* GetData() { return m_data.empty() ? nullptr : m_data.data(); }
  const T* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }

  void SetAtGrow(int index, const T& value) {
    if (index < 0) return;
    if (index >= GetSize()) m_data.resize(index + 1);
    m_data[index] = value;
  }
  int Add(const T& value) {
    m_data.push_back(value);
    return GetSize() - 1;
  }
  int Append(const CArrayOf& other) {
    int first = GetSize();
    std::vector<T> copy = other.m_data;  // other may be this array
    m_data.insert(m_data.end(), copy.begin(), copy.end());
    return first;
  }
  void Copy(const CArrayOf& other) {
    if (&other != this) m_data = other.m_data;
  }
  void InsertAt(int index, const T& value, int count = 1) {
    if (index < 0 || count <= 0) return;
    if (index > GetSize()) m_data.resize(index);
    m_data.insert(m_data.begin() + index, static_cast<size_t>(count), value);
  }
  void RemoveAt(int index, int count = 1) {
    if (!InRange(index) || count <= 0) return;
    int last = index + count > GetSize() ? GetSize() : index + count;
    m_data.erase(m_data.begin() + index, m_data.begin() + last);
  }

protected:
  bool InRange(int index) const { return index >= 0 && index < GetSize(); }
  static const T& Empty() {
    static const T empty{};
    return empty;
  }

  std::vector<T> m_data;
  int m_growBy = 0;  // kept for callers that set it; the vector grows on its own
};

class CStringArray : public CArrayOf<CString> {};
class CPtrArray : public CArrayOf<void*> {};
class CDWordArray : public CArrayOf<DWORD> {};

class CMapStringToPtr : public CObject {
public:
  explicit CMapStringToPtr(int blockSize = 10);
  ~CMapStringToPtr() override;

  int GetCount() const { return m_count; }
  int GetSize() const { return m_count; }
  BOOL IsEmpty() const { return m_count == 0; }

  BOOL Lookup(const char* key, void*& value) const;
  // The value slot of key, added (null) when the key is new.
  void*& operator[](const char* key);
  void SetAt(const char* key, void* value) { (*this)[key] = value; }
  BOOL RemoveKey(const char* key);
  void RemoveAll();

  POSITION GetStartPosition() const;
  void GetNextAssoc(POSITION& position, CString& key, void*& value) const;

  // Sets the bucket count; only while the map is empty.
  void InitHashTable(UINT hashSize);
  UINT GetHashTableSize() const { return static_cast<UINT>(m_buckets.size()); }

private:
  struct Assoc {
    Assoc* next;
    UINT hash;
    CString key;
    void* value;
  };
  static UINT HashKey(const char* key);
  Assoc* Find(const char* key, UINT hash) const;
  POSITION FirstFrom(size_t bucket) const;

  std::vector<Assoc*> m_buckets;
  int m_count = 0;
  int m_blockSize;  // kept for callers that name it; nodes are allocated one by one
};

class CPtrList : public CObject {
public:
  explicit CPtrList(int blockSize = 10) : m_blockSize(blockSize) {}
  ~CPtrList() override { RemoveAll(); }

  int GetCount() const { return m_count; }
  int GetSize() const { return m_count; }
  BOOL IsEmpty() const { return m_count == 0; }

  // The list must not be empty.
  void* GetHead() const;
  void* GetTail() const;
  void* RemoveHead();
  void* RemoveTail();

  POSITION AddHead(void* value);
  POSITION AddTail(void* value);
  void RemoveAll();

  POSITION GetHeadPosition() const;
  POSITION GetTailPosition() const;
  void* GetNext(POSITION& position) const;  // answers the element at position, then moves on
  void* GetPrev(POSITION& position) const;
  void* GetAt(POSITION position) const;
  void SetAt(POSITION position, void* value);
  void RemoveAt(POSITION position);
  POSITION InsertBefore(POSITION position, void* value);  // null position: at the head
  POSITION InsertAfter(POSITION position, void* value);   // null position: at the tail
  POSITION Find(void* value, POSITION startAfter = nullptr) const;
  POSITION FindIndex(int index) const;

private:
  struct Node {
    Node* next;
    Node* prev;
    void* value;
  };
  static Node* NodeOf(POSITION p) { return reinterpret_cast<Node*>(p); }
  static POSITION PosOf(Node* n) { return reinterpret_cast<POSITION>(n); }

  Node* m_head = nullptr;
  Node* m_tail = nullptr;
  int m_count = 0;
  int m_blockSize;
};
