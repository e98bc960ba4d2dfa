#pragma once
// CPictureWnd: the picture window. It shows one bitmap in one of four
// layouts, and the frames of a GIF that its codec decodes: one image stays as
// the window's bitmap, several are animated on a worker thread of its own.
//
// Threads: the worker owns the codec (its parse state and data) while it
// runs (the user-interface thread stops it before loading, resetting or
// destroying); m_frameBitmap is shared under m_busy; m_state is written by
// both sides. Both are atomic.
#include <windows.h>

#include <atomic>
#include <cstdint>

#include "gif_codec.h"
#include "wnd.h"

enum PictureLayout : int32_t {
  PICTURE_LAYOUT_NATURAL = 0,
  PICTURE_LAYOUT_STRETCH = 1,
  PICTURE_LAYOUT_FIT = 2,
  PICTURE_LAYOUT_AUTOSIZE = 3,
};

// Animation states.
enum : int32_t { ANIM_IDLE = 0, ANIM_STOP_REQUESTED = 1, ANIM_STOPPED = 2, ANIM_RUNNING = 5 };

// Where a picture of pw x ph fits into a cw x ch client area: centred,
// shrunk with its proportions kept when it is larger, never enlarged.
RECT FitPictureRect(int cw, int ch, int pw, int ph);

class CPictureWnd : public CWnd {
public:
  CPictureWnd();
  ~CPictureWnd() override;

  int LoadGif(const uint8_t* bytes, int length);          // 1/0
  int LoadGifAnimated(const uint8_t* bytes, int length);  // 1/0
  void StartAnimation();
  int StopAnimation();  // the state word: 2 when a running animation was stopped
  void SetLayoutMode(int mode);
  virtual void AutoSize();
  void GetDrawRect(int* x, int* y, int* width, int* height) const;
  void DrawFrame(HDC dc);
  void Reset();

  LRESULT OnPaint(WPARAM, LPARAM);
  void PostNcDestroy() override;

  CGifCodec m_gif;
  // Display state.
  int32_t m_noErase = 1;
  std::atomic<int32_t> m_state{ANIM_IDLE};
  HBITMAP m_frameBitmap = nullptr;
  std::atomic<int32_t> m_busy{0};
  int32_t m_started = 0;
  int32_t m_singleFrame = 0;
  int32_t m_layout = PICTURE_LAYOUT_NATURAL;
  COLORREF m_backColour = 0xFFFFFF;
  int32_t m_animate = 1;
  int32_t m_excludeFrameOnce = 0;
  int32_t m_defaultDelay = 50;  // milliseconds, for images without a delay of their own

  DECLARE_MESSAGE_MAP()

private:
  void DropFrameBitmap();
  HBITMAP TakeFrameBitmap();
  void FillClient(HDC dc) const;
  void AnimationLoop();
  static DWORD WINAPI AnimationThreadProc(LPVOID self);
  void TakeBusy();
  void ReleaseBusy() { m_busy.store(0); }

  HDC m_refDC = nullptr;  // the device frames become bitmaps for
};
