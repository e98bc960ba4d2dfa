/*
 * Prepares the files of a new database up to the point where records can be appended.
 * CreateCopyTarget checks the name and source, has CollectCopyFields choose the fields, then opens
 * the main file, keys it and writes header and descriptors; an auxiliary file is made only if a
 * chosen field needs one. The field list holds pointers to the source table's descriptors, not
 * copies, so it depends on that table keeping them.
 */
#include "db_copy_target.h"

#include <cstring>

#include "db_aux_store.h"
#include "db_command_support.h"
#include "db_locks.h"
#include "db_table.h"
#include "ole_date_time.h"
#include "path_edit.h"

namespace dbcmd {
namespace {
void AddField(CopyFieldList& list, const DbFieldDesc* desc) {
  // A repeated field is recognised by the address of its descriptor. Skipping it also keeps its
  // size from being added to the record length twice.
  for (const DbFieldDesc* listed : list.fields)
    if (listed == desc) return;
  list.fields.push_back(desc);
  list.recordLength += FieldBytes(*desc);
  if (IsAuxFieldType(desc->type)) list.hasAuxField = true;
}

int WriteMainHeader(const CCipherFile& source, CCipherFile& main, const CopyFieldList& list, double now) {
  DbFileHeader header;
  InitDbFileHeader(&header);
  // The target is keyed like the source, so the magic has to show that its contents are encrypted.
  if (source.IsEncrypted()) std::memcpy(header.magic, "KCDB", 4);
  header.creationTime = now;
  header.recordCount = 0;
  header.nextBookmark = 1;
  header.recordLength = list.recordLength;
  const CString digest = source.GetDigest();
  std::memcpy(header.verifier, static_cast<const char*>(digest), static_cast<size_t>(digest.GetLength()));
  std::vector<DbFieldDesc> descs;
  // Offsets are computed anew because the chosen fields are packed behind the 4-byte prefix:
  // fields of 4 and 8 bytes get offsets 4 and 8, in a record of 16.
  int32_t offset = 4;
  for (const DbFieldDesc* f : list.fields) {
    DbFieldDesc d{};
    std::memcpy(d.name, f->name, std::strlen(f->name));
    d.type = f->type;
    d.offset = offset;
    d.textSize = f->type == DBF_TEXT ? f->textSize : 0;
    offset += FieldBytes(d);
    descs.push_back(d);
  }
  const int32_t count = static_cast<int32_t>(descs.size());
  return RunDbAccess(DBERR_CREATE_FAILED, [&] {
    // These three writes run in file order and leave the position right after the descriptors,
    // where CopyRecordWriter starts appending.
    main.Write(&header, sizeof(header));
    main.Write(&count, 4);
    main.Write(descs.data(), static_cast<UINT>(descs.size() * sizeof(DbFieldDesc)));
    return 0;
  });
}

int CreateAuxFile(const CDbTable& source, const CString& mainPath, CCipherFile& aux, double now) {
  CString auxPath(mainPath);
  SetExtension(auxPath, "VDT");
  if (OpenDbFile(aux, auxPath, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive) != 0)
    return DBERR_AUX_CREATE_FAILED;
  // The source may have no auxiliary file open; its main file then supplies the key.
  aux.AssignKey(source.GetAuxFile() ? *source.GetAuxFile() : *source.GetMainFile());
  return CreateDbAuxFile(aux, kDbVersion, now) ? DBERR_AUX_CREATE_FAILED : 0;
}
}  // namespace

void CollectCopyFields(const CDbTable& table, int argc, const ValueSlot* args, int first, CopyFieldList& list) {
  list = CopyFieldList{};
  ForEachTextArg(argc, args, first, [&](const char* name) {
    if (const DbFieldDesc* desc = name[0] ? table.FindFieldDesc(name, nullptr) : nullptr) AddField(list, desc);
  });
  // This also covers a list in which no name was known: the copy then takes every field instead of
  // none.
  if (!list.fields.empty()) return;
  for (int i = 0; i < table.GetFieldCount(); ++i) AddField(list, table.GetFieldDesc(i));
}

int CreateCopyTarget(const CDbTable* source, const char* name, int argc, const ValueSlot* args, int first,
                     CopyTarget& target) {
  // Name and source are checked before anything is opened, because modeCreate empties an existing
  // file of that name.
  if (name == nullptr || name[0] == 0) return DBERR_FILE_NOT_FOUND;
  CString mainPath(name);
  AddDefaultExtension(mainPath, "VDB");
  if (source == nullptr || !source->IsOpen()) return DBERR_NO_CURRENT_DB;
  CollectCopyFields(*source, argc, args, first, target.fields);

  int rc = OpenDbFile(target.main, mainPath, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
  if (rc == 0) {
    target.main.AssignKey(*source->GetMainFile());
    const double now = COleDateTime::GetCurrentTime().m_dt;
    rc = WriteMainHeader(*source->GetMainFile(), target.main, target.fields, now);
    if (rc == 0 && target.fields.hasAuxField) rc = CreateAuxFile(*source, mainPath, target.aux, now);
  }
  if (rc == 0 && target.main.m_hFile == CFile::hFileNull) rc = DBERR_CREATE_FAILED;
  if (rc) {
    // Abort closes without throwing and does no harm to a file that was never opened, as aux may
    // be here.
    target.main.Abort();
    target.aux.Abort();
  }
  return rc;
}

}  // namespace dbcmd
