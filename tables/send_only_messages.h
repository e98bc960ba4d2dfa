// Messages that write into a buffer their sender names (a data source's
// column title, the external provider's connection and table list)
// are served only to a send from the receiving window's own thread. A send
// from another thread or process is refused by the handler
// (IsOwnThreadSend); a posted copy, which can come from anywhere (a program
// posting it, a message hook re-posting a send), is turned into WM_NULL as
// it leaves this thread's queue, by a message hook that lives while any
// unit of the thread holds a CSendOnlyMessages.
#pragma once
#include <windows.h>

class CSendOnlyMessages {
public:
  CSendOnlyMessages();
  ~CSendOnlyMessages();
  CSendOnlyMessages(const CSendOnlyMessages&) = delete;
  CSendOnlyMessages& operator=(const CSendOnlyMessages&) = delete;
};

// The message being handled was sent from this very thread (not posted
// here: those never arrive while a CSendOnlyMessages lives).
inline bool IsOwnThreadSend() { return ::InSendMessageEx(nullptr) == ISMEX_NOSEND; }
