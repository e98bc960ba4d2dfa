/*
 * Converts item lists between string arrays and flat bytes by running an archive over a memory
 * file, and fills list controls with items and their data words.
 */
#include "item_list.h"

#include "archive.h"
#include "exceptions.h"
#include "mem_file.h"
#include "unit_props.h"

void ItemListToBytes(CStringArray& items, CByteBuffer& bytes) {
  bytes.Free();
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    SerializeTextArray(items, ar);
    ar.Close();
  }
  // The length is read before Detach, which hands over the block and leaves the file empty.
  DWORD length = file.GetLength();
  BYTE* block = file.Detach();
  bytes.Append(block, static_cast<int>(length));
  free(block);
}

bool ItemListFromValue(CStringArray& items, const PropertyValue* value) {
  items.RemoveAll();
  int length = static_cast<int>(value->extra);
  if (!value->value || length <= 0) return true;
  // The file reads directly over the value's bytes; growth of 0 keeps it from reallocating them.
  CMemFile file(reinterpret_cast<BYTE*>(value->value), static_cast<UINT>(length), 0);
  CArchive ar(&file, CArchive::load);
  try {
    SerializeTextArray(items, ar);
  } catch (CException* e) {
    e->Delete();
    // Abort ends the archive without raising a further exception.
    ar.Abort();
    return false;
  }
  ar.Abort();
  return true;
}

bool ItemDataWord(const CByteBuffer& data, int index, DWORD& word) {
  if (index < 0 || index >= data.GetDwordCount()) return false;
  word = data.DwordRef(index);
  return true;
}

void AddListItems(HWND control, UINT addMessage, UINT setDataMessage, const CStringArray& items,
                  const CByteBuffer& data) {
  for (int i = 0; i < items.GetSize(); ++i) {
    LRESULT at = ::SendMessageA(control, addMessage, 0,
                                reinterpret_cast<LPARAM>(static_cast<const char*>(items.GetAt(i))));
    DWORD word = 0;
    // A negative answer means the item was not added, so no data is set.
    if (at >= 0 && ItemDataWord(data, i, word)) ::SendMessageA(control, setDataMessage, at, word);
  }
}
