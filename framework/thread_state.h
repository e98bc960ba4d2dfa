// Per-thread state of the window classes: the window map, the object that
// CreateEx is creating, the message being handled and the thread object.
#pragma once
#include <windows.h>

#include <memory>

#include "handle_map.h"

class CWnd;
class CWinThread;

struct AfxThreadState {
  std::unique_ptr<CHandleMap> windowMap;
  CWnd* windowInit = nullptr;       // set by CreateEx until its window's first hook call
  MSG lastSentMsg{};                // the message the window procedure is handling
  CWinThread* currentThread = nullptr;
};

AfxThreadState& AfxGetThreadState();
