// The blocking send of the stream sockets. Once WSAAsyncSelect has run the
// socket is non-blocking, so a full send buffer answers WSAEWOULDBLOCK: the
// send then waits for the socket to become writable and goes on, rather
// than give up with part of the data sent.
#include "socket_wnd.h"

namespace {
// 1 when the socket became writable within the time, else 0 (time-out or failure).
bool WaitWritable(SOCKET socket, int seconds) {
  fd_set writable;
  FD_ZERO(&writable);
  FD_SET(socket, &writable);
  timeval limit{seconds, 0};
  return ::select(0, nullptr, &writable, nullptr, &limit) == 1;
}
}  // namespace

int SendAllBytes(SOCKET socket, const void* data, int length, int seconds) {
  if (socket == INVALID_SOCKET || length < 0) return 0;
  if (length == 0) return 1;
  if (!data) return 0;
  if (seconds >= 0 && !WaitWritable(socket, seconds)) return 0;
  int stallSeconds = seconds >= 0 ? seconds : kDefaultSendWaitSeconds;
  const char* next = static_cast<const char*>(data);
  int left = length;
  while (left > 0) {
    int sent = ::send(socket, next, left, 0);
    if (sent == SOCKET_ERROR) {
      if (::WSAGetLastError() != WSAEWOULDBLOCK || !WaitWritable(socket, stallSeconds)) return 0;
      continue;
    }
    next += sent;
    left -= sent;
  }
  return 1;
}
