// The picture box window: creation, its property table, the animation
// switch and the container relays.
#include "pic_box_unit.h"

#include "container_wnd.h"
#include "unit_property_table.h"
#include "unit_window_classes.h"

namespace {
constexpr char kClassName[] = "_OV_PicBox";

// The brush is rebuilt even without a window. The repaint asks for no erasing, as the window class
// is registered with NULL_BRUSH and has no background of its own to paint.
void NewBackground(CPicBoxUnit& unit, HWND live) {
  unit.MakeBackground();
  if (live) ::InvalidateRect(live, nullptr, FALSE);
}
void NewPicture(CPicBoxUnit& unit, HWND) { unit.ReloadPicture(); }
void NewLayout(CPicBoxUnit& unit, HWND) { unit.SetLayoutMode(unit.m_props.m_layout); }
// Only a GIF changes with the switch, and never in design mode: decoding it
// again starts or stops its animation.
void SwitchAnimation(CPicBoxUnit& unit, HWND) {
  // The null test covers a box with no decoded picture; it has to come before the kind is read.
  if (unit.m_designFlag || !unit.m_picture || unit.m_picture->kind != PIC_GIF) return;
  int animate = unit.m_props.m_animate;
  if (animate == 1) unit.m_excludeFrameOnce = 1;
  // Both switches change before the reload, so that the new decoding already works with them.
  unit.m_animate = animate;
  unit.m_animateGif = animate;
  unit.ReloadPicture();
}

using Row = UnitProperty<CPicBoxUnit>;
// The rows follow the order of PicBoxProperty. Changing the data source or the column binds the
// link anew; no property here is marked to rebuild the window.
constexpr Row kPicBoxProperties[] = {
    Prop<CPicBoxUnit, PROP_TYPE_CHOICE, &CPicBoxProps::m_border>().Highest(5).Then(&ApplyBorderStyle<CPicBoxUnit>),
    Prop<CPicBoxUnit, PROP_TYPE_BACKCOLOR, &CPicBoxProps::m_backColour>().Then(&NewBackground),
    Prop<CPicBoxUnit, PROP_TYPE_PICTURE, &CPicBoxProps::m_picture>().Then(&NewPicture),
    Prop<CPicBoxUnit, PROP_TYPE_CHOICE, &CPicBoxProps::m_layout>().Highest(PICTURE_LAYOUT_FIT).Then(&NewLayout),
    Prop<CPicBoxUnit, PROP_TYPE_BOOL, &CPicBoxProps::m_animate>().Then(&SwitchAnimation),
    Prop<CPicBoxUnit, PROP_TYPE_DATA_SOURCE, &CPicBoxProps::m_dataSource>().Then(&RebindDataLink<CPicBoxUnit>),
    Prop<CPicBoxUnit, PROP_TYPE_DATA_COLUMN, &CPicBoxProps::m_dataColumn>().Then(&RebindDataLink<CPicBoxUnit>),
};
// The build stops here when the enum and the table differ in length.
static_assert(std::size(kPicBoxProperties) == kPicBoxPropertyCount);
static_assert(MatchesCoreRows(kPicBoxProperties, CORE_PIC_BOX));
}  // namespace

void CPicBoxUnit::MakeBackground() {
  // The resolved colour is kept beside the brush made from it, and the two must change together.
  // The record keeps the unresolved value, so a default colour can be resolved again later.
  m_backColour = ResolveColour(m_props.m_backColour);
  m_backBrush.DeleteObject();
  m_backBrush.CreateSolidBrush(m_backColour);
}

void CPicBoxUnit::ReloadPicture() {
  // The old picture is released before the record's bytes are decoded in its place.
  FreePicture();
  SetPictureData(m_props.m_picture.GetData(), m_props.m_picture.GetSize());
}

void CPicBoxUnit::Reload() {
  // The cell's bytes go into the record itself, so bound and stored pictures are shown by the same
  // path, and the picture set before is replaced.
  m_link.CellBinary(m_props.m_picture);
  ReloadPicture();
}

bool CPicBoxUnit::Create(const UnitCreateArgs& args) {
  // A design host shows GIFs as still pictures.
  m_animateGif = m_designFlag ? 0 : m_props.m_animate;
  // This keeps the property's own value even in design mode: with the property at 1, a design host
  // has m_animate 1 but m_animateGif 0.
  m_animate = m_props.m_animate;
  MakeBackground();
  // CS_DBLCLKS is needed for the window to receive double clicks at all; the two redraw styles
  // repaint the whole area when its size changes, which a stretched or fitted picture depends on.
  const char* className = RegisterUnitWindowClass(kClassName, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS,
                                                  ::LoadCursorA(nullptr, IDC_ARROW),
                                                  static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)), nullptr);
  if (!CreateUnitWindow(className, nullptr, args.style, args)) return false;
  // The picture is decoded only now, after the animation switches above were set.
  ReloadPicture();
  SetLayoutMode(m_props.m_layout);
  SetBorderStyle(m_hWnd, m_props.m_border);
  return true;
}

void CPicBoxUnit::PostNcDestroy() {
  // A window that fails during creation is destroyed too and arrives here; cleaning up in both
  // places would delete the object twice.
  if (m_inCreate) return;  // the create entry deletes the object
  // The animation stops while the object still exists; the shared clean-up comes last, and no
  // member may be used after it.
  StopAnimation();
  UnitPostNcDestroy(this, m_windowId, m_unitId);
}

// Controls placed inside the box send their messages to it as their parent. The handlers below
// pass them on to the shared container functions, so that the box itself need not know its
// children.
BEGIN_MESSAGE_MAP(CPicBoxUnit, CPictureBoxWnd)
  ON_CONTAINER_RELAYS()
  ON_DATA_BINDING()
  ON_DATA_BINDING_DESTROY()
END_MESSAGE_MAP()

BOOL CPicBoxUnit::OnCommand(WPARAM wParam, LPARAM lParam) { return ContainerOnCommand(this, wParam, lParam); }
BOOL CPicBoxUnit::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  return ContainerOnNotify(this, wParam, lParam, result);
}
LRESULT CPicBoxUnit::OnDrawItem(WPARAM wParam, LPARAM lParam) { return ContainerOnDrawItem(this, wParam, lParam); }
LRESULT CPicBoxUnit::OnCompareItem(WPARAM wParam, LPARAM lParam) { return ContainerOnCompareItem(this, wParam, lParam); }
LRESULT CPicBoxUnit::OnDeleteItem(WPARAM wParam, LPARAM lParam) { return ContainerOnDeleteItem(this, wParam, lParam); }
LRESULT CPicBoxUnit::OnCtlColor(WPARAM wParam, LPARAM lParam) {
  // One handler serves several colour messages and is not told which one arrived, so the number is
  // taken from the message being handled.
  return ContainerOnCtlColor(this, GetCurrentMessage()->message, wParam, lParam);
}
LRESULT CPicBoxUnit::OnScroll(WPARAM wParam, LPARAM lParam) {
  // Horizontal and vertical scrolling share this handler, and the message number tells them apart.
  return ContainerOnScroll(this, GetCurrentMessage()->message, wParam, lParam);
}

void* __stdcall PicBoxGetInterface(int service) {
  return UnitInterface<CPicBoxUnit, kPicBoxProperties>(service);
}
