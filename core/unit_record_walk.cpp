/*
 * Measures the record against the length word before it, then turns the cursor-data offset into an
 * address.
 */
#include "unit_record_walk.h"

#include "record_list.h"
#include "unit_record.h"

uint8_t* GetUnitRecordCursorData(const CUnitRecordList&, uint8_t* record) {
  if (!record) return nullptr;
  UnitRecordLayout layout;
  if (!MeasureUnitRecord(record, static_cast<int>(ReadWord(record - 4)), &layout)) return nullptr;
  return record + layout.cursorData;
}
