// The button window: creation with its picture, property services, the
// default-button query and the click and focus events.
#include "button_unit.h"

#include <new>

#include "picture_loading.h"
#include "unit_services_common.h"
#include "unit_support.h"

namespace {
CButtonUnit* UnitOf(void* unit) { return LiveUnitOf<CButtonUnit>(unit); }
}  // namespace

CButtonUnit::~CButtonUnit() {
  ReleasePictureObjects();
  if (m_font) ::DeleteObject(m_font);
}

void CButtonUnit::ReleasePictureObjects() {
  ReleasePreparedPicture(&m_prepared);
  if (m_picture) ReleasePicture(m_picture);
  m_picture = nullptr;
}

DWORD CButtonUnit::PreparePictureData() {
  ReleasePictureObjects();
  if (m_props.m_picture.IsEmpty()) return 0;
  m_picture = LoadPictureData(m_props.m_picture.GetData(), m_props.m_picture.GetSize());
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
    prepared = PreparePicture(&memory, m_picture, &m_prepared, ::GetSysColor(COLOR_BTNFACE));
    if (old) ::SelectObject(memory.m_hDC, old);
    if (format) ::DeleteObject(format);
  }
  m_prepared.hdc = nullptr;  // the context is gone; only the icon or bitmap is kept
  if (!prepared) {
    ReleasePictureObjects();
    return 0;
  }
  return m_prepared.kind == PIC_ICON || m_prepared.kind == PIC_CURSOR ? BS_ICON : BS_BITMAP;
}

void CButtonUnit::PostNcDestroy() {
  if (m_inCreate) return;  // ButtonCreate deletes the object
  UnitPostNcDestroy(this, m_windowId, m_unitId);
}

BEGIN_MESSAGE_MAP(CButtonUnit, CWnd)
  ON_MESSAGE(WM_REFLECT_BASE + WM_COMMAND, OnReflectCommand)
  ON_MESSAGE(WM_SETFOCUS, OnSetFocus)
  ON_MESSAGE(WM_KILLFOCUS, OnKillFocus)
END_MESSAGE_MAP()

LRESULT CButtonUnit::OnReflectCommand(WPARAM wParam, LPARAM) {
  if (HIWORD(wParam) == BN_CLICKED) RaiseUnitEvent(m_windowId, m_unitId, EVENT_BUTTON_CLICKED);
  return 0;
}

LRESULT CButtonUnit::OnSetFocus(WPARAM wParam, LPARAM lParam) {
  return UnitOnSetFocus(this, m_windowId, m_unitId, wParam, lParam);
}

LRESULT CButtonUnit::OnKillFocus(WPARAM wParam, LPARAM lParam) {
  return UnitOnKillFocus(this, m_windowId, m_unitId, wParam, lParam);
}

void* __stdcall ButtonCreate(const void* data, int length, DWORD style, HWND parent, int controlId, HMENU, int x,
                             int y, int width, int height, uint32_t windowId, uint32_t unitId, HWND, int) {
  auto* unit = NewUnitFromData<CButtonUnit>(data, length, windowId, unitId);
  if (!unit) return nullptr;
  const CButtonProps& p = unit->m_props;
  DWORD st = style | ButtonStyleBits(p) | BS_MULTILINE | WS_CHILD | WS_CLIPSIBLINGS;
  st |= unit->PreparePictureData();
  unit->m_inCreate = true;
  BOOL created = unit->CreateEx(0, "BUTTON", p.m_caption, st, x, y, width, height, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)));
  unit->m_inCreate = false;
  if (!created || !unit->m_hWnd) {
    if (unit->m_hWnd) ::DestroyWindow(unit->m_hWnd);
    delete unit;
    return nullptr;
  }
  ApplyUnitFont(unit->m_hWnd, &unit->m_font, p.m_font);
  if (unit->m_prepared.icon) {
    unit->SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(unit->m_prepared.icon));
  } else if (unit->m_prepared.bitmap) {
    unit->SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(unit->m_prepared.bitmap));
  }
  return static_cast<CWnd*>(unit);
}

int __stdcall ButtonSetProperty(void* object, int index, const PropertyValue* value, const char** message) {
  if (message) *message = nullptr;
  CButtonUnit* unit = UnitOf(object);
  if (!unit || !value) return 0;
  CButtonProps& p = unit->m_props;
  HWND window = unit->m_hWnd && ::IsWindow(unit->m_hWnd) ? unit->m_hWnd : nullptr;
  int v = static_cast<int>(value->value);
  switch (index) {
    case BUTTON_PICTURE:
      ReplaceBytes(p.m_picture, value);
      return 1;  // a button cannot change between text, icon and bitmap in place
    case BUTTON_DEFAULT:
      p.m_default = ClampChoice(v, 1);
      ChangeStyleInPlace(window, kButtonStyleMask, ButtonStyleBits(p));
      break;
    case BUTTON_CAPTION:
      AssignText(p.m_caption, reinterpret_cast<const char*>(value->value));
      if (window) ::SetWindowTextA(window, p.m_caption);
      break;
    case BUTTON_HALIGN:
    case BUTTON_VALIGN:
      (index == BUTTON_HALIGN ? p.m_hAlign : p.m_vAlign) = ClampChoice(v, 2);
      ChangeStyleInPlace(window, kButtonStyleMask, ButtonStyleBits(p));
      break;
    case BUTTON_FONT:
      SetUnitFont(window, &unit->m_font, p.m_font, value);
      break;
    default: break;
  }
  return 0;
}

int __stdcall ButtonGetProperty(void* object, int index, PropertyValue* value) {
  CButtonUnit* unit = UnitOf(object);
  if (!unit || !value) return 0;
  const CButtonProps& p = unit->m_props;
  value->extra = 0;
  switch (index) {
    case BUTTON_PICTURE: BytesToValue(p.m_picture, value); break;
    case BUTTON_DEFAULT: value->value = static_cast<uint32_t>(p.m_default); break;
    case BUTTON_CAPTION: TextToValue(p.m_caption, value); break;
    case BUTTON_HALIGN: value->value = static_cast<uint32_t>(p.m_hAlign); break;
    case BUTTON_VALIGN: value->value = static_cast<uint32_t>(p.m_vAlign); break;
    case BUTTON_FONT: BytesToValue(p.m_font, value); break;
    default: return 0;
  }
  return 1;
}

HGLOBAL __stdcall ButtonConvertTexts(const void* data, int* length, TextConverterFn converter, uint32_t user) {
  return ConvertUnitTexts<CButtonProps>(data, length, [&](CButtonProps& p) {
    if (!converter) return;
    ConvertText(p.m_caption, converter, user);
    ConvertFontFace(p.m_font, converter, user);
  });
}

int __stdcall ButtonIsDefault(void* object) {
  CButtonUnit* unit = UnitOf(object);
  if (!unit || !unit->m_hWnd) return 0;
  return (unit->GetStyle() & 0x1F) == BS_DEFPUSHBUTTON ? 1 : 0;
}

void* __stdcall ButtonGetInterface(int service) {
  switch (service) {
    case UNIT_CREATE: return reinterpret_cast<void*>(&ButtonCreate);
    case UNIT_SET_PROPERTY: return reinterpret_cast<void*>(&ButtonSetProperty);
    case UNIT_GET_ALL_DATA: return reinterpret_cast<void*>(&GetUnitAllData);
    case UNIT_GET_PROPERTY: return reinterpret_cast<void*>(&ButtonGetProperty);
    case UNIT_CONVERT_TEXTS: return reinterpret_cast<void*>(&ButtonConvertTexts);
    case UNIT_IS_DEFAULT_BUTTON: return reinterpret_cast<void*>(&ButtonIsDefault);
    default: return nullptr;
  }
}
