// The item list and item data of the list-like units (combo box, list box,
// check list box). An item list is the archive's count form, then each text
// as an int32 length and its bytes without NUL: the same bytes in a template,
// in a property value and in the archive. Item data is consecutive int32
// words, word i for item i; a trailing part shorter than 4 bytes is ignored.
#pragma once
#include <windows.h>

#include "byte_buffer.h"
#include "collections.h"
#include "unit_contract.h"

// The list in the item-list format, replacing what bytes held.
void ItemListToBytes(CStringArray& items, CByteBuffer& bytes);
// Empties items, then reads them from the value's bytes (no pointer or a
// length of 0: the empty list). Damaged bytes keep the items read so far
// and answer false.
bool ItemListFromValue(CStringArray& items, const PropertyValue* value);
// The data word of item index, when the item data has a whole word for it.
bool ItemDataWord(const CByteBuffer& data, int index, DWORD& word);
// Adds the items in list order with addMessage (CB_ADDSTRING, LB_ADDSTRING)
// and gives each its data word with setDataMessage at the index the control
// answered, so data follows its item in a sorted control.
void AddListItems(HWND control, UINT addMessage, UINT setDataMessage, const CStringArray& items,
                  const CByteBuffer& data);
// A current item kept within -1 .. count - 1 (-1 when the list is empty).
inline int ClampCurrentItem(int item, int count) {
  if (item < -1 || count <= 0) return -1;
  return item >= count ? count - 1 : item;
}
