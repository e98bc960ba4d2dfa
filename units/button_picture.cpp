#include "button_picture.h"

#include "dc.h"
#include "picture_loading.h"

void ButtonPicture::Release() {
  ReleasePreparedPicture(&m_prepared);
  if (m_picture) ReleasePicture(m_picture);
  m_picture = nullptr;
}

DWORD ButtonPicture::Prepare(const CByteBuffer& data, COLORREF background) {
  Release();
  if (data.IsEmpty()) return 0;
  m_picture = LoadPictureData(data.GetData(), data.GetSize());
  if (!m_picture) return 0;
  // A fresh memory context holds a one-bit bitmap; a bitmap of the screen's
  // format selected first makes the prepared bitmap a colour one.
  CDC memory;
  int prepared = 0;
  if (memory.CreateCompatibleDC(nullptr)) {
    HDC screen = ::GetDC(nullptr);
    HBITMAP format = ::CreateCompatibleBitmap(screen, 1, 1);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = format ? ::SelectObject(memory.m_hDC, format) : nullptr;
    prepared = PreparePicture(&memory, m_picture, &m_prepared, background);
    if (old) ::SelectObject(memory.m_hDC, old);
    if (format) ::DeleteObject(format);
  }
  m_prepared.hdc = nullptr;  // the context is gone; only the icon or bitmap is kept
  if (!prepared) {
    Release();
    return 0;
  }
  return m_prepared.kind == PIC_ICON || m_prepared.kind == PIC_CURSOR ? BS_ICON : BS_BITMAP;
}

void ButtonPicture::Show(HWND button) const {
  if (m_prepared.icon) {
    ::SendMessageA(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(m_prepared.icon));
  } else if (m_prepared.bitmap) {
    ::SendMessageA(button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_prepared.bitmap));
  }
}
