// The shape box window: creation, its property table and painting.
#include "shape_box_unit.h"

#include "unit_property_table.h"
#include "unit_window_classes.h"

namespace {
constexpr char kClassName[] = "_OV_ShapeBox";
// Indexed by m_lineStyle, 0 to 5. A new style must also raise Highest(5) in the table and the
// upper bound tested in PaintShape.
constexpr int kPenStyles[] = {PS_NULL, PS_INSIDEFRAME, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT};

// Every property changes only what the box paints.
void Repaint(CShapeBoxUnit&, HWND live) {
  // The test matters because InvalidateRect with a null window repaints every window on the
  // screen. No erase is asked for, since PaintShape fills the background itself.
  if (live) ::InvalidateRect(live, nullptr, FALSE);
}

using Row = UnitProperty<CShapeBoxUnit>;
constexpr Row kShapeBoxProperties[] = {
    Prop<CShapeBoxUnit, PROP_TYPE_BACKCOLOR, &CShapeBoxProps::m_backColour>().Then(&Repaint),
    Prop<CShapeBoxUnit, PROP_TYPE_CHOICE, &CShapeBoxProps::m_shape>().Highest(SHAPE_VLINE).Then(&Repaint),
    Prop<CShapeBoxUnit, PROP_TYPE_CHOICE, &CShapeBoxProps::m_outline3d>().Highest(2).Then(&Repaint),
    Prop<CShapeBoxUnit, PROP_TYPE_CHOICE, &CShapeBoxProps::m_lineStyle>().Highest(5).Then(&Repaint),
    // A negative width is 0; a wider one than any unit can be is held to the
    // same bound as a loaded record, so painting stays bounded.
    Prop<CShapeBoxUnit, PROP_TYPE_INT, &CShapeBoxProps::m_lineWidth>().Highest(kMaxLineWidth).Then(&Repaint),
    Prop<CShapeBoxUnit, PROP_TYPE_COLOR, &CShapeBoxProps::m_lineColour>().Then(&Repaint),
    Prop<CShapeBoxUnit, PROP_TYPE_COLOR_OR_NONE, &CShapeBoxProps::m_fillColour>().Then(&Repaint),
};
// Rows must stay in the order of ShapeBoxProperty; this check catches a missing row but not two
// that were swapped.
static_assert(std::size(kShapeBoxProperties) == kShapeBoxPropertyCount);
static_assert(MatchesCoreRows(kShapeBoxProperties, CORE_SHAPE_BOX));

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
      // Only top moves, so a second pass draws the line one pixel higher. In the 3D case
      // PaintShape starts it at y 1 and this puts the second line at y 0.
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
  // Serialize reads shape and line style without bounds, so a loaded record can hold any number
  // here. A bad shape becomes a rectangle and a bad style becomes style 1, which keeps the pen
  // table index valid.
  int shape = p.m_shape < 0 || p.m_shape > SHAPE_VLINE ? SHAPE_RECTANGLE : p.m_shape;
  int style = kPenStyles[p.m_lineStyle < 0 || p.m_lineStyle > 5 ? 1 : p.m_lineStyle];
  // The stored width counts only for a flat outline in style 1, because GDI draws dashes and dots
  // only with pens one pixel wide. A pen of width 0 is one pixel wide, so stored widths 0 and 1
  // look alike.
  int width = p.m_outline3d == 0 && p.m_lineStyle == 1 ? p.m_lineWidth : 1;
  if (width == 1) width = 0;

  RECT r;
  GetClientRect(&r);
  CPen first, second;
  if (p.m_outline3d != 0) {
    COLORREF light = 0xFFFFFF, dark = 0;
    first.CreatePen(style, 0, p.m_outline3d == 1 ? light : dark);
    second.CreatePen(style, 0, p.m_outline3d == 1 ? dark : light);
    // Leaves room for the second pass, which moves up and left by one. In a 100 by 50 client area
    // the first pass draws in (1,1)-(100,50) and the second in (0,0)-(99,49). A line moves in one
    // direction only, so it gives up only that side.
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
    // Centres the square on the longer side: 100 by 40 gives left 30 and right 70. The corner
    // stays 20 by 8 from the full rectangle.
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
    // Without the empty brush the second pass would fill its inside and cover most of the first
    // outline.
    dc->SelectStockObject(NULL_BRUSH);
    DrawPass(dc, shape, r, corner);
  }
  // The pens and brushes are locals that are deleted on return, and GDI must not delete an object
  // still selected into a device context.
  if (oldPen) dc->SelectObject(oldPen);
  if (oldBrush) dc->SelectObject(oldBrush);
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


bool CShapeBoxUnit::Create(const UnitCreateArgs& args) {
  // The shape scales with the client area, so any change of size has to redraw all of it. The null
  // background brush keeps Windows from erasing first, which would flicker before PaintShape fills
  // the clip area.
  const char* className = RegisterUnitWindowClass(kClassName, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS,
                                                  ::LoadCursorA(nullptr, IDC_ARROW),
                                                  static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)), nullptr);
  return CreateUnitWindow(className, nullptr, args.style, args);
}

void* __stdcall ShapeBoxGetInterface(int service) {
  return UnitInterface<CShapeBoxUnit, kShapeBoxProperties>(service);
}
