// CreateDatabase: writes a new, empty main file (and the auxiliary file when a
// byte-set or memo field needs one). The database is not opened.
#include <cstring>
#include <memory>
#include <vector>

#include "db_aux_store.h"
#include "db_locks.h"
#include "db_table.h"
#include "name_rule.h"
#include "ole_date_time.h"
#include "path_edit.h"

namespace {
// Lays out a record from the caller's field definitions, then writes the header, field count and
// descriptors of an empty main file. CheckFieldDefs turns the definitions into descriptors with
// running offsets and notes whether a field needs auxiliary storage. CreateDatabase runs it before
// opening a file, so a rejected definition leaves the disk untouched. The main file is written and
// closed before the auxiliary file is begun.
int CheckFieldDefs(int fieldCount, const DbFieldDef* fields, std::vector<DbFieldDesc>& descs, bool& needsAux) {
  int32_t offset = 4;
  needsAux = false;
  for (int i = 0; i < fieldCount; ++i) {
    const DbFieldDef& def = fields[i];
    // The first null or empty name ends the list, so fewer fields than fieldCount may be taken.
    if (def.name == nullptr || def.name[0] == 0) break;
    if (!IsValidName(def.name, nullptr, 0, 0, 0, 0) || std::strlen(def.name) > kDbFieldNameMax)
      return DBERR_BAD_FIELD_NAME;
    if (def.type < DBF_BYTE || def.type > DBF_MEMO) return DBERR_BAD_FIELD_TYPE;
    if (def.type == DBF_TEXT && (def.textSize < 1 || def.textSize > kDbTextSizeMax)) return DBERR_BAD_FIELD_SIZE;
    DbFieldDesc d{};
    std::memcpy(d.name, def.name, std::strlen(def.name));
    d.type = def.type;
    d.offset = offset;
    d.textSize = def.type == DBF_TEXT ? def.textSize : 0;
    // A short followed by a text of 20 gets offsets 4 and 6, and the running offset ends at 26.
    offset += FieldBytes(d);
    if (offset > kDbMaxRecordLength) return DBERR_BAD_FIELD_SIZE;  // it could not be opened
    if (IsAuxFieldType(def.type)) needsAux = true;
    descs.push_back(d);
  }
  if (descs.empty()) return DBERR_NO_FIELDS;
  for (size_t i = 0; i < descs.size(); ++i)
    for (size_t j = i + 1; j < descs.size(); ++j)
      if (DbNamesEqual(descs[i].name, descs[j].name)) return DBERR_DUPLICATE_FIELD;
  return 0;
}
}  // namespace

int CreateDatabase(const char* path, int fieldCount, const DbFieldDef* fields) {
  if (path == nullptr || path[0] == 0) return DBERR_FILE_NOT_FOUND;
  if (fieldCount <= 0 || fields == nullptr) return DBERR_NO_FIELDS;
  std::vector<DbFieldDesc> descs;
  bool needsAux = false;
  int rc = CheckFieldDefs(fieldCount, fields, descs, needsAux);
  if (rc) return rc;

  CString mainPath(path);
  AddDefaultExtension(mainPath, "VDB");
  const UINT mode = CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive;
  CCipherFile main(nullptr, 0);
  rc = OpenDbFile(main, mainPath, mode);
  if (rc) return rc;

  // Read once so that the main header and the auxiliary file carry the identical time.
  double now = COleDateTime::GetCurrentTime().m_dt;
  DbFileHeader header;
  InitDbFileHeader(&header);
  header.creationTime = now;
  header.recordCount = 0;
  header.nextBookmark = 1;
  // Fields are packed without gaps, so the end of the last one is the record length: 6 + 20 = 26
  // for a short and a text of 20. back() needs a non-empty list, which CheckFieldDefs has ensured.
  header.recordLength = descs.back().offset + FieldBytes(descs.back());
  int32_t count = static_cast<int32_t>(descs.size());
  try {
    main.Write(&header, sizeof(header));
    main.Write(&count, 4);
    main.Write(descs.data(), static_cast<UINT>(descs.size() * sizeof(DbFieldDesc)));
    main.Close();
  } catch (...) {
    EndAccess(DBERR_CREATE_FAILED);
    main.Abort();
    return DBERR_CREATE_FAILED;
  }
  if (!needsAux) return 0;

  // The auxiliary file sits beside the path as given, extension replaced.
  CString auxPath(path);
  SetExtension(auxPath, "VDT");
  CCipherFile aux(nullptr, 0);
  if (OpenDbFile(aux, auxPath, mode) != 0) return DBERR_AUX_CREATE_FAILED;
  rc = CreateDbAuxFile(aux, kDbVersion, now);
  try {
    aux.Close();
  } catch (...) {
    EndAccess(DBERR_AUX_CREATE_FAILED);
    aux.Abort();
    rc = rc ? rc : DBERR_AUX_CREATE_FAILED;
  }
  return rc ? DBERR_AUX_CREATE_FAILED : 0;
}
