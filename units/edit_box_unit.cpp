// The edit box window: creation, its property table, the input modes, the
// single-line look, the spin buddy's placing and the change and focus events.
#include "edit_box_unit.h"

#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "common_controls.h"
#include "edit_box_input.h"
#include "edit_positions.h"
#include "reflected_colours.h"
#include "unit_property_table.h"

namespace {
// The height of the text in the font, in a screen context.
int TextHeight(HFONT font, const char* text) {
  HDC screen = ::GetDC(nullptr);
  if (!screen) return 0;
  HGDIOBJ old = ::SelectObject(screen, font);
  SIZE size{};
  ::GetTextExtentPoint32A(screen, text, static_cast<int>(std::strlen(text)), &size);
  ::SelectObject(screen, old);
  ::ReleaseDC(nullptr, screen);
  return size.cy;
}

// SWP_FRAMECHANGED sends WM_NCCALCSIZE although neither size nor place changes; for a single-line
// box this is what makes OnNcCalcSize centre the line anew.
void RecomputeFrame(HWND window) {
  ::SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Without a window the record alone keeps the text, and Create hands it to the new window.
// WriteText silences EN_CHANGE, and a multi-line edit control sends none for WM_SETTEXT anyway, so
// the event is raised here by hand and comes once for both kinds of box.
void SetContent(CEditBoxUnit& unit, HWND live) {
  if (!live) return;
  unit.WriteText(unit.m_props.m_content);
  unit.RaiseEvent(EVENT_EDIT_CHANGED);  // once, for the program's own change
}
void SetBorder(CEditBoxUnit& unit, HWND live) {
  SetBorderStyle(live, unit.m_props.m_border);
  unit.SetSpinEdge();
}
void Repaint(CEditBoxUnit&, HWND live) {
  if (live) ::InvalidateRect(live, nullptr, TRUE);
}
// The brush is remade even without a window, and before the redraw, since OnEraseBackground and
// OnNcPaint fill with it. RDW_FRAME is needed because the strips above and below a centred line
// are non-client area.
void NewBackground(CEditBoxUnit& unit, HWND live) {
  unit.MakeBackgroundBrush();
  if (live) ::RedrawWindow(live, nullptr, nullptr, RDW_FRAME | RDW_ERASE | RDW_INVALIDATE);
}
void NewFont(CEditBoxUnit& unit, HWND live) {
  if (live) unit.ApplyFont();
}
void SetMaxLength(CEditBoxUnit& unit, HWND live) {
  unit.m_props.m_maxLength = std::max(unit.m_props.m_maxLength, 0);
  if (live) unit.LimitText(unit.m_props.m_maxLength);
}
// Character 0 takes the masking off when the mode is not password. UpdateReadOnly decides instead
// of the mode alone, so that a read-only model still counts. Text already in the box stays as it
// is until NormalizeText runs at the loss of the focus.
void SetInputMode(CEditBoxUnit& unit, HWND live) {
  if (!live) return;
  int mode = unit.m_props.m_inputMode;
  unit.SetPasswordChar(mode == EDIT_MODE_PASSWORD ? unit.m_props.m_passwordChar[0] : 0);
  unit.UpdateReadOnly();
  unit.Invalidate();
}
void StorePasswordChar(CEditBoxUnit& unit, HWND live) {
  CEditBoxProps& p = unit.m_props;
  // Only the first byte counts: "ab" stores 'a', and an empty text stores 0, which leaves the text
  // unmasked. In a mode other than password the character waits in the record until SetInputMode
  // or Create applies it.
  p.m_passwordChar[0] = p.m_passwordInput.IsEmpty() ? 0 : p.m_passwordInput[0];
  p.m_passwordInput.Empty();
  if (!live || p.m_inputMode != EDIT_MODE_PASSWORD) return;
  unit.SetPasswordChar(p.m_passwordChar[0]);
  unit.Invalidate();
}
void ReadPasswordChar(const CEditBoxUnit& unit, PropertyValue* value) {
  value->value = reinterpret_cast<uint32_t>(unit.m_props.m_passwordChar);
}
void ResetSpinRange(CEditBoxUnit& unit, HWND) { unit.SetSpinRange(); }

int PresentTextLength(const CEditBoxUnit& unit) {
  HWND live = unit.LiveWindow();
  return live ? ::GetWindowTextLengthA(live) : unit.m_props.m_content.GetLength();
}
void SetSelectionStart(CEditBoxUnit& unit, HWND live) {
  CEditBoxProps& p = unit.m_props;
  // -1 means the end of the present text: with 5 bytes in the box the start becomes 5 and the
  // length 0. Other negative starts become 0 below.
  if (p.m_selectionStart == -1) {
    p.m_selectionStart = PresentTextLength(unit);
    p.m_selectionLength = 0;
  }
  p.m_selectionStart = std::max(p.m_selectionStart, 0);
  if (live) unit.ShowSelection();
}
void SetSelectionLength(CEditBoxUnit& unit, HWND live) {
  CEditBoxProps& p = unit.m_props;
  if (p.m_selectionLength == -1) {
    p.m_selectionStart = 0;
    p.m_selectionLength = PresentTextLength(unit);
  }
  p.m_selectionLength = std::max(p.m_selectionLength, 0);
  if (live) unit.ShowSelection();
}
// Outside design mode the selection is the box's.
bool SelectionIsLive(const CEditBoxUnit& unit) { return unit.LiveWindow() && !unit.m_designFlag; }
void ReadSelectionStart(const CEditBoxUnit& unit, PropertyValue* value) {
  int start = unit.m_props.m_selectionStart, length = unit.m_props.m_selectionLength;
  if (SelectionIsLive(unit)) unit.ReadSelection(start, length);
  value->value = static_cast<uint32_t>(start);
}
void ReadSelectionLength(const CEditBoxUnit& unit, PropertyValue* value) {
  int start = unit.m_props.m_selectionStart, length = unit.m_props.m_selectionLength;
  if (SelectionIsLive(unit)) unit.ReadSelection(start, length);
  value->value = static_cast<uint32_t>(length);
}
void ReplaceSelection(CEditBoxUnit& unit, HWND live) {
  if (live) unit.ReplaceSel(unit.m_props.m_selectionInput, FALSE);
  unit.m_props.m_selectionInput.Empty();
}
void ReadSelectedText(const CEditBoxUnit& unit, PropertyValue* value) {
  // The answer is a pointer, so the text is kept in the unit; the next read of this property
  // replaces it. Unlike start and length, it comes from the box in design mode too, and it is
  // empty without a window. ReadSelection keeps the start within the text, as substr requires.
  unit.m_selectedText.clear();
  if (HWND live = unit.LiveWindow()) {
    int start = 0, length = 0;
    unit.ReadSelection(start, length);
    unit.m_selectedText = EditText(live).substr(static_cast<size_t>(start), static_cast<size_t>(length));
  }
  value->value = reinterpret_cast<uint32_t>(unit.m_selectedText.c_str());
}

using Unit = CEditBoxUnit;
using Props = CEditBoxProps;
using Row = UnitProperty<Unit>;
// A row's place is its property's number in EditBoxProperty, so rows cannot be reordered. Rows
// marked RecreatesWhenChanged feed the styles or the buddy, which Create sets up; the hooks of the
// others act on the living window. Properties 11 and 18 store into the transient input texts, and
// their reading hooks answer from elsewhere.
constexpr Row kEditBoxProperties[] = {
    Prop<Unit, PROP_TYPE_TEXT, &Props::m_content>().Then(&SetContent),
    Prop<Unit, PROP_TYPE_CHOICE, &Props::m_border>().Highest(5).Then(&SetBorder),
    Prop<Unit, PROP_TYPE_COLOR, &Props::m_textColour>().Then(&Repaint),
    Prop<Unit, PROP_TYPE_BACKCOLOR, &Props::m_backColour>().Then(&NewBackground),
    Prop<Unit, PROP_TYPE_FONT, &Props::m_font>().Then(&NewFont),
    Prop<Unit, PROP_TYPE_BOOL, &Props::m_hideSelection>().RecreatesWhenChanged(),
    Prop<Unit, PROP_TYPE_INT, &Props::m_maxLength>().Then(&SetMaxLength),
    Prop<Unit, PROP_TYPE_BOOL, &Props::m_multiLine>().RecreatesWhenChanged(),
    Prop<Unit, PROP_TYPE_CHOICE, &Props::m_scrollBars>().Highest(3).RecreatesWhenChanged(),
    Prop<Unit, PROP_TYPE_CHOICE, &Props::m_alignment>().Highest(2).RecreatesWhenChanged(),
    Prop<Unit, PROP_TYPE_CHOICE, &Props::m_inputMode>().Highest(EDIT_MODE_DATE_TIME).Then(&SetInputMode),
    Prop<Unit, PROP_TYPE_TEXT, &Props::m_passwordInput>().Then(&StorePasswordChar).ReadsLive(&ReadPasswordChar),
    Prop<Unit, PROP_TYPE_CHOICE, &Props::m_case>().Highest(2).RecreatesWhenChanged(),
    Prop<Unit, PROP_TYPE_CHOICE, &Props::m_spinMode>().Highest(EDIT_SPIN_EVENT).RecreatesWhenChanged(),
    Prop<Unit, PROP_TYPE_INT, &Props::m_spinLower>().Then(&ResetSpinRange),
    Prop<Unit, PROP_TYPE_INT, &Props::m_spinUpper>().Then(&ResetSpinRange),
    Prop<Unit, PROP_TYPE_INT, &Props::m_selectionStart>().Then(&SetSelectionStart).ReadsLive(&ReadSelectionStart),
    Prop<Unit, PROP_TYPE_INT, &Props::m_selectionLength>().Then(&SetSelectionLength).ReadsLive(&ReadSelectionLength),
    Prop<Unit, PROP_TYPE_TEXT, &Props::m_selectionInput>().Then(&ReplaceSelection).ReadsLive(&ReadSelectedText),
    Prop<Unit, PROP_TYPE_DATA_SOURCE, &Props::m_dataSource>().Then(&RebindDataLink<Unit>),
    Prop<Unit, PROP_TYPE_DATA_COLUMN, &Props::m_dataColumn>().Then(&RebindDataLink<Unit>),
};
static_assert(std::size(kEditBoxProperties) == kEditBoxPropertyCount);
static_assert(MatchesCoreRows(kEditBoxProperties, CORE_EDIT_BOX));

int __stdcall EditBoxSetProperty(void* object, int index, const PropertyValue* value, const char** message) {
  int answer = UnitSetPropertyEntry<Unit, kEditBoxProperties>(object, index, value, message);
  // A design host shows the selection's look as it is; the running box needs a new window.
  if (index == EDIT_HIDE_SELECTION) {
    Unit* unit = LiveUnitOf<Unit>(object);
    if (unit && unit->m_designFlag) answer = 0;
  }
  return answer;
}

int __stdcall EditBoxGetProperty(void* object, int index, PropertyValue* value) {
  Unit* unit = LiveUnitOf<Unit>(object);
  // Typing changes only the window, so the record's content is fetched from it just before the
  // table answers. In design mode the record's own text is the answer.
  if (unit && index == EDIT_CONTENT && unit->LiveWindow() && !unit->m_designFlag)
    unit->m_props.m_content = EditText(unit->m_hWnd).c_str();
  return UnitGetPropertyEntry<Unit, kEditBoxProperties>(object, index, value);
}

// The content, the font's face, then the binding's names; the password
// character and the selection are no texts of the record.
HGLOBAL __stdcall EditBoxConvertTexts(const void* data, int* length, TextConverterFn converter, uint32_t user) {
  return ConvertUnitTexts<Props>(data, length, [&](Props& p) {
    if (!converter) return;
    ConvertText(p.m_content, converter, user);
    ConvertFontFace(p.m_font, converter, user);
    ConvertText(p.m_dataSource, converter, user);
    ConvertText(p.m_dataColumn, converter, user);
  });
}
}  // namespace

// Builds the style from the record, then the window, then what needs a living window: font, limit,
// password character, buddy and selection. False comes back only when the box's own window cannot
// be made; without its buddy the box is kept and the record's spin mode is set to none.
bool CEditBoxUnit::Create(const UnitCreateArgs& args) {
  const CEditBoxProps& p = m_props;
  DWORD style = args.style | (p.m_hideSelection == 0 ? ES_NOHIDESEL : 0);
  if (IsSingleLine()) {
    style |= ES_AUTOHSCROLL;
  } else {
    style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
    int bars = ClampChoice(p.m_scrollBars, 3);  // bit 0 horizontal, bit 1 vertical
    if (bars & 1) style |= ES_AUTOHSCROLL | WS_HSCROLL;
    if (bars & 2) style |= WS_VSCROLL;
  }
  static constexpr DWORD kAlignment[] = {ES_LEFT, ES_CENTER, ES_RIGHT};
  static constexpr DWORD kCase[] = {0, ES_LOWERCASE, ES_UPPERCASE};
  // The archive reads alignment and case without a bound, so both are clamped before they index
  // these three-entry tables.
  style |= kAlignment[ClampChoice(p.m_alignment, 2)] | kCase[ClampChoice(p.m_case, 2)];
  if (p.m_inputMode == EDIT_MODE_READ_ONLY) style |= ES_READONLY;
  if (p.m_inputMode == EDIT_MODE_PASSWORD) style |= ES_PASSWORD;
  // The brush must exist before the window, which may already be painted while it is being
  // created.
  MakeBackgroundBrush();
  if (!CreateUnitWindow("EDIT", p.m_content, style, args)) return false;
  // The font comes before the buddy: a single-line box may grow here, and PlaceSpin takes the
  // buddy's height from the box.
  ApplyFont();
  LimitText(std::max(p.m_maxLength, 0));
  if (p.m_inputMode == EDIT_MODE_PASSWORD) SetPasswordChar(p.m_passwordChar[0]);

  if (IsSingleLine() && p.m_spinMode != EDIT_SPIN_NONE) {
    RegisterCommonControlClasses();
    DWORD exStyle = p.m_border == 0 || p.m_border == 1 || p.m_border == 3 ? WS_EX_STATICEDGE : 0;
    HMENU id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(args.controlId + kEditSpinIdOffset));
    if (m_spin.CreateEx(exStyle, UPDOWN_CLASSA, nullptr, WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, args.parent, id)) {
      m_spin.m_stepMode = p.m_spinMode == EDIT_SPIN_STEP;
      m_spin.m_owner = this;
      SetSpinRange();
      if (GetStyle() & WS_DISABLED) m_spin.EnableWindow(FALSE);
      PlaceSpin();
      KeepSpinAbove();  // a later sibling starts below the box
      // The box was shown while it was created, before the buddy existed.
      if (GetStyle() & WS_VISIBLE) m_spin.ShowWindow(SW_SHOWNA);
    } else {
      m_props.m_spinMode = EDIT_SPIN_NONE;
    }
  }
  ShowSelection();
  SetBorderStyle(m_hWnd, p.m_border);
  return true;
}

void CEditBoxUnit::ApplyFont() {
  ApplyUnitFont(nullptr, &m_font, m_props.m_font);
  HFONT font = m_font ? m_font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  if (IsSingleLine()) {
    // Text 16 high with edges of 2 wants 20: a box of 12 grows to 20, one of 30 keeps its height.
    // The width stays the same.
    int wanted = TextHeight(font, "中") + 2 * ::GetSystemMetrics(SM_CYEDGE);
    RECT r;
    GetWindowRect(&r);
    if (r.bottom - r.top < wanted)
      ::SetWindowPos(m_hWnd, nullptr, 0, 0, r.right - r.left, wanted, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  if (IsSingleLine()) RecomputeFrame(m_hWnd);
}

void CEditBoxUnit::MakeBackgroundBrush() {
  m_background.DeleteObject();
  m_background.CreateSolidBrush(ResolveColour(m_props.m_backColour));
}

void CEditBoxUnit::WriteText(const char* text) {
  // SetWindowText sends EN_CHANGE before it returns, so the flag need cover just this call;
  // OnReflectCommand reads it and raises no event.
  m_runtimeWrites = true;
  SetWindowText(text);
  m_runtimeWrites = false;
}

void CEditBoxUnit::UpdateReadOnly() {
  SetReadOnly(m_props.m_inputMode == EDIT_MODE_READ_ONLY || m_link.ModelReadOnly());
}

void CEditBoxUnit::Reload() {
  WriteText(m_link.CellText());
  SetSel(0, -1);
  SendMessage(EM_SCROLLCARET);
}

void CEditBoxUnit::CommitValue() {
  CString text;
  GetWindowText(text);
  m_link.WriteCell(text);
}

int CEditBoxUnit::NormalizeText() {
  std::string text = EditText(m_hWnd);
  std::string normal = NormalizedEditText(m_props.m_inputMode, text.c_str());
  // Unchanged text returns early, since writing it again would raise event 0 and move the caret at
  // each loss of the focus.
  if (normal == text) return 0;
  int start = 0, end = 0;
  GetSel(start, end);
  SetWindowText(normal.c_str());  // a change the user made: event 0
  // The write puts the caret at the beginning; it goes back to the old selection's start, which is
  // already in the control's own units. The selection itself is not restored.
  SetSel(start, start);
  return 1;
}

void CEditBoxUnit::SetSpinRange() {
  if (!m_spin.m_hWnd) return;
  // The bounds may be stored in either order: lower 100 and upper 0 give the range 0 to 100.
  // Passed on as they are, they would reverse the buddy's direction.
  m_spin.SetRange32(std::min(m_props.m_spinLower, m_props.m_spinUpper),
                    std::max(m_props.m_spinLower, m_props.m_spinUpper));
}

void CEditBoxUnit::SetSpinEdge() {
  if (!m_spin.m_hWnd) return;
  int border = m_props.m_border;
  DWORD exStyle = m_spin.GetExStyle() & ~WS_EX_STATICEDGE;
  if (border == 0 || border == 1 || border == 3) exStyle |= WS_EX_STATICEDGE;
  ::SetWindowLongA(m_spin.m_hWnd, GWL_EXSTYLE, static_cast<LONG>(exStyle));
  RecomputeFrame(m_spin.m_hWnd);
}

// Over the box's right end, as high as the box.
void CEditBoxUnit::PlaceSpin() {
  // WM_SIZE and WM_MOVE can arrive while the box is being created, before there is a buddy.
  if (!m_spin.m_hWnd || !m_hWnd) return;
  HWND parent = ::GetParent(m_hWnd);
  // A box moved to another parent takes its buddy along, because the coordinates below are
  // relative to the box's parent. With the box's right edge at 110 the buddy spans 92 to 110.
  if (::GetParent(m_spin.m_hWnd) != parent) ::SetParent(m_spin.m_hWnd, parent);
  RECT r;
  GetWindowRect(&r);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  ::SetWindowPos(m_spin.m_hWnd, nullptr, r.right - kEditSpinWidth, r.top, kEditSpinWidth, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void CEditBoxUnit::ShowSelection() {
  std::string text = EditText(m_hWnd);
  // The sum is made in 64 bits: start and length may each be as large as INT_MAX, and an int would
  // overflow.
  int64_t end = static_cast<int64_t>(m_props.m_selectionStart) + m_props.m_selectionLength;
  // The start snaps back and the end forward, so a character half covered is selected whole: in
  // "a", a two-byte character and "b", start 0 and length 2 reach to byte 3.
  int startByte = SnapToCharacter(text, m_props.m_selectionStart, false);
  int endByte = SnapToCharacter(text, static_cast<int>(std::min<int64_t>(end, INT_MAX)), true);
  SetSel(ControlPosition(text, startByte), ControlPosition(text, endByte));
}

void CEditBoxUnit::ReadSelection(int& start, int& length) const {
  std::string text = EditText(m_hWnd);
  int from = 0, to = 0;
  GetSel(from, to);
  start = BytePosition(text, from);
  length = std::max(BytePosition(text, to) - start, 0);
}

void CEditBoxUnit::AppendText(const char* text) {
  if (!text || !*text || !LiveWindow()) return;
  std::string present = EditText(m_hWnd);
  // The control may count characters, so the length in bytes is converted first. m_runtimeWrites
  // is not set here, so the insertion raises event 0 through EN_CHANGE.
  int end = ControlPosition(present, static_cast<int>(present.size()));
  SetSel(end, end);
  ReplaceSel(text, FALSE);
}

LRESULT CEditBoxUnit::AnswerColours(LPARAM lParam) {
  return AnswerReflectedColours(lParam, &m_props.m_textColour, m_props.m_backColour, m_background);
}

BEGIN_MESSAGE_MAP(CEditBoxUnit, CEdit)
  ON_MESSAGE(WM_REFLECT_BASE + WM_CTLCOLOR, OnReflectCtlColor)
  ON_MESSAGE(WM_CHAR, OnChar)
  ON_MESSAGE(WM_SHOWWINDOW, OnShowWindow)
  ON_MESSAGE(WM_SIZE, OnSize)
  ON_MESSAGE(WM_MOVE, OnMove)
  ON_MESSAGE(WM_WINDOWPOSCHANGED, OnWindowPosChanged)
  ON_MESSAGE(WM_REFLECT_BASE + WM_COMMAND, OnReflectCommand)
  ON_MESSAGE(WM_ENABLE, OnEnable)
  ON_MESSAGE(WM_DESTROY, OnDestroy)
  ON_MESSAGE(WM_NCCALCSIZE, OnNcCalcSize)
  ON_MESSAGE(WM_NCHITTEST, OnNcHitTest)
  ON_MESSAGE(WM_NCPAINT, OnNcPaint)
  ON_MESSAGE(WM_ERASEBKGND, OnEraseBackground)
  ON_DATA_BINDING()
END_MESSAGE_MAP()

LRESULT CEditBoxUnit::OnReflectCtlColor(WPARAM, LPARAM lParam) { return AnswerColours(lParam); }

// A character the input mode refuses is dropped.
LRESULT CEditBoxUnit::OnChar(WPARAM wParam, LPARAM lParam) {
  // Pasted text does not come through WM_CHAR; it meets the input mode in NormalizeText, when the
  // focus is lost.
  if (!EditModeAccepts(m_props.m_inputMode, static_cast<unsigned>(wParam))) return 0;
  return DefWindowProc(WM_CHAR, wParam, lParam);
}

LRESULT CEditBoxUnit::OnShowWindow(WPARAM wParam, LPARAM lParam) {
  LRESULT result = DefWindowProc(WM_SHOWWINDOW, wParam, lParam);
  // The buddy is a sibling, not a child, so the box has to pass on its own showing, hiding,
  // enabling and moving. SW_SHOWNA shows the buddy without activating it.
  if (m_spin.m_hWnd) m_spin.ShowWindow(wParam ? SW_SHOWNA : SW_HIDE);
  return result;
}

LRESULT CEditBoxUnit::OnSize(WPARAM wParam, LPARAM lParam) {
  LRESULT result = DefWindowProc(WM_SIZE, wParam, lParam);
  PlaceSpin();
  return result;
}

LRESULT CEditBoxUnit::OnMove(WPARAM wParam, LPARAM lParam) {
  LRESULT result = DefWindowProc(WM_MOVE, wParam, lParam);
  PlaceSpin();
  return result;
}

// The buddy stays directly above the box, so that it shows over the box's end.
LRESULT CEditBoxUnit::OnWindowPosChanged(WPARAM wParam, LPARAM lParam) {
  // DefWindowProc turns this message into WM_SIZE and WM_MOVE; without the call OnSize and OnMove
  // would not run and the buddy would stay behind.
  LRESULT result = DefWindowProc(WM_WINDOWPOSCHANGED, wParam, lParam);
  const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
  if (pos && !(pos->flags & SWP_NOZORDER)) KeepSpinAbove();
  return result;
}

void CEditBoxUnit::KeepSpinAbove() {
  if (!m_spin.m_hWnd || m_orderingSpin) return;
  // SetWindowPos puts a window beneath the one it names, so this takes two steps: A, box, B
  // becomes A, box, buddy, B and then A, buddy, box, B. The buddy ends directly above the box, and
  // the box keeps its place among the other siblings.
  constexpr UINT kZOrderOnly = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  m_orderingSpin = true;  // the box's own move below comes back to OnWindowPosChanged
  ::SetWindowPos(m_spin.m_hWnd, m_hWnd, 0, 0, 0, 0, kZOrderOnly);
  ::SetWindowPos(m_hWnd, m_spin.m_hWnd, 0, 0, 0, 0, kZOrderOnly);
  m_orderingSpin = false;
}

LRESULT CEditBoxUnit::OnReflectCommand(WPARAM wParam, LPARAM) {
  switch (HIWORD(wParam)) {
    case EN_CHANGE:
      if (!m_runtimeWrites) RaiseEvent(EVENT_EDIT_CHANGED);
      break;
    case EN_SETFOCUS: RaiseFocusEvent(m_windowId, m_unitId, true); break;
    case EN_KILLFOCUS:
      // Normalising comes before the focus event, so that its handler finds the final text; event
      // 0, if the text changed, precedes it.
      NormalizeText();
      RaiseFocusEvent(m_windowId, m_unitId, false);
      break;
    default: break;
  }
  return 0;
}

LRESULT CEditBoxUnit::OnEnable(WPARAM wParam, LPARAM lParam) {
  LRESULT result = DefWindowProc(WM_ENABLE, wParam, lParam);
  if (m_spin.m_hWnd) m_spin.EnableWindow(wParam ? TRUE : FALSE);
  return result;
}

// The buddy is a sibling: it goes with the box's window.
LRESULT CEditBoxUnit::OnDestroy(WPARAM wParam, LPARAM lParam) {
  if (m_spin.m_hWnd) {
    // The owner is cleared first, so that the buddy holds no pointer to the box while it is being
    // destroyed.
    m_spin.m_owner = nullptr;
    m_spin.DestroyWindow();
  }
  const LRESULT result = DefWindowProc(WM_DESTROY, wParam, lParam);
  m_link.Detach();
  return result;
}

// A single line keeps the height of one line of its font, centred.
LRESULT CEditBoxUnit::OnNcCalcSize(WPARAM wParam, LPARAM lParam) {
  LRESULT result = DefWindowProc(WM_NCCALCSIZE, wParam, lParam);
  if (!IsSingleLine() || !lParam) return result;
  auto* client = reinterpret_cast<RECT*>(lParam);  // the first rectangle either way
  HFONT font = m_font ? m_font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  int line = TextHeight(font, "W");
  int height = client->bottom - client->top;
  // In a height of 30 a line of 16 moves the top down by 7 and leaves 7 below. Those strips become
  // non-client area, which OnNcPaint fills and OnNcHitTest reports as border. A line that does not
  // fit, or a height of 0 from TextHeight, leaves the default rectangle.
  if (line > 0 && line < height) {
    client->top += (height - line) / 2;
    client->bottom = client->top + line;
  }
  return result;
}

LRESULT CEditBoxUnit::OnNcHitTest(WPARAM wParam, LPARAM lParam) {
  if (IsSingleLine()) {
    // Screen coordinates are signed: left of or above the primary monitor they are negative.
    // 0xFFF6 has to become -10; LOWORD alone would give 65526.
    POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ::ScreenToClient(m_hWnd, &point);
    RECT client;
    GetClientRect(&client);
    if (!::PtInRect(&client, point)) return HTBORDER;
  }
  return DefWindowProc(WM_NCHITTEST, wParam, lParam);
}

// Around the centred line the background colour, then the border.
LRESULT CEditBoxUnit::OnNcPaint(WPARAM wParam, LPARAM lParam) {
  if (!IsSingleLine()) return DefWindowProc(WM_NCPAINT, wParam, lParam);
  if (HDC dc = ::GetWindowDC(m_hWnd)) {
    // A window context starts at the window's corner, so both rectangles are shifted by it. The
    // client rectangle must go first, since shifting the window's own sets the corner to 0.
    // Excluding the client area keeps the fill off the text.
    RECT window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    ::OffsetRect(&client, -window.left, -window.top);
    ::OffsetRect(&window, -window.left, -window.top);
    ::ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
    ::FillRect(dc, &window, m_background);
    ::ReleaseDC(m_hWnd, dc);
  }
  // The fill has covered the whole frame, so the border must be drawn whole again: 1 stands for
  // the entire window, while the region passed in may be only a part of it.
  return DefWindowProc(WM_NCPAINT, 1, 0);
}

LRESULT CEditBoxUnit::OnEraseBackground(WPARAM wParam, LPARAM) {
  HDC dc = reinterpret_cast<HDC>(wParam);
  RECT clip;
  if (dc && ::GetClipBox(dc, &clip) != ERROR) ::FillRect(dc, &clip, m_background);
  return 1;
}

int __stdcall EditBoxKeyFilter(void* object, uint32_t keyCode) {
  CEditBoxUnit* unit = LiveUnitOf<CEditBoxUnit>(object);
  if (!unit || (keyCode & 0xFFFF) != VK_RETURN) return 0;
  // Read-only by its mode or by a bound read-only model alike.
  return !unit->IsSingleLine() && (unit->GetStyle() & ES_READONLY) == 0 ? 1 : 0;
}

void* __stdcall EditBoxGetInterface(int service) {
  switch (service) {
    case UNIT_SET_PROPERTY: return reinterpret_cast<void*>(&EditBoxSetProperty);
    case UNIT_GET_PROPERTY: return reinterpret_cast<void*>(&EditBoxGetProperty);
    case UNIT_KEY_FILTER: return reinterpret_cast<void*>(&EditBoxKeyFilter);
    case UNIT_CONVERT_TEXTS: return reinterpret_cast<void*>(&EditBoxConvertTexts);
    default: return UnitInterface<CEditBoxUnit, kEditBoxProperties>(service);
  }
}
