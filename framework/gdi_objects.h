// GDI object wrappers: an object holds one GDI handle in m_hObject.
//
// - An object that made its handle (Create...) or took one over (Attach)
//   owns it: the destructor deletes it. Detach hands it back undeleted.
// - FromHandle answers the owning object of a handle when there is one,
//   else a temporary object of the handle's kind (a CPen for a pen, ...)
//   that this thread frees at its next idle clean-up (DeleteTempMap); a
//   temporary object never deletes its handle.
// - Create... on an object that already holds a handle fails (FALSE).
#pragma once
#include <windows.h>

#include "object.h"

class CDC;

class CGdiObject : public CObject {
public:
  CGdiObject() = default;
  ~CGdiObject() override;

  HGDIOBJ m_hObject = nullptr;
  operator HGDIOBJ() const { return m_hObject; }
  HGDIOBJ GetSafeHandle() const { return m_hObject; }

  static CGdiObject* FromHandle(HGDIOBJ object);
  static void DeleteTempMap();
  static int GetTempCount();  // this thread's temporary objects

  BOOL Attach(HGDIOBJ object);  // FALSE for null or when a handle is held
  HGDIOBJ Detach();
  BOOL DeleteObject();  // FALSE when there is no handle
  int GetObject(int count, void* buffer) const;
  UINT GetObjectType() const;
  BOOL CreateStockObject(int index);
  BOOL UnrealizeObject();

protected:
  BOOL AttachNew(HGDIOBJ object);  // a handle just made: FALSE (and deleted) if one is held

private:
  HGDIOBJ m_hRegistered = nullptr;  // the key of our permanent entry
};

class CPen : public CGdiObject {
public:
  CPen() = default;
  CPen(int style, int width, COLORREF colour);
  static CPen* FromHandle(HPEN pen) { return static_cast<CPen*>(CGdiObject::FromHandle(pen)); }
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }
  BOOL CreatePen(int style, int width, COLORREF colour);
  BOOL CreatePenIndirect(const LOGPEN* logPen);
  int GetLogPen(LOGPEN* logPen) const { return GetObject(sizeof(LOGPEN), logPen); }
};

class CBitmap;

class CBrush : public CGdiObject {
public:
  CBrush() = default;
  explicit CBrush(COLORREF colour);  // no handle when the brush cannot be made
  static CBrush* FromHandle(HBRUSH brush) { return static_cast<CBrush*>(CGdiObject::FromHandle(brush)); }
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
  BOOL CreateSolidBrush(COLORREF colour);
  BOOL CreateHatchBrush(int index, COLORREF colour);
  BOOL CreatePatternBrush(CBitmap* bitmap);
  BOOL CreateBrushIndirect(const LOGBRUSH* logBrush);
  BOOL CreateSysColorBrush(int index);
  int GetLogBrush(LOGBRUSH* logBrush) const { return GetObject(sizeof(LOGBRUSH), logBrush); }
};

class CFont : public CGdiObject {
public:
  static CFont* FromHandle(HFONT font) { return static_cast<CFont*>(CGdiObject::FromHandle(font)); }
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }
  BOOL CreateFontIndirect(const LOGFONTA* logFont);
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                  BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                  BYTE pitchAndFamily, const char* faceName);
  int GetLogFont(LOGFONTA* logFont) const { return GetObject(sizeof(LOGFONTA), logFont); }
};

class CBitmap : public CGdiObject {
public:
  static CBitmap* FromHandle(HBITMAP bitmap) { return static_cast<CBitmap*>(CGdiObject::FromHandle(bitmap)); }
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
  BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
  BOOL CreateBitmapIndirect(const BITMAP* bitmap);
  BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
  BOOL LoadBitmap(const char* resourceName);  // from this module's resources
  BOOL LoadBitmap(UINT resourceId);
  int GetBitmap(BITMAP* bitmap) const { return GetObject(sizeof(BITMAP), bitmap); }
  DWORD GetBitmapBits(DWORD count, void* bits) const;
  DWORD SetBitmapBits(DWORD count, const void* bits);
};

class CRgn : public CGdiObject {
public:
  static CRgn* FromHandle(HRGN region) { return static_cast<CRgn*>(CGdiObject::FromHandle(region)); }
  operator HRGN() const { return static_cast<HRGN>(m_hObject); }
  BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
  BOOL CreateRectRgnIndirect(const RECT* rect);
  BOOL CreateEllipticRgn(int x1, int y1, int x2, int y2);
  BOOL CreateEllipticRgnIndirect(const RECT* rect);
  BOOL CreatePolygonRgn(const POINT* points, int count, int fillMode);
  BOOL CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3);
  // This region becomes source1 combined with source2 (mode RGN_AND, ...);
  // answers the region kind (NULLREGION, SIMPLEREGION, COMPLEXREGION) or ERROR.
  int CombineRgn(const CRgn* source1, const CRgn* source2, int mode);
  int CopyRgn(const CRgn* source);
  BOOL EqualRgn(const CRgn* other) const;
  int OffsetRgn(int x, int y);
  void SetRectRgn(int x1, int y1, int x2, int y2);
  int GetRgnBox(RECT* rect) const;
  BOOL PtInRegion(int x, int y) const;
  BOOL PtInRegion(POINT point) const { return PtInRegion(point.x, point.y); }
  BOOL RectInRegion(const RECT* rect) const;
};

class CPalette : public CGdiObject {
public:
  static CPalette* FromHandle(HPALETTE palette) {
    return static_cast<CPalette*>(CGdiObject::FromHandle(palette));
  }
  operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }
  BOOL CreatePalette(const LOGPALETTE* logPalette);
  BOOL CreateHalftonePalette(CDC* dc);
  int GetEntryCount() const;
  UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const;
  UINT SetPaletteEntries(UINT start, UINT count, const PALETTEENTRY* entries);
};
