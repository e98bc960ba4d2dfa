/*
 * Blanks posted copies of three messages as they leave a thread's queue, through one hook per
 * thread counted by its CSendOnlyMessages objects.
 */
#include "send_only_messages.h"

#include "unit_contract.h"

namespace {
struct ThreadHook {
  HHOOK hook = nullptr;
  int holders = 0;
};
thread_local ThreadHook t_hook;

bool IsSendOnly(UINT message) {
  return message == UWM_DS_GET_COL_TITLE || message == UWM_ODBC_PICK_CONNECTION || message == UWM_ODBC_GET_TABLES;
}

LRESULT CALLBACK DropPostedCopies(int code, WPARAM removal, LPARAM lParam) {
  auto* msg = reinterpret_cast<MSG*>(lParam);
  // A peek that leaves the message queued changes nothing; the removal that follows blanks it.
  if (code == HC_ACTION && removal == PM_REMOVE && msg && IsSendOnly(msg->message)) {
    msg->message = WM_NULL;
    msg->wParam = 0;
    msg->lParam = 0;
  }
  return ::CallNextHookEx(t_hook.hook, code, removal, lParam);
}
}  // namespace

CSendOnlyMessages::CSendOnlyMessages() {
  // Count and hook are per thread, so an object must be destroyed on the thread that built it.
  if (t_hook.holders++ == 0)
    t_hook.hook = ::SetWindowsHookExA(WH_GETMESSAGE, &DropPostedCopies, nullptr, ::GetCurrentThreadId());
}

CSendOnlyMessages::~CSendOnlyMessages() {
  if (--t_hook.holders == 0 && t_hook.hook) {
    ::UnhookWindowsHookEx(t_hook.hook);
    t_hook.hook = nullptr;
  }
}
