// CPictureBoxWnd: a picture window that owns one Picture, painted over an
// optional background brush in the window's layout. Animated GIFs are left
// to the picture window's own animation; every other kind is drawn through
// the picture drawing routines. The picture-box unit and the record
// editor's picture field build on it.
#pragma once
#include <windows.h>

#include <cstdint>

#include "gdi_objects.h"
#include "picture_record.h"
#include "picture_wnd.h"

class CDC;

class CPictureBoxWnd : public CPictureWnd {
public:
  CPictureBoxWnd();
  ~CPictureBoxWnd() override;

  // Null bytes or a length <= 0 clear the picture (answer 1); else 1 when a
  // picture (or a GIF animation) was set up.
  int SetPictureData(const void* bytes, int length);
  void ClearPicture();
  void FreePicture();
  // Paints the background and the picture into `dc`; answers 20141111.
  LRESULT PaintInto(CDC* dc);
  void AutoSize() override;
  void PostNcDestroy() override;

  LRESULT OnPaint(WPARAM, LPARAM);
  LRESULT OnPaintBackground(WPARAM wParam, LPARAM lParam);

  Picture* m_picture = nullptr;  // owned
  CBrush m_backBrush;            // without a handle no background is painted
  int32_t m_animateGif = 1;

  DECLARE_MESSAGE_MAP()

private:
  bool ShowsAnimation() const { return m_animateGif == 1 && m_picture && m_picture->kind == PIC_GIF; }
};
