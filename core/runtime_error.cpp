// A fatal runtime error locks events for good, tells the user where it
// happened, and ends the process with exit code -1.
#include "runtime_error.h"

#include <windows.h>

#include <cstdio>

#include "drawing_support.h"
#include "runtime_app.h"
#include "unit_record.h"
#include "window_ids.h"

void ShowRuntimeErrorBox(const char* message, int code, const CString& location);

// Indexed by RuntimeErrorCode, so the order must match that enum: RTERR_INDEX_BELOW_ONE is 4 and
// picks the fifth entry. Codes start at 1, which leaves entry 0 null.
const char* const RuntimeErrorMessages[12] = {
    nullptr,
    "数组成员引用下标超出定义范围",
    "未得到所需要的数值型数据",
    "引用数组成员时维数不为1且不等于该数组目前所具有的维数",
    "数组成员引用下标必须大于等于1",
    "数据或数组类型不匹配",
    "调用DLL命令后发现堆栈错误",
    "子语句参数未返回数据或者返回了非系统基本类型或数组型数据",
    "被比较数据只能使用等于或不等于命令比较",
    "“多项选择”命令的索引值参数小于零或超出了所提供参数表范围",
    "“重定义数组”命令的数组维定义参数值必须大于零或单维时大于等于零",
    "所提供参数的数据类型不符合要求",
};

extern "C" int CallErrorHandler(uint32_t handler, int code, const char* text);

namespace {
// Set while the program's error handler runs: an error raised inside it goes
// straight to the message box.
bool g_handlerRunning = false;

const char* TagOf(uint8_t* record) { return UnitRecordView(record).tag; }

// The two numbers always come first; names follow only when windowId is of window kind. The window
// is named by the tag of its unit at index 0. Unit id 0 means that same unit, so its tag then
// appears twice.
CString LocationText(const CRuntimeApp& app, int windowId, int unitId) {
  CString text;
  text.Format("\r\n%d, %d", windowId, unitId);
  uint32_t wid = static_cast<uint32_t>(windowId);
  if (wid != 0 && GetIdKind(wid) == ID_KIND_WINDOW) {
    WindowRecord* window = nullptr;
    if (!app.m_windows.Find(wid, &window, nullptr)) {
      text += "\r\n未找到所指定的窗口";
    } else {
      CUnitRecordList& units = window->units;
      if (uint8_t* own = units.GetAt(0)) {
        text += "\r\n\"";
        text += TagOf(own);
        text += "\"";
      }
      int index = -1;
      uint8_t* unit = unitId == 0 ? units.GetAt(0) : units.Find(static_cast<uint32_t>(unitId), nullptr, &index);
      // A menu item counts as not found. The test needs the index that Find fills in, so it is
      // skipped for unit id 0, where index is still -1.
      if (unit && !(unitId != 0 && units.IsMenuItemAt(index))) {
        text += "\r\n\"";
        text += TagOf(unit);
        text += "\"";
      } else {
        text += "\r\n未找到所指定的窗口组件";
      }
    }
  }
  text += "\r\n";
  return text;
}
}  // namespace

void CRuntimeApp::ReportRuntimeError(const char* message, int code, int windowId, int unitId) {
  ++m_eventLock;
  CString location = LocationText(*this, windowId, unitId);
  bool handled = false;
  // A nonzero answer from the handler only suppresses the box; the program ends either way. An
  // error raised inside the handler ends the process from the nested call.
  if (m_errorHandler && !g_handlerRunning) {
    CString full = CString(message) + location;
    g_handlerRunning = true;
    handled = CallErrorHandler(m_errorHandler, code, full) != 0;
    g_handlerRunning = false;
  }
  if (!handled) ShowRuntimeErrorBox(message, code, location);
  if (m_programType == 2 && IsDebuggerPresent()) DebugBreak();
  // Shut-down must not run the images' clean-up routines after a fatal error.
  for (auto& image : m_images) image.release();
  // release() gave up each image without destroying it, so this drops only empty pointers and the
  // clean-up loop in CRuntimeApp::Shutdown has nothing to visit.
  m_images.clear();
  ExitProgram(-1);
}

void ShowRuntimeErrorBox(const char* message, int code, const CString& location) {
  CString box = "运行时出错!\r\n";
  if (code != 0) {
    CString line;
    line.Format("\r\n错误代码：%d\r\n", code);
    box += line;
  }
  if (message && *message) {
    box += "\r\n错误信息：";
    box += message;
    box += "\r\n";
  }
  box += location;
  ShowErrorBox(box);
}

void ReportRuntimeError(const char* message, int code, int windowId, int unitId) {
  theApp.ReportRuntimeError(message, code, windowId, unitId);
}

// Code 0 leaves the error-code line out of the box, and window id 0 makes LocationText skip the
// window look-up.
void ReportAllocFailure(int size) {
  char text[100];
  std::snprintf(text, sizeof text, "分配 %d 字节内存失败!", size);
  theApp.ReportRuntimeError(text, 0, 0, 0);
}
