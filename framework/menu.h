// CMenu: a menu in m_hMenu.
//
// - A CMenu that made its menu (CreateMenu, CreatePopupMenu, LoadMenu...)
//   or took one over (Attach) destroys it in its destructor; Detach hands
//   it back. A menu that a window or another menu still uses must be
//   detached first.
// - FromHandle answers the owning object of a menu, else a temporary
//   object that this thread frees at its next idle clean-up (DeleteTempMap)
//   and that never destroys its menu. GetSubMenu answers through FromHandle.
// - DrawItem and MeasureItem are called for owner-drawn items of a menu
//   that has an object (through a window's WM_DRAWITEM / WM_MEASUREITEM);
//   the base versions do nothing.
#pragma once
#include <windows.h>

#include "cstring.h"
#include "object.h"

class CWnd;

class CMenu : public CObject {
public:
  CMenu() = default;
  ~CMenu() override;

  HMENU m_hMenu = nullptr;
  operator HMENU() const { return m_hMenu; }
  HMENU GetSafeHmenu() const { return m_hMenu; }

  static CMenu* FromHandle(HMENU menu);
  static CMenu* FromHandlePermanent(HMENU menu);
  static void DeleteTempMap();
  static int GetTempCount();  // this thread's temporary objects

  BOOL Attach(HMENU menu);  // FALSE for null or when a menu is held
  HMENU Detach();

  BOOL CreateMenu();
  BOOL CreatePopupMenu();
  BOOL LoadMenu(const char* resourceName);  // from this module's resources
  BOOL LoadMenu(UINT resourceId);
  BOOL LoadMenuIndirect(const void* menuTemplate);
  BOOL DestroyMenu();

  // idOrPopup is the command id, or the HMENU of a popup with MF_POPUP.
  BOOL AppendMenu(UINT flags, UINT_PTR idOrPopup = 0, const char* text = nullptr) const {
    return ::AppendMenuA(m_hMenu, flags, idOrPopup, text);
  }
  BOOL InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup = 0, const char* text = nullptr) const {
    return ::InsertMenuA(m_hMenu, position, flags, idOrPopup, text);
  }
  BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR idOrPopup = 0, const char* text = nullptr) const {
    return ::ModifyMenuA(m_hMenu, position, flags, idOrPopup, text);
  }
  BOOL RemoveMenu(UINT position, UINT flags) const { return ::RemoveMenu(m_hMenu, position, flags); }
  BOOL DeleteMenu(UINT position, UINT flags) const { return ::DeleteMenu(m_hMenu, position, flags); }
  // Both answer the previous state, or (UINT)-1 when the item does not exist.
  UINT EnableMenuItem(UINT item, UINT enable) const { return ::EnableMenuItem(m_hMenu, item, enable); }
  UINT CheckMenuItem(UINT item, UINT check) const { return ::CheckMenuItem(m_hMenu, item, check); }
  BOOL CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags) const {
    return ::CheckMenuRadioItem(m_hMenu, first, last, item, flags);
  }
  BOOL SetDefaultItem(UINT item, BOOL byPosition = FALSE) const {
    return ::SetMenuDefaultItem(m_hMenu, item, byPosition);
  }
  UINT GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(m_hMenu, item, flags); }
  int GetMenuString(UINT item, CString& text, UINT flags) const;
  int GetMenuString(UINT item, char* text, int maxCount, UINT flags) const {
    return ::GetMenuStringA(m_hMenu, item, text, maxCount, flags);
  }
  BOOL GetMenuItemInfo(UINT item, MENUITEMINFOA* info, BOOL byPosition = FALSE) const {
    return ::GetMenuItemInfoA(m_hMenu, item, byPosition, info);
  }
  BOOL SetMenuItemInfo(UINT item, const MENUITEMINFOA* info, BOOL byPosition = FALSE) const {
    return ::SetMenuItemInfoA(m_hMenu, item, byPosition, info);
  }
  int GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
  UINT GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
  CMenu* GetSubMenu(int position) const { return FromHandle(::GetSubMenu(m_hMenu, position)); }
  // With TPM_RETURNCMD answers the chosen command (0: none).
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* ignored = nullptr) const;

  virtual void DrawItem(DRAWITEMSTRUCT* item);
  virtual void MeasureItem(MEASUREITEMSTRUCT* item);

private:
  HMENU m_hRegistered = nullptr;  // the key of our permanent entry
};
