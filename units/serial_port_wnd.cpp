// The serial-port window: opening and closing the port, the worker thread,
// the hand-over of writes and the queues of what the worker saw.
#include "serial_port_wnd.h"

#include <cstdio>
#include <cstring>

#include "unit_window_classes.h"

namespace {
constexpr DWORD kPurgeAll = PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR;
// How long a failed wait for line events (the port has gone away) rests
// before it tries again, watching the stop and write-request events.
constexpr DWORD kFailedWaitPause = 100;
// A pending line-event wait ends once the mask is cleared; the worker waits
// this long for that before it leaves, so that nothing writes into the
// window's records afterwards.
constexpr DWORD kWaitEndLimit = 1000;
// Added to a write's own time-outs before Send stops waiting for it.
constexpr DWORD kSendMargin = 2000;

HANDLE NewEvent(bool manualReset) { return ::CreateEventA(nullptr, manualReset, FALSE, nullptr); }
}  // namespace

BEGIN_MESSAGE_MAP(CSerialPortWnd, CWnd)
  ON_MESSAGE(UWM_SERIAL_NOTIFY, OnSerialNotify)
END_MESSAGE_MAP()

CSerialPortWnd::CSerialPortWnd()
    : m_stopEvent(NewEvent(false)),
      m_writeRequest(NewEvent(false)),
      m_writeDone(NewEvent(false)),
      m_overlappedEvent(NewEvent(true)),
      m_waitEvent(NewEvent(true)) {
  m_overlapped.hEvent = m_overlappedEvent;
  m_waitOverlapped.hEvent = m_waitEvent;
}

CSerialPortWnd::~CSerialPortWnd() {
  Close();
  for (HANDLE event : {m_stopEvent, m_writeRequest, m_writeDone, m_overlappedEvent, m_waitEvent})
    if (event) ::CloseHandle(event);
}

int CSerialPortWnd::Open(HWND parent, const SerialPortSettings& settings) {
  Close();
  if (settings.port < 1) return 0;
  char name[32];
  std::snprintf(name, sizeof name, "\\\\.\\COM%d", settings.port);
  HANDLE port = ::CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED,
                              nullptr);
  if (port == INVALID_HANDLE_VALUE) return 0;

  DWORD t = static_cast<DWORD>(settings.timeOut < 0 ? 0 : settings.timeOut);
  COMMTIMEOUTS timeouts{t, t, t, t, t};
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  bool ready = ::SetCommTimeouts(port, &timeouts) && ::SetCommMask(port, SerialEventMask(settings.eventChar)) &&
               ::GetCommState(port, &dcb);
  if (ready) {
    ApplySerialSettings(dcb, settings);
    ready = ::SetCommState(port, &dcb);
  }
  if (ready && !m_hWnd) {
    const char* className = RegisterUnitWindowClass("_OV_SerialPortWnd", 0, ::LoadCursorA(nullptr, IDC_ARROW),
                                                    nullptr, nullptr);
    ready = CreateEx(0, className, nullptr, WS_CHILD, 0, 0, 0, 0, parent,
                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(-1)));
  }
  if (!ready) {
    ::CloseHandle(port);
    return 0;
  }
  m_port = port;
  m_timeOut = static_cast<int>(t);
  ::PurgeComm(m_port, kPurgeAll);
  StartThread();
  return 1;
}

void CSerialPortWnd::Close() {
  StopThread();
  if (m_port != INVALID_HANDLE_VALUE) ::CloseHandle(m_port);
  m_port = INVALID_HANDLE_VALUE;
  ClearQueues();
  // A write the caller stopped waiting for has ended with the worker.
  m_writeInFlight = false;
  m_sendBuffer.clear();
  for (HANDLE event : {m_stopEvent, m_writeRequest, m_writeDone}) ::ResetEvent(event);
}

void CSerialPortWnd::StartThread() {
  if (m_port == INVALID_HANDLE_VALUE || m_thread) return;
  m_thread = ::CreateThread(nullptr, 0, &CSerialPortWnd::ThreadProc, this, 0, nullptr);
}

// Every blocking call of the worker ends: its waits watch the stop event,
// its reads and writes end within the port's time-outs and a pending
// line-event wait ends when it clears the mask.
void CSerialPortWnd::StopThread() {
  if (!m_thread) return;
  ::SetEvent(m_stopEvent);
  ::WaitForSingleObject(m_thread, INFINITE);
  ::CloseHandle(m_thread);
  m_thread = nullptr;
}

void CSerialPortWnd::ClearQueues() {
  std::lock_guard<std::mutex> lock(m_queueMutex);
  m_codes.clear();
  m_params.clear();
}

DWORD CSerialPortWnd::SendWaitLimit(int length) const {
  // The write's total time-out is the multiplier per byte plus the constant.
  unsigned long long limit = static_cast<unsigned long long>(m_timeOut) * (static_cast<unsigned>(length) + 1ull) +
                             kSendMargin;
  return limit >= INFINITE ? INFINITE - 1 : static_cast<DWORD>(limit);
}

int CSerialPortWnd::Send(const void* data, int length) {
  if (!m_thread || length < 0) return 0;
  if (length == 0) return 1;
  // The worker may still be on a write whose caller gave up: its buffer
  // stays the worker's until that write ends.
  if (m_writeInFlight) {
    if (::WaitForSingleObject(m_writeDone, SendWaitLimit(static_cast<int>(m_sendBuffer.size()))) != WAIT_OBJECT_0)
      return 0;
    m_writeInFlight = false;
  }
  const auto* bytes = static_cast<const uint8_t*>(data);
  m_sendBuffer.assign(bytes, bytes + length);
  m_writeResult = 1;
  m_writeInFlight = true;
  ::SetEvent(m_writeRequest);
  if (::WaitForSingleObject(m_writeDone, SendWaitLimit(length)) != WAIT_OBJECT_0) return 0;
  m_writeInFlight = false;
  m_sendBuffer.clear();
  return m_writeResult;
}

bool CSerialPortWnd::Escape(DWORD function) const {
  return m_port != INVALID_HANDLE_VALUE && ::EscapeCommFunction(m_port, function);
}

void CSerialPortWnd::QueueNotification(uint32_t code, uint32_t parameter) {
  std::lock_guard<std::mutex> lock(m_queueMutex);
  m_codes.push_back(code);
  m_params.push_back(parameter);
  ::PostMessageA(m_hWnd, UWM_SERIAL_NOTIFY, 0, 0);
}

LRESULT CSerialPortWnd::OnSerialNotify(WPARAM, LPARAM) {
  std::vector<uint32_t> codes, params;
  {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    codes.swap(m_codes);
    params.swap(m_params);
  }
  HWND self = m_hWnd;
  for (size_t i = 0; i < codes.size(); ++i) {
    if (codes[i] == SERIAL_RX_BYTE) OnByteReceived(static_cast<int>(params[i] & 0xFF));
    else if (int event = SerialEventNumber(codes[i])) OnSerialEvent(event);
    // A handler that destroyed the window has deleted this object too.
    if (!::IsWindow(self)) break;
  }
  return 0;
}

DWORD WINAPI CSerialPortWnd::ThreadProc(void* window) {
  try {
    static_cast<CSerialPortWnd*>(window)->RunWorker();
  } catch (...) {
  }
  return 0;
}

void CSerialPortWnd::RunWorker() {
  const HANDLE waits[] = {m_stopEvent, m_waitEvent, m_writeRequest};
  const HANDLE idle[] = {m_stopEvent, m_writeRequest};
  ::PurgeComm(m_port, kPurgeAll);
  bool waitPending = false;
  bool failureReported = false;
  for (;;) {
    if (!waitPending) {
      m_eventMask = 0;
      ::ResetEvent(m_waitEvent);
      if (::WaitCommEvent(m_port, &m_eventMask, &m_waitOverlapped)) {
        failureReported = false;
        ReportLineEvents(m_eventMask);
        // Events that keep completing at once must not hide a stop or a write.
        DWORD next = ::WaitForMultipleObjects(2, idle, FALSE, 0);
        if (next == WAIT_OBJECT_0) break;
        if (next == WAIT_OBJECT_0 + 1) WritePending();
        continue;
      }
      if (::GetLastError() != ERROR_IO_PENDING) {
        // The port has gone (its device was removed): one error event, then
        // a pause that still serves stops and writes, and a new try.
        if (!failureReported) QueueNotification(SERIAL_ERROR, 0);
        failureReported = true;
        DWORD next = ::WaitForMultipleObjects(2, idle, FALSE, kFailedWaitPause);
        if (next == WAIT_OBJECT_0) break;
        if (next == WAIT_OBJECT_0 + 1) WritePending();
        continue;
      }
      waitPending = true;
    }
    DWORD signalled = ::WaitForMultipleObjects(3, waits, FALSE, INFINITE);
    if (signalled == WAIT_OBJECT_0) break;
    if (signalled == WAIT_OBJECT_0 + 1) {
      waitPending = false;
      DWORD unused = 0;
      if (::GetOverlappedResult(m_port, &m_waitOverlapped, &unused, TRUE)) {
        failureReported = false;
        ReportLineEvents(m_eventMask);
      } else {
        ReadWaitingBytes();
      }
    } else if (signalled == WAIT_OBJECT_0 + 2) {
      WritePending();
    } else {
      break;  // the handles are gone
    }
  }
  if (waitPending) {
    ::SetCommMask(m_port, 0);
    ::WaitForSingleObject(m_waitEvent, kWaitEndLimit);
  }
}

void CSerialPortWnd::ReportLineEvents(DWORD mask) {
  DWORD modem = 0;
  if (MaskNeedsModemStatus(mask)) ::GetCommModemStatus(m_port, &modem);
  for (uint32_t code : LineNotifications(mask, modem)) QueueNotification(code, 0);
  ReadWaitingBytes();
}

void CSerialPortWnd::ReadWaitingBytes() {
  for (;;) {
    DWORD errors = 0;
    COMSTAT status{};
    if (!::ClearCommError(m_port, &errors, &status)) return;
    if (errors & kSerialLineErrors) QueueNotification(SERIAL_ERROR, 0);
    if (status.cbInQue == 0) return;
    uint8_t byte = 0;
    DWORD got = 0;
    m_overlapped.Offset = m_overlapped.OffsetHigh = 0;
    ::ResetEvent(m_overlappedEvent);
    BOOL read = ::ReadFile(m_port, &byte, 1, &got, &m_overlapped);
    if (!read && ::GetLastError() == ERROR_IO_PENDING) read = ::GetOverlappedResult(m_port, &m_overlapped, &got, TRUE);
    if (!read) return;
    if (got == 1) QueueNotification(SERIAL_RX_BYTE, byte);
  }
}

// Unread input stays: only what is still waiting to go out is dropped.
void CSerialPortWnd::WritePending() {
  m_overlapped.Offset = m_overlapped.OffsetHigh = 0;
  ::PurgeComm(m_port, PURGE_TXABORT | PURGE_TXCLEAR);
  m_writeResult = 1;
  if (!m_sendBuffer.empty()) {
    DWORD written = 0;
    ::ResetEvent(m_overlappedEvent);
    BOOL ok = ::WriteFile(m_port, m_sendBuffer.data(), static_cast<DWORD>(m_sendBuffer.size()), &written,
                          &m_overlapped);
    if (!ok && ::GetLastError() == ERROR_IO_PENDING) ok = ::GetOverlappedResult(m_port, &m_overlapped, &written, TRUE);
    if (!ok || written != m_sendBuffer.size()) m_writeResult = 0;
  }
  ::SetEvent(m_writeDone);
}
