// The picture a system button shows instead of its caption: decoded from
// the record's picture data, prepared for the screen over the button's
// background colour, and handed to the control with BM_SETIMAGE. The
// decoded picture and its prepared icon or bitmap live as long as this
// object (the control does not own the image).
#pragma once
#include <windows.h>

#include "byte_buffer.h"
#include "picture_drawing.h"

class ButtonPicture {
public:
  ButtonPicture() = default;
  ButtonPicture(const ButtonPicture&) = delete;
  ButtonPicture& operator=(const ButtonPicture&) = delete;
  ~ButtonPicture() { Release(); }

  // Decodes and prepares the data; the BS_ICON or BS_BITMAP style bit, or 0
  // (nothing kept) when there is no picture to show.
  DWORD Prepare(const CByteBuffer& data, COLORREF background);
  // Gives the prepared image to the button, when there is one.
  void Show(HWND button) const;
  void Release();

private:
  Picture* m_picture = nullptr;
  PreparedPicture m_prepared{};
};
