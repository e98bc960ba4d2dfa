// Record access of the commands that read or change records themselves: a
// lock of the main file held for the length of a command, the record count
// words of the header, and a whole record read into an image and written
// back from it. The file calls throw file exceptions; callers run them
// inside RunDbAccess.
#pragma once
#include <cstdint>
#include <vector>

class CDbTable;

namespace dbcmd {

// One lock of the table's main file (a record or a byte offset), given back
// on every way out.
class DbLockGuard {
public:
  explicit DbLockGuard(CDbTable& table) : m_table(table) {}
  ~DbLockGuard() { Release(); }
  DbLockGuard(const DbLockGuard&) = delete;
  DbLockGuard& operator=(const DbLockGuard&) = delete;

  int Offset(int offset);  // 0 or the lock's code
  int Record(int record);
  void Release();

private:
  enum class Kind { none, offset, record };
  int Take(Kind kind, int at);
  CDbTable& m_table;
  Kind m_kind = Kind::none;
  int m_at = 0;
};

// The first `count` words of the header at the record count (1: the count,
// 2: the count and the next bookmark); DBERR_RECORD_COUNT when short.
int ReadCountWordsAt(CDbTable& table, int32_t* words, int count);

// The whole record: DBERR_NO_CURRENT_RECORD when it starts at or past the
// end of the file, DBERR_RECORD_READ when it is cut short.
int ReadRecordImage(CDbTable& table, int record, std::vector<uint8_t>& image);

// Writes the record's fields from the image (the prefix stays as it is).
void WriteRecordFields(CDbTable& table, int record, const uint8_t* image);

}  // namespace dbcmd
