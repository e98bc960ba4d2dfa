/*
 * Walks a packed unit or menu-item record from its first byte, checking each text and count
 * against the record's length. MeasureUnitRecord gathers the offsets and LocatePropertyData turns
 * the last of them into an address. A failed step yields -1, which the next step or the caller
 * rejects.
 */
#include "unit_record.h"

#include <cstdint>

namespace {
// The end (exclusive) of the NUL-terminated text at offset, or -1 when no NUL
// comes before the end of the record.
int64_t TextEnd(const uint8_t* record, int length, int64_t offset) {
  if (offset < 0 || offset >= length) return -1;
  const void* nul = std::memchr(record + offset, 0, static_cast<size_t>(length - offset));
  return nul ? static_cast<const uint8_t*>(nul) - record + 1 : -1;
}

int64_t WordAt(const uint8_t* record, int length, int64_t offset) {
  if (offset < 0 || offset + 4 > length) return -1;
  return static_cast<int32_t>(ReadWord(record + offset));
}
}  // namespace

// Sums are 64-bit, so a large count cannot wrap past the checks; layout is written only on
// success. With all texts empty and no children, cursor bytes or events, block is 26, cursorData
// 58, tag 62, events 75 and propertyData 99.
bool MeasureUnitRecord(const uint8_t* record, int length, UnitRecordLayout* layout) {
  if (!record || length < kRecordNameOffset) return false;
  int64_t p = TextEnd(record, length, TextEnd(record, length, kRecordNameOffset));
  if (p < 0) return false;
  UnitRecordLayout l;
  l.block = static_cast<int>(p);
  int64_t children = WordAt(record, length, p + 28);
  if (children < 0 || children > length) return false;
  p += 32 + 4 * children;
  int64_t cursorLength = WordAt(record, length, p);
  if (cursorLength < 0 || cursorLength > length) return false;
  l.cursorData = static_cast<int>(p);
  p += 4 + cursorLength;
  l.tag = static_cast<int>(p);
  p = TextEnd(record, length, p);
  if (p < 0) return false;
  l.flags = static_cast<int>(p + 4);
  l.tabOrder = static_cast<int>(p + 8);
  l.events = static_cast<int>(p + 12);
  // Reading this word in bounds also proves flags and tabOrder, which lie before it.
  int64_t events = WordAt(record, length, p + 12);
  if (events < 0 || events > length) return false;
  p += 16 + 8 * events + 20;
  if (p > length) return false;
  l.propertyData = static_cast<int>(p);
  if (layout) *layout = l;
  return true;
}

bool MenuItemRecordFits(const uint8_t* record, int length) {
  if (!record || length < kRecordNameOffset) return false;
  int64_t p = TextEnd(record, length, TextEnd(record, length, kRecordNameOffset));
  if (p < 0) return false;
  p = TextEnd(record, length, p + 12);  // shortcut, level, flags, then the caption
  // Must match exactly, because MenuItemView finds the handler by counting back from the record's
  // end.
  return p >= 0 && p + 4 + kMenuRuntimeSlotsSize == length;
}

uint8_t* LocatePropertyData(uint8_t* record) {
  if (!record) return nullptr;
  int length = static_cast<int32_t>(ReadWord(record - 4));
  UnitRecordLayout layout;
  if (!MeasureUnitRecord(record, length, &layout)) return nullptr;
  return record + layout.propertyData;
}
