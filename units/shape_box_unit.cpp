// The shape box window: creation, property services and painting.
#include "shape_box_unit.h"

#include <new>

#include "unit_support.h"
#include "unit_window_classes.h"

namespace {
constexpr char kClassName[] = "_OV_ShapeBox";
constexpr int kPenStyles[] = {PS_NULL, PS_INSIDEFRAME, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT};

CShapeBoxUnit* UnitOf(void* unit) { return LiveUnitOf<CShapeBoxUnit>(unit); }

bool IsSquared(int shape) { return shape == SHAPE_SQUARE || shape == SHAPE_CIRCLE || shape == SHAPE_ROUND_SQUARE; }

// One pass of the drawing; the rectangle moves for the next pass.
void DrawPass(CDC* dc, int shape, RECT& r, SIZE corner) {
  switch (shape) {
    case SHAPE_RECTANGLE:
    case SHAPE_SQUARE: dc->Rectangle(&r); break;
    case SHAPE_ELLIPSE:
    case SHAPE_CIRCLE: dc->Ellipse(&r); break;
    case SHAPE_ROUND_RECT:
    case SHAPE_ROUND_SQUARE: dc->RoundRect(r.left, r.top, r.right, r.bottom, corner.cx, corner.cy); break;
    case SHAPE_HLINE:
      dc->MoveTo(r.left, r.top);
      dc->LineTo(r.right, r.top);
      r.top -= 1;
      return;
    case SHAPE_VLINE:
      dc->MoveTo(r.left, r.top);
      dc->LineTo(r.left, r.bottom);
      r.left -= 1;
      return;
    default: return;
  }
  ::OffsetRect(&r, -1, -1);
}
}  // namespace

void CShapeBoxUnit::PaintShape(CDC* dc, const RECT& clip) {
  const CShapeBoxProps& p = m_props;
  int shape = p.m_shape < 0 || p.m_shape > SHAPE_VLINE ? SHAPE_RECTANGLE : p.m_shape;
  int style = kPenStyles[p.m_lineStyle < 0 || p.m_lineStyle > 5 ? 1 : p.m_lineStyle];
  int width = p.m_outline3d == 0 && p.m_lineStyle == 1 ? p.m_lineWidth : 1;
  if (width == 1) width = 0;

  RECT r;
  GetClientRect(&r);
  CPen first, second;
  if (p.m_outline3d != 0) {
    COLORREF light = 0xFFFFFF, dark = 0;
    first.CreatePen(style, 0, p.m_outline3d == 1 ? light : dark);
    second.CreatePen(style, 0, p.m_outline3d == 1 ? dark : light);
    if (shape != SHAPE_VLINE) r.top += 1;
    if (shape != SHAPE_HLINE) r.left += 1;
  } else {
    first.CreatePen(style, width, p.m_lineColour);
  }

  CBrush background(ResolveColour(p.m_backColour));
  CBrush* oldBrush = dc->SelectObject(&background);
  dc->PatBlt(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top, PATCOPY);

  // Rounded corners come from the rectangle before it is made square.
  SIZE corner{(r.right - r.left) / 5, (r.bottom - r.top) / 5};
  if (IsSquared(shape)) {
    int w = r.right - r.left, h = r.bottom - r.top;
    if (w > h) {
      r.left += (w - h) / 2;
      r.right = r.left + h;
    } else if (h > w) {
      r.top += (h - w) / 2;
      r.bottom = r.top + w;
    }
  }

  dc->SetBkMode(TRANSPARENT);
  CBrush fill;
  if (p.m_fillColour != COLOUR_DEFAULT) fill.CreateSolidBrush(p.m_fillColour);
  CPen* oldPen = dc->SelectObject(&first);
  if (fill.m_hObject) {
    dc->SelectObject(&fill);
  } else {
    dc->SelectStockObject(NULL_BRUSH);
  }
  DrawPass(dc, shape, r, corner);
  if (p.m_outline3d != 0) {
    dc->SelectObject(&second);
    dc->SelectStockObject(NULL_BRUSH);
    DrawPass(dc, shape, r, corner);
  }
  if (oldPen) dc->SelectObject(oldPen);
  if (oldBrush) dc->SelectObject(oldBrush);
}

void CShapeBoxUnit::PostNcDestroy() {
  if (m_inCreate) return;  // ShapeBoxCreate deletes the object
  UnitPostNcDestroy(this, m_windowId, m_unitId);
}

BEGIN_MESSAGE_MAP(CShapeBoxUnit, CContainerWnd)
  ON_MESSAGE(WM_PAINT, OnPaint)
END_MESSAGE_MAP()

LRESULT CShapeBoxUnit::OnPaint(WPARAM, LPARAM) {
  CPaintDC dc(this);
  RECT clip;
  if (dc.GetClipBox(&clip) == NULLREGION || ::IsRectEmpty(&clip)) return 0;
  PaintShape(&dc, clip);
  return 0;
}


void* __stdcall ShapeBoxCreate(const void* data, int length, DWORD style, HWND parent, int controlId, HMENU,
                               int x, int y, int width, int height, uint32_t windowId, uint32_t unitId, HWND,
                               int designFlag) {
  auto* unit = NewUnitFromData<CShapeBoxUnit>(data, length, windowId, unitId);
  if (!unit) return nullptr;
  unit->m_designFlag = designFlag;
  const char* className = RegisterUnitWindowClass(kClassName, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS,
                                                  ::LoadCursorA(nullptr, IDC_ARROW),
                                                  static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)), nullptr);
  DWORD st = style | WS_CHILD | WS_CLIPSIBLINGS;
  unit->m_inCreate = true;
  BOOL created = className && unit->CreateEx(0, className, nullptr, st, x, y, width, height, parent,
                                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)));
  unit->m_inCreate = false;
  if (!created || !unit->m_hWnd) {
    if (unit->m_hWnd) ::DestroyWindow(unit->m_hWnd);
    delete unit;
    return nullptr;
  }
  return static_cast<CWnd*>(unit);
}

int __stdcall ShapeBoxSetProperty(void* object, int index, const PropertyValue* value, const char** message) {
  if (message) *message = nullptr;
  CShapeBoxUnit* unit = UnitOf(object);
  if (!unit || !value) return 0;
  if (StoreShapeBoxProperty(unit->m_props, index, value->value) && unit->m_hWnd)
    ::InvalidateRect(unit->m_hWnd, nullptr, FALSE);
  return 0;
}

int __stdcall ShapeBoxGetProperty(void* object, int index, PropertyValue* value) {
  CShapeBoxUnit* unit = UnitOf(object);
  if (!unit || !value) return 0;
  uint32_t word = 0;
  if (!ReadShapeBoxProperty(unit->m_props, index, &word)) return 0;
  value->value = word;
  value->extra = 0;
  return 1;
}

void* __stdcall ShapeBoxGetInterface(int service) {
  switch (service) {
    case UNIT_CREATE: return reinterpret_cast<void*>(&ShapeBoxCreate);
    case UNIT_SET_PROPERTY: return reinterpret_cast<void*>(&ShapeBoxSetProperty);
    case UNIT_GET_ALL_DATA: return reinterpret_cast<void*>(&GetUnitAllData);
    case UNIT_GET_PROPERTY: return reinterpret_cast<void*>(&ShapeBoxGetProperty);
    default: return nullptr;
  }
}
