// Field sizes, the header template and the descriptor check of the main file.
#include "db_format.h"

#include <cstring>

#include "db_errors.h"
#include "text_walk.h"

// Supplies the size, naming and validity rules that creating and opening a main file rely on.
// FieldSize answers 0 for text, whose length comes from its descriptor through FieldBytes.
// CheckDbFieldDesc judges one descriptor and CheckDbRecordLength the sum of them all.
int FieldSize(int type) {
  switch (type) {
    case DBF_BYTE:
    case DBF_BOOL:
      return 1;
    case DBF_SHORT:
      return 2;
    case DBF_INT:
    case DBF_FLOAT:
    case DBF_SUBPTR:
    case DBF_BYTES:
    case DBF_MEMO:
      return 4;
    case DBF_LONG:
    case DBF_DOUBLE:
    case DBF_DATETIME:
      return 8;
    case DBF_TEXT:
      return 0;
    default:
      return -1;
  }
}

void InitDbFileHeader(DbFileHeader* header) {
  std::memset(header, 0, sizeof(*header));
  std::memcpy(header->magic, "KVDB", 4);
  header->version = kDbVersion;
}

int CheckDbFieldDesc(const DbFieldDesc& desc, int32_t recordLength) {
  if (std::memchr(desc.name, 0, sizeof(desc.name)) == nullptr) return DBERR_NOT_DATABASE;
  if (desc.offset < 0 || desc.type < DBF_BYTE || desc.type > DBF_MEMO) return DBERR_NOT_DATABASE;
  if (desc.type == DBF_TEXT && (desc.textSize < 1 || desc.textSize > kDbTextSizeMax)) return DBERR_NOT_DATABASE;
  // Beyond the format's own checks: a field must lie inside the record, or a
  // read from a batch buffer would run past it.
  int size = FieldBytes(desc);
  // Added in 64 bits, since an offset near the 32-bit maximum would overflow and could pass as
  // small.
  if (static_cast<int64_t>(desc.offset) + size > recordLength) return DBERR_NOT_DATABASE;
  return 0;
}

int CheckDbRecordLength(const DbFieldDesc* descs, int count, int32_t recordLength) {
  if (recordLength < 4 || recordLength > kDbMaxRecordLength) return DBERR_NOT_DATABASE;
  // Starts at the 4 bytes before the first field: an int and a text of 20 require a length of 28.
  int64_t total = 4;
  for (int i = 0; i < count; ++i) total += FieldBytes(descs[i]);
  return total == recordLength ? 0 : DBERR_NOT_DATABASE;
}

static unsigned FoldedChar(const char*& p) {
  unsigned c = NextTextChar(p);
  // Folds after decoding, so a trail byte in the range of a to z is left alone.
  if (c >= 'a' && c <= 'z') c -= 0x20;
  return c;
}

bool DbNamesEqual(const char* a, const char* b) {
  if (a == nullptr) a = "";
  if (b == nullptr) b = "";
  for (;;) {
    unsigned ca = FoldedChar(a);
    unsigned cb = FoldedChar(b);
    if (ca != cb) return false;
    // The characters are equal here, so one zero means both names ended together; null counts as
    // empty.
    if (ca == 0) return true;
  }
}
