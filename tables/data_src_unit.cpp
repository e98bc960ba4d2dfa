// The data source's record, window, binding and the messages outside
// callers send it.
#include "data_src_unit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "data_binding.h"
#include "unit_property_table.h"
#include "unit_support.h"
#include "unit_window_classes.h"
#include "window_units.h"

namespace {
constexpr char kClassName[] = "_OV_DataSource";

void Rebind(CDataSrcUnit& unit, HWND) { unit.BindNamedProvider(); }
// The model's flag is brought up to date before the buttons are judged again.
void ReadOnlyChanged(CDataSrcUnit& unit, HWND) {
  unit.ApplyReadOnly();
  unit.UpdateEditButtons();
}
void EditRightsChanged(CDataSrcUnit& unit, HWND) { unit.UpdateEditButtons(); }

using Row = UnitProperty<CDataSrcUnit>;
// A row's position is its property number, so the order follows DataSrcProperty: insert allowed
// (2) comes before delete allowed (3), the reverse of their order in the archive.
constexpr Row kDataSrcProperties[] = {
    Prop<CDataSrcUnit, PROP_TYPE_TEXT, &CDataSrcProps::m_providerName>().Then(&Rebind),
    Prop<CDataSrcUnit, PROP_TYPE_INT, &CDataSrcProps::m_readOnly>().Then(&ReadOnlyChanged),
    Prop<CDataSrcUnit, PROP_TYPE_INT, &CDataSrcProps::m_insertAllowed>().Then(&EditRightsChanged),
    Prop<CDataSrcUnit, PROP_TYPE_INT, &CDataSrcProps::m_deleteAllowed>().Then(&EditRightsChanged),
};
static_assert(std::size(kDataSrcProperties) == kDataSrcPropertyCount);
static_assert(MatchesCoreRows(kDataSrcProperties, CORE_DATA_SOURCE));
}  // namespace

// Pictures are loaded on first use, so slots never shown are still null. The unit owns the
// bitmaps; the buttons only display them.
CDataSrcUnit::~CDataSrcUnit() {
  for (HBITMAP picture : m_pictures)
    if (picture) ::DeleteObject(picture);
}

// The caller's width and height are replaced by the bar's fixed size. The order matters: the
// buttons are children of the new window, and UpdateEditButtons skips buttons that do not exist
// yet. No provider is bound here; that waits for UWM_DATA_BIND or a change of the provider name.
bool CDataSrcUnit::Create(const UnitCreateArgs& args) {
  const char* className =
      RegisterUnitWindowClass(kClassName, CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW), nullptr, nullptr);
  UnitCreateArgs fixed = args;
  fixed.width = kDataSrcWidth;
  fixed.height = kDataSrcHeight;
  if (!CreateUnitWindow(className, nullptr, args.style, fixed)) return false;
  ApplyReadOnly();
  CreateButtons();
  UpdateEditButtons();
  return true;
}

void CDataSrcUnit::BindNamedProvider() { m_model.SetProvider(FindDataProvider(m_windowId, m_props.m_providerName)); }

// Only the value 1 makes the model read-only; any other number, 2 for instance, clears the flag.
void CDataSrcUnit::ApplyReadOnly() {
  if (m_props.m_readOnly == 1) m_model.AddFlags(TABLE_READONLY);
  else m_model.RemoveFlags(TABLE_READONLY);
}

BEGIN_MESSAGE_MAP(CDataSrcUnit, CWnd)
  ON_MESSAGE(WM_PAINT, OnPaint)
  ON_MESSAGE(WM_DESTROY, OnDestroy)
  ON_MESSAGE(UWM_DATA_BIND, OnDataBind)
  ON_MESSAGE(UWM_DS_GET_COL_COUNT, OnGetColCount)
  ON_MESSAGE(UWM_DS_GET_COL_TITLE, OnGetColTitle)
END_MESSAGE_MAP()

LRESULT CDataSrcUnit::OnPaint(WPARAM, LPARAM) {
  PAINTSTRUCT ps;
  if (HDC dc = ::BeginPaint(m_hWnd, &ps)) {
    HBRUSH face = ::CreateSolidBrush(ResolveColour(COLOUR_DEFAULT));
    ::FillRect(dc, &ps.rcPaint, face);
    ::DeleteObject(face);
  }
  ::EndPaint(m_hWnd, &ps);
  return 0;
}

// Pending input goes to the provider first; the links' windows own them, so
// they are only let go of.
LRESULT CDataSrcUnit::OnDestroy(WPARAM wParam, LPARAM lParam) {
  m_model.SetProvider(nullptr);
  m_model.RemoveFlags(TABLE_READONLY);  // editors left without a model are writable again
  m_model.DetachLinks();
  return DefWindowProc(WM_DESTROY, wParam, lParam);
}

// wParam 0: bind, then tell every unit of the window (this one too) the
// name listeners know this data source by.
LRESULT CDataSrcUnit::OnDataBind(WPARAM wParam, LPARAM) {
  // A non-zero wParam is a name being announced. The loop below sends one to this window too, and
  // returning here keeps it from binding and announcing again without end.
  if (wParam != 0) return 0;
  BindNamedProvider();
  const CString name = UnitNameOf(m_windowId, m_unitId);
  // A source without a name is bound but not announced.
  if (name.IsEmpty()) return 0;
  // Stays alive until the function returns, so it spans every send of the loop.
  const DataSourceNameBroadcast broadcast(m_windowId, name);
  for (HWND unit : LiveUnitWindows(m_windowId))
    ::SendMessageA(unit, UWM_DATA_BIND, reinterpret_cast<WPARAM>(static_cast<const char*>(name)), 0);
  // Each send has returned by now, so the pointer into the local name was valid for every
  // receiver.
  return 0;
}

LRESULT CDataSrcUnit::OnGetColCount(WPARAM, LPARAM) { return m_model.GetColCount(); }

LRESULT CDataSrcUnit::OnGetColTitle(WPARAM wParam, LPARAM lParam) {
  char* buffer = reinterpret_cast<char*>(lParam);
  // lParam is a bare pointer, so it is written through only after the sender has passed this
  // check.
  if (!buffer || !IsOwnThreadSend()) return 0;
  CString title;
  m_model.GetColTitle(static_cast<int>(wParam), title);
  // A longer title is cut to kDataSrcTitleBytes bytes and the NUL follows, so the caller's buffer
  // needs room for kDataSrcTitleBytes + 1.
  const int length = std::min(title.GetLength(), kDataSrcTitleBytes);
  std::memcpy(buffer, static_cast<const char*>(title), static_cast<size_t>(length));
  buffer[length] = '\0';
  return 0;
}

void* __stdcall DataSrcGetInterface(int service) {
  return UnitInterface<CDataSrcUnit, kDataSrcProperties>(service);
}
