// A command number whose implementation is not written yet stops the program
// with a message naming it, never with a silent answer.
#include <cstdio>

#include "command_catalog.h"
#include "runtime_error.h"

void ReportMissingCommand(int number) {
  const char* name = CoreCommandCatalog[number].name;
  char text[128];
  if (name)
    std::snprintf(text, sizeof text, "命令 %d (%s) 尚未实现", number, name);
  else
    std::snprintf(text, sizeof text, "命令 %d 尚未实现", number);
  ReportRuntimeError(text, 0, 0, 0);
}
