#include "library_spec.h"

#include <cstdlib>
#include <cstring>

#include "library_info.h"

int NextSpecField(const char* text, char separator, CString* field) {
  const char* end = std::strchr(text, separator);
  if (!end) {
    if (field) *field = text;
    return -1;
  }
  if (field) *field = CString(text, static_cast<int>(end - text));
  return static_cast<int>(end - text) + 1;
}

int EndsWithNoCase(const CString* text, const char* suffix) {
  int n = text->GetLength();
  int m = static_cast<int>(std::strlen(suffix));
  return n >= m && text->Right(m).CompareNoCase(suffix) == 0;
}

int CompareVersions(int major1, int minor1, int major2, int minor2) {
  if (major1 == major2 && minor1 == minor2) return 1;
  if (major2 < major1 || (major1 == major2 && minor2 < minor1)) return 2;
  return 3;
}

namespace {
// The file field loses its directory and, for ordinary libraries, its extension.
CString BareFileName(CString name) {
  int slash = name.ReverseFind('\\');
  if (slash >= 0) name = name.Mid(slash + 1);
  if (name.IsEmpty() || name[0] == '@' || EndsWithNoCase(&name, ".opk") || EndsWithNoCase(&name, ".npk"))
    return name;
  int point = name.ReverseFind('.');
  if (point >= 0) name = name.Left(point);
  return name;
}
}  // namespace

int ParseLibrarySpec(const char* text, CString* file, CString* guid, int* major, int* minor, CString* title,
                     CString* extra) {
  CString fields[6];
  int count = 0;
  const char* p = text ? text : "";
  while (count < 6) {
    int next = NextSpecField(p, '\r', &fields[count++]);
    if (next < 0) break;
    p += next;
  }
  if (count < 5) return 0;
  if (file) *file = BareFileName(fields[0]);
  if (guid) *guid = fields[1];
  if (major) *major = std::atoi(fields[2]);
  if (minor) *minor = std::atoi(fields[3]);
  if (title) {
    CString version;
    version.Format("%s.%s版", static_cast<const char*>(fields[2]), static_cast<const char*>(fields[3]));
    *title = fields[4] + version;
  }
  if (extra) *extra = fields[5];
  return 1;
}

void LanguageName(int language, CString* name) {
  static const char* const names[] = {"中文(大陆)", "英文", "中文(港台)", "日文"};
  *name = language >= 1 && language <= 4 ? names[language - 1] : "未知语言";
}

int CheckLibraryLanguage(const LibraryInfo* info, CString* message) {
  if (info->language == 1 || info->language == 2) return 1;
  if (message) {
    CString own, supported;
    LanguageName(info->language, &own);
    LanguageName(1, &supported);
    message->Format("指定支持库“%s”所使用的语言为“%s”，而当前运行环境仅支持“%s”语言。", info->name ? info->name : "",
                    static_cast<const char*>(own), static_cast<const char*>(supported));
  }
  return 0;
}
