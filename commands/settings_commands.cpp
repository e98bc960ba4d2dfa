// The program's settings: values under HKEY_CURRENT_USER at
// "Software\<program>\<section>", named by the value name.
//
// The names come from the program and may be anything: an empty program
// name (or one of backslashes only) would put the settings, and a deletion,
// on "Software" itself, so every command refuses it (the default, or false).
#include <optional>
#include <string>

#include "command_args.h"
#include "command_functions.h"
#include "registry_value.h"

using namespace cmdargs;
using registry::ValueAddress;
using registry::ValueKind;

namespace {
const std::string kSoftware = "Software";

std::string ProgramKey(const char* program) { return kSoftware + "\\" + program; }

// Arguments 0-2: program name, section, value name.
std::optional<ValueAddress> SettingAddress(int argc, const ValueSlot* args) {
  const char* program = ArgText(argc, args, 0);
  if (registry::NamesNoKey(program)) return {};
  return ValueAddress{HKEY_CURRENT_USER, ProgramKey(program) + "\\" + ArgText(argc, args, 1), ArgText(argc, args, 2)};
}

// The default is argument 3.
void AnswerSetting(ValueKind kind, ValueSlot* result, int argc, ValueSlot* args) {
  registry::AnswerValue(SettingAddress(argc, args), kind, result, argc, args, 3);
}

bool DeleteSubkey(const std::string& parent, const char* name) {
  registry::Key key;
  return key.Open(HKEY_CURRENT_USER, parent, KEY_WRITE) && RegDeleteKeyA(key.get(), name) == ERROR_SUCCESS;
}

// The program's key, a section's key or one value, by how many names are
// given; an empty section or value name counts as not given. A section of
// backslashes only would name the program's key and is refused.
bool DeleteSetting(const char* program, const char* section, const char* name) {
  if (registry::NamesNoKey(program)) return false;
  if (!*section) return DeleteSubkey(kSoftware, program);
  if (registry::NamesNoKey(section)) return false;
  if (!*name) return DeleteSubkey(ProgramKey(program), section);
  registry::Key key;
  return key.Open(HKEY_CURRENT_USER, ProgramKey(program) + "\\" + section, KEY_WRITE) &&
         RegDeleteValueA(key.get(), name) == ERROR_SUCCESS;
}
}  // namespace

extern "C" void __cdecl CmdGetTextSetting(ValueSlot* result, int argc, ValueSlot* args) {
  AnswerSetting(ValueKind::text, result, argc, args);
}

extern "C" void __cdecl CmdGetNumSetting(ValueSlot* result, int argc, ValueSlot* args) {
  AnswerSetting(ValueKind::number, result, argc, args);
}

extern "C" void __cdecl CmdGetBinSetting(ValueSlot* result, int argc, ValueSlot* args) {
  AnswerSetting(ValueKind::bytes, result, argc, args);
}

extern "C" void __cdecl CmdSaveSetting(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultBool(result, registry::SaveValue(SettingAddress(argc, args), ArgSlot(argc, args, 3)));
}

extern "C" void __cdecl CmdDeleteSetting(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultBool(result, DeleteSetting(ArgText(argc, args, 0), ArgText(argc, args, 1), ArgText(argc, args, 2)));
}
