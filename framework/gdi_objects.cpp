/*
 * Ties C++ objects to GDI handles through a handle map that FromHandle asks and that Attach and
 * Detach keep up to date. A created handle passes through AttachNew to Attach, which stores and
 * registers it; destruction runs through DeleteObject and Detach to the Windows call. Temporary
 * objects bypass registration and merely borrow their handle. Inside the members, the leading ::
 * selects the Windows function rather than the member of the same name.
 */
#include "gdi_objects.h"

#include <cstring>

#include "dc.h"
#include "temp_handle_map.h"
#include "wnd.h"

namespace {
void ReleaseTemporary(CGdiObject* object) {
  // With the handle cleared, the destructor's DeleteObject finds nothing to delete, so the GDI
  // object lives on.
  object->m_hObject = nullptr;
  delete object;
}

using GdiMap = CTempHandleMap<HGDIOBJ, CGdiObject, &ReleaseTemporary>;

// A temporary object of the handle's own kind, so that the typed FromHandle
// functions answer a real object of their class.
CGdiObject* MakeTemporary(HGDIOBJ handle) {
  CGdiObject* object;
  switch (::GetObjectType(handle)) {
    case OBJ_PEN:
    case OBJ_EXTPEN: object = new CPen; break;
    case OBJ_BRUSH: object = new CBrush; break;
    case OBJ_FONT: object = new CFont; break;
    case OBJ_BITMAP: object = new CBitmap; break;
    case OBJ_REGION: object = new CRgn; break;
    case OBJ_PAL: object = new CPalette; break;
    default: object = new CGdiObject; break;
  }
  // Set directly rather than through Attach, so m_hRegistered stays null and the object never
  // enters the map as the handle's owner.
  object->m_hObject = handle;
  return object;
}
}  // namespace

CGdiObject::~CGdiObject() { DeleteObject(); }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object) { return GdiMap::FromHandle(object, &MakeTemporary); }

void CGdiObject::DeleteTempMap() { GdiMap::DeleteTemp(); }

int CGdiObject::GetTempCount() { return GdiMap::GetTemporaryCount(); }

BOOL CGdiObject::Attach(HGDIOBJ object) {
  // Refusing a second handle keeps the first from being overwritten, which would leak it and leave
  // its map entry behind.
  if (!object || m_hObject) return FALSE;
  m_hObject = object;
  m_hRegistered = object;
  GdiMap::SetPermanent(object, this);
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ object = m_hObject;
  // m_hObject is public and may have been changed since Attach, so the entry is removed under the
  // key recorded then. Temporary objects have no such key and skip this step.
  if (m_hRegistered) GdiMap::RemovePermanent(m_hRegistered, this);
  m_hRegistered = nullptr;
  m_hObject = nullptr;
  return object;
}

BOOL CGdiObject::DeleteObject() {
  // Detach comes first, so the map entry is gone before the handle is destroyed and Windows can
  // reuse its value.
  HGDIOBJ object = Detach();
  return object ? ::DeleteObject(object) : FALSE;
}

BOOL CGdiObject::AttachNew(HGDIOBJ object) {
  if (!object) return FALSE;
  // Attach can still refuse when a handle is already held; nobody else knows the new one, so it is
  // deleted here to avoid a leak.
  if (!Attach(object)) {
    ::DeleteObject(object);
    return FALSE;
  }
  return TRUE;
}

int CGdiObject::GetObject(int count, void* buffer) const { return ::GetObjectA(m_hObject, count, buffer); }

UINT CGdiObject::GetObjectType() const { return static_cast<UINT>(::GetObjectType(m_hObject)); }

BOOL CGdiObject::CreateStockObject(int index) {
  if (m_hObject) return FALSE;
  // Uses Attach, since a stock object is not newly made. The destructor will still pass it to
  // DeleteObject, which Windows documents as harmless for stock objects. An unknown index yields
  // null, and Attach answers FALSE.
  return Attach(::GetStockObject(index));
}

BOOL CGdiObject::UnrealizeObject() { return ::UnrealizeObject(m_hObject); }

// --- pens and brushes ---

CPen::CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }

BOOL CPen::CreatePen(int style, int width, COLORREF colour) {
  // The order matters: && stops at a held handle before Windows is asked for a pen, so nothing is
  // created just to be thrown away. The other Create functions follow the same pattern, testing
  // their pointer arguments before the call as well.
  return !m_hObject && AttachNew(::CreatePen(style, width, colour));
}

BOOL CPen::CreatePenIndirect(const LOGPEN* logPen) {
  return !m_hObject && logPen && AttachNew(::CreatePenIndirect(logPen));
}

CBrush::CBrush(COLORREF colour) { CreateSolidBrush(colour); }

BOOL CBrush::CreateSolidBrush(COLORREF colour) { return !m_hObject && AttachNew(::CreateSolidBrush(colour)); }

BOOL CBrush::CreateHatchBrush(int index, COLORREF colour) {
  return !m_hObject && AttachNew(::CreateHatchBrush(index, colour));
}

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
  // The bitmap object must exist and also hold a handle, because the conversion of *bitmap would
  // otherwise pass null to Windows.
  return !m_hObject && bitmap && bitmap->m_hObject && AttachNew(::CreatePatternBrush(*bitmap));
}

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* logBrush) {
  return !m_hObject && logBrush && AttachNew(::CreateBrushIndirect(logBrush));
}

// The system's colour brushes are shared: deleting them is harmless.
BOOL CBrush::CreateSysColorBrush(int index) { return !m_hObject && AttachNew(::GetSysColorBrush(index)); }

// --- fonts ---

BOOL CFont::CreateFontIndirect(const LOGFONTA* logFont) {
  return !m_hObject && logFont && AttachNew(::CreateFontIndirectA(logFont));
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, const char* faceName) {
  if (m_hObject) return FALSE;
  return AttachNew(::CreateFontA(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                                 charSet, outPrecision, clipPrecision, quality, pitchAndFamily, faceName));
}

// --- bitmaps ---

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  return !m_hObject && AttachNew(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}

BOOL CBitmap::CreateBitmapIndirect(const BITMAP* bitmap) {
  return !m_hObject && bitmap && AttachNew(::CreateBitmapIndirect(bitmap));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  // The bitmap takes its colour format from what the DC holds. A new memory DC starts with a
  // monochrome bitmap, so pass a window or screen DC to get a colour one.
  return !m_hObject && dc && dc->m_hDC && AttachNew(::CreateCompatibleBitmap(dc->m_hDC, width, height));
}

BOOL CBitmap::LoadBitmap(const char* resourceName) {
  return !m_hObject && AttachNew(::LoadBitmapA(AfxGetInstanceHandle(), resourceName));
}

// MAKEINTRESOURCEA carries the number in the low word of a pointer, so the string overload serves
// both cases; that pointer must not be read as text.
BOOL CBitmap::LoadBitmap(UINT resourceId) { return LoadBitmap(MAKEINTRESOURCEA(resourceId)); }

DWORD CBitmap::GetBitmapBits(DWORD count, void* bits) const {
  return static_cast<DWORD>(::GetBitmapBits(*this, static_cast<LONG>(count), bits));
}

DWORD CBitmap::SetBitmapBits(DWORD count, const void* bits) {
  return static_cast<DWORD>(::SetBitmapBits(*this, count, bits));
}

// --- regions ---

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) {
  return !m_hObject && AttachNew(::CreateRectRgn(x1, y1, x2, y2));
}

BOOL CRgn::CreateRectRgnIndirect(const RECT* rect) {
  // Only the null test is needed here; CreateRectRgn itself refuses an object that already holds a
  // region.
  return rect && CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2) {
  return !m_hObject && AttachNew(::CreateEllipticRgn(x1, y1, x2, y2));
}

BOOL CRgn::CreateEllipticRgnIndirect(const RECT* rect) {
  return rect && CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom);
}

BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  return !m_hObject && points && count > 0 && AttachNew(::CreatePolygonRgn(points, count, fillMode));
}

BOOL CRgn::CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3) {
  return !m_hObject && AttachNew(::CreateRoundRectRgn(x1, y1, x2, y2, x3, y3));
}

int CRgn::CombineRgn(const CRgn* source1, const CRgn* source2, int mode) {
  // Windows writes the result into an existing region, so this object must hold one first, for
  // example from CreateRectRgn(0, 0, 0, 0).
  if (!m_hObject || !source1) return ERROR;
  // source2 may be null, because RGN_COPY uses source1 alone.
  HRGN second = source2 ? static_cast<HRGN>(source2->m_hObject) : nullptr;
  return ::CombineRgn(*this, *source1, second, mode);
}

int CRgn::CopyRgn(const CRgn* source) {
  if (!m_hObject || !source) return ERROR;
  return ::CombineRgn(*this, *source, nullptr, RGN_COPY);
}

BOOL CRgn::EqualRgn(const CRgn* other) const { return other && ::EqualRgn(*this, *other); }

int CRgn::OffsetRgn(int x, int y) { return ::OffsetRgn(*this, x, y); }

void CRgn::SetRectRgn(int x1, int y1, int x2, int y2) { ::SetRectRgn(*this, x1, y1, x2, y2); }

int CRgn::GetRgnBox(RECT* rect) const { return ::GetRgnBox(*this, rect); }

BOOL CRgn::PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }

BOOL CRgn::RectInRegion(const RECT* rect) const { return rect && ::RectInRegion(*this, rect); }

// --- palettes ---

BOOL CPalette::CreatePalette(const LOGPALETTE* logPalette) {
  return !m_hObject && logPalette && AttachNew(::CreatePalette(logPalette));
}

BOOL CPalette::CreateHalftonePalette(CDC* dc) {
  return !m_hObject && dc && dc->m_hDC && AttachNew(::CreateHalftonePalette(dc->m_hDC));
}

int CPalette::GetEntryCount() const {
  WORD count = 0;
  // For a palette, GetObject writes just a 16-bit entry count, hence the WORD. A failed call
  // answers 0, and so does this method.
  return GetObject(sizeof count, &count) ? count : 0;
}

UINT CPalette::GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const {
  return ::GetPaletteEntries(*this, start, count, entries);
}

UINT CPalette::SetPaletteEntries(UINT start, UINT count, const PALETTEENTRY* entries) {
  // This changes the logical palette only; a palette already realized must be realized again
  // before the new colours reach the display.
  return ::SetPaletteEntries(*this, start, count, entries);
}
