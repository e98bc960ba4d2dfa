// A type library described as a support library: one DTF_COM_OBJECT data
// type per creatable class, named from the library, with the id of the
// class's default interface beside it.
#pragma once
#include <windows.h>
#include <oaidl.h>

#include <deque>
#include <string>
#include <vector>

#include "library_info.h"

struct DescribedTypeLibrary {
  std::string guid;  // the 32 digits the program gave
  std::string name, explanation;
  std::deque<std::string> texts;  // the types' names and explanations
  std::vector<DataTypeInfo> types;
  std::vector<GUID> interfaceIds;  // per type
  LibraryInfo info{};
};

// Fills everything but the notify function.
void DescribeTypeLibrary(ITypeLib* library, const std::string& guid, DescribedTypeLibrary* out);
