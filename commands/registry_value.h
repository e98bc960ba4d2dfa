// One registry value as the settings and registry-item commands read and
// write it: where it is (a root, a key path below it, a value name) and the
// conversion between registry data and runtime values. Both command families
// only build addresses; everything that touches a key is here.
//
// Trust: the data read is untrusted. Any program, or a person with an editor,
// may have written the value with any type and size, and may change it
// between the size query and the read; the reader checks both.
#pragma once
#include <windows.h>

#include <optional>
#include <string>

#include "value_slot.h"

namespace registry {
struct ValueAddress {
  HKEY root;
  std::string keyPath;    // below the root; empty: the root itself
  std::string valueName;  // empty: the key's default value
};

// What a get command answers, and so which registry types it accepts.
enum class ValueKind { text, number, bytes };

// An open key, closed when it goes.
class Key {
public:
  Key() = default;
  ~Key() {
    if (handle_) RegCloseKey(handle_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;

  bool Open(HKEY root, const std::string& path, REGSAM access) {
    return RegOpenKeyExA(root, path.c_str(), 0, access, &handle_) == ERROR_SUCCESS;
  }
  // Creates every missing key on the path.
  bool Create(HKEY root, const std::string& path) { return RegCreateKeyA(root, path.c_str(), &handle_) == ERROR_SUCCESS; }
  HKEY get() const { return handle_; }

private:
  HKEY handle_ = nullptr;
};

// Answers the value into result as a new runtime value of the kind; when
// there is no address (a name refused), the key or value is missing, has
// another type or no data, or does not read back whole, answers
// args[defaultIndex] (a new copy), or the kind's empty value when that
// argument is omitted.
void AnswerValue(const std::optional<ValueAddress>& at, ValueKind kind, ValueSlot* result, int argc, const ValueSlot* args,
                 int defaultIndex);

// Writes a number as REG_DWORD, a text as REG_SZ with its NUL, a byte set as
// REG_BINARY, creating the key when needed. False when there is no address,
// for any other type, or when the key cannot be opened or created or the
// write fails.
bool SaveValue(const std::optional<ValueAddress>& at, const ValueSlot& value);

// Whether a name addresses no key of its own: empty, or backslashes only.
// Such a name below a key is the key itself, so no deletion may take it.
bool NamesNoKey(const char* name);
}  // namespace registry
