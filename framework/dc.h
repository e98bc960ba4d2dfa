// CDC: a device context in m_hDC.
//
// - A CDC that made its device context (CreateCompatibleDC) or took one over
//   (Attach) deletes it in its destructor; Detach hands it back.
// - FromHandle answers the owning object of a device context, else a
//   temporary object that this thread frees at its next idle clean-up
//   (DeleteTempMap) and that never deletes its device context.
// - SelectObject answers the object that was selected before as FromHandle
//   gives it (usually temporary), null when the selection failed; selecting
//   a region copies it into the clip region and answers its kind (or null
//   through the CGdiObject overload).
// CClientDC, CWindowDC and CPaintDC get and give back a window's device
// context for the lifetime of the object.
#pragma once
#include <windows.h>

#include "cstring.h"
#include "gdi_objects.h"
#include "object.h"

class CWnd;

class CDC : public CObject {
public:
  CDC() = default;
  ~CDC() override;

  HDC m_hDC = nullptr;
  operator HDC() const { return m_hDC; }
  HDC GetSafeHdc() const { return m_hDC; }

  static CDC* FromHandle(HDC dc);
  static void DeleteTempMap();
  static int GetTempCount();  // this thread's temporary objects

  BOOL Attach(HDC dc);  // FALSE for null or when a device context is held
  HDC Detach();
  BOOL CreateCompatibleDC(CDC* dc);  // null: compatible with the screen
  BOOL DeleteDC();

  int SaveDC() const { return ::SaveDC(m_hDC); }
  BOOL RestoreDC(int saved) const { return ::RestoreDC(m_hDC, saved); }
  int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }

  // Selection.
  CGdiObject* SelectObject(CGdiObject* object);
  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  CFont* SelectObject(CFont* font);
  CBitmap* SelectObject(CBitmap* bitmap);
  int SelectObject(CRgn* region);  // the region kind, or ERROR
  CGdiObject* SelectStockObject(int index);
  CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
  UINT RealizePalette() const { return ::RealizePalette(m_hDC); }
  CPen* GetCurrentPen() const;
  CBrush* GetCurrentBrush() const;
  CFont* GetCurrentFont() const;
  CBitmap* GetCurrentBitmap() const;

  // Attributes.
  COLORREF SetTextColor(COLORREF colour) const { return ::SetTextColor(m_hDC, colour); }
  COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
  COLORREF SetBkColor(COLORREF colour) const { return ::SetBkColor(m_hDC, colour); }
  COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
  int SetBkMode(int mode) const { return ::SetBkMode(m_hDC, mode); }
  int GetBkMode() const { return ::GetBkMode(m_hDC); }
  int SetROP2(int mode) const { return ::SetROP2(m_hDC, mode); }
  int SetMapMode(int mode) const { return ::SetMapMode(m_hDC, mode); }
  int GetMapMode() const { return ::GetMapMode(m_hDC); }
  UINT SetTextAlign(UINT flags) const { return ::SetTextAlign(m_hDC, flags); }
  int SetStretchBltMode(int mode) const { return ::SetStretchBltMode(m_hDC, mode); }
  int GetStretchBltMode() const { return ::GetStretchBltMode(m_hDC); }
  int SetPolyFillMode(int mode) const { return ::SetPolyFillMode(m_hDC, mode); }
  POINT SetViewportOrg(int x, int y) const;
  POINT SetWindowOrg(int x, int y) const;

  // Drawing.
  void FillRect(const RECT* rect, CBrush* brush) const;
  void FillSolidRect(const RECT* rect, COLORREF colour) const;  // leaves the background colour changed
  void FillSolidRect(int x, int y, int width, int height, COLORREF colour) const;
  void FrameRect(const RECT* rect, CBrush* brush) const;
  void InvertRect(const RECT* rect) const { ::InvertRect(m_hDC, rect); }
  BOOL Rectangle(int x1, int y1, int x2, int y2) const { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
  BOOL Rectangle(const RECT* r) const { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }
  BOOL Ellipse(int x1, int y1, int x2, int y2) const { return ::Ellipse(m_hDC, x1, y1, x2, y2); }
  BOOL Ellipse(const RECT* r) const { return ::Ellipse(m_hDC, r->left, r->top, r->right, r->bottom); }
  BOOL RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) const {
    return ::RoundRect(m_hDC, x1, y1, x2, y2, x3, y3);
  }
  BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) const {
    return ::Arc(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
  }
  BOOL Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) const {
    return ::Pie(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
  }
  BOOL Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) const {
    return ::Chord(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
  }
  BOOL Polygon(const POINT* points, int count) const { return ::Polygon(m_hDC, points, count); }
  BOOL Polyline(const POINT* points, int count) const { return ::Polyline(m_hDC, points, count); }
  POINT MoveTo(int x, int y) const;  // answers the previous position
  BOOL LineTo(int x, int y) const { return ::LineTo(m_hDC, x, y); }
  COLORREF SetPixel(int x, int y, COLORREF colour) const { return ::SetPixel(m_hDC, x, y, colour); }
  COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
  BOOL DrawIcon(int x, int y, HICON icon) const { return ::DrawIcon(m_hDC, x, y, icon); }

  // Text.
  BOOL TextOut(int x, int y, const char* text, int count) const { return ::TextOutA(m_hDC, x, y, text, count); }
  BOOL TextOut(int x, int y, const CString& text) const;
  int DrawText(const char* text, int count, RECT* rect, UINT format) const;
  int DrawText(const CString& text, RECT* rect, UINT format) const;
  SIZE GetTextExtent(const char* text, int count) const;
  SIZE GetTextExtent(const CString& text) const;
  BOOL GetTextMetrics(TEXTMETRICA* metrics) const { return ::GetTextMetricsA(m_hDC, metrics); }

  // Block transfer.
  BOOL BitBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource, DWORD rop) const;
  BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource, int widthSource,
                  int heightSource, DWORD rop) const;
  BOOL PatBlt(int x, int y, int width, int height, DWORD rop) const {
    return ::PatBlt(m_hDC, x, y, width, height, rop);
  }

  // Clipping.
  int SelectClipRgn(CRgn* region) const;  // null: no clipping
  int SelectClipRgn(CRgn* region, int mode) const;
  int IntersectClipRect(int x1, int y1, int x2, int y2) const { return ::IntersectClipRect(m_hDC, x1, y1, x2, y2); }
  int IntersectClipRect(const RECT* r) const { return IntersectClipRect(r->left, r->top, r->right, r->bottom); }
  int ExcludeClipRect(int x1, int y1, int x2, int y2) const { return ::ExcludeClipRect(m_hDC, x1, y1, x2, y2); }
  int GetClipBox(RECT* rect) const { return ::GetClipBox(m_hDC, rect); }

private:
  HDC m_hRegistered = nullptr;  // the key of our permanent entry
};

// The client area's device context of a window (null: the screen).
class CClientDC : public CDC {
public:
  explicit CClientDC(CWnd* window);
  ~CClientDC() override;
  HWND m_hWnd;
};

// The device context of a whole window, frame included (null: the screen).
class CWindowDC : public CDC {
public:
  explicit CWindowDC(CWnd* window);
  ~CWindowDC() override;
  HWND m_hWnd;
};

// BeginPaint / EndPaint around the object's life; use in WM_PAINT only.
class CPaintDC : public CDC {
public:
  explicit CPaintDC(CWnd* window);
  ~CPaintDC() override;
  HWND m_hWnd;
  PAINTSTRUCT m_ps;
};
