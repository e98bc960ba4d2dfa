// IntArray: the providers' growable array of 32-bit values (row heights,
// column widths) and, as GrowableArray of pointers, of their cells. One
// growth rule for all: growing past the capacity allocates
// max(capacity + step, size) entries, where the step is the grow-by value or,
// when that is 0, the current size / 8 clamped to 4..1024; shrinking keeps
// the block; size 0 frees it.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

template <typename T>
class GrowableArray {
  static_assert(std::is_trivially_copyable_v<T>, "entries are moved as bytes");

public:
  GrowableArray() = default;
  explicit GrowableArray(int growBy) : m_growBy(growBy) {}
  ~GrowableArray() { std::free(m_data); }
  GrowableArray(const GrowableArray&) = delete;
  GrowableArray& operator=(const GrowableArray&) = delete;

  int GetSize() const { return m_size; }
  int GetCapacity() const { return m_capacity; }
  int GetGrowBy() const { return m_growBy; }
  T* GetData() const { return m_data; }
  T& operator[](int index) const { return m_data[index]; }

  // growBy -1 keeps the current value. New entries are zero. False (and
  // nothing changed) for a negative size or when memory is short.
  bool SetSize(int size, int growBy = -1) {
    if (size < 0) return false;
    if (growBy != -1) m_growBy = growBy;
    if (size == 0) {
      std::free(m_data);
      m_data = nullptr;
      m_size = m_capacity = 0;
      return true;
    }
    if (size > m_capacity) {
      int step = m_growBy;
      if (step == 0) step = m_size / 8 < 4 ? 4 : m_size / 8 > 1024 ? 1024 : m_size / 8;
      const int64_t wanted = static_cast<int64_t>(m_capacity) + step;
      const int64_t capacity = wanted > size ? wanted : size;
      if (capacity > INT32_MAX / static_cast<int64_t>(sizeof(T))) return false;
      auto* block = static_cast<T*>(std::malloc(static_cast<size_t>(capacity) * sizeof(T)));
      if (!block) return false;
      if (m_size) std::memcpy(block, m_data, m_size * sizeof(T));
      std::free(m_data);
      m_data = block;
      m_capacity = static_cast<int>(capacity);
    }
    if (size > m_size) std::memset(m_data + m_size, 0, (size - m_size) * sizeof(T));
    m_size = size;
    return true;
  }

  // Opens a gap of count zero entries at index (0..size), moving the entries
  // from there up. False (and nothing changed) when the array cannot grow.
  bool InsertGap(int index, int count) {
    if (count <= 0) return count == 0;
    const int oldSize = m_size;
    if (count > INT32_MAX - oldSize || !SetSize(oldSize + count)) return false;
    std::memmove(m_data + index + count, m_data + index, (oldSize - index) * sizeof(T));
    std::memset(m_data + index, 0, count * sizeof(T));
    return true;
  }

  // Removes count entries at index, moving the following ones down; the
  // block is kept.
  void RemoveAt(int index, int count) {
    if (count <= 0) return;
    std::memmove(m_data + index, m_data + index + count, (m_size - index - count) * sizeof(T));
    m_size -= count;
  }

private:
  T* m_data = nullptr;
  int m_size = 0;
  int m_capacity = 0;
  int m_growBy = 0;
};

using IntArray = GrowableArray<int32_t>;
