// The label window: creation, its property table, painting and the label
// message.
#include "label_unit.h"

#include <initializer_list>

#include "dc.h"
#include "gradient_fill.h"
#include "picture_by_mode.h"
#include "picture_loading.h"
#include "unit_property_table.h"
#include "unit_window_classes.h"

namespace {
constexpr char kClassName[] = "_OV_Label";

// Every change repaints without erasing: the label paints all of itself.
void Repaint(CLabelUnit&, HWND live) {
  if (live) ::InvalidateRect(live, nullptr, FALSE);
}
void SetCaption(CLabelUnit& unit, HWND live) {
  if (live) ::SetWindowTextA(live, unit.m_props.m_caption);
  Repaint(unit, live);
}
void SetBorder(CLabelUnit& unit, HWND live) {
  SetBorderStyle(live, unit.m_props.m_border);
  Repaint(unit, live);
}
// The record itself is corrected, with or without a window: a width of 3 is stored as 5, and
// reading the property back gives 5.
void RaiseFrameWidth(CLabelUnit& unit, HWND live) {
  if (unit.m_props.m_frameWidth < kLabelMinFrameWidth) unit.m_props.m_frameWidth = kLabelMinFrameWidth;
  Repaint(unit, live);
}
void NewPicture(CLabelUnit& unit, HWND live) {
  // This drops the decoded picture and the failure mark, so the next paint decodes the new data.
  unit.FreePicture();
  Repaint(unit, live);
}

using Row = UnitProperty<CLabelUnit>;
// Builds a row whose only follow-up is a repaint. The result is an ordinary row, so a bound can
// still be chained to it.
template <uint16_t Type, auto Member>
constexpr Row Repainting() {
  return Prop<CLabelUnit, Type, Member>().Then(&Repaint);
}
// Rows stand in LabelProperty order, from caption 0 to data column 20. Properties that touch more
// than the painting name their own function: the window text, the border style, the decoded
// picture or the data link.
constexpr Row kLabelProperties[] = {
    Prop<CLabelUnit, PROP_TYPE_TEXT, &CLabelProps::m_caption>().Then(&SetCaption),
    Repainting<PROP_TYPE_CHOICE, &CLabelProps::m_effect>().Highest(3),
    Prop<CLabelUnit, PROP_TYPE_CHOICE, &CLabelProps::m_border>().Highest(kLabelBorderGradientFrame).Then(&SetBorder),
    Prop<CLabelUnit, PROP_TYPE_INT, &CLabelProps::m_frameWidth>().Then(&RaiseFrameWidth),
    Repainting<PROP_TYPE_COLOR_OR_NONE, &CLabelProps::m_frameColour1>(),
    Repainting<PROP_TYPE_COLOR_OR_NONE, &CLabelProps::m_frameColour2>(),
    Repainting<PROP_TYPE_COLOR_OR_NONE, &CLabelProps::m_frameColour3>(),
    Repainting<PROP_TYPE_FONT, &CLabelProps::m_font>(),
    Repainting<PROP_TYPE_COLOR, &CLabelProps::m_textColour>(),
    Repainting<PROP_TYPE_BACKCOLOR, &CLabelProps::m_backColour>(),
    Prop<CLabelUnit, PROP_TYPE_PICTURE, &CLabelProps::m_picture>().Then(&NewPicture),
    Repainting<PROP_TYPE_CHOICE, &CLabelProps::m_pictureMode>().Highest(PICTURE_MODE_FIT),
    Repainting<PROP_TYPE_CHOICE, &CLabelProps::m_gradientMode>().Highest(8),
    Repainting<PROP_TYPE_COLOR_OR_NONE, &CLabelProps::m_gradientColour1>(),
    Repainting<PROP_TYPE_COLOR_OR_NONE, &CLabelProps::m_gradientColour2>(),
    Repainting<PROP_TYPE_COLOR_OR_NONE, &CLabelProps::m_gradientColour3>(),
    Repainting<PROP_TYPE_CHOICE, &CLabelProps::m_hAlign>().Highest(2),
    Repainting<PROP_TYPE_BOOL, &CLabelProps::m_wordWrap>(),
    Repainting<PROP_TYPE_CHOICE, &CLabelProps::m_vAlign>().Highest(2),
    Prop<CLabelUnit, PROP_TYPE_DATA_SOURCE, &CLabelProps::m_dataSource>().Then(&RebindDataLink<CLabelUnit>),
    Prop<CLabelUnit, PROP_TYPE_DATA_COLUMN, &CLabelProps::m_dataColumn>().Then(&RebindDataLink<CLabelUnit>),
};
static_assert(std::size(kLabelProperties) == kLabelPropertyCount);
static_assert(MatchesCoreRows(kLabelProperties, CORE_LABEL));

// The colours of a gradient that are used, in order; the count answered.
int UsedColours(std::initializer_list<COLORREF> colours, COLORREF (&out)[3]) {
  // For 0x808080, COLOUR_DEFAULT, 0xFFFFFF the answer is 2, with the grey in out[0] and the white
  // in out[1]. Entries from the count on are left unset, so callers must pass the count along.
  int n = 0;
  for (COLORREF c : colours)
    if (c != COLOUR_DEFAULT) out[n++] = c;
  return n;
}

UINT TextFormat(const CLabelProps& p) {
  static constexpr UINT kHorizontal[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  static constexpr UINT kVertical[] = {DT_TOP, DT_VCENTER, DT_BOTTOM};
  // The archive loads the alignments without bounds, so they are clamped before they index the
  // tables.
  UINT format = DT_NOCLIP | kHorizontal[ClampChoice(p.m_hAlign, 2)];
  // m_vAlign is read for single-line text only, as DrawText aligns vertically only with
  // DT_SINGLELINE.
  if (p.m_wordWrap) return format | DT_WORDBREAK | DT_VCENTER;
  return format | DT_SINGLELINE | kVertical[ClampChoice(p.m_vAlign, 2)];
}

// The copy an effect draws before the text: its colour and offset, and how
// far the text itself then moves.
struct TextEffect {
  COLORREF colour;
  int copyOffset;
  int textOffset;
};
// Indexed by m_effect. Effect 1 puts a white copy one pixel right and down of the text; effect 2
// leaves the white copy in place and moves the text by one pixel instead; effect 3 puts a black
// copy two pixels away. Entry 0 is never drawn.
constexpr TextEffect kEffects[] = {{0, 0, 0}, {0xFFFFFF, 1, 0}, {0xFFFFFF, 0, 1}, {0, 2, 0}};

// The text comes from the window, not from the record, so a text set directly on the window is
// shown too. The rectangle is passed by value, and an effect can shift it without changing the
// caller's.
void DrawCaption(CDC* dc, const CLabelProps& p, HFONT font, HWND window, RECT r) {
  int length = ::GetWindowTextLengthA(window);
  if (length <= 0) return;
  CString text;
  ::GetWindowTextA(window, text.GetBuffer(length + 1), length + 1);
  text.ReleaseBuffer();
  HGDIOBJ oldFont = ::SelectObject(*dc, font ? static_cast<HGDIOBJ>(font) : ::GetStockObject(DEFAULT_GUI_FONT));
  dc->SetBkMode(TRANSPARENT);
  UINT format = TextFormat(p);
  int effect = p.m_effect;
  // An effect outside the table draws the plain text, which matters because the archive loads
  // m_effect unchecked.
  if (effect > 0 && effect < static_cast<int>(std::size(kEffects))) {
    const TextEffect& e = kEffects[effect];
    RECT copy = r;
    ::OffsetRect(&copy, e.copyOffset, e.copyOffset);
    dc->SetTextColor(e.colour);
    // The copy is drawn first, so that the text lies over it.
    dc->DrawText(text, &copy, format);
    ::OffsetRect(&r, e.textOffset, e.textOffset);
  }
  dc->SetTextColor(p.m_textColour);
  dc->DrawText(text, &r, format);
  ::SelectObject(*dc, oldFont);
}
}  // namespace

CLabelUnit::~CLabelUnit() { FreePicture(); }

void CLabelUnit::FreePicture() {
  if (m_picture) ReleasePicture(m_picture);
  m_picture = nullptr;
  m_pictureFailed = false;
}

const Picture* CLabelUnit::BackgroundPicture() {
  // Decoding is tried once for each set of data. The failure mark keeps damaged data from being
  // decoded again at every paint.
  if (!m_picture && !m_pictureFailed && !m_props.m_picture.IsEmpty()) {
    m_picture = LoadPictureData(m_props.m_picture.GetData(), m_props.m_picture.GetSize());
    m_pictureFailed = m_picture == nullptr;
  }
  return m_picture;
}

// Paints from the outside in: frame, background, caption. r is the area still available, and
// region is the part of it inside the clip that still needs the plain background colour.
void CLabelUnit::Paint(CDC* dc, const RECT& clip) {
  const CLabelProps& p = m_props;
  RECT r;
  GetClientRect(&r);
  COLORREF stops[3];
  if (p.m_border == kLabelBorderGradientFrame && p.m_frameWidth > 0) {
    int n = UsedColours({p.m_frameColour1, p.m_frameColour2, p.m_frameColour3}, stops);
    SIZE thickness{p.m_frameWidth, p.m_frameWidth};
    CGradientFill frame;
    // Only a frame that was drawn takes space from the inside: in a client area of 100 by 40, a
    // width of 8 leaves 84 by 24. With fewer than two used colours r stays whole and the
    // background covers the frame's place too.
    if (n >= 2 && frame.DrawFrame(dc, &r, 0, &clip, &thickness, stops, n, 1, SRCCOPY))
      ::InflateRect(&r, -p.m_frameWidth, -p.m_frameWidth);
  }

  RECT inside;
  HRGN region = ::IntersectRect(&inside, &clip, &r) ? ::CreateRectRgnIndirect(&inside) : nullptr;
  // Narrowing the clip keeps the background and the caption off the frame, even though the caption
  // is drawn with DT_NOCLIP. The DC works with a copy of the region, so the handle still has to be
  // deleted here.
  if (region) ::SelectClipRgn(*dc, region);
  COLORREF background = ResolveColour(p.m_backColour);
  // A decoded picture takes precedence over a gradient. The region is passed by address, so its
  // value may differ after the call.
  if (const Picture* picture = BackgroundPicture()) {
    DrawPictureByMode(p.m_pictureMode, dc, picture, r, clip, &region, background);
  } else if (p.m_gradientMode != 0) {
    int n = UsedColours({p.m_gradientColour1, p.m_gradientColour2, p.m_gradientColour3}, stops);
    CGradientFill fill;
    // A drawn gradient has covered the area, and clearing the region skips the plain fill below.
    // With fewer than two used colours, or after a failed fill, the region stays and the plain
    // colour is painted.
    if (n >= 2 && fill.FillRect(dc, &r, &clip, p.m_gradientMode, stops, n, SRCCOPY) && region) {
      ::DeleteObject(region);
      region = nullptr;
    }
  }
  if (region) {
    HBRUSH brush = ::CreateSolidBrush(background);
    if (brush) {
      ::FillRgn(*dc, region, brush);
      ::DeleteObject(brush);
    }
    ::DeleteObject(region);
  }
  DrawCaption(dc, p, m_font, m_hWnd, r);
}

BEGIN_MESSAGE_MAP(CLabelUnit, CWnd)
  ON_MESSAGE(WM_PAINT, OnPaint)
  ON_MESSAGE(UWM_LABEL_MESSAGE, OnLabelMessage)
  ON_DATA_BINDING()
  ON_DATA_BINDING_DESTROY()
END_MESSAGE_MAP()

LRESULT CLabelUnit::OnPaint(WPARAM, LPARAM) {
  CPaintDC dc(this);
  RECT clip;
  if (dc.GetClipBox(&clip) == NULLREGION || ::IsRectEmpty(&clip)) return 0;
  Paint(&dc, clip);
  return 0;
}

void CLabelUnit::Reload() {
  // The cell text goes into the record first, so it also serves as the caption when the window is
  // created later.
  m_props.m_caption = m_link.DisplayText();
  SetCaption(*this, LiveWindow());
}

LRESULT CLabelUnit::OnLabelMessage(WPARAM wParam, LPARAM lParam) {
  EventAnswer answer = RaiseEvent(EVENT_LABEL_MESSAGE, wParam, lParam);
  // The sender gets 0 both when no handler ran and when the handler gave no result.
  return answer.ran && answer.hasResult ? static_cast<LRESULT>(answer.result) : 0;
}

bool CLabelUnit::Create(const UnitCreateArgs& args) {
  const char* className = RegisterUnitWindowClass(kClassName, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS,
                                                  ::LoadCursorA(nullptr, IDC_ARROW),
                                                  static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)), nullptr);
  if (!CreateUnitWindow(className, m_props.m_caption, args.style, args)) return false;
  // No window is passed for the font, because DrawCaption selects m_font itself.
  ApplyUnitFont(nullptr, &m_font, m_props.m_font);
  SetBorderStyle(m_hWnd, m_props.m_border);
  return true;
}

void* __stdcall LabelGetInterface(int service) {
  return UnitInterface<CLabelUnit, kLabelProperties>(service);
}
