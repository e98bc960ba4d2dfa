// The group box window: creation, property services, colours and the
// container relays.
#include "group_box_unit.h"

#include <new>

#include "notification_reflection.h"
#include "unit_services_common.h"
#include "unit_support.h"

namespace {
CGroupBoxUnit* UnitOf(void* unit) { return LiveUnitOf<CGroupBoxUnit>(unit); }
}  // namespace

CGroupBoxUnit::~CGroupBoxUnit() {
  if (m_font) ::DeleteObject(m_font);
}

void CGroupBoxUnit::MakeBackgroundBrush() {
  m_background.DeleteObject();
  m_background.CreateSolidBrush(ResolveColour(m_props.m_backColour));
}

void CGroupBoxUnit::PostNcDestroy() {
  if (m_inCreate) return;  // GroupBoxCreate deletes the object
  UnitPostNcDestroy(this, m_windowId, m_unitId);
}

BEGIN_MESSAGE_MAP(CGroupBoxUnit, CContainerWnd)
  ON_MESSAGE(WM_REFLECT_CTLCOLOR, OnReflectCtlColor)
  ON_MESSAGE(WM_ERASEBKGND, OnEraseBackground)
END_MESSAGE_MAP()

// The control asks its parent for colours; the parent hands the question back here.
LRESULT CGroupBoxUnit::OnReflectCtlColor(WPARAM, LPARAM lParam) {
  auto* record = reinterpret_cast<AFX_CTLCOLOR*>(lParam);
  if (!record || !record->hDC) return 0;
  ::SetTextColor(record->hDC, m_props.m_textColour);
  ::SetBkColor(record->hDC, ResolveColour(m_props.m_backColour));
  return reinterpret_cast<LRESULT>(static_cast<HBRUSH>(m_background));
}

LRESULT CGroupBoxUnit::OnEraseBackground(WPARAM wParam, LPARAM lParam) {
  RECT client;
  GetClientRect(&client);
  if (m_background.m_hObject) ::FillRect(reinterpret_cast<HDC>(wParam), &client, m_background);
  return DefWindowProc(WM_ERASEBKGND, wParam, lParam);
}


void* __stdcall GroupBoxCreate(const void* data, int length, DWORD style, HWND parent, int controlId, HMENU,
                               int x, int y, int width, int height, uint32_t windowId, uint32_t unitId, HWND, int) {
  auto* unit = NewUnitFromData<CGroupBoxUnit>(data, length, windowId, unitId);
  if (!unit) return nullptr;
  unit->MakeBackgroundBrush();
  const CGroupBoxProps& p = unit->m_props;
  DWORD st = style | BS_GROUPBOX | GroupBoxAlignmentStyle(p.m_alignment) | WS_CHILD | WS_CLIPSIBLINGS;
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
  return static_cast<CWnd*>(unit);
}

int __stdcall GroupBoxSetProperty(void* object, int index, const PropertyValue* value, const char** message) {
  if (message) *message = nullptr;
  CGroupBoxUnit* unit = UnitOf(object);
  if (!unit || !value) return 0;
  CGroupBoxProps& p = unit->m_props;
  HWND window = unit->m_hWnd && ::IsWindow(unit->m_hWnd) ? unit->m_hWnd : nullptr;
  switch (index) {
    case GROUP_CAPTION:
      AssignText(p.m_caption, reinterpret_cast<const char*>(value->value));
      if (window) ::SetWindowTextA(window, p.m_caption);
      break;
    case GROUP_ALIGNMENT:
      p.m_alignment = ClampChoice(static_cast<int>(value->value), 2);
      ChangeStyleInPlace(window, BS_CENTER, GroupBoxAlignmentStyle(p.m_alignment));
      break;
    case GROUP_TEXT_COLOUR:
      p.m_textColour = value->value;
      if (window) ::InvalidateRect(window, nullptr, TRUE);
      break;
    case GROUP_BACK_COLOUR:
      p.m_backColour = value->value;
      unit->MakeBackgroundBrush();
      if (window) ::InvalidateRect(window, nullptr, TRUE);
      break;
    case GROUP_FONT:
      SetUnitFont(window, &unit->m_font, p.m_font, value);
      break;
    default: break;
  }
  return 0;
}

int __stdcall GroupBoxGetProperty(void* object, int index, PropertyValue* value) {
  CGroupBoxUnit* unit = UnitOf(object);
  if (!unit || !value) return 0;
  const CGroupBoxProps& p = unit->m_props;
  value->extra = 0;
  switch (index) {
    case GROUP_CAPTION: TextToValue(p.m_caption, value); break;
    case GROUP_ALIGNMENT: value->value = static_cast<uint32_t>(p.m_alignment); break;
    case GROUP_TEXT_COLOUR: value->value = p.m_textColour; break;
    case GROUP_BACK_COLOUR: value->value = p.m_backColour; break;
    case GROUP_FONT: BytesToValue(p.m_font, value); break;
    default: return 0;
  }
  return 1;
}

HGLOBAL __stdcall GroupBoxConvertTexts(const void* data, int* length, TextConverterFn converter, uint32_t user) {
  return ConvertUnitTexts<CGroupBoxProps>(data, length, [&](CGroupBoxProps& p) {
    if (!converter) return;
    ConvertText(p.m_caption, converter, user);
    ConvertFontFace(p.m_font, converter, user);
  });
}

void* __stdcall GroupBoxGetInterface(int service) {
  switch (service) {
    case UNIT_CREATE: return reinterpret_cast<void*>(&GroupBoxCreate);
    case UNIT_SET_PROPERTY: return reinterpret_cast<void*>(&GroupBoxSetProperty);
    case UNIT_GET_ALL_DATA: return reinterpret_cast<void*>(&GetUnitAllData);
    case UNIT_GET_PROPERTY: return reinterpret_cast<void*>(&GroupBoxGetProperty);
    case UNIT_CONVERT_TEXTS: return reinterpret_cast<void*>(&GroupBoxConvertTexts);
    default: return nullptr;
  }
}
