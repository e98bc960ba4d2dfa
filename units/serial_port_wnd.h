// CSerialPortWnd: a hidden window that owns one serial port opened for
// overlapped I/O and the worker thread that does all of the port's I/O.
// The worker waits for line events, write requests and the stop signal; what
// it sees it appends to two guarded queues and announces with a posted
// UWM_SERIAL_NOTIFY, so that OnSerialEvent and OnByteReceived run on the
// window's (the user-interface) thread. The worker never calls the program.
//
// Not done: nothing of the window's contract is left out.
#pragma once
#include <windows.h>

#include <cstdint>
#include <mutex>
#include <vector>

#include "serial_port_lines.h"
#include "wnd.h"

constexpr UINT UWM_SERIAL_NOTIFY = WM_USER + 1;  // 0x401, wParam and lParam 0

class CSerialPortWnd : public CWnd {
public:
  CSerialPortWnd();
  ~CSerialPortWnd() override;  // closes the port first

  // Closes any earlier port, then opens COM n with the settings and starts
  // the worker: 1, or 0 with the port closed. Creates a hidden window under
  // parent when this object has none yet.
  int Open(HWND parent, const SerialPortSettings& settings);
  // Stops the worker, closes the port and forgets what was queued.
  void Close();
  bool IsOpen() const { return m_port != INVALID_HANDLE_VALUE; }
  // Hands the bytes to the worker and waits for the write: 1 when all were
  // written. 0 without a worker, for a negative length, for a failed write
  // and when the write takes longer than its time-outs allow (plus a margin).
  int Send(const void* data, int length);
  // EscapeCommFunction on the open port; false when the port is closed.
  bool Escape(DWORD function) const;

  // Appends one notification and posts UWM_SERIAL_NOTIFY (worker thread).
  void QueueNotification(uint32_t code, uint32_t parameter);
  // Delivers everything queued so far, in order; stops as soon as a
  // handler has destroyed the window (user-interface thread).
  LRESULT OnSerialNotify(WPARAM, LPARAM);

  // Event numbers 1-10 (serial_port_lines.h); a received byte 0-255.
  virtual void OnSerialEvent(int) {}
  virtual void OnByteReceived(int) {}

protected:
  void StartThread();
  void StopThread();
  void ClearQueues();

private:
  static DWORD WINAPI ThreadProc(void* window);
  void RunWorker();
  // After a completed wait: the line events of its mask, then the bytes.
  void ReportLineEvents(DWORD mask);
  void ReadWaitingBytes();
  void WritePending();
  DWORD SendWaitLimit(int length) const;

  HANDLE m_port = INVALID_HANDLE_VALUE;
  OVERLAPPED m_overlapped{};  // reads and writes; its event is m_overlappedEvent
  HANDLE m_thread = nullptr;  // the worker, while one runs
  HANDLE m_stopEvent;         // auto-reset
  HANDLE m_writeRequest;      // auto-reset
  HANDLE m_writeDone;         // auto-reset
  HANDLE m_overlappedEvent;   // manual-reset
  // The line-event wait has an overlapped record of its own: it stays
  // pending while the worker reads and writes.
  OVERLAPPED m_waitOverlapped{};
  HANDLE m_waitEvent;  // manual-reset
  DWORD m_eventMask = 0;
  std::vector<uint8_t> m_sendBuffer;  // the write in progress; the worker's while one is requested
  int m_writeResult = 1;
  bool m_writeInFlight = false;  // a write was requested and its end not yet seen
  int m_timeOut = 0;
  std::mutex m_queueMutex;
  std::vector<uint32_t> m_codes;   // guarded by m_queueMutex
  std::vector<uint32_t> m_params;  // parallel to m_codes

  DECLARE_MESSAGE_MAP()
};
