// CTableCell: one cell of a table - its flag word (cell_flags.h), colours,
// face, size and inset, and its data: a text with its NUL or, for a data
// cell (CELL_DATA_KINDS), the bytes of a picture or a byte set. The cell owns
// its data and the decoded picture it caches; copies are always explicit
// (CopyFrom) and never carry the picture. Sizes are in 0.1 mm.
//
// The work is split by job: table_cell.cpp (construction, attributes, text
// and data, the picture cache), cell_text.cpp (normalising a text by the
// input type), cell_store.cpp (the cell store of files and cell blocks).
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "cstring.h"

class CArchive;
struct Picture;

class CTableCell {
public:
  static constexpr int kFontNameSize = 32;    // the field, with its NUL
  static constexpr int kMaxFontName = 30;     // bytes a name may have
  static constexpr const char* kDefaultFontName = "宋体";
  static constexpr int16_t kDefaultFontSize = 40;
  static constexpr int16_t kDefaultInset = 9;
  static constexpr uint32_t kDefaultBackground = 0xFF000000;  // the grid's own

  CTableCell() = default;
  // The font name is copied as far as the field holds it; the data kinds are
  // cleared from the flags; a non-empty text is copied as it is.
  CTableCell(const char* text, uint32_t flags, COLORREF textColour, COLORREF background, const char* fontName,
             int fontSize, int inset);
  ~CTableCell();
  CTableCell(const CTableCell&) = delete;
  CTableCell& operator=(const CTableCell&) = delete;

  // A heap cell for a new table position: the default cell's attributes
  // without kind and merge bits, and no text. Null when memory is short.
  static CTableCell* NewFromDefault(const CTableCell& defaultCell);
  static void Delete(CTableCell* cell);

  void FreeData();  // the data and the cached picture

  uint32_t GetFlags() const { return flags; }
  COLORREF GetTextColour() const { return textColour; }
  COLORREF GetBackground() const { return background; }
  int GetFontSize() const { return fontSize; }
  int GetInset() const { return inset; }
  uint32_t GetInputType() const;
  int GetKind() const;  // 3 byte set, 2 picture data, 1 picture file, 0 text
  bool IsDataCell() const;
  void GetFontName(CString& name) const;  // "宋体" when none is stored
  const char* GetText() const;            // "" for data cells and empty cells
  void GetTextCopy(CString& text) const;
  void GetDisplayText(CString& text) const;  // a password as one '*' per byte
  const uint8_t* GetBinary(int* length) const;  // null and 0 unless a data cell

  void SetFlags(uint32_t value) { flags = value; }
  void AddFlags(uint32_t bits) { flags |= bits; }
  void SetTextColour(COLORREF colour) { textColour = colour; }
  void SetBackground(COLORREF colour) { background = colour; }
  void SetFontSize(int size) { fontSize = static_cast<int16_t>(size); }
  void SetInset(int value);
  int SetFontName(const char* name);  // answers the stored length + 1
  void SetKind(int kind);             // the data stays
  int SetText(const char* text);
  int SetBinary(const void* bytes, int length);
  void CopyFrom(const CTableCell& source, int withData);
  Picture* GetPicture();
  void Serialize(CArchive& ar);

  // The text as a cell of that input type (CELL_INPUT_MASK bits) holds it.
  static CString NormalizeText(const char* text, uint32_t inputType);

  // The record's fields, in their order.
  uint32_t flags = 1;
  COLORREF textColour = 0;
  COLORREF background = kDefaultBackground;
  char fontName[kFontNameSize] = {};
  int16_t fontSize = kDefaultFontSize;
  int16_t inset = kDefaultInset;
  uint8_t* data = nullptr;  // text with its NUL, or the bytes
  int32_t dataLength = 0;
  Picture* picture = nullptr;  // never stored or copied

private:
  // Replaces the data by a copy of the bytes (none for length <= 0). The
  // block always has one NUL more than dataLength counts, so that a data
  // block read as text ends inside it. False when memory is short.
  bool StoreData(const void* bytes, int length);
  void StoreFontName(const char* name, int length);
};

// The record's layout, as the table's data model describes it.
static_assert(offsetof(CTableCell, flags) == 0 && offsetof(CTableCell, textColour) == 4);
static_assert(offsetof(CTableCell, background) == 8 && offsetof(CTableCell, fontName) == 12);
static_assert(offsetof(CTableCell, fontSize) == 44 && offsetof(CTableCell, inset) == 46);
static_assert(offsetof(CTableCell, data) == 48 && offsetof(CTableCell, dataLength) == 52);
static_assert(offsetof(CTableCell, picture) == 56 && sizeof(CTableCell) == 60);
