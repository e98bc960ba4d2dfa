// The per-thread last error of the object commands and its messages.
#include "object_error.h"

#include <iterator>

namespace {
// The thread's error lives in the thread's own storage: nothing to create
// before the first command, nothing left behind when the thread ends.
thread_local int32_t lastObjError = 0;

// Indexed by -code - 1.
constexpr const char* kTexts[] = {
    "对象为空",
    "指定对象没有调用接口",
    "未找到指定属性或方法",
    "指定对象没有类型信息",
    "提供了过多的参数",
    "该对象不是字体对象",
    "参数数据类型错误",
    "执行成功，但返回值类型不匹配",
    "参数数目错误",
    "参数类型值无效",
    "发现异常",
    "未找到指定成员",
    "不支持命名参数",
    "溢出",
    "未找到指定参数",
    "类型不匹配",
    "必需的参数数据被省略",
    "其他原因调用失败",
};
static_assert(std::size(kTexts) == -OBJERR_OTHER);
}  // namespace

void SetObjError(int32_t code) { lastObjError = code; }
int32_t GetObjError() { return lastObjError; }

const char* ObjErrorText(int32_t code) {
  if (code >= 0 || code < OBJERR_OTHER) return "";
  return kTexts[-code - 1];
}
