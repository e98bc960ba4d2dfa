// The button window: creation with its picture, its property table, the
// default-button query and the click and focus events.
#include "button_unit.h"

#include "picture_loading.h"
#include "unit_property_table.h"

namespace {
void Restyle(CButtonUnit& unit, HWND live) { ChangeStyleInPlace(live, kButtonStyleMask, ButtonStyleBits(unit.m_props)); }
void SetCaption(CButtonUnit& unit, HWND live) {
  if (live) ::SetWindowTextA(live, unit.m_props.m_caption);
}

using Row = UnitProperty<CButtonUnit>;
constexpr Row kButtonProperties[] = {
    // A button cannot change between text, icon and bitmap in place.
    Prop<CButtonUnit, PROP_TYPE_PICTURE, &CButtonProps::m_picture>().Recreates(),
    Prop<CButtonUnit, PROP_TYPE_CHOICE, &CButtonProps::m_default>().Highest(1).Then(&Restyle),
    Prop<CButtonUnit, PROP_TYPE_TEXT, &CButtonProps::m_caption>().Then(&SetCaption),
    Prop<CButtonUnit, PROP_TYPE_CHOICE, &CButtonProps::m_hAlign>().Highest(2).Then(&Restyle),
    Prop<CButtonUnit, PROP_TYPE_CHOICE, &CButtonProps::m_vAlign>().Highest(2).Then(&Restyle),
    Prop<CButtonUnit, PROP_TYPE_FONT, &CButtonProps::m_font>(),
};
static_assert(std::size(kButtonProperties) == kButtonPropertyCount);
static_assert(MatchesCoreRows(kButtonProperties, CORE_BUTTON));
}  // namespace

CButtonUnit::~CButtonUnit() { ReleasePictureObjects(); }

void CButtonUnit::ReleasePictureObjects() {
  ReleasePreparedPicture(&m_prepared);
  if (m_picture) ReleasePicture(m_picture);
  m_picture = nullptr;
}

DWORD CButtonUnit::PreparePictureData() {
  ReleasePictureObjects();
  if (m_props.m_picture.IsEmpty()) return 0;
  m_picture = LoadPictureData(m_props.m_picture.GetData(), m_props.m_picture.GetSize());
  if (!m_picture) return 0;
  // A fresh memory context holds a one-bit bitmap; a bitmap of the screen's
  // format selected first makes the prepared bitmap a colour one.
  CDC memory;
  int prepared = 0;
  if (memory.CreateCompatibleDC(nullptr)) {
    HDC screen = ::GetDC(nullptr);
    HBITMAP format = ::CreateCompatibleBitmap(screen, 1, 1);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = format ? ::SelectObject(memory.m_hDC, format) : nullptr;
    prepared = PreparePicture(&memory, m_picture, &m_prepared, ::GetSysColor(COLOR_BTNFACE));
    if (old) ::SelectObject(memory.m_hDC, old);
    if (format) ::DeleteObject(format);
  }
  m_prepared.hdc = nullptr;  // the context is gone; only the icon or bitmap is kept
  if (!prepared) {
    ReleasePictureObjects();
    return 0;
  }
  return m_prepared.kind == PIC_ICON || m_prepared.kind == PIC_CURSOR ? BS_ICON : BS_BITMAP;
}

bool CButtonUnit::Create(const UnitCreateArgs& args) {
  DWORD style = args.style | ButtonStyleBits(m_props) | BS_MULTILINE | PreparePictureData();
  if (!CreateUnitWindow("BUTTON", m_props.m_caption, style, args)) return false;
  ApplyUnitFont(m_hWnd, &m_font, m_props.m_font);
  if (m_prepared.icon) {
    SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(m_prepared.icon));
  } else if (m_prepared.bitmap) {
    SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_prepared.bitmap));
  }
  return true;
}

BEGIN_MESSAGE_MAP(CButtonUnit, CWnd)
  ON_MESSAGE(WM_REFLECT_BASE + WM_COMMAND, OnReflectCommand)
  ON_MESSAGE(WM_SETFOCUS, OnSetFocus)
  ON_MESSAGE(WM_KILLFOCUS, OnKillFocus)
END_MESSAGE_MAP()

LRESULT CButtonUnit::OnReflectCommand(WPARAM wParam, LPARAM) {
  if (HIWORD(wParam) == BN_CLICKED) RaiseEvent(EVENT_BUTTON_CLICKED);
  return 0;
}

int __stdcall ButtonIsDefault(void* object) {
  CButtonUnit* unit = LiveUnitOf<CButtonUnit>(object);
  if (!unit || !unit->m_hWnd) return 0;
  return (unit->GetStyle() & 0x1F) == BS_DEFPUSHBUTTON ? 1 : 0;
}

void* __stdcall ButtonGetInterface(int service) {
  if (service == UNIT_IS_DEFAULT_BUTTON) return reinterpret_cast<void*>(&ButtonIsDefault);
  return UnitInterface<CButtonUnit, kButtonProperties>(service);
}
