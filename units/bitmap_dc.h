// A memory device context holding a bitmap for as long as it lives: the
// drawing panel paints its off-screen bitmap through one, and its commands
// draw into the bitmap through another.
#pragma once
#include "afxwin.h"

class CBitmapDC : public CDC {
public:
  CBitmapDC(CDC* compatible, CBitmap* bitmap) {
    CreateCompatibleDC(compatible);
    m_old = SelectObject(bitmap);
  }
  ~CBitmapDC() override {
    if (m_old) SelectObject(m_old);
  }
  CBitmapDC(const CBitmapDC&) = delete;
  CBitmapDC& operator=(const CBitmapDC&) = delete;

private:
  CBitmap* m_old = nullptr;
};
