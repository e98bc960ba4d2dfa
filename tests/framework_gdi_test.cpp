// The framework's GDI, device-context and menu classes and the shared-memory
// file, on real windows and device contexts: drawing read back from a
// memory bitmap, temporary objects and the idle clean-up, painting in a real
// WM_PAINT, control colours reflected from a real static control, a real
// window menu, and the global block of a shared file.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "afxwin.h"

namespace {
// The tests draw through the framework's wrappers and check the result with plain Win32 calls,
// mostly by comparing GetPixel with these colours exactly. Drawing tests work on a white
// MemorySurface, while painting, reflection and menu tests open a window with CreateTopLevel.
// Wrappers made for handles without an owning object sit in per-thread maps until IdleCleanUp
// empties them, so a test must not use such a pointer after that call. Handles that are detached
// from an object belong to the test, which has to free them or hand them on.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// The mixed colours need eight bits per channel to read back unchanged: a 5-bit channel cannot
// hold 10 exactly, so equality would fail on a 16-bit display.
constexpr COLORREF kPaint = RGB(10, 200, 30);
constexpr COLORREF kStaticBack = RGB(200, 20, 180);
// Travels as the HMENU argument when a child is created, which is how Win32 passes a control id.
constexpr int kStaticId = 7;

// The default style leaves the window hidden. Tests that read pixels pass WS_POPUP | WS_VISIBLE,
// which also drops the caption and border so that the client area fills the window.
BOOL CreateTopLevel(CWnd& wnd, DWORD style = WS_OVERLAPPEDWINDOW) {
  return wnd.CreateEx(0, AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW), "gdi", style, 20, 20, 240, 180, nullptr,
                      nullptr);
}

// A memory device context over a 40 x 40 screen-compatible bitmap, white.
struct MemorySurface {
  // Declared before the bitmap, so it is destroyed after it. The destructor body runs before both
  // and selects the old bitmap back, because GDI does not delete a bitmap that is still selected
  // into a device context.
  CDC dc;
  CBitmap bitmap;
  // The stock bitmap the device context started with. Its wrapper is a temporary one, so a surface
  // must not stay alive across an idle clean-up: the destructor still uses this pointer.
  CBitmap* old = nullptr;
  MemorySurface(int width = 40, int height = 40) {
    // A null window gives the device context of the whole screen. The bitmap has to be made
    // compatible with it and not with dc, since a fresh memory context holds a one-bit bitmap and
    // would yield a monochrome surface.
    CClientDC screen(nullptr);
    EXPECT_TRUE(dc.CreateCompatibleDC(&screen));
    EXPECT_TRUE(bitmap.CreateCompatibleBitmap(&screen, width, height));
    old = dc.SelectObject(&bitmap);
    // Tests take untouched pixels to be white, so the fill covers the whole bitmap.
    dc.FillSolidRect(0, 0, width, height, kWhite);
  }
  ~MemorySurface() { dc.SelectObject(old); }
};

// Frees the temporary objects of this thread as the message pump's idle time does.
void IdleCleanUp() {
  // A local thread object is enough, because the temporary maps belong to the running thread and
  // not to this object. Count 0 keeps the temporaries and asks for another call; count 1 frees
  // them and answers FALSE.
  CWinThread thread;
  EXPECT_TRUE(thread.OnIdle(0));
  EXPECT_FALSE(thread.OnIdle(1));
}

// --- drawing ---

TEST(Drawing, ShapesTextAndTransfersReadBackFromAMemoryBitmap) {
  MemorySurface s;
  ASSERT_NE(s.old, nullptr) << "a fresh memory DC holds the stock bitmap";
  EXPECT_EQ(s.dc.GetCurrentBitmap(), &s.bitmap) << "the owning object, not a temporary";
  // Guards the colour comparisons below: with a palette display of 8 bits or fewer they would mean
  // nothing.
  EXPECT_GT(s.dc.GetDeviceCaps(BITSPIXEL), 8);

  CPen red(PS_SOLID, 1, kRed);
  CBrush blue(kBlue);
  CPen* oldPen = s.dc.SelectObject(&red);
  CBrush* oldBrush = s.dc.SelectObject(&blue);
  ASSERT_NE(oldPen, nullptr);
  ASSERT_NE(oldBrush, nullptr);
  // The right and bottom edges are exclusive, so this covers pixels 10 to 29. The pen draws the
  // border at (10, 10) and the brush fills the inside, including (20, 20).
  s.dc.Rectangle(10, 10, 30, 30);
  EXPECT_EQ(s.dc.GetPixel(10, 10), kRed) << "outline";
  EXPECT_EQ(s.dc.GetPixel(20, 20), kBlue) << "fill";
  EXPECT_EQ(s.dc.GetPixel(5, 5), kWhite);

  CPen green(PS_SOLID, 1, kGreen);
  // The pointer comes back as &red itself, since the pen's owning object is found before a
  // temporary is made.
  EXPECT_EQ(s.dc.SelectObject(&green), &red) << "SelectObject answers the previous object";
  POINT at = s.dc.MoveTo(0, 35);
  (void)at;
  // LineTo leaves out its end point but moves the current position there. The last pixel drawn is
  // x = 39, while the next MoveTo reports x = 40.
  s.dc.LineTo(40, 35);
  EXPECT_EQ(s.dc.GetPixel(20, 35), kGreen);
  EXPECT_EQ(s.dc.MoveTo(1, 1).x, 40) << "MoveTo answers the previous position";

  // The slanted side runs along x + y = 8. The point (2, 2) sums to 4 and lies inside, (7, 7) sums
  // to 14 and lies outside. The blue brush is still selected and does the filling.
  POINT triangle[] = {{0, 0}, {8, 0}, {0, 8}};
  s.dc.Polygon(triangle, 3);
  EXPECT_EQ(s.dc.GetPixel(2, 2), kBlue);
  EXPECT_EQ(s.dc.GetPixel(7, 7), kWhite) << "outside the triangle";

  // The original pen and brush go back before the local ones are destroyed at the end of the test.
  // They are declared after the surface, so they go while its device context still exists.
  s.dc.SelectObject(oldPen);
  s.dc.SelectObject(oldBrush);
  EXPECT_EQ(s.dc.GetCurrentPen()->m_hObject, oldPen->m_hObject);

  // Text: black on white inside its extent, nothing outside.
  s.dc.FillSolidRect(0, 0, 40, 40, kWhite);
  s.dc.SetTextColor(RGB(0, 0, 0));
  s.dc.SetBkMode(TRANSPARENT);
  SIZE extent = s.dc.GetTextExtent("WW", 2);
  EXPECT_GT(extent.cx, 0);
  EXPECT_GT(extent.cy, 0);
  EXPECT_EQ(s.dc.GetTextExtent(CString("WW")).cx, extent.cx);
  s.dc.TextOut(0, 0, "WW", 2);
  // Counts changed pixels instead of probing one fixed place, because glyph shapes and smoothing
  // depend on the system font. The loops stop at 40: GetPixel outside the bitmap answers
  // CLR_INVALID, which would count as ink.
  int inked = 0;
  for (int y = 0; y < extent.cy && y < 40; ++y)
    for (int x = 0; x < extent.cx && x < 40; ++x) inked += s.dc.GetPixel(x, y) != kWhite;
  EXPECT_GT(inked, 0);
  RECT box{0, 0, 40, 40};
  // DT_CALCRECT measures without drawing and shrinks box to the text, so box.right changes from 40
  // to the width of one W. The length -1 means the text ends at its zero byte.
  EXPECT_GT(s.dc.DrawText("W", -1, &box, DT_CALCRECT | DT_SINGLELINE), 0);
  EXPECT_EQ(box.right, s.dc.GetTextExtent("W", 1).cx);

  // Transfers: a 2 x 2 red square copied, then doubled.
  s.dc.FillSolidRect(0, 0, 40, 40, kWhite);
  s.dc.FillSolidRect(0, 0, 2, 2, kRed);
  MemorySurface target;
  // Two pixels from 5 cover 5 and 6, which makes (7, 7) the first diagonal pixel left white.
  EXPECT_TRUE(target.dc.BitBlt(5, 5, 2, 2, &s.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(target.dc.GetPixel(5, 5), kRed);
  EXPECT_EQ(target.dc.GetPixel(7, 7), kWhite);
  // This mode repeats source pixels without blending, so the enlarged square stays pure red and
  // can be compared exactly.
  target.dc.SetStretchBltMode(COLORONCOLOR);
  EXPECT_EQ(target.dc.GetStretchBltMode(), COLORONCOLOR);
  // Doubling 2 x 2 to 4 x 4 at 20 covers 20 to 23, so (23, 23) is its last red pixel and (24, 24)
  // is outside.
  EXPECT_TRUE(target.dc.StretchBlt(20, 20, 4, 4, &s.dc, 0, 0, 2, 2, SRCCOPY));
  EXPECT_EQ(target.dc.GetPixel(23, 23), kRed);
  EXPECT_EQ(target.dc.GetPixel(24, 24), kWhite);
}

TEST(Drawing, SavedStateAndClipping) {
  MemorySurface s;
  s.dc.SetTextColor(kRed);
  s.dc.SetBkColor(kBlue);
  // SaveDC answers the level to restore, counted from 1; 0 means failure. Both colours are then
  // changed, so the checks after RestoreDC cannot pass by accident.
  int saved = s.dc.SaveDC();
  ASSERT_GT(saved, 0);
  s.dc.SetTextColor(kGreen);
  s.dc.SetBkColor(kWhite);
  EXPECT_TRUE(s.dc.RestoreDC(saved));
  EXPECT_EQ(s.dc.GetTextColor(), kRed);
  EXPECT_EQ(s.dc.GetBkColor(), kBlue);

  CRgn clip;
  ASSERT_TRUE(clip.CreateRectRgn(0, 0, 10, 10));
  // SIMPLEREGION means the clip is one rectangle. Fills over the whole surface now reach just
  // pixels 0 to 9 in both directions.
  EXPECT_EQ(s.dc.SelectClipRgn(&clip), SIMPLEREGION);
  s.dc.FillSolidRect(0, 0, 40, 40, kGreen);
  EXPECT_EQ(s.dc.GetPixel(5, 5), kGreen);
  EXPECT_EQ(s.dc.GetPixel(20, 20), kWhite) << "outside the clip region";
  // Narrows the current clip instead of replacing it: 10 x 10 cut with 3 x 3 leaves 3 x 3. The red
  // fill therefore reaches (1, 1), while (5, 5) keeps the green of the earlier fill.
  EXPECT_EQ(s.dc.IntersectClipRect(0, 0, 3, 3), SIMPLEREGION);
  s.dc.FillSolidRect(0, 0, 40, 40, kRed);
  EXPECT_EQ(s.dc.GetPixel(1, 1), kRed);
  EXPECT_EQ(s.dc.GetPixel(5, 5), kGreen);
  RECT bounds;
  s.dc.GetClipBox(&bounds);
  EXPECT_EQ(bounds.right, 3);
  // The answer is a region kind that depends on the surface, so the test rules out ERROR alone.
  // The blue fill after it proves that (30, 30) can be reached again.
  EXPECT_NE(s.dc.SelectClipRgn(nullptr), ERROR) << "null removes the clipping";
  s.dc.FillSolidRect(0, 0, 40, 40, kBlue);
  EXPECT_EQ(s.dc.GetPixel(30, 30), kBlue);

  CBrush white(kWhite);
  RECT r{2, 2, 6, 6};
  // FillRect takes the brush as an argument, so nothing is selected and nothing has to be
  // restored.
  s.dc.FillRect(&r, &white);
  EXPECT_EQ(s.dc.GetPixel(3, 3), kWhite);
}

// --- GDI objects ---

TEST(GdiObjects, OwnershipAttachDetachAndCreatingTwice) {
  // Keeps the raw handle value past the object's life, so that GDI can be asked whether the brush
  // still exists.
  HGDIOBJ deleted;
  {
    CBrush brush;
    ASSERT_TRUE(brush.CreateSolidBrush(kRed));
    deleted = brush.m_hObject;
    EXPECT_EQ(CGdiObject::FromHandle(deleted), &brush) << "the owner answers for its handle";
    // The refusal must leave the first brush in place; overwriting the handle would leak it. The
    // unchanged handle and the red colour read back below confirm this.
    EXPECT_FALSE(brush.CreateSolidBrush(kBlue)) << "a brush already held";
    EXPECT_EQ(brush.m_hObject, deleted);
    LOGBRUSH log{};
    // On success the answer is the number of bytes filled in, as with the Win32 GetObject call.
    ASSERT_EQ(brush.GetLogBrush(&log), static_cast<int>(sizeof log));
    EXPECT_EQ(log.lbColor, kRed);
  }
  // GetObjectType answers 0 for a dead handle. The check comes before another GDI object is
  // created, since handle values can be reused.
  EXPECT_EQ(::GetObjectType(deleted), 0u) << "the destructor deletes its brush";

  HGDIOBJ kept;
  {
    CPen pen;
    ASSERT_TRUE(pen.CreatePen(PS_SOLID, 3, kBlue));
    kept = pen.Detach();
    EXPECT_EQ(pen.m_hObject, nullptr);
    // The lookup makes a temporary wrapper for the detached pen. It stays in the map until the
    // IdleCleanUp at the end of the test.
    EXPECT_NE(CGdiObject::FromHandle(kept), &pen) << "a detached object no longer answers";
  }
  EXPECT_EQ(::GetObjectType(kept), static_cast<DWORD>(OBJ_PEN)) << "Detach hands the pen back";
  CPen adopted;
  // Attach takes over ownership of the pen. A second Attach fails while a pen is held, and the
  // width of 3 shows that the first pen is still the one in place.
  EXPECT_TRUE(adopted.Attach(kept));
  EXPECT_FALSE(adopted.Attach(::GetStockObject(BLACK_PEN)));
  LOGPEN log{};
  ASSERT_TRUE(adopted.GetLogPen(&log));
  EXPECT_EQ(log.lopnWidth.x, 3);
  EXPECT_TRUE(adopted.DeleteObject());
  EXPECT_FALSE(adopted.DeleteObject()) << "nothing left to delete";
  EXPECT_EQ(::GetObjectType(kept), 0u);
  IdleCleanUp();
}

TEST(GdiObjects, FontsBitmapsPatternsAndPalettes) {
  LOGFONTA wanted{};
  // A negative height asks for the character height without internal leading. GetLogFont gives
  // back the request and not the font chosen for it, so these checks do not depend on Tahoma being
  // installed.
  wanted.lfHeight = -17;
  wanted.lfWeight = FW_BOLD;
  std::strcpy(wanted.lfFaceName, "Tahoma");
  CFont font;
  ASSERT_TRUE(font.CreateFontIndirect(&wanted));
  LOGFONTA got{};
  ASSERT_EQ(font.GetLogFont(&got), static_cast<int>(sizeof got));
  EXPECT_EQ(got.lfHeight, -17);
  EXPECT_EQ(got.lfWeight, FW_BOLD);
  EXPECT_STREQ(got.lfFaceName, "Tahoma");
  EXPECT_FALSE(CFont().CreateFontIndirect(nullptr));

  CBitmap mono;
  BYTE rows[2 * 2] = {0xF0, 0, 0x0F, 0};  // 8 x 2, one bit per pixel, rows of 2 bytes
  ASSERT_TRUE(mono.CreateBitmap(8, 2, 1, 1, rows));
  BITMAP info{};
  ASSERT_TRUE(mono.GetBitmap(&info));
  EXPECT_EQ(info.bmWidth, 8);
  EXPECT_EQ(info.bmHeight, 2);
  EXPECT_EQ(info.bmBitsPixel, 1);
  BYTE back[4] = {};
  // One byte of pixels and one of padding per row make 4 bytes for two rows. Just bytes 0 and 2
  // are compared, because the others are padding.
  EXPECT_EQ(mono.GetBitmapBits(sizeof back, back), 4u);
  EXPECT_EQ(back[0], 0xF0);
  EXPECT_EQ(back[2], 0x0F);

  CBrush pattern;
  // Built from a real bitmap, the brush reports the pattern style. The empty CBitmap below has no
  // handle to build from, so creation fails.
  ASSERT_TRUE(pattern.CreatePatternBrush(&mono));
  LOGBRUSH log{};
  pattern.GetLogBrush(&log);
  EXPECT_EQ(log.lbStyle, static_cast<UINT>(BS_PATTERN));
  CBitmap empty;
  EXPECT_FALSE(CBrush().CreatePatternBrush(&empty)) << "a bitmap object without a bitmap";

  // LOGPALETTE is declared with room for one entry. The array placed right behind it supplies the
  // second, so that both lie next to each other in memory as the count of 2 promises.
  struct {
    LOGPALETTE head;
    PALETTEENTRY more[1];
  } palette{{0x300, 2, {{1, 2, 3, 0}}}, {{4, 5, 6, 0}}};
  CPalette pal;
  ASSERT_TRUE(pal.CreatePalette(&palette.head));
  EXPECT_EQ(pal.GetEntryCount(), 2);
  PALETTEENTRY entries[2] = {};
  EXPECT_EQ(pal.GetPaletteEntries(0, 2, entries), 2u);
  // The value 5 stands in the entry after the header struct, so reading it proves that both
  // entries were taken.
  EXPECT_EQ(entries[1].peGreen, 5);
}

TEST(GdiObjects, RegionShapesAndCombinations) {
  CRgn rect, ellipse, round, triangle, both, left;
  ASSERT_TRUE(rect.CreateRectRgn(0, 0, 20, 20));
  ASSERT_TRUE(ellipse.CreateEllipticRgn(10, 10, 40, 40));
  ASSERT_TRUE(round.CreateRoundRectRgn(0, 0, 30, 30, 20, 20));
  POINT points[] = {{0, 0}, {30, 0}, {0, 30}};
  ASSERT_TRUE(triangle.CreatePolygonRgn(points, 3, ALTERNATE));
  // CombineRgn overwrites an existing region and does not create one. Empty rectangles give both
  // and left a handle to receive their results.
  ASSERT_TRUE(both.CreateRectRgn(0, 0, 0, 0));
  ASSERT_TRUE(left.CreateRectRgn(0, 0, 0, 0));
  EXPECT_EQ(both.CombineRgn(&rect, &ellipse, RGN_OR), COMPLEXREGION);
  EXPECT_EQ(left.CombineRgn(&rect, &ellipse, RGN_DIFF), COMPLEXREGION);

  // The ellipse has its centre at (25, 25) and radius 15: (11, 11) is about 19.8 away and outside,
  // (18, 18) about 9.9 and inside, hence missing from the difference. The rounded corner has
  // radius 10 around (10, 10), so (1, 1), about 12.7 away, is cut off. The triangle holds points
  // with x + y below 30.
  struct {
    const char* name;
    const CRgn& region;
    int x, y;
    BOOL inside;
  } cases[] = {
      {"rect", rect, 19, 19, TRUE},           {"rect right edge", rect, 20, 5, FALSE},
      {"ellipse centre", ellipse, 25, 25, TRUE}, {"ellipse corner", ellipse, 11, 11, FALSE},
      {"round centre", round, 15, 15, TRUE},  {"round corner", round, 1, 1, FALSE},
      {"triangle", triangle, 5, 5, TRUE},     {"triangle far", triangle, 25, 25, FALSE},
      {"or: from rect", both, 2, 2, TRUE},    {"or: from ellipse", both, 35, 25, TRUE},
      {"diff: rect only", left, 2, 2, TRUE},  {"diff: shared part", left, 18, 18, FALSE},
  };
  for (const auto& c : cases) EXPECT_EQ(c.region.PtInRegion(c.x, c.y), c.inside) << c.name;

  RECT box;
  EXPECT_EQ(both.GetRgnBox(&box), COMPLEXREGION);
  EXPECT_EQ(box.left, 0);
  // A lower bound is used because the exact last column of a drawn ellipse is a matter of
  // rounding.
  EXPECT_GE(box.right, 38) << "the ellipse's far side";
  CRgn copy;
  EXPECT_EQ(copy.CopyRgn(&rect), ERROR) << "the target needs a region to overwrite";
  ASSERT_TRUE(copy.CreateRectRgn(0, 0, 1, 1));
  EXPECT_EQ(copy.CopyRgn(&rect), SIMPLEREGION);
  EXPECT_TRUE(copy.EqualRgn(&rect));
  // The copy now spans x from 100 to 119, so (110, 10) is inside and it no longer equals the
  // original. The original stays where it was, because CopyRgn copied the shape.
  copy.OffsetRgn(100, 0);
  EXPECT_TRUE(copy.PtInRegion(POINT{110, 10}));
  EXPECT_FALSE(copy.EqualRgn(&rect));
  // The target object has no region handle, so there is nothing to overwrite, just as with CopyRgn
  // above.
  EXPECT_EQ(CRgn().CombineRgn(&rect, &ellipse, RGN_OR), ERROR);
  EXPECT_FALSE(CRgn().CreatePolygonRgn(points, 0, ALTERNATE));
}

// --- temporary objects ---

TEST(TemporaryObjects, LastUntilTheIdleCleanUpAndNeverFreeTheirHandles) {
  // Exact temporary counts are checked below, so wrappers left by earlier code have to go first.
  IdleCleanUp();
  // These handles are made with plain Win32 calls and have no owning object. The test frees them
  // itself at the end.
  HBRUSH brush = ::CreateSolidBrush(kRed);
  HRGN region = ::CreateRectRgn(0, 0, 5, 5);
  HMENU menu = ::CreatePopupMenu();
  HDC dc = ::CreateCompatibleDC(nullptr);

  // The lookup through the base class still has to build the class that fits the handle. The later
  // lookup through CBrush finds the same object in the shared map.
  CGdiObject* anyBrush = CGdiObject::FromHandle(brush);
  ASSERT_NE(anyBrush, nullptr);
  EXPECT_NE(dynamic_cast<CBrush*>(anyBrush), nullptr) << "a temporary of the handle's kind";
  EXPECT_EQ(CBrush::FromHandle(brush), anyBrush) << "one temporary per handle";
  EXPECT_NE(dynamic_cast<CRgn*>(CGdiObject::FromHandle(region)), nullptr);
  CDC* tempDc = CDC::FromHandle(dc);
  CMenu* tempMenu = CMenu::FromHandle(menu);
  ASSERT_NE(tempDc, nullptr);
  ASSERT_NE(tempMenu, nullptr);
  EXPECT_EQ(tempDc->m_hDC, dc);
  EXPECT_EQ(tempMenu->m_hMenu, menu);
  // The permanent lookup finds owning objects alone and creates nothing, unlike FromHandle.
  EXPECT_EQ(CMenu::FromHandlePermanent(menu), nullptr);
  EXPECT_EQ(CGdiObject::FromHandle(nullptr), nullptr);
  EXPECT_EQ(CDC::FromHandle(nullptr), nullptr);
  // The brush and the region make 2. The repeated brush lookup and the null lookups add nothing,
  // and device contexts and menus are counted in maps of their own.
  EXPECT_EQ(CGdiObject::GetTempCount(), 2);
  EXPECT_EQ(CDC::GetTempCount(), 1);
  EXPECT_EQ(CMenu::GetTempCount(), 1);

  // Selecting into a temporary device context answers temporaries too.
  HBITMAP bitmap = ::CreateCompatibleBitmap(dc, 4, 4);
  // Two wrappers are added here: one by FromHandle for the new bitmap, one for the stock bitmap
  // that SelectObject answers. The count goes from 2 to 4.
  CBitmap* previous = tempDc->SelectObject(CBitmap::FromHandle(bitmap));
  ASSERT_NE(previous, nullptr);
  EXPECT_EQ(CGdiObject::GetTempCount(), 4) << "the new bitmap and the stock one it replaced";

  CWinThread thread;
  EXPECT_TRUE(thread.OnIdle(0));
  EXPECT_EQ(CGdiObject::GetTempCount(), 4) << "count 0 keeps them";
  // From here on anyBrush, tempDc, tempMenu and previous are dangling, so the remaining checks use
  // the raw handles.
  EXPECT_FALSE(thread.OnIdle(1));
  EXPECT_EQ(CGdiObject::GetTempCount(), 0);
  EXPECT_EQ(CDC::GetTempCount(), 0);
  EXPECT_EQ(CMenu::GetTempCount(), 0);
  EXPECT_EQ(::GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH)) << "handles survive the clean-up";
  EXPECT_EQ(::GetObjectType(region), static_cast<DWORD>(OBJ_REGION));
  EXPECT_EQ(::GetObjectType(dc), static_cast<DWORD>(OBJ_MEMDC));
  EXPECT_TRUE(::IsMenu(menu));
  // Freeing the wrappers did not undo the selection either. The device context is deleted before
  // the bitmap, because a selected bitmap cannot be deleted.
  EXPECT_EQ(::GetCurrentObject(dc, OBJ_BITMAP), bitmap);

  ::DeleteDC(dc);
  ::DeleteObject(bitmap);
  ::DeleteObject(brush);
  ::DeleteObject(region);
  ::DestroyMenu(menu);
}

// --- painting ---

class CPaintingWnd : public CWnd {
public:
  // OnPaint leaves its findings in these fields, since its device context and PAINTSTRUCT are gone
  // when the test looks.
  int m_paints = 0;
  bool m_dcMatches = false;
  RECT m_paintRect{};

protected:
  // The CPaintDC begins painting when constructed and ends it when destroyed on return, which is
  // what validates the window. Without it the update region would stay and WM_PAINT would keep
  // coming.
  LRESULT OnPaint(WPARAM, LPARAM) {
    CPaintDC dc(this);
    ++m_paints;
    // The wrapper's handle, the one in its PAINTSTRUCT and the window it remembers must all agree.
    m_dcMatches = dc.m_hDC && dc.m_hDC == dc.m_ps.hdc && dc.m_hWnd == m_hWnd;
    m_paintRect = dc.m_ps.rcPaint;
    RECT client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kPaint);
    return 0;
  }
  // Answering 1 says the background is done, so the default erase does not paint and the client
  // pixels come from OnPaint.
  LRESULT OnEraseBkgnd(WPARAM, LPARAM) { return 1; }
  DECLARE_MESSAGE_MAP()
};

// ON_MESSAGE handlers receive the raw parameters, and their result becomes the result of the
// message.
BEGIN_MESSAGE_MAP(CPaintingWnd, CWnd)
  ON_MESSAGE(WM_PAINT, OnPaint)
  ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgnd)
END_MESSAGE_MAP()

TEST(Painting, PaintDcPaintsTheUpdateRegionAndValidatesIt) {
  CPaintingWnd wnd;
  ASSERT_TRUE(CreateTopLevel(wnd, WS_POPUP | WS_VISIBLE));
  // Flushes the paint still owed from creation, so that the next invalidation leads to exactly one
  // more.
  wnd.UpdateWindow();
  ::InvalidateRect(wnd.m_hWnd, nullptr, FALSE);
  int before = wnd.m_paints;
  // UpdateWindow sends WM_PAINT straight to the window procedure when an update region exists, so
  // the counter has changed by the time it returns and no message loop is needed.
  wnd.UpdateWindow();
  EXPECT_EQ(wnd.m_paints, before + 1);
  EXPECT_TRUE(wnd.m_dcMatches);
  RECT client;
  wnd.GetClientRect(&client);
  // The whole client area was invalidated, so the paint rectangle has to reach its right and
  // bottom edges.
  EXPECT_EQ(wnd.m_paintRect.right, client.right);
  EXPECT_EQ(wnd.m_paintRect.bottom, client.bottom);
  EXPECT_FALSE(::GetUpdateRect(wnd.m_hWnd, nullptr, FALSE)) << "EndPaint validated the window";
  {
    // Reads from the window on screen, which is why it was created visible. The block releases
    // this device context before the next one is taken.
    CClientDC dc(&wnd);
    ASSERT_NE(dc.m_hDC, nullptr);
    EXPECT_EQ(dc.GetPixel(5, 5), kPaint);
  }
  {
    CWindowDC dc(&wnd);
    EXPECT_NE(dc.m_hDC, nullptr);
  }
  // A device context taken with GetDC has to go back through ReleaseDC, which answers 1 when it
  // was released. The client edges are exclusive, so the last pixel is at right - 1, bottom - 1.
  CDC* got = wnd.GetDC();
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->GetPixel(client.right - 1, client.bottom - 1), kPaint);
  EXPECT_EQ(wnd.ReleaseDC(got), 1);
  wnd.DestroyWindow();
  IdleCleanUp();
}

// --- reflected control colours ---

// A static control whose object answers the reflected control colour.
class CColourStatic : public CWnd {
public:
  // A member and not a local of the handler: the control paints with the returned handle after the
  // handler has ended.
  CBrush m_brush{kStaticBack};
  bool m_answerNull = false;
  int m_calls = 0;
  // A copy of the struct behind lParam, because the test reads it after the message is over.
  AFX_CTLCOLOR m_seen{};
  WPARAM m_seenWParam = 0;

protected:
  LRESULT OnCtlColor(WPARAM wParam, LPARAM lParam) {
    ++m_calls;
    m_seen = *reinterpret_cast<const AFX_CTLCOLOR*>(lParam);
    m_seenWParam = wParam;
    // Zero means no brush. The call is still counted and recorded, so a test can see that the
    // child was asked before the default took over.
    if (m_answerNull) return 0;
    CDC::FromHandle(m_seen.hDC)->SetBkColor(kStaticBack);
    return reinterpret_cast<LRESULT>(m_brush.m_hObject);
  }
  DECLARE_MESSAGE_MAP()
};

// One entry serves all the control-colour messages; which one was sent is told by nCtlType.
BEGIN_MESSAGE_MAP(CColourStatic, CWnd)
  ON_MESSAGE(WM_REFLECT_BASE + WM_CTLCOLOR, OnCtlColor)
END_MESSAGE_MAP()

// A parent that handles one control colour itself.
class CColourParent : public CWnd {
public:
  int m_own = 0;

protected:
  LRESULT OnCtlColorEdit(WPARAM, LPARAM) {
    ++m_own;
    // A stock brush needs no deleting and differs from the child's, so the result shows who
    // answered.
    return reinterpret_cast<LRESULT>(::GetStockObject(BLACK_BRUSH));
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CColourParent, CWnd)
  ON_MESSAGE(WM_CTLCOLOREDIT, OnCtlColorEdit)
END_MESSAGE_MAP()

TEST(Reflection, AStaticControlsColourComesFromItsOwnObject) {
  CColourParent parent;
  ASSERT_TRUE(CreateTopLevel(parent, WS_POPUP | WS_VISIBLE));
  // Created with plain Win32, so this is a system control with its own window procedure.
  // SubclassWindow then ties the C++ object to it, and from then on there is an object to reflect
  // to.
  HWND control = ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 10, 60, 30, parent.m_hWnd,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStaticId)),
                                   AfxGetInstanceHandle(), nullptr);
  ASSERT_NE(control, nullptr);
  CColourStatic colour;
  ASSERT_TRUE(colour.SubclassWindow(control));

  // The control paints itself and asks its parent for the colours.
  ::InvalidateRect(control, nullptr, TRUE);
  ::UpdateWindow(control);
  // A lower bound, since the system decides how often a control asks for its colours. Later checks
  // compare with a saved count for the same reason.
  ASSERT_GE(colour.m_calls, 1);
  EXPECT_EQ(colour.m_seen.hWnd, control);
  EXPECT_EQ(colour.m_seen.nCtlType, static_cast<UINT>(CTLCOLOR_STATIC));
  EXPECT_NE(colour.m_seen.hDC, nullptr);
  EXPECT_EQ(reinterpret_cast<HDC>(colour.m_seenWParam), colour.m_seen.hDC);
  {
    CClientDC dc(CWnd::FromHandle(control));
    EXPECT_EQ(dc.GetPixel(2, 2), kStaticBack) << "the background is the child's brush";
  }

  // Every control-colour message gets the child's brush, with its type.
  CClientDC dc(&parent);
  // WM_CTLCOLOREDIT is left out because the parent's map handles it, which is tested on its own
  // below.
  struct {
    UINT message;
    UINT type;
  } cases[] = {{WM_CTLCOLORMSGBOX, CTLCOLOR_MSGBOX},       {WM_CTLCOLORLISTBOX, CTLCOLOR_LISTBOX},
               {WM_CTLCOLORBTN, CTLCOLOR_BTN},             {WM_CTLCOLORDLG, CTLCOLOR_DLG},
               {WM_CTLCOLORSCROLLBAR, CTLCOLOR_SCROLLBAR}, {WM_CTLCOLORSTATIC, CTLCOLOR_STATIC}};
  // The messages are sent by hand with the same static control as sender, so the type seen by the
  // child must come from the message number and not from the control's class.
  for (const auto& c : cases) {
    LRESULT brush = parent.SendMessage(c.message, reinterpret_cast<WPARAM>(dc.m_hDC),
                                       reinterpret_cast<LPARAM>(control));
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(brush), colour.m_brush.m_hObject) << std::hex << c.message;
    EXPECT_EQ(colour.m_seen.nCtlType, c.type) << std::hex << c.message;
    EXPECT_EQ(colour.m_seen.hDC, dc.m_hDC);
  }

  int calls = colour.m_calls;
  LRESULT own = parent.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.m_hDC),
                                   reinterpret_cast<LPARAM>(control));
  EXPECT_EQ(reinterpret_cast<HGDIOBJ>(own), ::GetStockObject(BLACK_BRUSH));
  EXPECT_EQ(parent.m_own, 1);
  EXPECT_EQ(colour.m_calls, calls) << "the parent's own handler wins over reflection";

  // A null brush from the child leaves the message to the default processing.
  colour.m_answerNull = true;
  // The child is called once more, but its zero is not passed on: the result is a brush from
  // default processing, neither null nor the child's.
  LRESULT fallback = parent.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.m_hDC),
                                        reinterpret_cast<LPARAM>(control));
  EXPECT_EQ(colour.m_calls, calls + 1);
  EXPECT_NE(fallback, 0);
  EXPECT_NE(reinterpret_cast<HGDIOBJ>(fallback), colour.m_brush.m_hObject);

  // A child without an object: default processing, nothing reflected.
  HWND plain = ::CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 5, 5, parent.m_hWnd, nullptr,
                                 AfxGetInstanceHandle(), nullptr);
  EXPECT_NE(parent.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.m_hDC),
                               reinterpret_cast<LPARAM>(plain)),
            0);
  // The count is still one above calls, so the message for the plain control did not reach the
  // other child's object.
  EXPECT_EQ(colour.m_calls, calls + 1);
  ::DestroyWindow(plain);
  colour.DestroyWindow();
  parent.DestroyWindow();
  IdleCleanUp();
}

// --- other reflected messages and owner-drawn menus ---

class CReflectRecorder : public CWnd {
public:
  std::vector<UINT> m_got;

protected:
  LRESULT OnReflected(WPARAM, LPARAM) {
    // Records the number of the message as the parent got it, without the reflection base that the
    // map entries carry.
    m_got.push_back(GetCurrentMessage()->message);
    // An arbitrary value that default processing would not give, so the parent's SendMessage
    // result proves that the child's answer is passed back.
    return 55;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectRecorder, CWnd)
  ON_MESSAGE(WM_REFLECT_BASE + WM_DRAWITEM, OnReflected)
  ON_MESSAGE(WM_REFLECT_BASE + WM_MEASUREITEM, OnReflected)
  ON_MESSAGE(WM_REFLECT_BASE + WM_HSCROLL, OnReflected)
  ON_MESSAGE(WM_REFLECT_BASE + WM_VSCROLL, OnReflected)
  ON_MESSAGE(WM_REFLECT_BASE + WM_DELETEITEM, OnReflected)
END_MESSAGE_MAP()

class COwnerDrawMenu : public CMenu {
public:
  int m_drawn = 0;
  int m_measured = 0;
  void DrawItem(DRAWITEMSTRUCT*) override { ++m_drawn; }
  void MeasureItem(MEASUREITEMSTRUCT* item) override {
    ++m_measured;
    // Written into the sender's struct, where the test reads 21 after the message returns.
    item->itemHeight = 21;
  }
};

TEST(Reflection, OwnerDrawScrollAndItemMessagesReachTheChildOrTheMenuObject) {
  // A plain CWnd without handlers of its own, so an answer of 55 has to come from the child.
  CWnd parent;
  ASSERT_TRUE(CreateTopLevel(parent));
  CReflectRecorder child;
  ASSERT_TRUE(child.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD, 0, 0, 10, 10, parent.m_hWnd,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStaticId))));

  // The structs are filled with what is needed to find the child. Drawing and deleting name it by
  // window handle; MEASUREITEMSTRUCT has no such field, so its control id has to do.
  DRAWITEMSTRUCT draw{};
  draw.CtlType = ODT_BUTTON;
  draw.CtlID = kStaticId;
  draw.hwndItem = child.m_hWnd;
  MEASUREITEMSTRUCT measure{};
  measure.CtlType = ODT_LISTBOX;
  measure.CtlID = kStaticId;
  DELETEITEMSTRUCT deleted{};
  deleted.CtlType = ODT_LISTBOX;
  deleted.hwndItem = child.m_hWnd;
  EXPECT_EQ(parent.SendMessage(WM_DRAWITEM, kStaticId, reinterpret_cast<LPARAM>(&draw)), 55);
  EXPECT_EQ(parent.SendMessage(WM_MEASUREITEM, kStaticId, reinterpret_cast<LPARAM>(&measure)), 55)
      << "found by its control id";
  // Scroll messages carry the control's handle in lParam. Zero there, as in the last check of this
  // part, means the window's own scroll bar and there is no child to reflect to.
  EXPECT_EQ(parent.SendMessage(WM_HSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(child.m_hWnd)), 55);
  EXPECT_EQ(parent.SendMessage(WM_VSCROLL, SB_LINEUP, reinterpret_cast<LPARAM>(child.m_hWnd)), 55);
  EXPECT_EQ(parent.SendMessage(WM_DELETEITEM, kStaticId, reinterpret_cast<LPARAM>(&deleted)), 55);
  // The current message stays the parent's; the reflected number is what the map matched.
  std::vector<UINT> expected = {WM_DRAWITEM, WM_MEASUREITEM, WM_HSCROLL, WM_VSCROLL, WM_DELETEITEM};
  EXPECT_EQ(child.m_got, expected);
  EXPECT_EQ(parent.SendMessage(WM_HSCROLL, SB_LINEDOWN, 0), 0) << "the window's own scroll bar";

  // Owner-drawn menu items go to the menu's object.
  COwnerDrawMenu bar;
  ASSERT_TRUE(bar.CreateMenu());
  COwnerDrawMenu popup;
  ASSERT_TRUE(popup.CreatePopupMenu());
  ASSERT_TRUE(popup.AppendMenu(MF_OWNERDRAW, 301));
  // With MF_POPUP the id argument holds the handle of the submenu. The popup object keeps its
  // handle too, since item messages have to be routed to that object.
  ASSERT_TRUE(bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.m_hMenu), "menu"));
  ASSERT_TRUE(parent.SetMenu(&bar));
  // Clears what the button case left behind. For menu items hwndItem carries the menu handle
  // instead of a window.
  draw = DRAWITEMSTRUCT{};
  draw.CtlType = ODT_MENU;
  draw.itemID = 301;
  draw.hwndItem = reinterpret_cast<HWND>(popup.m_hMenu);
  EXPECT_EQ(parent.SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw)), TRUE);
  EXPECT_EQ(popup.m_drawn, 1);
  // No menu handle is given here, just item id 301. The popup can be reached from the parent
  // because it hangs under the bar set with SetMenu.
  measure = MEASUREITEMSTRUCT{};
  measure.CtlType = ODT_MENU;
  measure.itemID = 301;
  EXPECT_EQ(parent.SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure)), TRUE);
  EXPECT_EQ(popup.m_measured, 1);
  EXPECT_EQ(measure.itemHeight, 21u);
  // The bar is an owner-draw object too, but the item is in the popup, so the bar must not be
  // called.
  EXPECT_EQ(bar.m_drawn + bar.m_measured, 0);
  // Destroying a window also destroys the menu it holds. Taking the bar off first leaves it to its
  // own object.
  ASSERT_TRUE(parent.SetMenu(nullptr));
  popup.Detach();  // the bar owns its popup now
  child.DestroyWindow();
  parent.DestroyWindow();
}

// --- menus ---

TEST(Menus, AWindowMenuBuiltChangedAndQueried) {
  CWnd wnd;
  ASSERT_TRUE(CreateTopLevel(wnd, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  CMenu bar;
  ASSERT_TRUE(bar.CreateMenu());
  EXPECT_FALSE(bar.CreateMenu()) << "a menu already held";
  CMenu file;
  ASSERT_TRUE(file.CreatePopupMenu());
  ASSERT_TRUE(file.AppendMenu(MF_STRING, 101, "打开"));
  ASSERT_TRUE(file.AppendMenu(MF_SEPARATOR));
  ASSERT_TRUE(file.AppendMenu(MF_STRING, 103, "Close"));
  // Detach hands the popup to the bar, which destroys it along with itself. Otherwise the file
  // object would destroy it a second time.
  ASSERT_TRUE(bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(file.Detach()), "文件"));
  ASSERT_TRUE(wnd.SetMenu(&bar));
  wnd.DrawMenuBar();
  EXPECT_EQ(wnd.GetMenu(), &bar) << "the owning object";

  // The popup no longer has an owning object, so sub is a temporary wrapper and is good until the
  // clean-up at the end.
  CMenu* sub = bar.GetSubMenu(0);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub, CMenu::FromHandle(sub->m_hMenu));
  EXPECT_EQ(bar.GetSubMenu(5), nullptr);
  EXPECT_EQ(sub->GetMenuItemCount(), 3);
  EXPECT_EQ(sub->GetMenuItemID(0), 101u);
  EXPECT_EQ(sub->GetMenuItemID(1), 0u) << "separator";
  CString text;
  // The length counts bytes, not characters: two Chinese characters of two bytes each in a
  // double-byte code page give 4.
  EXPECT_EQ(sub->GetMenuString(101, text, MF_BYCOMMAND), 4);
  EXPECT_STREQ(text, "打开");
  EXPECT_EQ(bar.GetMenuString(0, text, MF_BYPOSITION), 4);
  EXPECT_STREQ(text, "文件");
  // An unknown item answers 0 and also empties the string, so the previous text cannot be mistaken
  // for a result.
  EXPECT_EQ(sub->GetMenuString(999, text, MF_BYCOMMAND), 0);
  EXPECT_STREQ(text, "");

  // The answer is the state before the change, so greying reports enabled and enabling reports
  // greyed. An unknown id gives -1; CheckMenuItem below follows the same rule.
  EXPECT_EQ(sub->EnableMenuItem(103, MF_BYCOMMAND | MF_GRAYED), static_cast<UINT>(MF_ENABLED));
  EXPECT_EQ(sub->EnableMenuItem(103, MF_BYCOMMAND | MF_ENABLED), static_cast<UINT>(MF_GRAYED));
  EXPECT_EQ(sub->EnableMenuItem(999, MF_BYCOMMAND | MF_GRAYED), static_cast<UINT>(-1));
  EXPECT_EQ(sub->CheckMenuItem(101, MF_BYCOMMAND | MF_CHECKED), static_cast<UINT>(MF_UNCHECKED));
  EXPECT_TRUE(sub->GetMenuState(101, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_EQ(sub->CheckMenuItem(999, MF_BYCOMMAND | MF_CHECKED), static_cast<UINT>(-1));

  // The items go from 101, separator, 103 to 100, 101, separator, 103. Changing 103 to 104 keeps
  // its index 3, removing index 2 takes the separator, and deleting 100 leaves 101 and 104.
  ASSERT_TRUE(sub->InsertMenu(0, MF_BYPOSITION | MF_STRING, 100, "New"));
  ASSERT_TRUE(sub->ModifyMenu(103, MF_BYCOMMAND | MF_STRING, 104, "Quit"));
  EXPECT_EQ(sub->GetMenuItemID(3), 104u);
  ASSERT_TRUE(sub->RemoveMenu(2, MF_BYPOSITION));
  ASSERT_TRUE(sub->DeleteMenu(100, MF_BYCOMMAND));
  EXPECT_FALSE(sub->DeleteMenu(100, MF_BYCOMMAND));
  EXPECT_EQ(sub->GetMenuItemCount(), 2);

  // A popup chosen from with the keyboard answers its command.
  CMenu popup;
  ASSERT_TRUE(popup.CreatePopupMenu());
  popup.AppendMenu(MF_STRING, 201, "one");
  popup.AppendMenu(MF_STRING, 202, "two");
  ::SetForegroundWindow(wnd.m_hWnd);
  // The keys must be queued before the call, because TrackPopupMenu runs its own message loop
  // until something is chosen. The first Down selects "one", the second "two", and Return takes
  // it.
  wnd.PostMessage(WM_KEYDOWN, VK_DOWN, 0);
  wnd.PostMessage(WM_KEYDOWN, VK_DOWN, 0);
  wnd.PostMessage(WM_KEYDOWN, VK_RETURN, 0);
  // TPM_RETURNCMD makes the call answer the chosen id, 202, instead of posting a command to the
  // window.
  EXPECT_EQ(popup.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, 40, 40, &wnd), 202);

  // The bar leaves the window before the window is destroyed, so its own object remains the one to
  // free it.
  ASSERT_TRUE(wnd.SetMenu(nullptr));
  EXPECT_EQ(wnd.GetMenu(), nullptr);
  wnd.DestroyWindow();
  IdleCleanUp();
}

TEST(Menus, OwnershipAndMenusFromTemplates) {
  HMENU destroyed;
  {
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    destroyed = menu.m_hMenu;
    EXPECT_EQ(CMenu::FromHandlePermanent(destroyed), &menu);
  }
  EXPECT_FALSE(::IsMenu(destroyed)) << "the destructor destroys its menu";
  // The old handle value serves as a key alone here; the entry has to go with the object, or a
  // reused handle would find a dead one.
  EXPECT_EQ(CMenu::FromHandlePermanent(destroyed), nullptr);

  HMENU kept;
  {
    CMenu menu;
    ASSERT_TRUE(menu.CreateMenu());
    // After Detach the destructor has nothing to destroy, so the menu outlives the block until
    // adopted takes it.
    kept = menu.Detach();
  }
  EXPECT_TRUE(::IsMenu(kept));
  CMenu adopted;
  ASSERT_TRUE(adopted.Attach(kept));
  EXPECT_FALSE(adopted.Attach(kept));
  EXPECT_TRUE(adopted.DestroyMenu());
  EXPECT_FALSE(::IsMenu(kept));
  EXPECT_FALSE(adopted.DestroyMenu());

  // A standard menu template: header, then items (flags, id, text in UTF-16).
  std::vector<WORD> words = {0, 0};  // version 0, no extra header bytes
  // A popup entry has no id word in the template, so the id passed for it is dropped. The text
  // follows one word per UTF-16 unit and ends with a zero word.
  auto item = [&](WORD flags, WORD id, const wchar_t* text) {
    words.push_back(flags);
    if (!(flags & MF_POPUP)) words.push_back(id);
    for (const wchar_t* p = text; *p; ++p) words.push_back(static_cast<WORD>(*p));
    words.push_back(0);
  };
  // A popup entry opens a level and MF_END marks the last item of a level. Copy closes Edit's list
  // and Help closes the bar, which leaves two items on the bar: Edit and Help.
  item(MF_POPUP, 0, L"Edit");
  item(MF_STRING, 11, L"Cut");
  item(MF_STRING | MF_END, 12, L"Copy");
  item(MF_STRING | MF_END, 13, L"Help");
  CMenu loaded;
  ASSERT_TRUE(loaded.LoadMenuIndirect(words.data()));
  EXPECT_EQ(loaded.GetMenuItemCount(), 2);
  EXPECT_EQ(loaded.GetMenuItemID(1), 13u);
  ASSERT_NE(loaded.GetSubMenu(0), nullptr);
  EXPECT_EQ(loaded.GetSubMenu(0)->GetMenuItemID(1), 12u);
  EXPECT_FALSE(CMenu().LoadMenuIndirect(nullptr));
  IdleCleanUp();
}

// --- the shared-memory file ---

TEST(SharedFile, GrowsInStepsAndHandsOutItsGlobalBlock) {
  std::vector<BYTE> data(10000);
  // Neighbouring bytes differ, so a part written a few bytes off would show up in the comparison.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<BYTE>(i * 7 + 3);
  CSharedFile file(GMEM_MOVEABLE | GMEM_SHARE, 4096);
  EXPECT_EQ(file.Detach(), nullptr) << "nothing written, no block";
  // The first write fits into one step of 4096. The second takes the length to 10000, which needs
  // three steps, 12288 bytes, and has to keep the 3000 bytes already there.
  file.Write(data.data(), 3000);
  file.Write(data.data() + 3000, 7000);
  EXPECT_EQ(file.GetLength(), 10000u);
  // Writing left the position at the end, so it goes back before reading.
  file.SeekToBegin();
  BYTE first[4] = {};
  EXPECT_EQ(file.Read(first, 4), 4u);
  EXPECT_EQ(std::memcmp(first, data.data(), 4), 0);

  // The block now belongs to the test, which frees it at the end. Its real size can exceed the
  // data, so the length has to be taken before Detach.
  HGLOBAL block = file.Detach();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(file.GetLength(), 0u) << "Detach closes the file";
  EXPECT_EQ(::GlobalFlags(block) & GMEM_LOCKCOUNT, 0u) << "handed out unlocked";
  EXPECT_GE(::GlobalSize(block), 12288u) << "grown in steps of 4096";
  const BYTE* bytes = static_cast<const BYTE*>(::GlobalLock(block));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::memcmp(bytes, data.data(), data.size()), 0);
  ::GlobalUnlock(block);

  // The same file can be written again after Detach.
  file.Write("abc", 3);
  HGLOBAL second = file.Detach();
  ASSERT_NE(second, nullptr);
  // This is a new block; the first one is still held by the test and is not written again.
  EXPECT_EQ(std::memcmp(::GlobalLock(second), "abc", 3), 0);
  ::GlobalUnlock(second);
  ::GlobalFree(second);

  // An archive over the file, as property records are stored.
  {
    CSharedFile archived;
    {
      // The archive buffers the value and writes it to the file on Close, so it must be closed
      // before the length is read. The inner block also ends the archive before its file.
      CArchive ar(&archived, CArchive::store, 4096);
      ar << static_cast<int>(0x12345678);
      ar.Close();
    }
    EXPECT_EQ(archived.GetLength(), 4u);
    HGLOBAL stored = archived.Detach();
    ASSERT_NE(stored, nullptr);
    int value = 0;
    std::memcpy(&value, ::GlobalLock(stored), 4);
    ::GlobalUnlock(stored);
    EXPECT_EQ(value, 0x12345678);
    ::GlobalFree(stored);
  }
  ::GlobalFree(block);
}

TEST(SharedFile, WorksOnACallersBlockWithoutFreeingIt) {
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, 16);
  ASSERT_NE(block, nullptr);
  std::memcpy(::GlobalLock(block), "0123456789abcdef", 16);
  ::GlobalUnlock(block);
  {
    CSharedFile fixed;
    // FALSE forbids growing. The file takes the size of the block as its length and starts at the
    // beginning, so the 16 bytes can be read at once.
    fixed.SetHandle(block, FALSE);
    EXPECT_EQ(fixed.GetLength(), static_cast<DWORD>(::GlobalSize(block)));
    char got[17] = {};
    EXPECT_EQ(fixed.Read(got, 16), 16u);
    EXPECT_STREQ(got, "0123456789abcdef");
    fixed.SeekToBegin();
    // Overwrites in place: "0123" becomes "XY23", which is found in the caller's block after the
    // file has gone.
    fixed.Write("XY", 2);
    bool refused = false;
    try {
      fixed.Seek(0, CFile::end);
      // The position is at the end, so four more bytes need a larger block. The exception arrives
      // as a pointer and whoever catches it has to call Delete.
      fixed.Write("more", 4);
    } catch (CMemoryException* e) {
      refused = true;
      e->Delete();
    }
    EXPECT_TRUE(refused) << "a block that may not grow";
  }
  ASSERT_NE(::GlobalSize(block), 0u) << "the caller's block survives the file";
  EXPECT_EQ(::GlobalFlags(block) & GMEM_LOCKCOUNT, 0u);
  EXPECT_EQ(std::memcmp(::GlobalLock(block), "XY23", 4), 0);
  ::GlobalUnlock(block);

  CSharedFile growing(GMEM_MOVEABLE, 64);
  // TRUE lets the file enlarge the block. After that the handle may be a different one, so the
  // test goes on with what Detach returns and does not use block again.
  growing.SetHandle(block, TRUE);
  growing.Seek(0, CFile::end);
  growing.Write("tail", 4);
  // Seeking to the end and writing 4 bytes appends to the 16 that were there, so the text is found
  // at offset 16.
  EXPECT_EQ(growing.GetLength(), static_cast<DWORD>(16 + 4));
  HGLOBAL grown = growing.Detach();
  ASSERT_NE(grown, nullptr);
  EXPECT_GE(::GlobalSize(grown), 20u);
  EXPECT_EQ(std::memcmp(static_cast<const BYTE*>(::GlobalLock(grown)) + 16, "tail", 4), 0);
  ::GlobalUnlock(grown);
  ::GlobalFree(grown);
}
}  // namespace
