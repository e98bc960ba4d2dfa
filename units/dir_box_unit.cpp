// The directory box window: creation, the tree of the current directory,
// navigation, its property table, colours and its events.
#include "dir_box_unit.h"

#include <vector>

#include "folder_paths.h"
#include "notification_reflection.h"
#include "reflected_colours.h"
#include "resource_ids.h"
#include "runtime_app.h"
#include "unit_property_table.h"

namespace {
// Runs before the new text is stored, so that NewDirectory can put the old one back.
void KeepPrevious(CDirBoxUnit& unit) { unit.m_previousDirectory = unit.m_props.m_directory; }
// A directory the system's file calls cannot take is refused: the box stays where it was.
void NewDirectory(CDirBoxUnit& unit, HWND live) {
  if (static_cast<size_t>(unit.m_props.m_directory.GetLength()) >= kMaxFolderPath) {
    unit.m_props.m_directory = unit.m_previousDirectory;
    return;
  }
  // Setting the property rebuilds the tree without an event; only OpenSelected raises it.
  if (live) unit.BuildTree();
}
void NewBackground(CDirBoxUnit& unit, HWND live) {
  // The brush is renewed before the repaint, because OnReflectCtlColor hands it out together with
  // the colour.
  unit.MakeBackgroundBrush();
  if (live) ::InvalidateRect(live, nullptr, TRUE);
}

using Row = UnitProperty<CDirBoxUnit>;
constexpr Row kDirBoxProperties[] = {
    Prop<CDirBoxUnit, PROP_TYPE_TEXT, &CDirBoxProps::m_directory>().Before(&KeepPrevious).Then(&NewDirectory),
    Prop<CDirBoxUnit, PROP_TYPE_CHOICE, &CDirBoxProps::m_border>().Highest(kHighestBorder).Then(&ApplyBorderStyle<CDirBoxUnit>),
    Prop<CDirBoxUnit, PROP_TYPE_BACKCOLOR, &CDirBoxProps::m_backColour>().Then(&NewBackground),
    Prop<CDirBoxUnit, PROP_TYPE_FONT, &CDirBoxProps::m_font>(),
};
static_assert(std::size(kDirBoxProperties) == kDirBoxPropertyCount);
static_assert(MatchesCoreRows(kDirBoxProperties, CORE_DIR_BOX));

// The image list of bitmap 1031 (16-pixel images, magenta clear).
HIMAGELIST LoadFolderImages() {
  HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 4, 0);
  HBITMAP bitmap = static_cast<HBITMAP>(
      ::LoadImageA(RuntimeModule(), MAKEINTRESOURCEA(IDB_FOLDER_IMAGES), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  // The list takes a copy of the pixels, so the bitmap can be deleted at once. If the bitmap does
  // not load, the list stays empty and the tree still works.
  if (list && bitmap) ImageList_AddMasked(list, bitmap, RGB(0xFF, 0, 0xFF));
  if (bitmap) ::DeleteObject(bitmap);
  return list;
}
}  // namespace

CDirBoxUnit::~CDirBoxUnit() {
  // A tree view does not destroy the image list it was given, so the unit has to.
  if (m_images) ImageList_Destroy(m_images);
}

void CDirBoxUnit::MakeBackgroundBrush() {
  m_background.DeleteObject();
  m_background.CreateSolidBrush(ResolveColour(m_props.m_backColour));
}

bool CDirBoxUnit::Create(const UnitCreateArgs& args) {
  MakeBackgroundBrush();
  // A new window starts at the process's current directory.
  m_props.m_directory.Empty();
  DWORD style = args.style | TVS_SHOWSELALWAYS | TVS_DISABLEDRAGDROP;
  if (!CreateUnitWindow(WC_TREEVIEWA, "", style, args)) return false;
  ApplyUnitFont(m_hWnd, &m_font, m_props.m_font);
  BuildTree();
  SetBorderStyle(m_hWnd, m_props.m_border);
  return true;
}

HTREEITEM CDirBoxUnit::Insert(HTREEITEM parent, const std::string& text, int image, HTREEITEM after) {
  TVINSERTSTRUCTA insert{};
  insert.hParent = parent;
  insert.hInsertAfter = after;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  insert.item.pszText = const_cast<char*>(text.c_str());
  insert.item.iImage = image;
  // Relies on the order of DirBoxImage, where each selected image follows its plain one: 0 goes
  // with 1, and 2 with 3.
  insert.item.iSelectedImage = image + 1;
  return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

int CDirBoxUnit::ImageOf(HTREEITEM item) const {
  TVITEMA info{};
  info.mask = TVIF_IMAGE | TVIF_HANDLE;
  info.hItem = item;
  if (!::SendMessageA(m_hWnd, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&info))) return -1;
  return info.iImage;
}

// The item's texts from the root down joined with "\"; a drive root keeps its "\".
std::string CDirBoxUnit::PathOf(HTREEITEM item) const {
  std::vector<std::string> texts;
  // Walks from the item up to the root, so each text is put in front of those already collected.
  for (HTREEITEM at = item; at; at = TreeView_GetParent(m_hWnd, at)) {
    std::vector<char> text(MAX_PATH + 1);
    TVITEMA info{};
    info.mask = TVIF_TEXT | TVIF_HANDLE;
    info.hItem = at;
    info.pszText = text.data();
    info.cchTextMax = static_cast<int>(text.size());
    ::SendMessageA(m_hWnd, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&info));
    texts.insert(texts.begin(), text.data());
  }
  std::string path;
  // "C:", "Work" and "Docs" give "C:\Work\Docs". "C:" alone becomes "C:\", since without the
  // separator Windows takes it as the current directory of that drive.
  for (const std::string& text : texts) path += (path.empty() ? "" : "\\") + text;
  if (texts.size() == 1) path = WithSeparator(path);
  return path;
}

void CDirBoxUnit::BuildTree() {
  TreeView_DeleteAllItems(m_hWnd);
  std::string directory = static_cast<const char*>(m_props.m_directory);
  if (directory.empty()) {
    // The old items are already gone here, so a failure leaves the tree empty.
    if (!CurrentFolder(&directory) || directory.size() >= kMaxFolderPath) return;
    m_props.m_directory = directory.c_str();
  }
  // Loaded at the first build and kept for later ones; the destructor frees it.
  if (!m_images) m_images = LoadFolderImages();
  TreeView_SetImageList(m_hWnd, m_images, TVSIL_NORMAL);
  HTREEITEM deepest = nullptr;
  for (const std::string& component : PathComponents(directory)) {
    // Each component becomes the child of the one before, which gives a single chain. Its image
    // also marks it as part of the path, and OpenSelected tells components from sub-folders by
    // that.
    deepest = Insert(deepest ? deepest : TVI_ROOT, component, DIR_IMAGE_PATH, TVI_LAST);
    if (!deepest) return;
  }
  // Must run before the sub-folders are listed: while every item has at most one child, going to
  // the first child follows the chain down to its end.
  for (HTREEITEM at = TreeView_GetRoot(m_hWnd); at; at = TreeView_GetChild(m_hWnd, at))
    TreeView_Expand(m_hWnd, at, TVE_EXPAND);
  if (!deepest) return;
  TreeView_SelectItem(m_hWnd, deepest);
  ListSubFolders(deepest);
}

void CDirBoxUnit::ListSubFolders(HTREEITEM item) {
  // Searches the stored directory, not the path of the item, so callers must have stored the
  // item's path first. "C:\Work" is searched as "C:\Work\*.*".
  std::string search = WithSeparator(static_cast<const char*>(m_props.m_directory)) + "*.*";
  if (search.size() >= kMaxFolderPath) return;
  WIN32_FIND_DATAA found;
  HANDLE find = ::FindFirstFileA(search.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    // In this kind of loop continue goes to the condition, so the next entry is still fetched.
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    if (std::strcmp(found.cFileName, ".") == 0 || std::strcmp(found.cFileName, "..") == 0) continue;
    Insert(item, found.cFileName, DIR_IMAGE_FOLDER, TVI_SORT);
  } while (::FindNextFileA(find, &found));
  ::FindClose(find);
  // Comes last because an item without children cannot be expanded.
  TreeView_Expand(m_hWnd, item, TVE_EXPAND);
}

void CDirBoxUnit::OpenSelected() {
  HTREEITEM item = TreeView_GetSelection(m_hWnd);
  if (!item) return;
  std::string path = PathOf(item);
  if (path.size() >= kMaxFolderPath) return;
  bool expanded = TreeView_GetItemState(m_hWnd, item, TVIS_EXPANDED) & TVIS_EXPANDED;
  HTREEITEM child = TreeView_GetChild(m_hWnd, item);
  // With children, the item is the current directory when it is expanded and its first child is a
  // sub-folder; a first child that is a path component means the item lies higher up. Without
  // children only the paths can tell. A collapsed current directory passes this test and is listed
  // afresh.
  if (child ? ImageOf(child) <= DIR_IMAGE_FOLDER_OPEN && expanded : path == static_cast<const char*>(m_props.m_directory))
    return;  // already the current directory
  if (expanded || child) {
    // A component higher up: the deeper components go.
    while (HTREEITEM gone = TreeView_GetChild(m_hWnd, item)) TreeView_DeleteItem(m_hWnd, gone);
  } else if (ImageOf(item) <= DIR_IMAGE_FOLDER_OPEN) {
    // A sub-folder was chosen: it takes the component images and its siblings go, so the chain
    // stays single. With A, B and C below "Work", opening B leaves "Work" with B alone.
    TVITEMA info{};
    info.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    info.hItem = item;
    info.iImage = DIR_IMAGE_PATH;
    info.iSelectedImage = DIR_IMAGE_PATH_OPEN;
    SendMessage(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&info));
    HTREEITEM parent = TreeView_GetParent(m_hWnd, item);
    for (HTREEITEM at = TreeView_GetChild(m_hWnd, parent); at;) {
      // Fetched before the deletion, because a deleted item can no longer be asked for its
      // sibling.
      HTREEITEM next = TreeView_GetNextSibling(m_hWnd, at);
      if (at != item) TreeView_DeleteItem(m_hWnd, at);
      at = next;
    }
  }
  // Stored before the event, so the handler reads the new directory, and before ListSubFolders,
  // which searches it.
  m_props.m_directory = path.c_str();
  RaiseEvent(EVENT_DIRECTORY_CHANGED);
  // The handler may have closed the window, and then there is no tree left to fill.
  if (LiveWindow()) ListSubFolders(item);
}

BEGIN_MESSAGE_MAP(CDirBoxUnit, CWnd)
  ON_MESSAGE(WM_REFLECT_CTLCOLOR, OnReflectCtlColor)
  ON_MESSAGE(WM_REFLECT_BASE + WM_NOTIFY, OnReflectNotify)
  ON_MESSAGE(WM_KEYDOWN, OnKeyDown)
END_MESSAGE_MAP()

LRESULT CDirBoxUnit::OnReflectCtlColor(WPARAM, LPARAM lParam) {
  return AnswerReflectedColours(lParam, nullptr, m_props.m_backColour, m_background);
}

LRESULT CDirBoxUnit::OnReflectNotify(WPARAM, LPARAM lParam) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (!header) return 0;
  switch (header->code) {
    case NM_DBLCLK:
      OpenSelected();
      return 1;  // the tree does not toggle the item itself
    case NM_SETFOCUS: RaiseFocusEvent(m_windowId, m_unitId, true); break;
    case NM_KILLFOCUS: RaiseFocusEvent(m_windowId, m_unitId, false); break;
    default: break;
  }
  return 0;
}

LRESULT CDirBoxUnit::OnKeyDown(WPARAM wParam, LPARAM lParam) {
  if (wParam == VK_RETURN) OpenSelected();
  // OpenSelected raises an event whose handler may destroy the window, so the key goes on to the
  // default handling only while the window lives.
  return LiveWindow() ? DefWindowProc(WM_KEYDOWN, wParam, lParam) : 0;
}

void* __stdcall DirBoxGetInterface(int service) {
  return UnitInterface<CDirBoxUnit, kDirBoxProperties>(service);
}
