/*
 * Registers the units' window classes from a constant table and turns a unit's mouse-pointer value
 * into a cursor handle. The table names cursors and brushes symbolically; CursorOf and BrushOf
 * resolve them when RegisterRuntimeWindowClasses passes each row to RegisterUnitWindowClass. The
 * hand cursor is shared between the class table and LoadMousePointer.
 */
#include "unit_window_classes.h"

#include <cstring>

#include "input_codes.h"
#include "picture_hooks.h"
#include "resource_ids.h"
#include "runtime_app.h"

namespace {
enum class ClassCursor { none, arrow, hand };
// A hollow background erases nothing, so whatever lies beneath stays until the window paints over
// it.
enum class ClassBrush { buttonFace, hollow, white };

struct WindowClassRow {
  const char* name;
  UINT style;
  ClassCursor cursor;
  ClassBrush brush;
};

constexpr UINT kPopupStyle = CS_SAVEBITS | CS_CLASSDC | CS_HREDRAW | CS_VREDRAW;  // 0x843
// The redraw bits repaint the whole window when its size changes; CS_DBLCLKS is what makes Windows
// send double-click messages.
constexpr UINT kDrawnStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;               // 0xB

const WindowClassRow kWindowClasses[] = {
    {"_OV_ColourPopup", kPopupStyle, ClassCursor::none, ClassBrush::buttonFace},
    {"_OV_Tab", kDrawnStyle, ClassCursor::arrow, ClassBrush::hollow},
    {"_OV_Label", kDrawnStyle, ClassCursor::arrow, ClassBrush::hollow},
    {"_OV_PicBox", kDrawnStyle, ClassCursor::arrow, ClassBrush::hollow},
    {"_OV_ShapeBox", kDrawnStyle, ClassCursor::arrow, ClassBrush::hollow},
    {"_OV_DrawPanel", kDrawnStyle, ClassCursor::arrow, ClassBrush::hollow},
    {"_OV_RgnButton", kDrawnStyle, ClassCursor::arrow, ClassBrush::hollow},
    {"_OV_HyperLinker", kDrawnStyle, ClassCursor::hand, ClassBrush::hollow},
    {"_OV_Timer", CS_DBLCLKS, ClassCursor::arrow, ClassBrush::hollow},
    {"_OV_CommonDlg", CS_DBLCLKS, ClassCursor::arrow, ClassBrush::hollow},
    {"_OV_Printer", CS_DBLCLKS, ClassCursor::arrow, ClassBrush::hollow},
    {"_OV_UDPSock", CS_DBLCLKS, ClassCursor::arrow, ClassBrush::hollow},
    {"_OV_ClientSock", CS_DBLCLKS, ClassCursor::arrow, ClassBrush::hollow},
    {"_OV_ServerSock", CS_DBLCLKS, ClassCursor::arrow, ClassBrush::hollow},
    {"_OV_SerialPort", CS_DBLCLKS, ClassCursor::arrow, ClassBrush::hollow},
    {"_OV_DataSource", CS_DBLCLKS, ClassCursor::arrow, ClassBrush::hollow},
    {"_OV_Provider", CS_DBLCLKS, ClassCursor::arrow, ClassBrush::hollow},
    {"_OV_DBProvider", CS_DBLCLKS, ClassCursor::arrow, ClassBrush::hollow},
    {"_OV_ODBCDB", CS_DBLCLKS, ClassCursor::arrow, ClassBrush::hollow},
    {"_OV_ODBCProvider", CS_DBLCLKS, ClassCursor::arrow, ClassBrush::hollow},
    {"_OV_ErrorControl", CS_DBLCLKS, ClassCursor::arrow, ClassBrush::white},
    {"_OV_Grid", CS_VREDRAW | CS_HREDRAW, ClassCursor::arrow, ClassBrush::hollow},
    {"_OV_HideOwner", 0, ClassCursor::arrow, ClassBrush::hollow},
};

HCURSOR CursorOf(ClassCursor c) {
  switch (c) {
    case ClassCursor::arrow: return LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    case ClassCursor::hand: return RuntimeHandCursor();
    default: return nullptr;
  }
}

HBRUSH BrushOf(ClassBrush b) {
  switch (b) {
    // A class brush may be a system colour number plus one; the one keeps colour 0 distinct from a
    // null brush.
    case ClassBrush::buttonFace: return reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    case ClassBrush::white: return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    default: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  }
}
}  // namespace

const char* RegisterUnitWindowClass(const char* className, UINT style, HCURSOR cursor, HBRUSH background, HICON icon) {
  WNDCLASSA existing;
  // An existing class keeps its first style, cursor and brush, and the new arguments are ignored.
  // This makes repeated registration harmless.
  if (GetClassInfoA(RuntimeModule(), className, &existing)) return className;
  WNDCLASSA wc = {};
  wc.style = style;
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = RuntimeModule();
  wc.hIcon = icon;
  wc.hCursor = cursor;
  wc.hbrBackground = background;
  wc.lpszClassName = className;
  RegisterClassA(&wc);
  return className;
}

void RegisterRuntimeWindowClasses() {
  for (const WindowClassRow& row : kWindowClasses)
    RegisterUnitWindowClass(row.name, row.style, CursorOf(row.cursor), BrushOf(row.brush), nullptr);
}

HCURSOR RuntimeHandCursor() {
  // Loaded on the first call only; later callers get the same handle.
  static HCURSOR hand = LoadCursorA(RuntimeModule(), MAKEINTRESOURCEA(IDC_RUNTIME_HAND));
  return hand;
}

// Tries the forms in order: file bytes, a -1 word followed by file bytes, then an index or cursor
// id. Null means that no cursor was found.
HCURSOR LoadMousePointer(const void* data, int length) {
  if (!data || length <= 0) return nullptr;
  int32_t value;
  if (length >= 4)
    std::memcpy(&value, data, 4);
  else
    value = *static_cast<const uint8_t*>(data);
  // Cursor file bytes: the whole data, or what follows a -1 word.
  if (value != -1 && length > 10) {
    // Data that does not load as a cursor file falls through, and its first word is then read as a
    // number.
    if (HCURSOR fromFile = CursorFromFileData(data, length)) return fromFile;
  }
  // With 20 bytes, the 16 after the marker are the file; with the marker alone the answer is null.
  if (value == -1) return length - 4 > 0 ? CursorFromFileData(static_cast<const uint8_t*>(data) + 4, length - 4) : nullptr;
  value = CursorIdOfIndex(value);
  if (value == 0) return nullptr;
  // Must precede the general case, which would load the system's hand instead of the runtime's
  // own.
  if (value == 32649 /* IDC_HAND */) return RuntimeHandCursor();
  // An id that CursorIndexOfId returns unchanged is not loaded and gives null.
  if (CursorIndexOfId(value) != value) return LoadCursorA(nullptr, MAKEINTRESOURCEA(value));
  return nullptr;
}
