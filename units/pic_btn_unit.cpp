// The picture button: creation, its property table, the window shape and the click event.
#include "pic_btn_unit.h"

#include "picture_drawing.h"
#include "runtime_app.h"
#include "unit_property_table.h"
#include "unit_window_classes.h"
#include "win_form_unit.h"

namespace {
// Runs a button that shows one of four pictures and can be cut to the outline of the picture on
// show. Create fixes the background colour, makes the window, renders the pictures into bitmaps
// and then shapes the window. Later property writes go through the table, whose follow-up
// functions render a slot again or reapply the shape. Shaping reads the bitmap of the current
// look, so a slot has to be rendered before OnStateChanged runs.
constexpr char kClassName[] = "_OV_RgnButton";

// The form's background when its window object exists, else the button face.
COLORREF RenderBackground(uint32_t windowId) {
  CWinFormUnit* form = FormFromObject(theApp.FindLiveUnit(windowId, 0, false));
  return form ? ResolveColour(form->m_props.m_backColour) : ::GetSysColor(COLOR_BTNFACE);
}

void Retoggle(CPicBtnUnit& unit, HWND) { unit.m_toggle = unit.m_props.m_mode == PICBTN_TOGGLE ? 1 : 0; }
void Repush(CPicBtnUnit& unit, HWND) { unit.SetPushed(unit.m_props.m_pushed); }
// OnStateChanged only marks the window for repainting; UpdateWindow then paints it without waiting
// for the message loop.
void ReshapeAndPaint(CPicBtnUnit& unit, HWND live) {
  unit.OnStateChanged();
  if (live) ::UpdateWindow(live);
}
// A new picture shows at once only when it is the one of the current look.
template <int Picture>
void NewPicture(CPicBtnUnit& unit, HWND live) {
  // The bitmap is renewed even when it is not on show, because RenderPicture is what replaces the
  // slot's old one.
  unit.RenderPicture(Picture);
  bool shown = Picture == PICBTN_NORMAL || (Picture == PICBTN_HOVER && unit.m_displayState == RGN_HOVER) ||
               (Picture == PICBTN_PRESSED && unit.m_displayState == RGN_PRESSED) ||
               (Picture == PICBTN_DISABLED && live && !::IsWindowEnabled(live));
  if (shown) ReshapeAndPaint(unit, live);
}
// Carries the old colour from the Before step of a write to its Then step. All picture buttons
// share it, so it has no meaning outside that pair.
COLORREF g_previousTransparent = 0;
void KeepTransparent(CPicBtnUnit& unit) { g_previousTransparent = unit.m_props.m_transparent; }
void NewTransparent(CPicBtnUnit& unit, HWND live) {
  if (unit.m_props.m_transparent != g_previousTransparent) ReshapeAndPaint(unit, live);
}
// The live pushed flag, except in design mode.
void ReadPushed(const CPicBtnUnit& unit, PropertyValue* value) {
  value->value = static_cast<uint32_t>(unit.m_designFlag ? unit.m_props.m_pushed : unit.m_pushed);
}

using Row = UnitProperty<CPicBtnUnit>;
// The rows stand in the order of PicBtnProperty: m_hover is the fourth row because PICBTN_HOVER is
// 3.
constexpr Row kPicBtnProperties[] = {
    Prop<CPicBtnUnit, PROP_TYPE_CHOICE, &CPicBtnProps::m_mode>().Highest(PICBTN_TOGGLE).Then(&Retoggle),
    Prop<CPicBtnUnit, PROP_TYPE_BOOL, &CPicBtnProps::m_pushed>().Then(&Repush).ReadsLive(&ReadPushed),
    Prop<CPicBtnUnit, PROP_TYPE_PICTURE, &CPicBtnProps::m_normal>().Then(&NewPicture<PICBTN_NORMAL>),
    Prop<CPicBtnUnit, PROP_TYPE_PICTURE, &CPicBtnProps::m_hover>().Then(&NewPicture<PICBTN_HOVER>),
    Prop<CPicBtnUnit, PROP_TYPE_PICTURE, &CPicBtnProps::m_pressed>().Then(&NewPicture<PICBTN_PRESSED>),
    Prop<CPicBtnUnit, PROP_TYPE_PICTURE, &CPicBtnProps::m_disabled>().Then(&NewPicture<PICBTN_DISABLED>),
    Prop<CPicBtnUnit, PROP_TYPE_BACKCOLOR, &CPicBtnProps::m_transparent>()
        .Before(&KeepTransparent)
        .Then(&NewTransparent),
};
static_assert(std::size(kPicBtnProperties) == kPicBtnPropertyCount);
static_assert(MatchesCoreRows(kPicBtnProperties, CORE_PIC_BUTTON));
}  // namespace

void CPicBtnUnit::RenderPicture(int picture) {
  // Property numbers 2 to 5 become slots 0 to 3, so PICBTN_PRESSED (4) gives slot 2.
  int slot = picture - PICBTN_NORMAL;
  CByteBuffer& data = m_props.Picture(slot);
  // The old bitmap goes first, so empty data or a failed rendering leaves the slot without a
  // bitmap, not with the previous picture.
  m_bitmaps[slot].DeleteObject();
  if (data.IsEmpty()) return;
  if (HBITMAP bitmap = RenderPictureData(data.GetData(), data.GetSize(), m_renderBackground))
    m_bitmaps[slot].Attach(bitmap);
}

bool CPicBtnUnit::Create(const UnitCreateArgs& args) {
  // Has to be set before the first RenderPicture, which draws each picture over this colour.
  m_renderBackground = RenderBackground(m_windowId);
  const char* className = RegisterUnitWindowClass(kClassName, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS,
                                                  ::LoadCursorA(nullptr, IDC_ARROW),
                                                  static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)), nullptr);
  if (!CreateUnitWindow(className, "", args.style, args)) return false;
  m_toggle = m_props.m_mode == PICBTN_TOGGLE ? 1 : 0;
  m_pushed = m_props.m_pushed;
  for (int picture = PICBTN_NORMAL; picture <= PICBTN_DISABLED; ++picture) RenderPicture(picture);
  OnStateChanged();
  SetPushed(m_props.m_pushed);
  return true;
}

void CPicBtnUnit::OnClicked() { RaiseEvent(EVENT_PICBTN_CLICKED); }

// The window takes over each region it is given and discards the one before.
void CPicBtnUnit::OnStateChanged() {
  HWND live = LiveWindow();
  if (!live) return;
  HRGN region = nullptr;
  // The region stays null without a transparent colour or without a bitmap for the current look;
  // SetWindowRgn then gives the window back its full rectangle.
  if (m_props.m_transparent != COLOUR_DEFAULT)
    if (HBITMAP bitmap = GetStateBitmap()) region = CreateRegionFromBitmap(bitmap, m_props.m_transparent);
  ::SetWindowRgn(live, region, TRUE);
  ::InvalidateRect(live, nullptr, TRUE);
}

void* __stdcall PicBtnGetInterface(int service) {
  return UnitInterface<CPicBtnUnit, kPicBtnProperties>(service);
}
