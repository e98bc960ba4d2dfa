/*
 * Ties CDC objects to GDI device contexts and forwards selection, drawing and text calls to them.
 * Attach enters an owning object in the handle map as permanent and Detach takes it out; the
 * destructor goes through DeleteDC, which detaches first and deletes only a handle still held.
 * FromHandle may instead give a temporary object, whose release clears m_hDC so that the context
 * survives. The window classes attach in their constructors and detach in their destructors, which
 * leaves the base destructor nothing to delete.
 */
#include "dc.h"

#include "temp_handle_map.h"
#include "wnd.h"

namespace {
// m_hDC must be null before the delete; otherwise ~CDC would pass the handle to ::DeleteDC,
// although a temporary object does not own it.
void ReleaseTemporary(CDC* object) {
  object->m_hDC = nullptr;
  delete object;
}

using DcMap = CTempHandleMap<HDC, CDC, &ReleaseTemporary>;

// Sets m_hDC directly instead of calling Attach, so the object is not entered as permanent and
// m_hRegistered stays null.
CDC* MakeTemporary(HDC handle) {
  CDC* object = new CDC;
  object->m_hDC = handle;
  return object;
}

HWND WindowOf(const CWnd* window) { return window ? window->m_hWnd : nullptr; }
}  // namespace

CDC::~CDC() { DeleteDC(); }

CDC* CDC::FromHandle(HDC dc) { return DcMap::FromHandle(dc, &MakeTemporary); }

void CDC::DeleteTempMap() { DcMap::DeleteTemp(); }

int CDC::GetTempCount() { return DcMap::GetTemporaryCount(); }

BOOL CDC::Attach(HDC dc) {
  // An object holds one context at a time; overwriting m_hDC here would lose the first one without
  // deleting it.
  if (!dc || m_hDC) return FALSE;
  m_hDC = dc;
  // Kept apart from the public m_hDC, so Detach still removes the right map entry if m_hDC was
  // changed from outside.
  m_hRegistered = dc;
  DcMap::SetPermanent(dc, this);
  return TRUE;
}

HDC CDC::Detach() {
  HDC dc = m_hDC;
  if (m_hRegistered) DcMap::RemovePermanent(m_hRegistered, this);
  m_hRegistered = nullptr;
  m_hDC = nullptr;
  return dc;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) {
  if (m_hDC) return FALSE;
  HDC made = ::CreateCompatibleDC(dc ? dc->m_hDC : nullptr);
  if (!made) return FALSE;
  // Cannot fail: m_hDC was null above and made is not null.
  Attach(made);
  return TRUE;
}

BOOL CDC::DeleteDC() {
  // Detaching first leaves no map entry for a handle value that Windows may reuse. A second call
  // gets null and answers FALSE.
  HDC dc = Detach();
  return dc ? ::DeleteDC(dc) : FALSE;
}

// --- selection ---

namespace {
// For a null object, or one without a handle, GDI is not called and the current selection stays.
HGDIOBJ Select(HDC dc, const CGdiObject* object) {
  return object && object->m_hObject ? ::SelectObject(dc, object->m_hObject) : nullptr;
}
}  // namespace

// A region answers its kind, not an object: nothing to hand back then.
CGdiObject* CDC::SelectObject(CGdiObject* object) {
  // For a region ::SelectObject returns a small number such as SIMPLEREGION (2), which FromHandle
  // would take for a handle.
  if (object && object->m_hObject && ::GetObjectType(object->m_hObject) == OBJ_REGION) {
    ::SelectObject(m_hDC, object->m_hObject);
    return nullptr;
  }
  return CGdiObject::FromHandle(Select(m_hDC, object));
}

CPen* CDC::SelectObject(CPen* pen) { return static_cast<CPen*>(CGdiObject::FromHandle(Select(m_hDC, pen))); }

CBrush* CDC::SelectObject(CBrush* brush) {
  return static_cast<CBrush*>(CGdiObject::FromHandle(Select(m_hDC, brush)));
}

CFont* CDC::SelectObject(CFont* font) { return static_cast<CFont*>(CGdiObject::FromHandle(Select(m_hDC, font))); }

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  return static_cast<CBitmap*>(CGdiObject::FromHandle(Select(m_hDC, bitmap)));
}

// A region is copied into the device context: nothing to answer but its kind.
int CDC::SelectObject(CRgn* region) {
  // ERROR is 0, distinct from NULLREGION (1), SIMPLEREGION (2) and COMPLEXREGION (3).
  if (!region || !region->m_hObject) return ERROR;
  return static_cast<int>(reinterpret_cast<INT_PTR>(::SelectObject(m_hDC, region->m_hObject)));
}

CGdiObject* CDC::SelectStockObject(int index) {
  HGDIOBJ stock = ::GetStockObject(index);
  return stock ? CGdiObject::FromHandle(::SelectObject(m_hDC, stock)) : nullptr;
}

CPalette* CDC::SelectPalette(CPalette* palette, BOOL forceBackground) {
  if (!palette || !palette->m_hObject) return nullptr;
  return CPalette::FromHandle(::SelectPalette(m_hDC, *palette, forceBackground));
}

CPen* CDC::GetCurrentPen() const {
  return CPen::FromHandle(static_cast<HPEN>(::GetCurrentObject(m_hDC, OBJ_PEN)));
}

CBrush* CDC::GetCurrentBrush() const {
  return CBrush::FromHandle(static_cast<HBRUSH>(::GetCurrentObject(m_hDC, OBJ_BRUSH)));
}

CFont* CDC::GetCurrentFont() const {
  return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT)));
}

CBitmap* CDC::GetCurrentBitmap() const {
  return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}

// --- attributes ---

POINT CDC::SetViewportOrg(int x, int y) const {
  POINT old{0, 0};
  ::SetViewportOrgEx(m_hDC, x, y, &old);
  return old;
}

POINT CDC::SetWindowOrg(int x, int y) const {
  POINT old{0, 0};
  ::SetWindowOrgEx(m_hDC, x, y, &old);
  return old;
}

// --- drawing ---

void CDC::FillRect(const RECT* rect, CBrush* brush) const {
  if (rect && brush) ::FillRect(m_hDC, rect, *brush);
}

// Needs no brush: ETO_OPAQUE paints the rectangle in the background colour while the text drawn
// has length 0.
void CDC::FillSolidRect(const RECT* rect, COLORREF colour) const {
  if (!rect) return;
  ::SetBkColor(m_hDC, colour);
  ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int width, int height, COLORREF colour) const {
  // Turns a size into edges: x 10, y 20, width 30, height 40 give {10, 20, 40, 60}. The right and
  // bottom edges are not painted, so columns 10 to 39 are filled.
  RECT rect{x, y, x + width, y + height};
  FillSolidRect(&rect, colour);
}

void CDC::FrameRect(const RECT* rect, CBrush* brush) const {
  if (rect && brush) ::FrameRect(m_hDC, rect, *brush);
}

POINT CDC::MoveTo(int x, int y) const {
  POINT old{0, 0};
  ::MoveToEx(m_hDC, x, y, &old);
  return old;
}

// --- text ---

BOOL CDC::TextOut(int x, int y, const CString& text) const {
  return ::TextOutA(m_hDC, x, y, text, text.GetLength());
}

// rect is not const because DT_CALCRECT in format makes DrawTextA write the measured size into it
// instead of drawing.
int CDC::DrawText(const char* text, int count, RECT* rect, UINT format) const {
  return ::DrawTextA(m_hDC, text, count, rect, format);
}

int CDC::DrawText(const CString& text, RECT* rect, UINT format) const {
  return ::DrawTextA(m_hDC, text, text.GetLength(), rect, format);
}

SIZE CDC::GetTextExtent(const char* text, int count) const {
  SIZE size{0, 0};
  ::GetTextExtentPoint32A(m_hDC, text, count, &size);
  return size;
}

SIZE CDC::GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }

// --- block transfer ---

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource, DWORD rop) const {
  // A null source suits raster operations that read no source, such as PATCOPY.
  return ::BitBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, xSource, ySource, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource, int widthSource,
                     int heightSource, DWORD rop) const {
  return ::StretchBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, xSource, ySource, widthSource,
                      heightSource, rop);
}

// --- clipping ---

int CDC::SelectClipRgn(CRgn* region) const {
  return ::SelectClipRgn(m_hDC, region ? static_cast<HRGN>(region->m_hObject) : nullptr);
}

int CDC::SelectClipRgn(CRgn* region, int mode) const {
  // GDI accepts a null region only with RGN_COPY, which then removes the clip region.
  return ::ExtSelectClipRgn(m_hDC, region ? static_cast<HRGN>(region->m_hObject) : nullptr, mode);
}

// --- window device contexts ---

CClientDC::CClientDC(CWnd* window) : m_hWnd(WindowOf(window)) { Attach(::GetDC(m_hWnd)); }

CClientDC::~CClientDC() {
  // A context from GetDC goes back through ReleaseDC, not DeleteDC, and this has to happen before
  // ~CDC runs. The window handle is the one saved at construction.
  if (HDC dc = Detach()) ::ReleaseDC(m_hWnd, dc);
}

CWindowDC::CWindowDC(CWnd* window) : m_hWnd(WindowOf(window)) { Attach(::GetWindowDC(m_hWnd)); }

CWindowDC::~CWindowDC() {
  if (HDC dc = Detach()) ::ReleaseDC(m_hWnd, dc);
}

// BeginPaint fills m_ps, which EndPaint needs again in the destructor.
CPaintDC::CPaintDC(CWnd* window) : m_hWnd(WindowOf(window)), m_ps{} { Attach(::BeginPaint(m_hWnd, &m_ps)); }

// The detached handle is not used: EndPaint releases the context through m_ps, and ~CDC must not
// delete it.
CPaintDC::~CPaintDC() {
  Detach();
  ::EndPaint(m_hWnd, &m_ps);
}

// --- the window's device contexts and font ---

CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }

CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }

// Needed after GetDC or GetWindowDC, since a temporary object never releases its context. It reads
// dc->m_hDC, so call it before DeleteTempMap frees the object.
int CWnd::ReleaseDC(CDC* dc) { return dc ? ::ReleaseDC(m_hWnd, dc->m_hDC) : 0; }

void CWnd::SetFont(CFont* font, BOOL redraw) {
  ::SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), redraw);
}

CFont* CWnd::GetFont() const {
  return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0)));
}
