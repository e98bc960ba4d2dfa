// Walking the variable head of a unit record: the child list ends where the
// cursor data begins.
#pragma once
#include <cstdint>

class CUnitRecordList;

// The address of the dword after the record's child list (the length of its
// cursor data); null when the record does not fit its layout. The record is
// one of the list's (its length is the word before it).
uint8_t* GetUnitRecordCursorData(const CUnitRecordList& list, uint8_t* record);
