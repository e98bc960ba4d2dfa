// The form's property record, its property table and its icon-data
// service. The archive layout is the template format of every program:
// change nothing here without a new version number.
#include "win_form_props.h"

#include <cstring>

#include "afxwin.h"
#include "request_codes.h"
#include "runtime_values.h"
#include "unit_common.h"
#include "unit_property_table.h"
#include "unit_services_common.h"
#include "win_form_unit.h"
#include "window_registry.h"

// Holds a form's properties as one record and ties it to the archive, the property table and the
// live window. Loading resets the record first, so fields absent from an older template keep the
// defaults set here. The functions named in kFormProperties take the new value from m_props, which
// must therefore be stored before they run, and bring the window in line with it; with a null
// window handle they skip the window work. WinFormGetInterface answers the icon service itself and
// leaves the others to the shared UnitInterface with that table.
void CWinFormProps::Reset() {
  m_caption.Empty();
  m_borderStyle = 2;
  m_backColour = COLOUR_DEFAULT;
  m_picture.Free();
  m_pictureMode = 1;
  m_music.Free();
  m_musicMode = 0;
  m_controlBox = 1;
  m_maxButton = 0;
  m_minButton = 1;
  m_startState = 1;
  m_movable = 1;
  m_icon.Free();
  m_enterMovesFocus = 0;
  m_escCloses = 1;
  m_f1Help = 0;
  m_helpFile.Empty();
  m_helpContext = 0;
  m_taskbarButton = 1;
  m_clientDrag = 0;
  m_shape = 0;
  m_topmost = 0;
  m_keepTitleActive = 0;
  m_className.Empty();
}

// Archive layout: version; the scalars of version 0; then one group per later
// version; the class name (version 6) as a text; the byte data; the texts.
int CWinFormProps::Serialize(CArchive& ar) {
  return SerializeVersioned(*this, ar, kFormPropsVersion, [&](int version) {
    // The order here is the stored layout and differs from the property table's: m_pictureMode
    // comes before m_backColour, for one. Each field is a bare 32-bit word, so swapping two lines
    // would exchange their values in existing templates without any error.
    ExchangeWord(ar, m_borderStyle);
    ExchangeWord(ar, m_pictureMode);
    ExchangeWord(ar, m_backColour);
    ExchangeWord(ar, m_maxButton);
    ExchangeWord(ar, m_minButton);
    ExchangeWord(ar, m_controlBox);
    ExchangeWord(ar, m_startState);
    ExchangeWord(ar, m_movable);
    ExchangeWord(ar, m_musicMode);
    ExchangeWord(ar, m_enterMovesFocus);
    ExchangeWord(ar, m_escCloses);
    ExchangeWord(ar, m_f1Help);
    ExchangeWord(ar, m_helpContext);
    // A version 3 record supplies the words down to m_shape, so m_topmost and m_keepTitleActive
    // stay 0 and m_className stays empty, as Reset left them.
    if (version >= 2) ExchangeWord(ar, m_taskbarButton);
    if (version >= 3) {
      ExchangeWord(ar, m_clientDrag);
      ExchangeWord(ar, m_shape);
    }
    if (version >= 4) ExchangeWord(ar, m_topmost);
    if (version >= 5) ExchangeWord(ar, m_keepTitleActive);
    if (version >= 6) SerializeText(m_className, ar);
    // These blocks follow the version groups in every version. A new field read without its own
    // version test would shift all later reads in older templates.
    m_picture.Serialize(ar);
    m_icon.Serialize(ar);
    m_music.Serialize(ar);
    SerializeText(m_caption, ar);
    SerializeText(m_helpFile, ar);
  });
}

namespace {

void RedrawFrame(HWND window) {
  ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Every value but 0 gets WS_DLGFRAME. Beyond that, 1 adds a thick frame, 3 a thick frame and the
// tool-window style, 4 the tool-window style alone, 5 a thick frame and a client edge, 6 the
// client edge alone.
void ApplyBorderStyle(HWND window, int border) {
  LONG ex = ::GetWindowLongA(window, GWL_EXSTYLE);
  ex &= ~(WS_EX_DLGMODALFRAME | WS_EX_TOOLWINDOW | WS_EX_CLIENTEDGE);
  if (border == 3 || border == 4) ex |= WS_EX_TOOLWINDOW;
  if (border == 5 || border == 6) ex |= WS_EX_CLIENTEDGE;
  ::SetWindowLongA(window, GWL_EXSTYLE, ex);
  RedrawFrame(window);
  LONG style = ::GetWindowLongA(window, GWL_STYLE);
  style &= ~(WS_DLGFRAME | WS_THICKFRAME);
  if (border != 0) style |= WS_DLGFRAME;
  if (border == 1 || border == 3 || border == 5) style |= WS_THICKFRAME;
  ::SetWindowLongA(window, GWL_STYLE, style);
  RedrawFrame(window);
}

void ApplyStartState(CWinFormUnit* form, int state) {
  HWND window = form->m_hWnd;
  // A hidden form is left alone, since ShowWindow below would make it appear.
  if (!::IsWindowVisible(window)) return;
  switch (state) {
    case 0:
      ::ShowWindow(window, SW_SHOWNORMAL);
      break;
    case 1: {
      // A minimised or maximised window does not report its normal size, so it is restored before
      // the rectangle is measured.
      if (::IsIconic(window) || ::IsZoomed(window)) ::ShowWindow(window, SW_RESTORE);
      RECT rect;
      ::GetWindowRect(window, &rect);
      // On a primary screen 1920 pixels wide, an 800-pixel form gets x = 560, and a 2000-pixel one
      // gets -40.
      int x = (::GetSystemMetrics(SM_CXSCREEN) - (rect.right - rect.left)) / 2;
      int y = (::GetSystemMetrics(SM_CYSCREEN) - (rect.bottom - rect.top)) / 2;
      if (rect.left != x || rect.top != y)
        ::SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    }
    case 2:
      ::ShowWindow(window, SW_MINIMIZE);
      break;
    default:
      form->MaximizeToWorkArea();
      break;
  }
}

// Turning one form's topmost off must not bury the other topmost forms that
// have no task-bar button (they would vanish behind their owner's windows).
void RestoreOtherTopmostForms(CWinFormUnit* except) {
  auto* registry = reinterpret_cast<CWindowRegistry*>(SendRequest(REQ_GET_WINDOW_REGISTRY, 0, 0));
  if (!registry) return;
  for (int i = 0; i < registry->GetCount(); ++i) {
    CWinFormUnit* form = FormFromObject(registry->GetWindowObject(i));
    if (!form || form == except || !::IsWindow(form->m_hWnd)) continue;
    if (form->m_props.m_topmost && form->m_props.m_taskbarButton == 0)
      ::SetWindowPos(form->m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

// --- applying a new value to the live form ---

void NewCaption(CWinFormUnit& form, HWND live) {
  if (!live) return;
  ::SetWindowTextA(live, form.m_props.m_caption);
  form.UpdateFrameStyle();
}
void NewBorderStyle(CWinFormUnit& form, HWND live) {
  if (!live) return;
  ApplyBorderStyle(live, form.m_props.m_borderStyle);
  form.UpdateFrameStyle();
}
void Repaint(CWinFormUnit& form, HWND live) {
  if (live) form.Invalidate(nullptr);
}
void NewPicture(CWinFormUnit& form, HWND live) {
  // Freed even without a window, and before the repaint is requested.
  form.FreeBackPicture();
  Repaint(form, live);
}
void NewPictureMode(CWinFormUnit& form, HWND live) {
  if (!form.m_props.m_picture.IsEmpty()) Repaint(form, live);
}
// The music stops before its data or mode changes and starts again after.
void StopMusic(CWinFormUnit& form) { form.StopMusic(); }
void PlayMusic(CWinFormUnit& form, HWND) { form.PlayMusic(); }
void NewFrame(CWinFormUnit& form, HWND live) {
  if (live) form.UpdateFrameStyle();
}
void NewStartState(CWinFormUnit& form, HWND live) {
  if (live) ApplyStartState(&form, form.m_props.m_startState);
}
// The live window, not the record: 1 (centred) is never answered.
void ReadStartState(const CWinFormUnit& form, PropertyValue* value) {
  HWND window = form.m_hWnd;
  // The numbers are those ApplyStartState takes, so setting 1 on a visible form centres it and
  // then reads back as 0.
  value->value = window && ::IsIconic(window) ? 2 : window && ::IsZoomed(window) ? 3 : 0;
}
void NewMovable(CWinFormUnit& form, HWND live) {
  if (!live) return;
  // Passing TRUE puts the default window menu back, which also discards other changes made to it.
  // Passing FALSE gives a copy that may be edited; without its SC_MOVE item the user can no longer
  // drag the form by its title bar.
  if (form.m_props.m_movable) {
    ::GetSystemMenu(live, TRUE);
  } else if (HMENU menu = ::GetSystemMenu(live, FALSE)) {
    ::DeleteMenu(menu, SC_MOVE, MF_BYCOMMAND);
  }
}
void NewIcon(CWinFormUnit& form, HWND live) {
  if (live) form.SetIcons();
}
void NewShape(CWinFormUnit& form, HWND live) {
  if (live) form.ApplyShape();
}
void NewTopmost(CWinFormUnit& form, HWND live) {
  if (!live) return;
  // The flags below leave out SWP_NOZORDER, because with it the topmost handle would be ignored.
  int topmost = form.m_props.m_topmost;
  ::SetWindowPos(live, topmost == 1 ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (topmost == 0) RestoreOtherTopmostForms(&form);
}

using Row = UnitProperty<CWinFormUnit>;
using P = CWinFormProps;
template <uint16_t Type, auto Member>
constexpr Row FormProp() {
  return Prop<CWinFormUnit, Type, Member>();
}
// The Highest limits agree with the code that applies the values: border styles run from 0 to 6,
// and start state 3 reaches the default branch, which maximises.
constexpr Row kFormProperties[] = {
    FormProp<PROP_TYPE_TEXT, &P::m_caption>().Then(&NewCaption),
    FormProp<PROP_TYPE_CHOICE, &P::m_borderStyle>().Highest(6).Then(&NewBorderStyle),
    FormProp<PROP_TYPE_BACKCOLOR, &P::m_backColour>().Then(&Repaint),
    FormProp<PROP_TYPE_PICTURE, &P::m_picture>().Then(&NewPicture),
    FormProp<PROP_TYPE_CHOICE, &P::m_pictureMode>().Highest(3).Then(&NewPictureMode),
    FormProp<PROP_TYPE_SOUND, &P::m_music>().Before(&StopMusic).Then(&PlayMusic),
    FormProp<PROP_TYPE_CHOICE, &P::m_musicMode>().Highest(2).Before(&StopMusic).Then(&PlayMusic),
    FormProp<PROP_TYPE_BOOL, &P::m_controlBox>().Then(&NewFrame),
    FormProp<PROP_TYPE_BOOL, &P::m_maxButton>().Then(&NewFrame),
    FormProp<PROP_TYPE_BOOL, &P::m_minButton>().Then(&NewFrame),
    FormProp<PROP_TYPE_CHOICE, &P::m_startState>().Highest(3).Then(&NewStartState).ReadsLive(&ReadStartState),
    FormProp<PROP_TYPE_BOOL, &P::m_movable>().Then(&NewMovable),
    FormProp<PROP_TYPE_ICON, &P::m_icon>().Then(&NewIcon),
    FormProp<PROP_TYPE_BOOL, &P::m_enterMovesFocus>(),
    FormProp<PROP_TYPE_BOOL, &P::m_escCloses>(),
    FormProp<PROP_TYPE_BOOL, &P::m_f1Help>(),
    FormProp<PROP_TYPE_FILENAME, &P::m_helpFile>(),
    FormProp<PROP_TYPE_INT, &P::m_helpContext>(),
    FormProp<PROP_TYPE_BOOL, &P::m_taskbarButton>(),
    FormProp<PROP_TYPE_BOOL, &P::m_clientDrag>(),
    FormProp<PROP_TYPE_CHOICE, &P::m_shape>().Highest(kFormShapeMax).Then(&NewShape),
    FormProp<PROP_TYPE_BOOL, &P::m_topmost>().Then(&NewTopmost),
    FormProp<PROP_TYPE_BOOL, &P::m_keepTitleActive>(),
    FormProp<PROP_TYPE_TEXT, &P::m_className>(),
};
// Adding or removing a row without changing kFormPropertyCount stops the build here.
static_assert(std::size(kFormProperties) == kFormPropertyCount);
static_assert(MatchesCoreRows(kFormProperties, CORE_WINDOW));

}  // namespace

HGLOBAL __stdcall WinFormGetIconData(const void* data, int length) {
  CWinFormProps props;
  // Null data loads as a default record and answers 1, so it is the empty icon that leads to null
  // in that case.
  if (LoadUnitProps(&props, data, length) != 1 || props.m_icon.IsEmpty()) return nullptr;
  int size = props.m_icon.GetSize();
  // A movable block is known by its handle, so the bytes are copied between lock and unlock. The
  // block passes to the caller, who has to free it.
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(size));
  if (!block) return nullptr;
  void* target = ::GlobalLock(block);
  std::memcpy(target, props.m_icon.GetData(), static_cast<size_t>(size));
  ::GlobalUnlock(block);
  return block;
}

void* __stdcall WinFormGetInterface(int service) {
  if (service == UNIT_GET_ICON_DATA) return reinterpret_cast<void*>(&WinFormGetIconData);
  return UnitInterface<CWinFormUnit, kFormProperties>(service);
}
