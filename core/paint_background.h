// UWM_PAINT_BACKGROUND carries a device-context object and a rectangle as
// addresses. Any window or process can send that number with any values, so
// a receiver uses them only while this library vouches for them: the sender
// registers the pair for the length of its send (SendPaintBackground), and
// the receiver asks VouchedPaintBackground. Anything else is ignored unread.
#pragma once
#include <windows.h>

class CDC;

struct PaintBackgroundArgs {
  CDC* dc;
  const RECT* rect;
};

// Sends UWM_PAINT_BACKGROUND to the window with the pair registered during
// the send; answers the window's answer.
LRESULT SendPaintBackground(HWND window, CDC* dc, const RECT* rect);

// The message's device context and rectangle when a send of this library
// registered exactly that pair and is still in progress; else both null.
PaintBackgroundArgs VouchedPaintBackground(WPARAM wParam, LPARAM lParam);
