/*
 * Turns a component text into the forms the wrappers need and checks it against the registry.
 * CheckComponent runs ParseComponentText first, as the registry lookup needs its braced form, and
 * returns null or a message from Answer. Messages share one static buffer, so each call overwrites
 * the last.
 */
#include "wrapper_support.h"

#include <cctype>
#include <cstdio>

namespace wrapper {
bool ParseComponentText(const char* text, ComponentText* out) {
  static const int groups[] = {8, 4, 4, 4, 12};
  if (!text) return false;
  out->digits.clear();
  out->braced = "{";
  for (int g = 0; g < 5; ++g) {
    if (g) out->braced += '-';
    for (int i = 0; i < groups[g]; ++i, ++text) {
      // Also catches a text that ends early, since the terminator is no hex digit and nothing past
      // it is read.
      if (!std::isxdigit(static_cast<unsigned char>(*text))) return false;
      out->digits += *text;
      out->braced += *text;
    }
  }
  out->braced += '}';
  if (*text != 0 && *text != '#') return false;
  out->extra = *text ? text + 1 : "";
  return true;
}

bool IsRegisteredUnder(const char* folder, const std::string& braced) {
  std::string key = std::string(folder) + "\\" + braced;
  HKEY found = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &found) != ERROR_SUCCESS) return false;
  RegCloseKey(found);
  return true;
}

const char* Answer(const char* format, const char* kind, const std::string& text) {
  static char answer[256];
  // Longer answers are cut to 255 bytes plus the terminator.
  std::snprintf(answer, sizeof answer, format, kind, text.c_str());
  return answer;
}

const char* CheckComponent(const char* control, const char* kind, const char* folder, LibraryInfo** info,
                           uint32_t* wrapperData, ComponentText* text) {
  if (info) *info = nullptr;
  if (wrapperData) *wrapperData = 0;
  if (!ParseComponentText(control, text)) return Answer("%s数字签名“%s”无效", kind, control ? control : "");
  if (!IsRegisteredUnder(folder, text->braced)) return Answer("%s“%s”未在Windows系统中注册", kind, text->braced);
  return nullptr;
}

std::string Narrow(const wchar_t* text) {
  if (!text || !*text) return "";
  int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  // The size counts the terminator: "abc" needs 4, so the string gets 3 characters and the second
  // call's final zero lands on its own terminator.
  std::string out(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) WideCharToMultiByte(CP_ACP, 0, text, -1, out.data(), size, nullptr, nullptr);
  return out;
}
}  // namespace wrapper
