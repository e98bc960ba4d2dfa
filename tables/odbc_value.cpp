// The value record of a column read (see the header for its ownership).
#include "odbc_value.h"

#include <windows.h>

#include <cstring>

CODBCValue::~CODBCValue() { Clear(); }

void CODBCValue::Clear() {
  if (m_type == kText || m_type == kBytes) {
    void* block = nullptr;
    std::memcpy(&block, m_value, sizeof block);
    if (block) HeapFree(GetProcessHeap(), 0, block);
  }
  // Type and value go back to zero together, so a second Clear, such as the destructor's, finds no
  // block to free twice.
  m_type = kNone;
  std::memset(m_value, 0, sizeof m_value);
}

const char* CODBCValue::Text() const {
  const char* text = nullptr;
  if (m_type == kText) std::memcpy(&text, m_value, sizeof text);
  return text;
}

const uint8_t* CODBCValue::Bytes() const {
  const uint8_t* bytes = nullptr;
  if (m_type == kBytes) std::memcpy(&bytes, m_value, sizeof bytes);
  return bytes;
}

int32_t CODBCValue::ByteCount() const {
  int32_t count = 0;
  // The count follows a 4-byte pointer, so this layout holds only where pointers are 32 bits.
  if (m_type == kBytes) std::memcpy(&count, m_value + 4, sizeof count);
  return count;
}
