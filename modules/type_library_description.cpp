/*
 * Walks a COM type library and records its creatable classes as data types, with the default
 * interface's id at the same index in interfaceIds. The LibraryInfo and DataTypeInfo entries hold
 * bare pointers into strings and vectors owned by the same DescribedTypeLibrary. That object must
 * therefore stay in place and unchanged for as long as its info is used.
 */
#include "type_library_description.h"

#include <algorithm>

#include "wrapper_support.h"

namespace {
struct Documentation {
  std::string name, text;
};

// Index -1 asks for the library's own documentation, 0 and up for one of its types. On failure
// both strings stay empty; SysFreeString accepts the null pointers left then.
Documentation DocumentationOf(ITypeLib* library, int index) {
  BSTR name = nullptr, text = nullptr;
  Documentation d;
  if (SUCCEEDED(library->GetDocumentation(index, &name, &text, nullptr, nullptr))) {
    d.name = wrapper::Narrow(name);
    d.text = wrapper::Narrow(text);
  }
  SysFreeString(name);
  SysFreeString(text);
  return d;
}

// The class's default incoming interface; without one marked default, its
// first incoming one; IID_NULL when it has none.
GUID DefaultInterfaceOf(ITypeInfo* type, const TYPEATTR* attr) {
  GUID found = IID_NULL;
  bool haveFirst = false;
  for (UINT i = 0; i < attr->cImplTypes; ++i) {
    INT flags = 0;
    HREFTYPE ref = 0;
    ITypeInfo* implemented = nullptr;
    if (FAILED(type->GetImplTypeFlags(i, &flags)) || (flags & IMPLTYPEFLAG_FSOURCE)) continue;
    // After a first candidate only a marked default may replace it. With interfaces flagged none,
    // source and default in that order, the first is taken, the second skipped, and the third
    // replaces the first and ends the loop.
    if (haveFirst && !(flags & IMPLTYPEFLAG_FDEFAULT)) continue;
    if (FAILED(type->GetRefTypeOfImplType(i, &ref)) || FAILED(type->GetRefTypeInfo(ref, &implemented))) continue;
    TYPEATTR* implAttr = nullptr;
    if (SUCCEEDED(implemented->GetTypeAttr(&implAttr))) {
      found = implAttr->guid;
      haveFirst = true;
      implemented->ReleaseTypeAttr(implAttr);
    }
    implemented->Release();
    if (flags & IMPLTYPEFLAG_FDEFAULT) break;
  }
  return found;
}

// When this returns true the caller holds *attr and must release it through the same type; on
// false it is already released or was never obtained.
bool IsCreatableClass(ITypeInfo* type, TYPEATTR** attr) {
  if (FAILED(type->GetTypeAttr(attr))) return false;
  if ((*attr)->typekind == TKIND_COCLASS && ((*attr)->wTypeFlags & TYPEFLAG_FCANCREATE)) return true;
  type->ReleaseTypeAttr(*attr);
  return false;
}
}  // namespace

void DescribeTypeLibrary(ITypeLib* library, const std::string& guid, DescribedTypeLibrary* out) {
  out->guid = guid;
  Documentation own = DocumentationOf(library, -1);
  out->name = own.text.empty() ? own.name : own.text;
  out->explanation = own.text;
  const UINT count = library->GetTypeInfoCount();
  for (UINT i = 0; i < count; ++i) {
    ITypeInfo* type = nullptr;
    if (FAILED(library->GetTypeInfo(i, &type))) continue;
    TYPEATTR* attr = nullptr;
    if (IsCreatableClass(type, &attr)) {
      Documentation d = DocumentationOf(library, static_cast<int>(i));
      // A deque never moves its elements on emplace_back, so pointers taken here survive later
      // additions. In a vector, growth would move the strings and leave earlier names dangling.
      const char* name = out->texts.emplace_back(d.name).c_str();
      const char* text = out->texts.emplace_back(d.text).c_str();
      DataTypeInfo info{};
      info.name = name;
      info.englishName = name;
      info.explanation = text;
      info.state = DTF_COM_OBJECT;
      out->types.push_back(info);
      out->interfaceIds.push_back(DefaultInterfaceOf(type, attr));
      type->ReleaseTypeAttr(attr);
    }
    type->Release();
  }

  TLIBATTR* attr = nullptr;
  LibraryInfo& info = out->info;
  info.format = kLibraryInfoFormat;
  info.guid = out->guid.c_str();
  if (SUCCEEDED(library->GetLibAttr(&attr))) {
    // The runtime takes no library of version 0.
    info.versionMajor = std::max<int32_t>(1, attr->wMajorVerNum);
    info.versionMinor = attr->wMinorVerNum;
    library->ReleaseTLibAttr(attr);
  } else {
    info.versionMajor = 1;
  }
  info.needCoreMajor = 1;
  info.name = out->name.c_str();
  info.language = 1;
  info.explanation = out->explanation.c_str();
  info.typeCount = static_cast<int32_t>(out->types.size());
  // Taken only after the loop, since each push_back may move the vector's storage.
  info.types = out->types.empty() ? nullptr : out->types.data();
}
