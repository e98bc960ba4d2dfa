// The database data provider: opening and laying out the columns, the
// record-source operations, and the cells read and written field by field.
#include "db_data_provider.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "byte_buffer.h"
#include "cell_flags.h"
#include "db_cell_values.h"
#include "db_table.h"

namespace {
// A picture cell scaled to fit, never enlarged, centred.
constexpr uint32_t kPictureFit = 11;

// The field's width in characters before its name is counted.
int FieldChars(const DbFieldDesc& field) {
  switch (field.type) {
    case DBF_SHORT: return 7;
    case DBF_INT: return 11;
    case DBF_LONG:
    case DBF_DOUBLE: return 16;
    case DBF_FLOAT: return 10;
    case DBF_BOOL: return 3;
    case DBF_DATETIME: return 26;
    case DBF_TEXT: return field.textSize;
    case DBF_MEMO: return 40;
    default: return 4;
  }
}

// Raised to the name's length and one.
int ColumnChars(const DbFieldDesc& field) {
  return std::max(FieldChars(field), static_cast<int>(strnlen(field.name, sizeof field.name)) + 1);
}
}  // namespace

CDbDataProvider::CDbDataProvider() = default;

CDbDataProvider::~CDbDataProvider() { Close(); }

void CDbDataProvider::SetByteSetMode(int mode) { m_byteSetMode = std::clamp(mode, 0, 2); }

int CDbDataProvider::Open(const char* fileName, const char* password) {
  Close();
  if (!fileName || !*fileName) return 0;
  auto table = std::make_unique<CDbTable>();
  // With "?" the password box runs program code, which may open this
  // provider again: the layout is built aside and replaces whatever that
  // left only once this open has succeeded.
  if (table->Open(fileName, password, 0, DBSHARE_DENY_NONE, nullptr, nullptr) != 0) return 0;
  const int mode = m_byteSetMode;
  const int charWidth = MeasureDefaultCellText().cx;
  std::vector<int> fields, widths;
  for (int f = 0; f < table->GetFieldCount(); ++f) {
    const DbFieldDesc* field = table->GetFieldDesc(f);
    if (field->type == DBF_BYTES && mode == DBBYTES_HIDDEN) continue;
    fields.push_back(f);
    widths.push_back(ColumnWidthOf(charWidth, ColumnChars(*field)));
  }
  Close();
  const int count = static_cast<int>(fields.size());
  if (!m_fields.SetSize(count) || !m_colWidths.SetSize(count)) {
    Close();
    return 0;
  }
  for (int col = 0; col < count; ++col) {
    m_fields[col] = fields[col];
    m_colWidths[col] = widths[col];
  }
  m_shownMode = mode;
  m_table = std::move(table);
  return 1;
}

void CDbDataProvider::Close() {
  m_table.reset();  // closes the main and auxiliary files
  ClearLayout();
  m_fields.SetSize(0);
}

const DbFieldDesc* CDbDataProvider::FieldOf(int col) const {
  if (!m_table || col < 0 || col >= m_fields.GetSize()) return nullptr;
  return m_table->GetFieldDesc(m_fields[col]);
}

bool CDbDataProvider::AppendBlanks(int count) {
  for (int n = 0; n < count; ++n)
    if (m_table->AppendBlank() != 0) return false;
  return true;
}

int CDbDataProvider::Reset(int rows, int cols) {
  if (!m_table || cols != GetColCount()) return 0;
  if (m_table->Zap() != 0 || !AppendBlanks(rows)) return 0;
  ResetLayout();
  return 1;
}

int CDbDataProvider::GetRowCount() { return m_table ? m_table->GetRecordCount() : 0; }

int CDbDataProvider::GetCell(CTableCell& cell, int row, int col, int withData) {
  const DbFieldDesc* field = FieldOf(col);
  if (!field) return 0;
  CTableCell read;
  read.AddFlags(FieldCellInputType(field->type));
  if (field->type == DBF_BYTES) {
    if (m_shownMode == DBBYTES_PICTURES)
      read.SetFlags((read.GetFlags() & ~CELL_ALIGN_MASK) | kPictureFit | CELL_KIND_PICTURE_DATA);
    else
      read.AddFlags(CELL_KIND_BINARY);
  }
  if (withData == 1) {
    m_table->m_currentRecord = row;
    CByteBuffer value;
    if (m_table->ReadField(field, value) != 0) return 0;
    if (field->type == DBF_BYTES)
      read.SetBinary(value.GetData(), value.GetSize());
    else
      read.SetText(FieldValueText(*field, value.GetData(), value.GetSize()));
  }
  cell.CopyFrom(read, withData);
  return 1;
}

int CDbDataProvider::SetCell(int row, int col, const CTableCell& cell) {
  if (cell.IsDataCell()) {
    int length = 0;
    const uint8_t* bytes = cell.GetBinary(&length);
    return SetCellData(row, col, bytes, length);
  }
  return SetCellText(row, col, cell.GetText());
}

int CDbDataProvider::SetCellText(int row, int col, const char* text) {
  const DbFieldDesc* field = FieldOf(col);
  std::vector<uint8_t> value;
  if (!field || !FieldValueOfText(*field, text, value)) return 0;
  m_table->m_currentRecord = row;
  return m_table->WriteField(m_fields[col], value.data(), static_cast<int>(value.size())) == 0 ? 1 : 0;
}

int CDbDataProvider::SetCellData(int row, int col, const void* bytes, int length) {
  const DbFieldDesc* field = FieldOf(col);
  if (!field || field->type != DBF_BYTES || length < 0) return 0;
  m_table->m_currentRecord = row;
  return m_table->WriteField(m_fields[col], bytes, bytes ? length : 0) == 0 ? 1 : 0;
}

void CDbDataProvider::GetColTitle(int col, CString& title) {
  const DbFieldDesc* field = FieldOf(col);
  title = field ? CString(field->name, static_cast<int>(strnlen(field->name, sizeof field->name))) : CString();
}

int CDbDataProvider::InsertRows(int first, int count) {
  if (!m_table || first != GetRowCount()) return 0;
  return AppendBlanks(count) ? 1 : 0;
}

// Pack over the range removes the records whatever their deleted mark and
// frees their memo and byte-set chains.
int CDbDataProvider::RemoveRows(int first, int count) {
  if (!m_table || first < 0 || count < 0) return 0;
  if (count == 0) return 1;
  return m_table->Pack(first, count) == 0 ? 1 : 0;
}
