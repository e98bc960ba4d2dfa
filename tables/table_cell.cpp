/*
 * Holds a table cell's attributes and its one data block, which is read as text or as raw bytes
 * depending on the kind bits in the flags. The constructor, SetText, SetBinary and CopyFrom place
 * data through StoreData, which drops the old block together with the decoded picture. GetPicture
 * decodes on first use and keeps the result until FreeData runs. The kind has to be set before the
 * data, because SetText refuses data cells and SetBinary refuses the others.
 */
#include "table_cell.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "cell_flags.h"
#include "picture_loading.h"

CTableCell::CTableCell(const char* text, uint32_t cellFlags, COLORREF textColourValue, COLORREF backgroundValue,
                       const char* fontNameValue, int fontSizeValue, int insetValue)
    : flags(cellFlags & ~CELL_DATA_KINDS),
      textColour(textColourValue),
      background(backgroundValue),
      fontSize(static_cast<int16_t>(fontSizeValue < 0 ? -fontSizeValue : fontSizeValue)),
      inset(static_cast<int16_t>(insetValue)) {
  if (fontNameValue) StoreFontName(fontNameValue, static_cast<int>(std::strlen(fontNameValue)));
  // The NUL is counted: "ab" is stored with a dataLength of 3.
  if (text && *text) StoreData(text, static_cast<int>(std::strlen(text)) + 1);
}

CTableCell::~CTableCell() { FreeData(); }

CTableCell* CTableCell::NewFromDefault(const CTableCell& defaultCell) {
  auto* cell = new (std::nothrow) CTableCell;
  if (!cell) return nullptr;
  cell->CopyFrom(defaultCell, 0);  // attributes only
  // The default cell may carry kind bits, but no data came with them, so the new cell starts as an
  // unmerged text cell.
  cell->flags &= ~(CELL_KIND_MASK | CELL_MERGE_MASK);
  return cell;
}

void CTableCell::Delete(CTableCell* cell) { delete cell; }

void CTableCell::FreeData() {
  std::free(data);
  data = nullptr;
  dataLength = 0;
  if (picture) ReleasePicture(picture);
  picture = nullptr;
}

bool CTableCell::StoreData(const void* bytes, int length) {
  uint8_t* block = nullptr;
  if (length > 0) {
    // Copied before the old block goes: the bytes may be the cell's own.
    block = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(length) + 1));
    if (!block) return false;
    std::memcpy(block, bytes, length);
    block[length] = 0;
  }
  // Reached only once the copy exists, so a failed allocation leaves the old data and picture
  // untouched.
  FreeData();
  if (!block) return true;
  data = block;
  dataLength = length;
  return true;
}

void CTableCell::StoreFontName(const char* name, int length) {
  std::memset(fontName, 0, kFontNameSize);
  // At most 31 bytes go into the zeroed field, so its last byte stays NUL.
  std::memcpy(fontName, name, length < kFontNameSize ? length : kFontNameSize - 1);
}

uint32_t CTableCell::GetInputType() const { return flags & CELL_INPUT_MASK; }

int CTableCell::GetKind() const {
  // Should several kind bits be set, the highest kind number wins.
  if (flags & CELL_KIND_BINARY) return 3;
  if (flags & CELL_KIND_PICTURE_DATA) return 2;
  if (flags & CELL_KIND_PICTURE_FILE) return 1;
  return 0;
}

bool CTableCell::IsDataCell() const { return (flags & CELL_DATA_KINDS) != 0; }

void CTableCell::GetFontName(CString& name) const { name = fontName[0] ? fontName : kDefaultFontName; }

const char* CTableCell::GetText() const {
  if (IsDataCell() || !data) return "";
  return reinterpret_cast<const char*>(data);
}

void CTableCell::GetTextCopy(CString& text) const { text = GetText(); }

void CTableCell::GetDisplayText(CString& text) const {
  const char* value = GetText();
  if (flags & CELL_PASSWORD)
    text = CString('*', static_cast<int>(std::strlen(value)));
  else
    text = value;
}

const uint8_t* CTableCell::GetBinary(int* length) const {
  const bool has = IsDataCell();
  if (length) *length = has ? dataLength : 0;
  return has ? data : nullptr;
}

void CTableCell::SetInset(int value) { inset = static_cast<int16_t>(value < 0 ? kDefaultInset : value); }

int CTableCell::SetFontName(const char* name) {
  const int length = name ? static_cast<int>(std::strlen(name)) : 0;
  // An overlong name is replaced by the default face, not cut: 31 bytes are already too many.
  if (length == 0 || length > kMaxFontName)
    StoreFontName(kDefaultFontName, static_cast<int>(std::strlen(kDefaultFontName)));
  else
    StoreFontName(name, length);
  return static_cast<int>(std::strlen(fontName)) + 1;
}

void CTableCell::SetKind(int kind) {
  flags &= ~CELL_KIND_MASK;
  if (kind == 1) flags |= CELL_KIND_PICTURE_FILE;
  if (kind == 2) flags |= CELL_KIND_PICTURE_DATA;
  if (kind == 3) flags |= CELL_KIND_BINARY;
}

int CTableCell::SetText(const char* text) {
  if (IsDataCell()) return 0;
  if (!text) text = "";
  // A picture file's text is a file name, whatever the input type says.
  const CString value = (flags & CELL_KIND_PICTURE_FILE) ? CString(text) : NormalizeText(text, GetInputType());
  // An empty text frees the block and still answers 1; a 0 from here means that memory ran short.
  return StoreData(static_cast<const char*>(value), value.IsEmpty() ? 0 : value.GetLength() + 1) ? 1 : 0;
}

int CTableCell::SetBinary(const void* bytes, int length) {
  if (!IsDataCell()) return 0;
  return StoreData(bytes, bytes ? length : 0) ? 1 : 0;
}

void CTableCell::CopyFrom(const CTableCell& source, int withData) {
  // Copying a cell onto itself would free the very data to be copied.
  if (&source == this) return;
  FreeData();
  flags = source.flags;
  textColour = source.textColour;
  background = source.background;
  std::memcpy(fontName, source.fontName, kFontNameSize);
  fontName[kFontNameSize - 1] = 0;
  fontSize = source.fontSize;
  inset = source.inset;
  // Unless withData is 1 the cell ends up empty, as its own data was freed above.
  if (withData != 1) return;
  if (source.dataLength > 0 && source.data)
    StoreData(source.data, source.dataLength);
  else
    dataLength = source.dataLength;
}

Picture* CTableCell::GetPicture() {
  if (!picture) {
    const int kind = GetKind();
    // Nothing is cached on this path, so a cell that gets its data or file name later is decoded
    // on the next call.
    if (kind < 1 || !data || (kind == 1 && !data[0])) return nullptr;
    picture = kind == 1 ? LoadPictureFile(reinterpret_cast<const char*>(data)) : LoadPictureData(data, dataLength);
    // A picture that does not decode is remembered as an empty one, so that
    // it is not decoded again until the data changes.
    if (!picture) picture = NewPicture();
  }
  // The remembered empty picture is answered as null, so callers see no difference from a cell
  // without one.
  return picture && picture->kind != PIC_NONE ? picture : nullptr;
}
