// Unit support services.
#include "unit_support.h"

#include <cstring>

#include "afxwin.h"
#include "mem_file.h"
#include "picture_loading.h"
#include "request_codes.h"
#include "runtime_values.h"

// Turns property data into live Windows state and carries requests from units to the runtime.
// Fonts take one path: SetUnitFont replaces the stored bytes, ApplyUnitFont drops the old font and
// has CreateUnitFont build the new one, and the window is then told. The font behind the HFONT
// pointer belongs to the unit, so it is deleted before it is replaced. Unit lookup and event
// raising both go through SendRequest.
CWnd* ResolveUnitArg(const ValueSlot* slot) {
  uint32_t ids[2] = {0, 0};
  if (slot) std::memcpy(ids, slot->value, sizeof ids);
  // REQ_GET_UNIT raises the fatal error itself for a missing window or unit.
  auto* object = reinterpret_cast<CWnd*>(SendRequest(REQ_GET_UNIT, static_cast<int>(ids[0]), static_cast<int>(ids[1])));
  if (!object) RaiseRuntimeError("指定窗口或窗口组件不存在或尚未载入");
  return object;
}

void SetBorderStyle(HWND window, int style) {
  LONG ex = ::GetWindowLongA(window, GWL_EXSTYLE);
  // The edge bits are cleared first so that styles do not pile up: going from 4 to 5 removes both
  // extended edges and leaves only WS_BORDER.
  ex &= ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_DLGMODALFRAME);
  LONG plain = ::GetWindowLongA(window, GWL_STYLE) & ~WS_BORDER;
  switch (style) {
    case 1: ex |= WS_EX_CLIENTEDGE; break;
    case 2: ex |= WS_EX_DLGMODALFRAME; break;
    case 3: ex |= WS_EX_STATICEDGE; break;
    case 4: ex |= WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME; break;
    case 5: plain |= WS_BORDER; break;
    default: break;
  }
  ::SetWindowLongA(window, GWL_EXSTYLE, ex);
  ::SetWindowLongA(window, GWL_STYLE, plain);
  ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

COLORREF ResolveColour(COLORREF colour) {
  return colour == COLOUR_DEFAULT ? ::GetSysColor(COLOR_BTNFACE) : colour;
}

int CreateUnitFont(HFONT* font, const void* fontData) {
  if (!font) return 0;
  if (*font) {
    ::DeleteObject(*font);
    *font = nullptr;
  }
  // Null data still costs the caller its old font: *font is already deleted and null here.
  if (!fontData) return 0;
  LOGFONTA logFont;
  static_assert(sizeof(LOGFONTA) == kFontDataSize);
  std::memcpy(&logFont, fontData, sizeof logFont);
  logFont.lfCharSet = DEFAULT_CHARSET;
  logFont.lfOutPrecision = 0;
  logFont.lfClipPrecision = 0;
  logFont.lfQuality = PROOF_QUALITY;
  logFont.lfPitchAndFamily = 0;
  logFont.lfFaceName[LF_FACESIZE - 1] = '\0';  // outside data need not end its name
  *font = ::CreateFontIndirectA(&logFont);
  return *font ? 1 : 0;
}

void ApplyUnitFont(HWND window, HFONT* font, const CByteBuffer& fontData) {
  if (font && *font) {
    ::DeleteObject(*font);
    *font = nullptr;
  }
  HFONT chosen = nullptr;
  if (fontData.GetSize() == kFontDataSize && CreateUnitFont(font, fontData.GetData())) chosen = *font;
  // The stock font goes to the window only and is not stored in *font, because *font is what gets
  // deleted on the next change.
  if (!chosen) chosen = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  if (window) ::SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(chosen), TRUE);
}

void SetUnitFont(HWND window, HFONT* font, CByteBuffer& fontData, const PropertyValue* value) {
  fontData.Free();
  // The length is tested as a signed number, so 0x80000000 counts as negative and leaves the data
  // empty, which leads to the default GUI font.
  if (value && value->value && static_cast<int>(value->extra) > 0)
    fontData.Append(reinterpret_cast<const void*>(value->value), static_cast<int>(value->extra));
  ApplyUnitFont(window, font, fontData);
}

EventAnswer RaiseUnitEventArgs(uint32_t windowId, uint32_t unitId, int index, std::initializer_list<uint32_t> args) {
  UnitEvent event{};
  event.windowId = windowId;
  event.unitId = unitId;
  event.eventIndex = index;
  for (uint32_t arg : args) {
    if (event.argCount == 5) break;
    event.args[event.argCount++] = arg;
  }
  EventAnswer answer;
  // The request carries the address of the local event, and the answer is read from that same
  // record once SendRequest returns.
  answer.ran = SendRequest(REQ_RAISE_EVENT, reinterpret_cast<int>(&event), 0) != 0;
  if (answer.ran && event.hasResult) {
    answer.hasResult = 1;
    answer.result = event.result;
  }
  return answer;
}

HICON LoadIconFromBytes(const void* bytes, int length, int prefer32) {
  if (!bytes || length <= 0) return nullptr;
  Picture* picture = nullptr;
  try {
    CMemFile file(static_cast<BYTE*>(const_cast<void*>(bytes)), static_cast<UINT>(length), 0);
    picture = LoadIconPicture(&file, prefer32 == 1 ? 1 : 0);
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
  if (!picture) return nullptr;
  HICON icon = picture->icon;
  picture->icon = nullptr;  // kept; the rest of the picture goes
  ReleasePicture(picture);
  return icon;
}
