// Reading what waits on a connected stream socket, for the client and
// server socket windows. A notice takes a bounded share, so that a peer
// that never stops sending cannot hold the user-interface thread: the read
// re-enables FD_READ, and the next notice takes the next share. Posted
// notices come before timers and paints, so after a full share, while a
// timer or a paint waits, the socket's FD_READ notices pause until a timer
// of the socket window (its id the socket) resumes them.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include "byte_buffer.h"

// The share of one notice.
constexpr int kNoticeReadLimit = 1 << 20;

// Appends to data what waits on the socket, up to limit bytes in all; the
// socket is non-blocking, so the read ends when nothing more waits. Always
// calls recv at least once (which re-enables FD_READ). Answers the count
// appended.
int ReadWaitingBytes(SOCKET socket, CByteBuffer& data, int limit = kNoticeReadLimit);

// The notices a stream socket's window asks for while it reads.
constexpr long kStreamNotices = FD_READ | FD_CLOSE;

// After a full share: when the thread has a timer or a paint waiting, pauses
// FD_READ on the socket and sets the window's resuming timer.
void YieldAfterShare(HWND window, SOCKET socket);
// The resuming timer (the WM_TIMER of the window, wParam the socket):
// stops it and, when the socket is still the window's, asks for its notices
// again (a waiting FD_READ is then posted at once).
void ResumeNotices(HWND window, SOCKET socket, bool stillOurs);
