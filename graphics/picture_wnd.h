#pragma once
// CPictureWnd: the picture window. It shows one bitmap in one of four
// layouts and holds the library's GIF decoder: block parser, LZW decoder
// with interlace and colour tables, and animation of multi-image GIFs on a
// worker thread of its own. Without a window, in decode-only mode, it is the
// picture loader's GIF decoder (the first image stays a packed DIB).
//
// Threads: the worker owns the parse state and the GIF data while it runs
// (the user-interface thread stops it before loading, resetting or
// destroying); m_frameBitmap is shared under m_busy; m_state is written by
// both sides. Both are atomic.
#include <windows.h>

#include <atomic>
#include <cstdint>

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
  HBITMAP FirstFrame();
  HBITMAP NextFrame();
  void StartAnimation();
  int StopAnimation();  // the state word: 2 when a running animation was stopped
  void SetLayoutMode(int mode);
  virtual void AutoSize();
  void GetDrawRect(int* x, int* y, int* width, int* height) const;
  void DrawFrame(HDC dc);
  void Reset();

  LRESULT OnPaint(WPARAM, LPARAM);
  void PostNcDestroy() override;

  // Decoder state.
  uint8_t m_bitBuffer = 0;
  uint8_t m_imageFlags = 0;
  int32_t m_codeSize = 0;
  int32_t m_resetCodeSize = 0;
  int32_t m_bitsLeft = 0;
  int32_t m_subBlockUsed = 0, m_subBlockSize = 0;
  int32_t m_frameWidth = 0, m_frameHeight = 0, m_frameTop = 0, m_frameLeft = 0;
  int32_t m_pass = 0, m_passRow = 0;
  int32_t m_frameStride = 0;
  int32_t m_dataLength = 0;
  int32_t m_column = 0, m_row = 0;
  int32_t m_globalColours = 0;
  int32_t m_disposal = 0;
  int32_t m_transparent = 0, m_transparentIndex = 0;
  int32_t m_delay = 0;
  int32_t m_position = 0;
  int32_t m_framePixelBytes = 0;
  int32_t m_defaultDelay = 50;
  COLORREF m_transparentColour = 0xFFFFFF;
  HDC m_refDC = nullptr;
  uint8_t* m_globalTable = nullptr;
  uint8_t* m_pixelRows = nullptr;
  uint8_t* m_data = nullptr;
  uint8_t* m_cursor = nullptr;
  // Display state.
  int32_t m_noErase = 1;
  std::atomic<int32_t> m_state{ANIM_IDLE};
  HBITMAP m_frameBitmap = nullptr;
  std::atomic<int32_t> m_busy{0};
  int32_t m_started = 0;
  int32_t m_singleFrame = 0;
  int32_t m_layout = PICTURE_LAYOUT_NATURAL;
  int32_t m_screenWidth = 0, m_screenHeight = 0;
  COLORREF m_backColour = 0xFFFFFF;
  int32_t m_animate = 1;
  int32_t m_excludeFrameOnce = 0;
  int32_t m_decodeOnly = 0;
  uint8_t* m_decodedDib = nullptr;  // taken by whoever wants it
  int32_t m_decodedDibSize = 0;

  DECLARE_MESSAGE_MAP()

private:
  void InitGifState();
  void FreeGifData();
  HBITMAP DecodeImage();
  bool ReadByte(uint8_t* out);
  bool SkipBytes(int count);
  bool SkipSubBlocks();
  uint8_t ReadCodeByte();
  int ReadCode();
  bool ImageFull() const;
  void PutPixel(uint8_t index);
  void FillClient(HDC dc) const;
  void AnimationLoop();
  static DWORD WINAPI AnimationThreadProc(LPVOID self);
  void TakeBusy();
  void ReleaseBusy() { m_busy.store(0); }

  bool m_dataExhausted = false;  // the code reader ran past the data
};

// Bytes of the packed DIB head the decoder writes (header and palette) and
// of the code table it keeps after the pixels.
constexpr int GIF_DIB_HEADER_BYTES = 1064;
constexpr int GIF_CODE_TABLE_BYTES = 4096 * 6;
