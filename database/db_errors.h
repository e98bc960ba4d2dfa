// Error codes of the database engine. Engine operations answer 0 or one of
// these negative codes; GetDbErrorText gives the message a program sees.
#pragma once

class CFileException;

enum DbError : int {
  DBERR_OK = 0,
  DBERR_UNKNOWN = -1,
  DBERR_CREATE_FAILED = -2,
  DBERR_FILE_NOT_FOUND = -3,
  DBERR_BAD_PATH = -4,
  DBERR_TOO_MANY_OPEN_FILES = -5,
  DBERR_ACCESS_DENIED = -6,
  DBERR_BAD_HANDLE = -7,
  DBERR_REMOVE_CURRENT_DIR = -8,
  DBERR_DIRECTORY_FULL = -9,
  DBERR_BAD_SEEK = -10,
  DBERR_HARD_IO = -11,
  DBERR_SHARING_VIOLATION = -12,
  DBERR_LOCK_VIOLATION = -13,
  DBERR_DISK_FULL = -14,
  DBERR_END_OF_FILE = -15,
  DBERR_NO_FIELDS = -16,
  DBERR_BAD_FIELD_TYPE = -17,
  DBERR_BAD_FIELD_NAME = -18,
  DBERR_BAD_FIELD_SIZE = -19,
  DBERR_DUPLICATE_FIELD = -20,
  DBERR_OPEN_FAILED = -21,
  DBERR_NOT_DATABASE = -22,
  DBERR_VERSION_TOO_HIGH = -23,
  DBERR_BAD_ALIAS = -24,
  DBERR_BOF = -25,
  DBERR_EOF = -26,
  DBERR_NOT_OPEN = -27,
  DBERR_LOCK_FAILED = -28,
  DBERR_UNLOCK_FAILED = -29,
  DBERR_INDEX_OPEN_FAILED = -30,
  DBERR_NOT_INDEX = -31,
  DBERR_INDEX_VERSION = -32,
  DBERR_INDEX_ALREADY_OPEN = -33,
  DBERR_TOO_MANY_INDEXES = -34,
  DBERR_AUX_READ_FAILED = -35,
  DBERR_AUX_VERSION = -36,
  DBERR_NOT_AUX = -37,
  DBERR_ALREADY_OPEN = -38,
  DBERR_TOO_MANY_KEY_FIELDS = -39,
  DBERR_FIELD_NOT_FOUND = -40,
  DBERR_INDEX_CREATE_FAILED = -41,
  DBERR_BAD_KEY_FIELD_TYPE = -42,
  DBERR_KEY_FIELD_MISSING = -43,
  DBERR_NO_RECORD = -44,
  DBERR_ALLOC_FAILED = -45,
  DBERR_FIELD_READ = -46,
  DBERR_FIELD_WRITE = -47,
  DBERR_FILE_SIZE = -48,
  DBERR_INDEX_SIZE = -49,
  DBERR_AUX_CREATE_FAILED = -50,
  DBERR_KEY_INSERT = -51,
  DBERR_KEY_ACCESS = -52,
  DBERR_KEY_FIELD_SIZE = -53,
  DBERR_KEY_FIELD_TYPE = -54,
  DBERR_NO_MEMORY = -55,
  DBERR_KEY_TOO_LARGE = -56,
  DBERR_LAST_KEY = -57,
  DBERR_KEY_NOT_FOUND = -58,
  DBERR_AUX_ACCESS = -59,
  DBERR_NO_CURRENT_RECORD = -60,
  DBERR_NO_SUCH_FIELD = -61,
  DBERR_RECORD_READ = -62,
  DBERR_RECORD_WRITE = -63,
  DBERR_INDEX_UPDATE = -64,
  DBERR_RECORD_COUNT = -65,
  DBERR_DB_NOT_OPEN = -66,
  DBERR_NO_CURRENT_DB = -67,
  DBERR_INDEX_NOT_FOUND = -68,
  DBERR_NO_CURRENT_INDEX = -69,
  DBERR_FIELD_TYPE = -70,
  DBERR_NO_FIELD_OR_TYPE = -71,
  DBERR_VALUE_TYPE = -72,
  DBERR_KEY_COUNT = -73,
  DBERR_NOT_EXCLUSIVE = -74,
  DBERR_EXPRESSION = -75,
  DBERR_EXPRESSION_TYPE = -76,
  // -77 is not used.
  DBERR_PASSWORD = -78,
  DBERR_PASSWORD_UPDATE = -79,
  DBERR_BAD_PASSWORD_TEXT = -80,
};

struct DbErrorEntry {
  int code;
  const char* message;
};

// The code table, in order (80 entries, the success entry first).
extern const DbErrorEntry DbErrorTable[80];

// The message of a code; "未知错误" for a code not in the table, "" for 0.
const char* GetDbErrorText(int code);

// The code for a file exception's cause (0 for none, -1 for anything unknown).
int MapFileExceptionToDbError(const CFileException* e);
int MapFileExceptionToDbError(const CFileException& e);
