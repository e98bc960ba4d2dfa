// Table files and cell-block files, on a file, a path or in memory. The
// formats are the provider's stores (table_stores.cpp) behind a four-byte
// magic. Files come from outside: a wrong magic is refused before anything
// else is read, and any exception of the archive or the provider ends the
// operation with 0 - the table is left as far as it was read, and no notice
// goes out. A written file is created or truncated and shared with nobody
// while it is written; a file being read may be read by others, not written.
#include "archive.h"
#include "byte_buffer.h"
#include "data_provider.h"
#include "exceptions.h"
#include "mem_file.h"
#include "table_model.h"

namespace {
constexpr int kArchiveBuffer = 4096;
constexpr UINT kMemFileGrowth = 1024;

// Runs body over an archive on the file; 0 when body answers false or
// anything in it throws. A storing archive is flushed only on success.
template <class Body>
int WithArchive(CFile& file, UINT mode, Body&& body) {
  try {
    CArchive ar(&file, mode, kArchiveBuffer);
    try {
      if (!body(ar)) {
        ar.Abort();
        return 0;
      }
      ar.Close();
    } catch (CException*) {
      ar.Abort();
      throw;
    }
    return 1;
  } catch (CException* e) {
    e->Delete();
    return 0;
  }
}

bool HasMagic(CArchive& ar, uint32_t wanted) {
  DWORD magic = 0;
  ar >> magic;
  return magic == wanted;
}

bool IsPath(const char* path) { return path && *path; }

// save(file) into a memory file, whose bytes then replace the buffer's.
template <class Save>
int SaveIntoBuffer(CByteBuffer& buffer, Save&& save) {
  buffer.Clear();
  CMemFile file(kMemFileGrowth);
  if (!save(file)) return 0;
  const DWORD length = file.GetLength();
  if (!buffer.Append(nullptr, static_cast<int>(length))) return 0;
  file.SeekToBegin();
  if (length) file.Read(buffer.GetData(), length);
  return 1;
}

// load(file) over the caller's bytes; nothing is written into them.
template <class Load>
int LoadFromBytes(const void* bytes, int length, Load&& load) {
  if (!bytes || length <= 0) return 0;
  CMemFile file(static_cast<BYTE*>(const_cast<void*>(bytes)), static_cast<UINT>(length));
  return load(file);
}

template <class Save>
int SaveIntoPath(const char* path, Save&& save) {
  CFile file;
  if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive)) return 0;
  return save(file);
}

template <class Load>
int LoadFromPath(const char* path, Load&& load) {
  CFile file;
  if (!IsPath(path) || !file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return 0;
  return load(file);
}
}  // namespace

int CTableModel::Save(CFile& file) {
  if (!m_provider) return 0;
  return WithArchive(file, CArchive::store, [&](CArchive& ar) {
    ar << static_cast<DWORD>(kTableFileMagic);
    m_provider->SerializeTable(ar);
    return true;
  });
}

int CTableModel::Load(CFile& file) {
  // A provider that would first have to delete its records is never given
  // a file that may not fit: refused before it is touched.
  if (!m_provider || !m_provider->AcceptsTableLoad()) return 0;
  const int loaded = WithArchive(file, CArchive::load, [&](CArchive& ar) {
    if (!HasMagic(ar, kTableFileMagic)) return false;
    m_provider->SerializeTable(ar);
    return true;
  });
  if (!loaded) return 0;
  m_currentRow = 0;
  NotifyChanged(TABLE_CHANGE_RESET);
  return 1;
}

int CTableModel::SaveToFile(const char* path) {
  // Checked before the file is opened, so that it is not truncated for nothing.
  if (!m_provider || !IsPath(path)) return 0;
  return SaveIntoPath(path, [&](CFile& file) { return Save(file); });
}

int CTableModel::LoadFromFile(const char* path) {
  if (!m_provider || !m_provider->AcceptsTableLoad()) return 0;
  return LoadFromPath(path, [&](CFile& file) { return Load(file); });
}

int CTableModel::SaveToBuffer(CByteBuffer& buffer) {
  return SaveIntoBuffer(buffer, [&](CFile& file) { return Save(file); });
}

int CTableModel::LoadFromMemory(const void* bytes, int length) {
  if (!m_provider || !m_provider->AcceptsTableLoad()) return 0;
  return LoadFromBytes(bytes, length, [&](CFile& file) { return Load(file); });
}

int CTableModel::SaveRange(CFile& file, int row, int col, int rows, int cols) {
  if (!ClampRange(row, rows, col, cols)) return 0;
  return WithArchive(file, CArchive::store, [&](CArchive& ar) {
    ar << static_cast<DWORD>(kCellBlockFileMagic);
    m_provider->SaveCellBlock(ar, row, col, rows, cols);
    return true;
  });
}

int CTableModel::SaveRangeToFile(const char* path, int row, int col, int rows, int cols) {
  if (!IsPath(path) || !ClampRange(row, rows, col, cols)) return 0;
  return SaveIntoPath(path, [&](CFile& file) { return SaveRange(file, row, col, rows, cols); });
}

int CTableModel::SaveRangeToBuffer(CByteBuffer& buffer, int row, int col, int rows, int cols) {
  return SaveIntoBuffer(buffer, [&](CFile& file) { return SaveRange(file, row, col, rows, cols); });
}

int CTableModel::LoadRange(CFile& file, int row, int col, int allowGrow, int* rows, int* cols, int* reshaped,
                           int keepReadOnly) {
  // The block may start just past the end, where growth appends it.
  if (!m_provider || row < 0 || col < 0 || row > m_provider->GetRowCount() || col > m_provider->GetColCount())
    return 0;
  int blockRows = 0, blockCols = 0, oldRows = 0, oldCols = 0;
  const int loaded = WithArchive(file, CArchive::load, [&](CArchive& ar) {
    if (!HasMagic(ar, kCellBlockFileMagic)) return false;
    CommitEdits();
    oldRows = m_provider->GetRowCount();
    oldCols = m_provider->GetColCount();
    m_provider->LoadCellBlock(ar, row, col, allowGrow, &blockRows, &blockCols, keepReadOnly);
    return true;
  });
  if (!loaded) return 0;
  if (rows) *rows = blockRows;
  if (cols) *cols = blockCols;
  const bool grew = m_provider->GetRowCount() != oldRows || m_provider->GetColCount() != oldCols;
  if (reshaped) *reshaped = grew ? 1 : 0;
  if (grew) {
    m_currentRow = 0;
    NotifyChanged(TABLE_CHANGE_RESET);
  } else {
    NotifyCellsChanged(row, col, blockRows, blockCols);
  }
  return 1;
}

int CTableModel::LoadRangeFromFile(const char* path, int row, int col, int allowGrow, int* rows, int* cols,
                                   int* reshaped, int keepReadOnly) {
  return LoadFromPath(
      path, [&](CFile& file) { return LoadRange(file, row, col, allowGrow, rows, cols, reshaped, keepReadOnly); });
}

int CTableModel::LoadRangeFromMemory(const void* bytes, int length, int row, int col, int allowGrow, int* rows,
                                     int* cols, int* reshaped, int keepReadOnly) {
  return LoadFromBytes(
      bytes, length, [&](CFile& file) { return LoadRange(file, row, col, allowGrow, rows, cols, reshaped, keepReadOnly); });
}
