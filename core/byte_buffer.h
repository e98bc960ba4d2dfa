// CByteBuffer: the runtime's one growable byte buffer, and CDwordBuffer, the
// same buffer used as an array of 32-bit values. Results, file images, record
// lists and serialised properties are assembled here before they are handed on.
// The object layout is fixed (registry lists embed buffers and are handed to
// support libraries), so it stays a plain class with static_asserts below.
// Free routines on raw bytes and 32-bit arrays sit at the end.
#pragma once
#include <cstddef>
#include <cstdint>

class CArchive;

class CByteBuffer {
public:
  CByteBuffer();
  virtual ~CByteBuffer();
  CByteBuffer(const CByteBuffer&) = delete;
  CByteBuffer& operator=(const CByteBuffer&) = delete;

  int Free();

  // Size management: each answers the data address, null on failure or when empty.
  uint8_t* Alloc(int n);
  uint8_t* Resize(int n);

  // Appending: non-zero on success, 0 when the block cannot grow.
  int Append(const void* source, int length);
  int AppendDword(uint32_t value);
  int AppendWord(uint16_t value);
  int AppendByte(uint8_t value);
  int AppendTextZ(const char* text);
  int AppendText(const char* text);

  // Editing in place: 1 on success, 0 on failure.
  int Insert(int position, const void* source, int length);
  int Replace(int position, int count, const void* source, int length);
  int Remove(int position, int count);
  void Swap(CByteBuffer& other);

  uint8_t* GetData() const { return m_size ? m_data : nullptr; }
  int GetSize() const { return m_size; }
  int GetCapacity() const { return m_capacity; }
  bool IsEmpty() const { return m_size == 0; }
  void Clear() { m_size = 0; }

  // 32-bit element access; counts are in elements.
  int GetDwordCount() const { return m_size / 4; }
  uint32_t* GetDwords() const { return reinterpret_cast<uint32_t*>(GetData()); }
  uint32_t* DwordAt(int n) const { return reinterpret_cast<uint32_t*>(m_data) + n; }
  uint32_t& DwordRef(int n) const { return *DwordAt(n); }
  void SetDwordAt(int n, uint32_t value);
  int RemoveDwords(int n, int count) { return Remove(4 * n, 4 * count); }

  int ReadFile(const char* path, int count);
  int WriteFile(const char* path, int count, int share) const;
  void Serialize(CArchive& ar);

private:
  const void* m_reserved;
  uint8_t* m_data;
  int m_capacity;
  int m_size;

  friend struct ByteBufferLayout;
};

class CDwordBuffer : public CByteBuffer {
public:
  ~CDwordBuffer() override = default;
};

struct ByteBufferLayout {
  static constexpr size_t reserved = offsetof(CByteBuffer, m_reserved);
  static constexpr size_t data = offsetof(CByteBuffer, m_data);
  static constexpr size_t capacity = offsetof(CByteBuffer, m_capacity);
  static constexpr size_t size = offsetof(CByteBuffer, m_size);
};
static_assert(sizeof(CByteBuffer) == 20);
static_assert(ByteBufferLayout::reserved == 4 && ByteBufferLayout::data == 8);
static_assert(ByteBufferLayout::capacity == 12 && ByteBufferLayout::size == 16);
static_assert(sizeof(CDwordBuffer) == 20);

void CopyBytes(void* destination, const void* source, int count);
void ZeroBytes(void* destination, int count);
int TextLength(const char* text);
int TextSizeZ(const char* text);
int IsEmptyText(const char* text);
int FindByte(const void* bytes, int length, uint8_t value);
int FindDword(const uint32_t* array, int count, uint32_t value);
int IndexOfDword(const uint32_t* array, int count, uint32_t value);

// Little-endian 32-bit words at unaligned addresses.
inline uint32_t ReadDwordAt(const void* p) {
  uint32_t v;
  __builtin_memcpy(&v, p, 4);
  return v;
}
inline void WriteDwordAt(void* p, uint32_t v) { __builtin_memcpy(p, &v, 4); }
