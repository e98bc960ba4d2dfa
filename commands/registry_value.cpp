// Reading and writing one registry value for the settings and registry-item
// commands; see registry_value.h for the trust rules.
#include "registry_value.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "byte_buffer.h"
#include "code_page.h"
#include "command_args.h"
#include "request_codes.h"
#include "runtime_values.h"

using namespace cmdargs;

namespace registry {
namespace {
bool Accepts(ValueKind kind, DWORD type) {
  switch (kind) {
    case ValueKind::text: return type == REG_SZ || type == REG_EXPAND_SZ;
    case ValueKind::number: return type == REG_DWORD;
    case ValueKind::bytes: return type == REG_BINARY;
  }
  return false;
}

// The text up to its first NUL; data written without one ends where the
// data ends.
std::string TextOf(const std::vector<char>& data) { return std::string(data.data(), strnlen(data.data(), data.size())); }

// Expanded through the wide form: Wine's ExpandEnvironmentStringsA answers
// its size in characters rather than bytes, which cuts two-byte text short.
std::optional<std::string> Expanded(const std::string& text) {
  CByteBuffer wideBuffer, ansiBuffer;
  const wchar_t* wide = AnsiToWide(text.c_str(), wideBuffer);
  DWORD size = wide ? ExpandEnvironmentStringsW(wide, nullptr, 0) : 0;
  if (!size) return {};
  std::wstring expanded(size, L'\0');
  DWORD used = ExpandEnvironmentStringsW(wide, expanded.data(), size);
  if (!used || used > size) return {};
  const char* ansi = WideToAnsi(expanded.c_str(), ansiBuffer);
  if (!ansi) return {};
  return std::string(ansi);
}

void AnswerDefault(ValueKind kind, ValueSlot* result, int argc, const ValueSlot* args, int defaultIndex) {
  switch (kind) {
    case ValueKind::text: SetResultText(result, AllocText(ArgText(argc, args, defaultIndex))); break;
    case ValueKind::number: SetResultInt(result, ArgInt(argc, args, defaultIndex)); break;
    case ValueKind::bytes: {
      Bytes fallback = ArgBytes(argc, args, defaultIndex);
      SetResultBytesCopy(result, fallback.data, fallback.size);
      break;
    }
  }
}

// The value read and converted to the kind; nothing when the default is due.
// The read takes no more than the size first asked: a value grown since reads
// as ERROR_MORE_DATA and gives the default.
bool ReadInto(const ValueAddress& at, ValueKind kind, ValueSlot* result) {
  Key key;
  if (!key.Open(at.root, at.keyPath, KEY_READ)) return false;
  const char* name = at.valueName.c_str();
  DWORD type = 0, size = 0;
  if (RegQueryValueExA(key.get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
  if (!Accepts(kind, type) || size == 0) return false;
  if (kind == ValueKind::number && size != sizeof(int32_t)) return false;
  // One byte more than the data, zero, so that a text stored without its NUL ends.
  std::vector<char> data(size + 1, 0);
  DWORD got = size;
  if (RegQueryValueExA(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &got) != ERROR_SUCCESS ||
      !Accepts(kind, type))
    return false;
  data.resize(got);
  switch (kind) {
    case ValueKind::number: {
      if (got != sizeof(int32_t)) return false;
      int32_t number;
      std::memcpy(&number, data.data(), sizeof number);
      SetResultInt(result, number);
      return true;
    }
    case ValueKind::bytes: SetResultBytesCopy(result, data.data(), static_cast<int>(got)); return true;
    case ValueKind::text: break;
  }
  std::optional<std::string> text = TextOf(data);
  if (type == REG_EXPAND_SZ) text = Expanded(*text);
  if (!text) return false;
  SetResultTextCopy(result, *text);
  return true;
}

struct RegistryData {
  DWORD type;
  const BYTE* bytes;
  DWORD size;
};
}  // namespace

void AnswerValue(const std::optional<ValueAddress>& at, ValueKind kind, ValueSlot* result, int argc,
                 const ValueSlot* args, int defaultIndex) {
  if (!at || !ReadInto(*at, kind, result)) AnswerDefault(kind, result, argc, args, defaultIndex);
}

bool SaveValue(const std::optional<ValueAddress>& at, const ValueSlot& value) {
  if (!at) return false;
  int32_t number = 0;
  RegistryData data{};
  if (IsNumberType(value.type)) {
    number = value.type == TYPE_INT ? SlotValue<int32_t>(value)
                                    : SendRequest(REQ_VALUE_TO_INT, reinterpret_cast<int>(&value), 0);
    data = {REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number};
  } else if (value.type == TYPE_TEXT) {
    const char* text = ArgText(1, &value, 0);
    data = {REG_SZ, reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(std::strlen(text) + 1)};
  } else if (value.type == TYPE_BYTES) {
    Bytes set = ArgBytes(1, &value, 0);
    data = {REG_BINARY, set.data, static_cast<DWORD>(set.size)};
  } else {
    return false;
  }
  Key key;
  if (!key.Open(at->root, at->keyPath, KEY_WRITE) && !key.Create(at->root, at->keyPath)) return false;
  return RegSetValueExA(key.get(), at->valueName.c_str(), 0, data.type, data.bytes, data.size) == ERROR_SUCCESS;
}

bool NamesNoKey(const char* name) { return name[std::strspn(name, "\\")] == '\0'; }
}  // namespace registry
