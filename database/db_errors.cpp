// The message texts of the engine's error codes, and the mapping of file
// exceptions to codes.
#include "db_errors.h"

#include "exceptions.h"

// Turns engine codes into message texts and file exceptions into engine codes. Both rest on the
// numbering in DbError: the text lookup searches this table for a matching code, and the exception
// mapping computes a code from the cause number. Entries run from 0 downwards without -77, so up
// to -76 the position equals the negated code and after that it is one less: -78 sits at position
// 77 and -80 at 79.
const DbErrorEntry DbErrorTable[80] = {
    {0, ""},
    {DBERR_UNKNOWN, "未知错误"},
    {DBERR_CREATE_FAILED, "创建数据库失败"},
    {DBERR_FILE_NOT_FOUND, "指定文件未找到"},
    {DBERR_BAD_PATH, "无效的路径"},
    {DBERR_TOO_MANY_OPEN_FILES, "打开文件过多"},
    {DBERR_ACCESS_DENIED, "指定文件不能被访问"},
    {DBERR_BAD_HANDLE, "无效的文件号"},
    {DBERR_REMOVE_CURRENT_DIR, "不能删除现行工作目录"},
    {DBERR_DIRECTORY_FULL, "创建目录过多"},
    {DBERR_BAD_SEEK, "文件指针定位失败"},
    {DBERR_HARD_IO, "访问文件时硬件产生故障"},
    {DBERR_SHARING_VIOLATION, "访问文件时产生共享冲突"},
    {DBERR_LOCK_VIOLATION, "加锁文件失败"},
    {DBERR_DISK_FULL, "磁盘空间不够"},
    {DBERR_END_OF_FILE, "已经到达文件尾"},
    {DBERR_NO_FIELDS, "字段数目必须大于 0 "},
    {DBERR_BAD_FIELD_TYPE, "无效的字段类型"},
    {DBERR_BAD_FIELD_NAME, "无效的字段名称。名称首字符必须为全半角字母或汉字，其他字符必须为全半角字母、全半角数字或汉字。名称长度必须小于 16 字符"},
    {DBERR_BAD_FIELD_SIZE, "无效的字段尺寸"},
    {DBERR_DUPLICATE_FIELD, "存在重复的字段名称"},
    {DBERR_OPEN_FAILED, "打开指定数据库失败"},
    {DBERR_NOT_DATABASE, "指定文件不是数据库文件"},
    {DBERR_VERSION_TOO_HIGH, "指定数据库文件版本太高，无法读入，请升级系统软件"},
    {DBERR_BAD_ALIAS, "无效的别名。别名首字符必须为全半角字母或汉字，其他字符必须为全半角字母、全半角数字或汉字"},
    {DBERR_BOF, "已经越过数据库的首记录"},
    {DBERR_EOF, "已经越过数据库的末记录"},
    {DBERR_NOT_OPEN, "当前未打开数据库"},
    {DBERR_LOCK_FAILED, "加锁失败"},
    {DBERR_UNLOCK_FAILED, "解锁失败"},
    {DBERR_INDEX_OPEN_FAILED, "打开指定索引文件失败"},
    {DBERR_NOT_INDEX, "指定文件不是数据库索引文件或已被损坏"},
    {DBERR_INDEX_VERSION, "索引文件的版本与数据库本身不一致"},
    {DBERR_INDEX_ALREADY_OPEN, "索引文件已经被打开"},
    {DBERR_TOO_MANY_INDEXES, "为同一数据库打开索引文件过多"},
    {DBERR_AUX_READ_FAILED, "读入数据库辅助文件失败"},
    {DBERR_AUX_VERSION, "数据库辅助文件的版本与数据库本身不一致"},
    {DBERR_NOT_AUX, "指定文件不是数据库辅助文件或已被损坏"},
    {DBERR_ALREADY_OPEN, "指定数据库已经被打开"},
    {DBERR_TOO_MANY_KEY_FIELDS, "索引所使用的字段太多"},
    {DBERR_FIELD_NOT_FOUND, "未找到指定字段"},
    {DBERR_INDEX_CREATE_FAILED, "创建数据库索引文件失败"},
    {DBERR_BAD_KEY_FIELD_TYPE, "索引所使用的字段不能为备注或者字节集类型"},
    {DBERR_KEY_FIELD_MISSING, "不能找到索引所使用的字段"},
    {DBERR_NO_RECORD, "指定记录不存在"},
    {DBERR_ALLOC_FAILED, "分配内存空间失败"},
    {DBERR_FIELD_READ, "读指定字段失败"},
    {DBERR_FIELD_WRITE, "写指定字段失败"},
    {DBERR_FILE_SIZE, "数据库文件尺寸错误"},
    {DBERR_INDEX_SIZE, "数据库索引文件尺寸错误"},
    {DBERR_AUX_CREATE_FAILED, "创建数据库辅助文件失败"},
    {DBERR_KEY_INSERT, "加入索引项目失败"},
    {DBERR_KEY_ACCESS, "访问索引项目失败"},
    {DBERR_KEY_FIELD_SIZE, "索引所使用字段的尺寸与数据库内的字段不一致"},
    {DBERR_KEY_FIELD_TYPE, "索引所使用字段的类型与数据库内的字段不一致"},
    {DBERR_NO_MEMORY, "内存不足"},
    {DBERR_KEY_TOO_LARGE, "索引字段的尺寸过大"},
    {DBERR_LAST_KEY, "已到最后一个索引项"},
    {DBERR_KEY_NOT_FOUND, "找不到指定记录的索引项"},
    {DBERR_AUX_ACCESS, "访问数据库的辅助文件失败"},
    {DBERR_NO_CURRENT_RECORD, "现行记录不存在"},
    {DBERR_NO_SUCH_FIELD, "指定字段不存在"},
    {DBERR_RECORD_READ, "读记录失败"},
    {DBERR_RECORD_WRITE, "写记录失败"},
    {DBERR_INDEX_UPDATE, "更改索引失败"},
    {DBERR_RECORD_COUNT, "取数据库记录数失败"},
    {DBERR_DB_NOT_OPEN, "未打开指定数据库"},
    {DBERR_NO_CURRENT_DB, "未设置当前数据库"},
    {DBERR_INDEX_NOT_FOUND, "找不到指定的索引"},
    {DBERR_NO_CURRENT_INDEX, "未设置当前索引"},
    {DBERR_FIELD_TYPE, "字段类型错误"},
    {DBERR_NO_FIELD_OR_TYPE, "未指定字段或者字段类型错误"},
    {DBERR_VALUE_TYPE, "所提供数据的类型与字段类型不匹配"},
    {DBERR_KEY_COUNT, "所提供欲查找数据的数目与当前索引的索引字段数不相等"},
    {DBERR_NOT_EXCLUSIVE, "数据库的共享打开方式不是“#禁止读写”"},
    {DBERR_EXPRESSION, "计算表达式出错"},
    {DBERR_EXPRESSION_TYPE, "表达式类型错误"},
    {DBERR_PASSWORD, "未提供数据库访问密码或提供了错误的密码"},
    {DBERR_PASSWORD_UPDATE, "修改访问密码时更新数据库数据失败"},
    {DBERR_BAD_PASSWORD_TEXT, "无效的密码文本"},
};

const char* GetDbErrorText(int code) {
  // Compares codes instead of indexing by -code, because the gap at -77 shifts the last three
  // entries. A positive code, or -77 itself, matches nothing and falls through.
  for (const DbErrorEntry& entry : DbErrorTable)
    if (entry.code == code) return entry.message;
  // Same text as for DBERR_UNKNOWN. Whichever return is taken, the result is a string literal, so
  // the caller must not free or change it.
  return "未知错误";
}

int MapFileExceptionToDbError(const CFileException* e) {
  if (!e) return DBERR_UNKNOWN;
  // Generic failure is -1; from "file not found" on the causes follow the
  // codes one place down (-2 is the create failure).
  int cause = e->m_cause;
  // none and genericException lie below the shifted range and are settled first: the shift would
  // turn generic, 1, into -2, the failed create.
  if (cause == CFileException::none) return 0;
  if (cause == CFileException::genericException) return DBERR_UNKNOWN;
  // fileNotFound is 2 and becomes -(2 + 1) = -3; endOfFile is 14 and becomes -15. This relies on
  // DbError keeping -3 to -15 in the order of the causes, so a code inserted there would shift the
  // meanings.
  if (cause >= CFileException::fileNotFound && cause <= CFileException::endOfFile) return -(cause + 1);
  return DBERR_UNKNOWN;
}

// For handlers that catch by reference; the null answer of the pointer form does not arise here.
int MapFileExceptionToDbError(const CFileException& e) { return MapFileExceptionToDbError(&e); }
