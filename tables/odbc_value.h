// CODBCValue: the record the ODBC module fills when a column is read. Its
// layout is shared with the module: offset 0 this object's table of virtual
// operations (only the destructor), 4 unused, 8 the value type, 12 unused,
// 16 eight value bytes - for a text a pointer to its NUL-terminated
// characters, for bytes a pointer at 16 and the byte count at 20.
//
// Ownership: the module allocates text and byte blocks from the process
// heap and "EmptyVar" gives them back. A block still in the record when it
// goes (a module without "EmptyVar") is freed here with the same heap, so
// each block has one allocator and one way back.
#pragma once
#include <cstddef>
#include <cstdint>

class CODBCValue {
public:
  enum Type : int32_t {
    kNone = 0,
    kByte = 1,
    kShort = 2,
    kInt = 3,
    kFloat = 5,
    kDouble = 6,
    kLogical = 7,  // 32 bits
    kText = 8,
    kDate = 9,  // an 8-byte OLE date
    kBytes = 10,
  };

  CODBCValue() = default;
  CODBCValue(const CODBCValue&) = delete;
  CODBCValue& operator=(const CODBCValue&) = delete;
  virtual ~CODBCValue();

  // A text or byte block left in the record freed; type and value 0.
  void Clear();
  const char* Text() const;
  const uint8_t* Bytes() const;
  int32_t ByteCount() const;

  uint32_t m_unused1 = 0;
  int32_t m_type = kNone;
  uint32_t m_unused2 = 0;
  uint8_t m_value[8] = {};
};
static_assert(sizeof(CODBCValue) == 24);
static_assert(offsetof(CODBCValue, m_unused1) == 4);
static_assert(offsetof(CODBCValue, m_type) == 8);
static_assert(offsetof(CODBCValue, m_value) == 16);
