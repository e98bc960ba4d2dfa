// The form's property record and its set, get, icon-data and convert-texts
// services. The archive layout is the template format of every program:
// change nothing here without a new version number.
#include "win_form_props.h"

#include <cstring>

#include "afxwin.h"
#include "request_codes.h"
#include "runtime_values.h"
#include "unit_common.h"
#include "unit_services_common.h"
#include "win_form_unit.h"
#include "window_registry.h"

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
    if (version >= 2) ExchangeWord(ar, m_taskbarButton);
    if (version >= 3) {
      ExchangeWord(ar, m_clientDrag);
      ExchangeWord(ar, m_shape);
    }
    if (version >= 4) ExchangeWord(ar, m_topmost);
    if (version >= 5) ExchangeWord(ar, m_keepTitleActive);
    if (version >= 6) SerializeText(m_className, ar);
    m_picture.Serialize(ar);
    m_icon.Serialize(ar);
    m_music.Serialize(ar);
    SerializeText(m_caption, ar);
    SerializeText(m_helpFile, ar);
  });
}

int FormChoiceMax(int index) {
  switch (index) {
    case FORM_BORDER_STYLE: return 6;
    case FORM_PICTURE_MODE: return 3;
    case FORM_MUSIC_MODE: return 2;
    case FORM_START_STATE: return 3;
    case FORM_SHAPE: return kFormShapeMax;
    default: return -1;
  }
}

namespace {

const char* TextOf(const PropertyValue* value) { return reinterpret_cast<const char*>(value->value); }

void RedrawFrame(HWND window) {
  ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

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
  if (!::IsWindowVisible(window)) return;
  switch (state) {
    case 0:
      ::ShowWindow(window, SW_SHOWNORMAL);
      break;
    case 1: {
      if (::IsIconic(window) || ::IsZoomed(window)) ::ShowWindow(window, SW_RESTORE);
      RECT rect;
      ::GetWindowRect(window, &rect);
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

}  // namespace

int __stdcall WinFormSetProperty(void* object, int index, const PropertyValue* value, const char** message) {
  if (message) *message = nullptr;
  auto* form = static_cast<CWinFormUnit*>(object);
  if (!form || !value) return 0;
  CWinFormProps& p = form->m_props;
  HWND window = form->m_hWnd;
  bool live = window && ::IsWindow(window);
  int v = static_cast<int>(value->value);
  switch (index) {
    case FORM_CAPTION:
      AssignText(p.m_caption, TextOf(value));
      if (live) {
        ::SetWindowTextA(window, p.m_caption);
        form->UpdateFrameStyle();
      }
      break;
    case FORM_BORDER_STYLE:
      p.m_borderStyle = ClampChoice(v, FormChoiceMax(index));
      if (live) {
        ApplyBorderStyle(window, p.m_borderStyle);
        form->UpdateFrameStyle();
      }
      break;
    case FORM_BACK_COLOUR:
      p.m_backColour = static_cast<COLORREF>(value->value);
      if (live) form->Invalidate(nullptr);
      break;
    case FORM_PICTURE:
      ReplaceBytes(p.m_picture, value);
      form->FreeBackPicture();
      if (live) form->Invalidate(nullptr);
      break;
    case FORM_PICTURE_MODE:
      p.m_pictureMode = ClampChoice(v, FormChoiceMax(index));
      if (live && !p.m_picture.IsEmpty()) form->Invalidate(nullptr);
      break;
    case FORM_MUSIC:
      form->StopMusic();
      ReplaceBytes(p.m_music, value);
      form->PlayMusic();
      break;
    case FORM_MUSIC_MODE:
      form->StopMusic();
      p.m_musicMode = ClampChoice(v, FormChoiceMax(index));
      form->PlayMusic();
      break;
    case FORM_CONTROL_BOX:
    case FORM_MAX_BUTTON:
    case FORM_MIN_BUTTON:
      (index == FORM_CONTROL_BOX ? p.m_controlBox : index == FORM_MAX_BUTTON ? p.m_maxButton : p.m_minButton) = v;
      if (live) form->UpdateFrameStyle();
      break;
    case FORM_START_STATE:
      p.m_startState = ClampChoice(v, FormChoiceMax(index));
      if (live) ApplyStartState(form, p.m_startState);
      break;
    case FORM_MOVABLE:
      p.m_movable = v;
      if (live) {
        if (v) {
          ::GetSystemMenu(window, TRUE);
        } else if (HMENU menu = ::GetSystemMenu(window, FALSE)) {
          ::DeleteMenu(menu, SC_MOVE, MF_BYCOMMAND);
        }
      }
      break;
    case FORM_ICON:
      ReplaceBytes(p.m_icon, value);
      if (live) form->SetIcons();
      break;
    case FORM_ENTER_MOVES_FOCUS: p.m_enterMovesFocus = v; break;
    case FORM_ESC_CLOSES: p.m_escCloses = v; break;
    case FORM_F1_HELP: p.m_f1Help = v; break;
    case FORM_HELP_CONTEXT: p.m_helpContext = v; break;
    case FORM_TASKBAR_BUTTON: p.m_taskbarButton = v; break;
    case FORM_CLIENT_DRAG: p.m_clientDrag = v; break;
    case FORM_KEEP_TITLE_ACTIVE: p.m_keepTitleActive = v; break;
    case FORM_HELP_FILE: AssignText(p.m_helpFile, TextOf(value)); break;
    case FORM_CLASS_NAME: AssignText(p.m_className, TextOf(value)); break;
    case FORM_SHAPE:
      p.m_shape = ClampChoice(v, FormChoiceMax(index));
      if (live) form->ApplyShape();
      break;
    case FORM_TOPMOST:
      p.m_topmost = v;
      if (live) {
        ::SetWindowPos(window, v == 1 ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (v == 0) RestoreOtherTopmostForms(form);
      }
      break;
    default:
      break;
  }
  return 0;
}

int __stdcall WinFormGetProperty(void* object, int index, PropertyValue* value) {
  auto* form = static_cast<CWinFormUnit*>(object);
  if (!form || !value || index < 0 || index >= kFormPropertyCount) return 0;
  const CWinFormProps& p = form->m_props;
  auto text = [&](const CString& s) { TextToValue(s, value); };
  auto bytes = [&](const CByteBuffer& b) { BytesToValue(b, value); };
  value->extra = 0;
  switch (index) {
    case FORM_CAPTION: text(p.m_caption); break;
    case FORM_BORDER_STYLE: value->value = p.m_borderStyle; break;
    case FORM_BACK_COLOUR: value->value = p.m_backColour; break;
    case FORM_PICTURE: bytes(p.m_picture); break;
    case FORM_PICTURE_MODE: value->value = p.m_pictureMode; break;
    case FORM_MUSIC: bytes(p.m_music); break;
    case FORM_MUSIC_MODE: value->value = p.m_musicMode; break;
    case FORM_CONTROL_BOX: value->value = p.m_controlBox; break;
    case FORM_MAX_BUTTON: value->value = p.m_maxButton; break;
    case FORM_MIN_BUTTON: value->value = p.m_minButton; break;
    case FORM_START_STATE: {
      // The live window, not the record: 1 (centred) is never answered.
      HWND window = form->m_hWnd;
      value->value = window && ::IsIconic(window) ? 2 : window && ::IsZoomed(window) ? 3 : 0;
      break;
    }
    case FORM_MOVABLE: value->value = p.m_movable; break;
    case FORM_ICON: bytes(p.m_icon); break;
    case FORM_ENTER_MOVES_FOCUS: value->value = p.m_enterMovesFocus; break;
    case FORM_ESC_CLOSES: value->value = p.m_escCloses; break;
    case FORM_F1_HELP: value->value = p.m_f1Help; break;
    case FORM_HELP_FILE: text(p.m_helpFile); break;
    case FORM_HELP_CONTEXT: value->value = p.m_helpContext; break;
    case FORM_TASKBAR_BUTTON: value->value = p.m_taskbarButton; break;
    case FORM_CLIENT_DRAG: value->value = p.m_clientDrag; break;
    case FORM_SHAPE: value->value = p.m_shape; break;
    case FORM_TOPMOST: value->value = p.m_topmost; break;
    case FORM_KEEP_TITLE_ACTIVE: value->value = p.m_keepTitleActive; break;
    case FORM_CLASS_NAME: text(p.m_className); break;
    default: return 0;
  }
  return 1;
}

HGLOBAL __stdcall WinFormGetIconData(const void* data, int length) {
  CWinFormProps props;
  if (LoadUnitProps(&props, data, length) != 1 || props.m_icon.IsEmpty()) return nullptr;
  int size = props.m_icon.GetSize();
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(size));
  if (!block) return nullptr;
  void* target = ::GlobalLock(block);
  std::memcpy(target, props.m_icon.GetData(), static_cast<size_t>(size));
  ::GlobalUnlock(block);
  return block;
}

HGLOBAL __stdcall WinFormConvertTexts(const void* data, int* length, TextConverterFn converter, uint32_t user) {
  return ConvertUnitTexts<CWinFormProps>(data, length, [&](CWinFormProps& props) {
    if (!converter) return;
    for (CString* text : {&props.m_caption, &props.m_helpFile, &props.m_className}) ConvertText(*text, converter, user);
  });
}

void* __stdcall WinFormGetInterface(int service) {
  switch (service) {
    case UNIT_CREATE: return reinterpret_cast<void*>(&WinFormCreate);
    case UNIT_SET_PROPERTY: return reinterpret_cast<void*>(&WinFormSetProperty);
    case UNIT_GET_ALL_DATA: return reinterpret_cast<void*>(&GetUnitAllData);
    case UNIT_GET_PROPERTY: return reinterpret_cast<void*>(&WinFormGetProperty);
    case UNIT_GET_ICON_DATA: return reinterpret_cast<void*>(&WinFormGetIconData);
    case UNIT_CONVERT_TEXTS: return reinterpret_cast<void*>(&WinFormConvertTexts);
    default: return nullptr;
  }
}
