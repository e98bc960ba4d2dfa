/*
 * Ties CMenu objects to system menu handles. Each creating or loading method hands its new handle
 * through Adopt to Attach, which records the object in the permanent map. DestroyMenu and the
 * destructor go back through Detach, which drops that entry before the handle is destroyed.
 * Handles met elsewhere, such as a window's menu, are answered through FromHandle.
 */
#include "menu.h"

#include "temp_handle_map.h"
#include "wnd.h"

namespace {
void ReleaseTemporary(CMenu* object) {
  // With the handle cleared, the destructor's DestroyMenu finds nothing to destroy, so the real
  // menu outlives its temporary object.
  object->m_hMenu = nullptr;
  delete object;
}

using MenuMap = CTempHandleMap<HMENU, CMenu, &ReleaseTemporary>;

CMenu* MakeTemporary(HMENU handle) {
  CMenu* object = new CMenu;
  // Set directly and not through Attach, so m_hRegistered stays null and no permanent entry is
  // made.
  object->m_hMenu = handle;
  return object;
}
}  // namespace

CMenu::~CMenu() { DestroyMenu(); }

CMenu* CMenu::FromHandle(HMENU menu) { return MenuMap::FromHandle(menu, &MakeTemporary); }

CMenu* CMenu::FromHandlePermanent(HMENU menu) { return menu ? MenuMap::LookupPermanent(menu) : nullptr; }

void CMenu::DeleteTempMap() { MenuMap::DeleteTemp(); }

int CMenu::GetTempCount() { return MenuMap::GetTemporaryCount(); }

BOOL CMenu::Attach(HMENU menu) {
  if (!menu || m_hMenu) return FALSE;
  m_hMenu = menu;
  m_hRegistered = menu;
  MenuMap::SetPermanent(menu, this);
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU menu = m_hMenu;
  // m_hMenu is public and may have changed since Attach, so the entry is removed under the key it
  // was stored with.
  if (m_hRegistered) MenuMap::RemovePermanent(m_hRegistered, this);
  m_hRegistered = nullptr;
  m_hMenu = nullptr;
  return menu;
}

namespace {
// Takes over a menu just made; one that cannot be taken over is destroyed.
BOOL Adopt(CMenu* object, HMENU menu) {
  if (!menu) return FALSE;
  if (!object->Attach(menu)) {
    ::DestroyMenu(menu);
    return FALSE;
  }
  return TRUE;
}
}  // namespace

BOOL CMenu::CreateMenu() { return !m_hMenu && Adopt(this, ::CreateMenu()); }

BOOL CMenu::CreatePopupMenu() { return !m_hMenu && Adopt(this, ::CreatePopupMenu()); }

BOOL CMenu::LoadMenu(const char* resourceName) {
  return !m_hMenu && Adopt(this, ::LoadMenuA(AfxGetInstanceHandle(), resourceName));
}

BOOL CMenu::LoadMenu(UINT resourceId) { return LoadMenu(MAKEINTRESOURCEA(resourceId)); }

BOOL CMenu::LoadMenuIndirect(const void* menuTemplate) {
  return !m_hMenu && menuTemplate && Adopt(this, ::LoadMenuIndirectA(menuTemplate));
}

BOOL CMenu::DestroyMenu() {
  // Detach empties the object first, so a second call returns FALSE.
  HMENU menu = Detach();
  return menu ? ::DestroyMenu(menu) : FALSE;
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
  // The null buffer asks only for the length, which leaves out the terminator; the second call
  // adds 1 for it.
  int length = ::GetMenuStringA(m_hMenu, item, nullptr, 0, flags);
  if (length <= 0) {
    text.Empty();
    return 0;
  }
  char* buffer = text.GetBuffer(length);
  int got = ::GetMenuStringA(m_hMenu, item, buffer, length + 1, flags);
  text.ReleaseBuffer(got < 0 ? 0 : got);
  return got;
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* ignored) const {
  return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, ignored);
}

void CMenu::DrawItem(DRAWITEMSTRUCT*) {}

void CMenu::MeasureItem(MEASUREITEMSTRUCT*) {}

// --- the window's menus ---

CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }

BOOL CWnd::SetMenu(CMenu* menu) { return ::SetMenu(m_hWnd, menu ? menu->m_hMenu : nullptr); }

CMenu* CWnd::GetSystemMenu(BOOL revert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, revert)); }
