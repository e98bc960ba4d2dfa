// The placeholder window: creation from any template data, its notice and
// the services that ignore every property.
#include "error_control_unit.h"

#include <new>

#include "dc.h"
#include "library_info.h"
#include "unit_common.h"
#include "unit_contract.h"
#include "unit_window_classes.h"

namespace {
// Makes a child window that paints a fixed red notice in place of a unit. The interface function
// hands out the create entry, which builds the object, registers the window class and creates the
// window; from then on the window only answers WM_PAINT. The flag m_inCreate decides who disposes
// of the object: the create entry while it is set, UnitPostNcDestroy once it is clear.
constexpr char kClassName[] = "_OV_ErrorControl";
constexpr char kNotice[] = "因所在支持库载入出错而无法创建";
constexpr DWORD kWindowStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER;
// DT_VCENTER works only together with DT_SINGLELINE. DT_NOCLIP lets the notice run past the
// rectangle when the unit is small.
constexpr UINT kNoticeFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_WORDBREAK | DT_NOCLIP;

// The template data belongs to the unit that could not be loaded: it is not read.
void* __stdcall ErrorControlCreate(const void*, int, DWORD style, HWND parent, int controlId, HMENU, int x, int y,
                                   int width, int height, uint32_t windowId, uint32_t unitId, HWND, int) {
  auto* unit = new (std::nothrow) CErrorControlUnit;
  if (!unit) return nullptr;
  unit->m_windowId = windowId;
  unit->m_unitId = unitId;
  const char* className = RegisterUnitWindowClass(kClassName, CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW),
                                                  static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)), nullptr);
  // A creation that fails part way can destroy the window and reach PostNcDestroy before CreateEx
  // returns. The flag keeps the object alive, so that the lines below can still read it.
  unit->m_inCreate = true;
  BOOL created = className && unit->CreateEx(0, className, nullptr, style | kWindowStyle, x, y, width, height, parent,
                                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)));
  unit->m_inCreate = false;
  // The pointer leaves as void*, so it is converted to CWnd* first; whoever takes it must cast it
  // back to that same type.
  if (created && unit->m_hWnd) return static_cast<CWnd*>(unit);
  if (unit->m_hWnd) ::DestroyWindow(unit->m_hWnd);
  delete unit;
  return nullptr;
}
}  // namespace

BEGIN_MESSAGE_MAP(CErrorControlUnit, CContainerWnd)
  ON_MESSAGE(WM_PAINT, OnPaint)
END_MESSAGE_MAP()

void CErrorControlUnit::PostNcDestroy() {
  if (m_inCreate) return;  // the create entry deletes the object
  UnitPostNcDestroy(this, m_windowId, m_unitId);
}

LRESULT CErrorControlUnit::OnPaint(WPARAM, LPARAM) {
  // Must be constructed even if nothing were drawn: it validates the update region, without which
  // WM_PAINT would come again and again.
  CPaintDC dc(this);
  RECT client;
  GetClientRect(&client);
  ::SetBkMode(dc.m_hDC, TRANSPARENT);
  ::SetTextColor(dc.m_hDC, RGB(255, 0, 0));
  ::DrawTextA(dc.m_hDC, kNotice, -1, &client, kNoticeFormat);
  return 0;
}

void* __stdcall ErrorControlGetInterface(int service) {
  switch (service) {
    case UNIT_CREATE: return reinterpret_cast<void*>(&ErrorControlCreate);
    case UNIT_SET_PROPERTY: return reinterpret_cast<void*>(&IgnoreSetProperty);
    case UNIT_GET_ALL_DATA: return reinterpret_cast<void*>(&ReturnZero);
    case UNIT_GET_PROPERTY: return reinterpret_cast<void*>(&ReturnZero3);
    default: return nullptr;
  }
}
