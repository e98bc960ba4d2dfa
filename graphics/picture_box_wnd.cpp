// The picture box: loading its picture from bytes, painting and sizing.
#include "picture_box_wnd.h"

#include "dc.h"
#include "paint_background.h"
#include "picture_drawing.h"
#include "picture_kinds.h"
#include "picture_loading.h"
#include "unit_contract.h"

BEGIN_MESSAGE_MAP(CPictureBoxWnd, CPictureWnd)
  ON_MESSAGE(WM_PAINT, OnPaint)
  ON_MESSAGE(UWM_PAINT_BACKGROUND, OnPaintBackground)
END_MESSAGE_MAP()


CPictureBoxWnd::CPictureBoxWnd() = default;

CPictureBoxWnd::~CPictureBoxWnd() {
  ReleasePicture(m_picture);
  m_picture = nullptr;
  m_backBrush.DeleteObject();
}

// Asks for no repaint: ClearPicture adds one, and SetPictureData does so after loading.
void CPictureBoxWnd::FreePicture() {
  Reset();
  ReleasePicture(m_picture);
  m_picture = nullptr;
}

void CPictureBoxWnd::ClearPicture() {
  FreePicture();
  if (m_hWnd) Invalidate(FALSE);
}

int CPictureBoxWnd::SetPictureData(const void* bytes, int length) {
  if (!bytes || length <= 0) {
    ClearPicture();
    return 1;
  }
  // The old picture goes before the new bytes are decoded, so a failed load leaves the box empty,
  // and the bytes must not lie inside the old picture's block.
  FreePicture();
  const auto* data = static_cast<const uint8_t*>(bytes);
  const int kind = SniffPictureData(data, length);
  Picture* picture = nullptr;
  if (kind == PIC_GIF && m_animateGif == 1) {
    // The animation lives in the picture window; the record only stands for it.
    if (LoadGifAnimated(data, length)) {
      picture = NewPicture();
      if (picture) picture->kind = PIC_GIF;
    }
  } else {
    picture = LoadPictureOfKind(kind, data, length);
  }
  m_picture = picture;
  // AutoSize reads m_picture, so the new picture has to be stored first.
  if (m_layout == PICTURE_LAYOUT_AUTOSIZE) AutoSize();
  if (m_hWnd) Invalidate(FALSE);
  return picture ? 1 : 0;
}

LRESULT CPictureBoxWnd::PaintInto(CDC* dc) {
  HDC hdc = dc ? dc->m_hDC : nullptr;
  if (!hdc) return kPaintBackgroundAnswer;
  RECT client = {};
  if (m_hWnd) ::GetClientRect(m_hWnd, &client);
  if (m_backBrush.m_hObject) {
    // The previous brush is put back so that m_backBrush is not left selected in the caller's
    // context, where it could not be deleted.
    HGDIOBJ old = SelectObject(hdc, m_backBrush.m_hObject);
    PatBlt(hdc, 0, 0, client.right, client.bottom, PATCOPY);
    SelectObject(hdc, old);
  }
  if (!m_picture) return kPaintBackgroundAnswer;
  if (ShowsAnimation()) {
    DrawFrame(hdc);
    return kPaintBackgroundAnswer;
  }
  switch (m_layout) {
    // A size of -1 stands for the prepared picture's own width or height.
    case PICTURE_LAYOUT_NATURAL: DrawPictureOver(m_picture, dc, 0, 0, -1, -1, m_backColour); break;
    case PICTURE_LAYOUT_FIT: {
      RECT r = FitPictureRect(client.right, client.bottom, m_picture->width, m_picture->height);
      DrawPictureOver(m_picture, dc, r.left, r.top, r.right - r.left, r.bottom - r.top, m_backColour);
      break;
    }
    default: DrawPictureOver(m_picture, dc, 0, 0, client.right, client.bottom, m_backColour); break;
  }
  return kPaintBackgroundAnswer;
}

// A device context this library did not register for the send is not ours to use.
LRESULT CPictureBoxWnd::OnPaintBackground(WPARAM wParam, LPARAM lParam) {
  CDC* dc = VouchedPaintBackground(wParam, lParam).dc;
  return dc ? PaintInto(dc) : 0;
}

LRESULT CPictureBoxWnd::OnPaint(WPARAM, LPARAM) {
  CPaintDC dc(this);
  // For one paint the frame's rectangle is clipped out, so neither the brush nor the frame is
  // drawn there. The flag is cleared on every paint, even when no animation is showing.
  if (m_excludeFrameOnce == 1 && ShowsAnimation()) {
    int x, y, w, h;
    GetDrawRect(&x, &y, &w, &h);
    dc.ExcludeClipRect(x, y, x + w, y + h);
  }
  m_excludeFrameOnce = 0;
  PaintInto(&dc);
  return 0;
}

void CPictureBoxWnd::AutoSize() {
  if (!m_picture) return;
  if (ShowsAnimation()) {
    CPictureWnd::AutoSize();
    return;
  }
  if (!m_hWnd) return;
  RECT client;
  GetClientRect(&client);
  if (client.right - client.left == m_picture->width && client.bottom - client.top == m_picture->height) return;
  // The window must be larger than the picture by its borders: a 200 by 100 picture in a window
  // with a one-pixel border asks for 202 by 102.
  RECT rect = {0, 0, m_picture->width, m_picture->height};
  AdjustWindowRectEx(&rect, GetStyle(), FALSE, GetExStyle());
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The window deletes itself with its handle, so it must have been created with new and must not be
// touched after this call. The animation is stopped while the object still exists.
void CPictureBoxWnd::PostNcDestroy() {
  if (ShowsAnimation()) StopAnimation();
  delete this;
}
