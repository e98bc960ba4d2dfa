// Copying blocks of cells to the clipboard and pasting them back, in the
// grid's own format "DAvozAreva": a movable global block holding the
// cell-block file the model writes. What lies on the clipboard may come
// from any program: the model reads it as untrusted bytes.
#include <cstring>
#include <vector>

#include "archive.h"
#include "byte_buffer.h"
#include "data_provider.h"
#include "exceptions.h"
#include "grid_wnd.h"
#include "mem_file.h"
#include "store_checks.h"
#include "table_cell.h"
#include "table_model.h"

namespace {
constexpr char kClipboardFormat[] = "DAvozAreva";

// The clipboard opened for this scope (no owner window).
class OpenClipboardScope {
public:
  OpenClipboardScope() : m_open(::OpenClipboard(nullptr) != 0) {}
  ~OpenClipboardScope() {
    if (m_open) ::CloseClipboard();
  }
  bool IsOpen() const { return m_open; }

private:
  bool m_open;
};

// Whether the bytes hold one whole cell block: the model stops a damaged
// block where it fails, with the cells before that already pasted, so a
// block from the clipboard is read through once before it may touch the
// table.
bool IsWholeCellBlock(const void* bytes, SIZE_T size) {
  if (size > 0x7FFFFFFF) return false;
  CMemFile file(static_cast<BYTE*>(const_cast<void*>(bytes)), static_cast<UINT>(size));
  CArchive ar(&file, CArchive::load);
  try {
    DWORD magic = 0;
    int32_t rows = 0, cols = 0;
    ar >> magic;
    if (magic != kCellBlockFileMagic) return false;
    ar >> rows >> cols;
    RequireCellStores(ar, rows, cols, 0);
    for (int64_t i = 0, cells = static_cast<int64_t>(rows) * cols; i < cells; ++i) {
      CTableCell cell;
      cell.Serialize(ar);
    }
    return true;
  } catch (CException* e) {
    e->Delete();
    ar.Abort();
    return false;
  }
}
}  // namespace

UINT RegisterGridClipboardFormat() {
  static const UINT format = ::RegisterClipboardFormatA(kClipboardFormat);
  return format;
}

void CGridWnd::CopyCells(int row, int col, int rows, int cols) {
  CTableModel* model = GetModel();
  const UINT format = RegisterGridClipboardFormat();
  if (!model || !format) return;
  CByteBuffer buffer;
  if (!model->SaveRangeToBuffer(buffer, row, col, rows, cols) || buffer.GetSize() == 0) return;
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, buffer.GetSize());
  if (!block) return;
  if (void* bytes = ::GlobalLock(block)) {
    std::memcpy(bytes, buffer.GetData(), buffer.GetSize());
    ::GlobalUnlock(block);
  }
  OpenClipboardScope clipboard;
  if (!clipboard.IsOpen()) {
    ::GlobalFree(block);
    return;
  }
  ::EmptyClipboard();
  if (!::SetClipboardData(format, block)) ::GlobalFree(block);
}

void CGridWnd::PasteCells(int row, int col, int notify) {
  CTableModel* model = GetModel();
  const UINT format = RegisterGridClipboardFormat();
  if (!model || model->IsReadOnly() || !format) return;
  // The block is copied out and the clipboard closed before the model reads
  // it: loading raises notices that run program code.
  std::vector<uint8_t> bytes;
  {
    OpenClipboardScope clipboard;
    if (!clipboard.IsOpen()) return;
    HGLOBAL block = ::GetClipboardData(format);
    if (!block) return;
    const SIZE_T size = ::GlobalSize(block);
    if (size == 0 || size > 0x7FFFFFFF) return;
    const auto* locked = static_cast<const uint8_t*>(::GlobalLock(block));
    if (!locked) return;
    bytes.assign(locked, locked + size);
    ::GlobalUnlock(block);
  }
  int rows = 0, cols = 0, reshaped = 0;
  const bool loaded = IsWholeCellBlock(bytes.data(), bytes.size()) &&
                      model->LoadRangeFromMemory(bytes.data(), static_cast<int>(bytes.size()), row, col,
                                                 (m_style & GRID_PASTE_GROW) ? 1 : 0, &rows, &cols, &reshaped, 1);
  if (notify != 1 || !loaded || rows <= 0 || cols <= 0) return;
  if (reshaped) {
    const HWND window = m_hWnd;
    OnTableGrown();
    if (!Survives(this, window)) return;
  }
  OnCellsChanged(row, col, rows, cols);
}
