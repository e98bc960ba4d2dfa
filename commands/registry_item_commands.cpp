// Registry items: values anywhere under the standard roots, named by a root
// code and one path whose last part (after its last backslash, stepping over
// two-byte characters) is the value name. Without a backslash the value sits
// directly under the root; a path ending in a backslash names the key's
// default value.
//
// The path comes from the program: an empty one is refused by every command
// (the default, or false), and a deletion never falls back to a key that
// would be the root itself.
#include <optional>
#include <string>

#include "command_args.h"
#include "command_functions.h"
#include "registry_value.h"
#include "text_walk.h"

using namespace cmdargs;
using registry::ValueAddress;
using registry::ValueKind;

namespace {
// Argument 0. Codes not listed, 3 among them, name HKEY_CURRENT_USER.
HKEY RootOf(int32_t code) {
  switch (code) {
    case 1: return HKEY_CLASSES_ROOT;
    case 2: return HKEY_CURRENT_CONFIG;
    case 4: return HKEY_LOCAL_MACHINE;
    case 5: return HKEY_USERS;
    default: return HKEY_CURRENT_USER;
  }
}

// Arguments 0 and 1: root code and item path.
std::optional<ValueAddress> ItemAddress(int argc, const ValueSlot* args) {
  std::string path = ArgText(argc, args, 1);
  if (path.empty()) return {};
  HKEY root = RootOf(ArgInt(argc, args, 0));
  int slash = FindLastCharInText(path.c_str(), '\\');
  if (slash < 0) return ValueAddress{root, "", path};
  return ValueAddress{root, path.substr(0, slash), path.substr(slash + 1)};
}

// The default is argument 2.
void AnswerItem(ValueKind kind, ValueSlot* result, int argc, ValueSlot* args) {
  registry::AnswerValue(ItemAddress(argc, args), kind, result, argc, args, 2);
}

bool DeleteItem(int argc, const ValueSlot* args) {
  std::optional<ValueAddress> at = ItemAddress(argc, args);
  if (!at) return false;
  {
    registry::Key key;
    if (key.Open(at->root, at->keyPath, KEY_WRITE) && RegDeleteValueA(key.get(), at->valueName.c_str()) == ERROR_SUCCESS)
      return true;
  }
  // Not a value: the whole path may name a key (one without subkeys).
  const char* path = ArgText(argc, args, 1);
  return !registry::NamesNoKey(path) && RegDeleteKeyA(at->root, path) == ERROR_SUCCESS;
}
}  // namespace

extern "C" void __cdecl CmdGetTextRegItem(ValueSlot* result, int argc, ValueSlot* args) {
  AnswerItem(ValueKind::text, result, argc, args);
}

extern "C" void __cdecl CmdGetNumRegItem(ValueSlot* result, int argc, ValueSlot* args) {
  AnswerItem(ValueKind::number, result, argc, args);
}

extern "C" void __cdecl CmdGetBinRegItem(ValueSlot* result, int argc, ValueSlot* args) {
  AnswerItem(ValueKind::bytes, result, argc, args);
}

extern "C" void __cdecl CmdSaveRegItem(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultBool(result, registry::SaveValue(ItemAddress(argc, args), ArgSlot(argc, args, 2)));
}

extern "C" void __cdecl CmdDeleteRegItem(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultBool(result, DeleteItem(argc, args));
}

// Only values are tested, not keys.
extern "C" void __cdecl CmdIsRegItemExist(ValueSlot* result, int argc, ValueSlot* args) {
  std::optional<ValueAddress> at = ItemAddress(argc, args);
  registry::Key key;
  SetResultBool(result, at && key.Open(at->root, at->keyPath, KEY_READ) &&
                            RegQueryValueExA(key.get(), at->valueName.c_str(), nullptr, nullptr, nullptr, nullptr) ==
                                ERROR_SUCCESS);
}
