// One notice's share of a stream socket's waiting bytes.
#include "stream_socket_read.h"

#include "socket_wnd.h"  // UWM_SOCKET_NOTIFY

int ReadWaitingBytes(SOCKET socket, CByteBuffer& data, int limit) {
  // Room for the whole share at once: the buffer is sized twice, not once a recv.
  int before = data.GetSize();
  if (limit <= 0 || !data.Resize(before + limit)) return 0;
  int appended = 0;
  while (appended < limit) {
    int want = limit - appended;
    int got = ::recv(socket, reinterpret_cast<char*>(data.GetData() + before + appended), want, 0);
    if (got <= 0) break;
    appended += got;
    if (got < want) break;  // nothing more waited
  }
  data.Resize(before + appended);
  return appended;
}

void YieldAfterShare(HWND window, SOCKET socket) {
  if (!HIWORD(::GetQueueStatus(QS_TIMER | QS_PAINT))) return;
  if (::WSAAsyncSelect(socket, window, UWM_SOCKET_NOTIFY, FD_CLOSE) == 0)
    ::SetTimer(window, static_cast<UINT_PTR>(socket), USER_TIMER_MINIMUM, nullptr);
}

void ResumeNotices(HWND window, SOCKET socket, bool stillOurs) {
  ::KillTimer(window, static_cast<UINT_PTR>(socket));
  if (stillOurs) ::WSAAsyncSelect(socket, window, UWM_SOCKET_NOTIFY, kStreamNotices);
}
