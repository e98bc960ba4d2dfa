// Property access by number: the eight common properties from the live
// window or the template record, the rest through the unit's services, and
// menu items from their records.
#pragma once
#include <cstdint>

#include "library_info.h"
#include "unit_contract.h"

// The program value of a unit's answer (the read column of the types).
uint64_t ConvertPropertyValue(const PropertyInfo* info, int subField, const PropertyValue* value);

extern "C" uint64_t __cdecl HelperGetProperty(uint32_t windowId, uint32_t unitId, int index, int subField);
extern "C" void __cdecl HelperSetProperty(uint32_t windowId, uint32_t unitId, int index, int subField, uint32_t low,
                                          uint32_t high);
extern "C" uint64_t __cdecl ReadObjectProperty(TypeCode type, void* object, int index, int subField);
extern "C" void __cdecl WriteObjectProperty(TypeCode type, void* object, int index, int subField, uint32_t low,
                                            uint32_t high);
