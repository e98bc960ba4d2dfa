// CPictureWnd: loading a GIF through its codec, layouts, painting and the
// animation thread.
#include "picture_wnd.h"

#include <cstdlib>

#include "drawing_support.h"

// Shows a GIF in a window and plays it on a worker thread. Loading keeps the bitmap of a single
// image; for several images the first paint starts the worker, which composes each onto
// m_frameBitmap and draws it to the window itself. Later paints redraw that bitmap. The two
// threads share m_frameBitmap under the m_busy flag, and m_state carries the start and stop
// handshake. The worker must be stopped before the codec or the bitmap is replaced.
BEGIN_MESSAGE_MAP(CPictureWnd, CWnd)
  ON_MESSAGE(WM_PAINT, OnPaint)
END_MESSAGE_MAP()

CPictureWnd::CPictureWnd() = default;

CPictureWnd::~CPictureWnd() {
  StopAnimation();
  DropFrameBitmap();
}

void CPictureWnd::DropFrameBitmap() {
  if (m_frameBitmap) DeleteObject(m_frameBitmap);
  m_frameBitmap = nullptr;
}

void CPictureWnd::Reset() {
  // The worker reads m_gif and m_frameBitmap, so it has to be finished before either is dropped.
  StopAnimation();
  DropFrameBitmap();
  m_gif.Reset();
  m_state = ANIM_IDLE;
  m_busy = 0;
  m_started = 0;
  m_singleFrame = 0;
  m_defaultDelay = 50;
}

// The codec's frame as a bitmap for m_refDC; the frame is let go.
HBITMAP CPictureWnd::TakeFrameBitmap() {
  // The caller must have set m_refDC. The frame is one malloc block, header part first and pixels
  // after it; CreateDIBitmap copies the pixels, so the block can be freed at once.
  uint8_t* dib = m_gif.TakeFrame();
  if (!dib) return nullptr;
  HBITMAP bitmap = CreateDIBitmap(m_refDC, reinterpret_cast<BITMAPINFOHEADER*>(dib), CBM_INIT,
                                  dib + GIF_DIB_HEADER_BYTES, reinterpret_cast<BITMAPINFO*>(dib), DIB_RGB_COLORS);
  std::free(dib);
  return bitmap;
}

// One image stays as the window's bitmap; several are left to the animation.
int CPictureWnd::LoadGif(const uint8_t* bytes, int length) {
  // This comes before the new bytes are tried, so a failed load also leaves the window without its
  // old bitmap.
  StopAnimation();
  DropFrameBitmap();
  if (!m_gif.Load(bytes, length)) return 0;
  m_singleFrame = 0;
  m_refDC = ::GetDC(m_hWnd);
  m_gif.FirstFrame();
  HBITMAP bitmap = TakeFrameBitmap();
  ::ReleaseDC(m_hWnd, m_refDC);
  m_refDC = nullptr;
  // Being at the last block after one image means there is nothing to animate.
  if (m_gif.AtLastBlock()) {
    m_singleFrame = 1;
    m_frameBitmap = bitmap;
  } else {
    if (bitmap) DeleteObject(bitmap);
    // The first image was consumed by the test above; going back lets the animation begin with it.
    m_gif.Rewind();
  }
  return 1;
}

int CPictureWnd::LoadGifAnimated(const uint8_t* bytes, int length) {
  if (!LoadGif(bytes, length)) return 0;
  // Clearing the flag makes the next paint call StartAnimation for the new GIF.
  if (m_animate == 1) m_started = 0;
  return 1;
}

// A spin lock that yields for 1 ms per try. Acquire ordering makes the previous holder's drawing
// state visible. It is not re-entrant: a thread that takes it twice waits for itself.
void CPictureWnd::TakeBusy() {
  while (m_busy.exchange(1, std::memory_order_acquire) != 0) Sleep(1);
}

void CPictureWnd::StartAnimation() {
  if (m_singleFrame || !m_hWnd || !m_gif.Loaded() || m_state == ANIM_RUNNING) return;
  m_gif.Rewind();
  // Set before the thread exists; set afterwards, it could overwrite the ANIM_STOPPED of a worker
  // that had already ended.
  m_state = ANIM_RUNNING;
  HANDLE thread = CreateThread(nullptr, 0, AnimationThreadProc, this, 0, nullptr);
  if (thread)
    CloseHandle(thread);
  else
    m_state = ANIM_STOPPED;
}

int CPictureWnd::StopAnimation() {
  if (m_state != ANIM_RUNNING) return m_state;
  // The worker sees this between images or during its delay, and AnimationThreadProc answers with
  // ANIM_STOPPED as its last use of the object.
  m_state = ANIM_STOP_REQUESTED;
  while (m_state != ANIM_STOPPED) Sleep(1);
  return m_state;
}

void CPictureWnd::SetLayoutMode(int mode) {
  if (mode < PICTURE_LAYOUT_NATURAL || mode > PICTURE_LAYOUT_AUTOSIZE) return;
  // Runs even when the mode is already set, so repeating the call fits the window again. A running
  // animation is restarted from its first image.
  if (mode == PICTURE_LAYOUT_AUTOSIZE) {
    bool running = m_state == ANIM_RUNNING;
    if (running) StopAnimation();
    AutoSize();
    if (running) StartAnimation();
  }
  if (mode != m_layout) {
    m_layout = mode;
    if (m_hWnd) {
      Invalidate(FALSE);
      UpdateWindow();
    }
  }
}

void CPictureWnd::AutoSize() {
  if (!m_gif.Loaded() || !m_hWnd) return;
  RECT client;
  GetClientRect(&client);
  if (client.right - client.left == m_gif.m_screenWidth && client.bottom - client.top == m_gif.m_screenHeight) return;
  RECT rect{0, 0, m_gif.m_screenWidth, m_gif.m_screenHeight};
  // The picture size is meant for the client area, so borders and caption are added to get the
  // window size.
  AdjustWindowRectEx(&rect, GetStyle(), FALSE, GetExStyle());
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Centres the picture and shrinks it in proportion if needed, but does not enlarge it. A 200 x 40
// picture in a 100 x 80 client: top = 20 and ah = 40, the scale is min(0.5, 1) = 0.5, giving 100 x
// 20; top grows by (40 - 20) / 2 to 30, so the result is {0, 30, 100, 50}.
RECT FitPictureRect(int cw, int ch, int pw, int ph) {
  int left = 0, top = 0, aw = cw, ah = ch;
  if (pw < cw) {
    left = (cw - pw) / 2;
    aw = pw;
  }
  if (ph < ch) {
    top = (ch - ph) / 2;
    ah = ph;
  }
  int w = pw, h = ph;
  if ((pw > aw || ph > ah) && pw > 0 && ph > 0) {
    double sx = static_cast<double>(aw) / pw, sy = static_cast<double>(ah) / ph;
    double scale = sx < sy ? sx : sy;
    w = static_cast<int>(pw * scale);
    h = static_cast<int>(ph * scale);
    left += (aw - w) / 2;
    top += (ah - h) / 2;
  }
  return {left, top, left + w, top + h};
}

void CPictureWnd::GetDrawRect(int* x, int* y, int* width, int* height) const {
  RECT client{};
  // Without a window the client counts as 0 x 0.
  if (m_hWnd) ::GetClientRect(m_hWnd, &client);
  const int cw = client.right, ch = client.bottom, pw = m_gif.m_screenWidth, ph = m_gif.m_screenHeight;
  if (m_layout == PICTURE_LAYOUT_NATURAL) {
    *x = 0, *y = 0, *width = pw, *height = ph;
    return;
  }
  if (m_layout != PICTURE_LAYOUT_FIT) {
    *x = 0, *y = 0, *width = cw, *height = ch;
    return;
  }
  RECT fit = FitPictureRect(cw, ch, pw, ph);
  *x = fit.left, *y = fit.top, *width = fit.right - fit.left, *height = fit.bottom - fit.top;
}

void CPictureWnd::FillClient(HDC dc) const {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  HBRUSH brush = CreateSolidBrush(m_backColour);
  FillRect(dc, &client, brush);
  DeleteObject(brush);
}

void CPictureWnd::DrawFrame(HDC dc) {
  if (!dc) return;
  const bool multi = m_gif.Loaded() && !m_singleFrame;
  // Nothing has been composed yet, so this paint supplies the background at most; the worker draws
  // the images.
  if (multi && !m_started) {
    if (m_animate == 1) {
      m_started = 1;
      if (!m_noErase) FillClient(dc);
      StartAnimation();
    } else if (!m_noErase) {
      FillClient(dc);
    }
    return;
  }
  if (!m_frameBitmap) return;
  // Only several images have a worker to compete with for the bitmap.
  if (multi)
    TakeBusy();
  else
    m_busy = 1;
  if (!m_noErase) FillClient(dc);
  int x, y, w, h;
  GetDrawRect(&x, &y, &w, &h);
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, m_frameBitmap);
  if (m_layout == PICTURE_LAYOUT_NATURAL) {
    BitBlt(dc, x, y, m_gif.m_screenWidth, m_gif.m_screenHeight, memory, 0, 0, SRCCOPY);
  } else {
    BITMAP info{};
    GetObject(m_frameBitmap, sizeof info, &info);
    SetStretchBltMode(dc, DefaultStretchMode());
    StretchBlt(dc, x, y, w, h, memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
  }
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseBusy();
}

LRESULT CPictureWnd::OnPaint(WPARAM, LPARAM) {
  PAINTSTRUCT paint;
  // BeginPaint validates the update region even when DrawFrame draws nothing; otherwise Windows
  // would keep sending WM_PAINT.
  HDC dc = BeginPaint(m_hWnd, &paint);
  DrawFrame(dc);
  EndPaint(m_hWnd, &paint);
  return 0;
}

void CPictureWnd::PostNcDestroy() {
  StopAnimation();
  // The window object frees itself, so it must come from new and must not be used after the window
  // is destroyed.
  delete this;
}

DWORD WINAPI CPictureWnd::AnimationThreadProc(LPVOID self) {
  auto* wnd = static_cast<CPictureWnd*>(self);
  try {
    wnd->AnimationLoop();
  } catch (...) {
  }
  // Reached after an exception too, since StopAnimation waits for this value.
  wnd->m_state = ANIM_STOPPED;
  return 0;
}

// Worker thread: composes each image onto m_frameBitmap (with transparency
// and disposal) and paints it through the window's own DC; it never waits for
// the user-interface thread.
void CPictureWnd::AnimationLoop() {
  // Kept in a local because m_hWnd can be cleared while the loop runs, and ReleaseDC needs the
  // same handle.
  const HWND window = m_hWnd;
  HDC windowDC = ::GetDC(window);
  SetStretchBltMode(windowDC, DefaultStretchMode());
  HDC frameDC = CreateCompatibleDC(windowDC);
  HDC composeDC = CreateCompatibleDC(windowDC);
  m_refDC = windowDC;

  TakeBusy();
  // The canvas is made once and survives a stop, so a restart draws over what was last shown.
  if (!m_frameBitmap) {
    m_frameBitmap = CreateCompatibleBitmap(windowDC, m_gif.m_screenWidth, m_gif.m_screenHeight);
    HGDIOBJ old = SelectObject(composeDC, m_frameBitmap);
    RECT all{0, 0, m_gif.m_screenWidth, m_gif.m_screenHeight};
    HBRUSH brush = CreateSolidBrush(m_backColour);
    FillRect(composeDC, &all, brush);
    DeleteObject(brush);
    SelectObject(composeDC, old);
  }
  ReleaseBusy();
  m_gif.m_disposal = 4;

  HBITMAP saved = nullptr;
  int savedLeft = 0, savedTop = 0, savedWidth = 0, savedHeight = 0;
  while (m_state != ANIM_STOP_REQUESTED) {
    const DWORD start = GetTickCount();
    TakeBusy();
    HGDIOBJ oldCompose = SelectObject(composeDC, m_frameBitmap);
    // m_disposal still belongs to the previous image here: 8 and 12 both put back the area saved
    // before that image was drawn.
    if ((m_gif.m_disposal == 8 || m_gif.m_disposal == 12) && saved) {
      HGDIOBJ oldFrame = SelectObject(frameDC, saved);
      BitBlt(composeDC, savedLeft, savedTop, savedWidth, savedHeight, frameDC, 0, 0, SRCCOPY);
      SelectObject(frameDC, oldFrame);
    }
    if (saved) DeleteObject(saved);
    saved = nullptr;
    // Cleared so that the previous image's value cannot carry over to the next.
    m_gif.m_disposal = 0;
    m_gif.NextFrame();
    HBITMAP image = TakeFrameBitmap();
    if (image) {
      const int left = m_gif.m_frameLeft, top = m_gif.m_frameTop, w = m_gif.m_frameWidth, h = m_gif.m_frameHeight;
      // Now the value is the new image's. The area beneath must be copied before the image covers
      // it.
      if (m_gif.m_disposal == 8 || m_gif.m_disposal == 12) {
        saved = CreateCompatibleBitmap(windowDC, w, h);
        HGDIOBJ oldFrame = SelectObject(frameDC, saved);
        BitBlt(frameDC, 0, 0, w, h, composeDC, left, top, SRCCOPY);
        SelectObject(frameDC, oldFrame);
        savedLeft = left, savedTop = top, savedWidth = w, savedHeight = h;
      }
      HGDIOBJ oldFrame = SelectObject(frameDC, image);
      if (m_gif.m_transparent) {
        // Mask A: 1 where the image has the transparent colour; mask B its inverse.
        HDC maskDC = CreateCompatibleDC(windowDC);
        HBITMAP maskA = CreateBitmap(w, h, 1, 1, nullptr);
        HBITMAP maskB = CreateBitmap(w, h, 1, 1, nullptr);
        HGDIOBJ oldMask = SelectObject(maskDC, maskA);
        // Copying colour to monochrome gives 1 where a pixel equals the source's background colour
        // and 0 elsewhere.
        SetBkColor(frameDC, m_gif.m_transparentColour);
        BitBlt(maskDC, 0, 0, w, h, frameDC, 0, 0, SRCCOPY);
        // This also frees maskA from maskDC; a bitmap can be selected into only one device context
        // at a time.
        SelectObject(maskDC, maskB);
        HDC maskADC = CreateCompatibleDC(windowDC);
        HGDIOBJ oldA = SelectObject(maskADC, maskA);
        BitBlt(maskDC, 0, 0, w, h, maskADC, 0, 0, NOTSRCCOPY);
        // Monochrome sources turn 1 into the target's background colour (white)
        // and 0 into its text colour (black).
        SetBkColor(frameDC, RGB(255, 255, 255));
        SetTextColor(frameDC, RGB(0, 0, 0));
        SetBkColor(composeDC, RGB(255, 255, 255));
        SetTextColor(composeDC, RGB(0, 0, 0));
        // Where the image is transparent, A is white and keeps the canvas, B is black and clears
        // the image, and the OR leaves the canvas. Elsewhere A blackens the canvas, B keeps the
        // image, and the OR leaves the image.
        BitBlt(composeDC, left, top, w, h, maskADC, 0, 0, SRCAND);
        BitBlt(frameDC, 0, 0, w, h, maskDC, 0, 0, SRCAND);
        BitBlt(composeDC, left, top, w, h, frameDC, 0, 0, SRCPAINT);
        SelectObject(maskADC, oldA);
        DeleteDC(maskADC);
        SelectObject(maskDC, oldMask);
        DeleteDC(maskDC);
        DeleteObject(maskA);
        DeleteObject(maskB);
      } else {
        BitBlt(composeDC, left, top, w, h, frameDC, 0, 0, SRCCOPY);
      }
      SelectObject(frameDC, oldFrame);
      DeleteObject(image);
    }
    if (IsWindow(window)) {
      int x, y, w, h;
      GetDrawRect(&x, &y, &w, &h);
      if (m_layout == PICTURE_LAYOUT_NATURAL)
        BitBlt(windowDC, x, y, m_gif.m_screenWidth, m_gif.m_screenHeight, composeDC, 0, 0, SRCCOPY);
      else
        StretchBlt(windowDC, x, y, w, h, composeDC, 0, 0, m_gif.m_screenWidth, m_gif.m_screenHeight, SRCCOPY);
    }
    // Deselected before the flag is released, because DrawFrame selects the same bitmap into its
    // own context.
    SelectObject(composeDC, oldCompose);
    ReleaseBusy();

    // m_delay counts hundredths of a second: 7 gives 70 ms, and 0 falls back to m_defaultDelay.
    // The wait runs from the start of the round, so composing time is included, and its 10 ms
    // steps let a stop request through quickly. Unsigned subtraction stays right when the tick
    // count wraps.
    const DWORD delay = m_gif.m_delay ? static_cast<DWORD>(m_gif.m_delay) * 10 : static_cast<DWORD>(m_defaultDelay);
    while (m_state != ANIM_STOP_REQUESTED && GetTickCount() - start < delay) Sleep(10);
  }
  if (saved) DeleteObject(saved);
  DeleteDC(frameDC);
  DeleteDC(composeDC);
  ::ReleaseDC(window, windowDC);
  m_refDC = nullptr;
}
