// CDirBoxUnit: the directory box, a tree view of the current directory as a
// chain of its path components with its sub-folders below; double-clicking
// a folder or pressing Enter goes there and raises event 0.
//
// The framework has no control wrappers yet, so the class stands on CWnd
// over the system "SysTreeView32" class instead of a CTreeCtrl.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "afxwin.h"
#include "dir_box_props.h"
#include "unit_contract.h"
#include "unit_wnd.h"

constexpr int EVENT_DIRECTORY_CHANGED = 0;
// Images of bitmap 1031: a sub-folder, selected; a path component, selected.
enum DirBoxImage : int { DIR_IMAGE_FOLDER = 0, DIR_IMAGE_FOLDER_OPEN = 1, DIR_IMAGE_PATH = 2, DIR_IMAGE_PATH_OPEN = 3 };

class CDirBoxUnit : public CUnitWnd<CWnd, CDirBoxProps> {
public:
  ~CDirBoxUnit() override;
  bool Create(const UnitCreateArgs& args);
  void MakeBackgroundBrush();
  // The tree for the stored directory (the current one when none is stored).
  void BuildTree();
  // Goes to the selected item's folder (double click, Enter).
  void OpenSelected();

  CBrush m_background;
  HIMAGELIST m_images = nullptr;
  CString m_previousDirectory;  // kept while property 0 is set

  LRESULT OnReflectCtlColor(WPARAM, LPARAM);
  LRESULT OnReflectNotify(WPARAM, LPARAM);
  LRESULT OnKeyDown(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()

private:
  HTREEITEM Insert(HTREEITEM parent, const std::string& text, int image, HTREEITEM after);
  void ListSubFolders(HTREEITEM item);
  std::string PathOf(HTREEITEM item) const;
  int ImageOf(HTREEITEM item) const;
};

// The interface function (standard call, callee pops): the shared unit
// services from the directory box's property table.
void* __stdcall DirBoxGetInterface(int service);
