// The GIF codec on hand-made code streams, without a window, and an
// animated GIF played in a real window: its frames change on their delays
// and closing the window ends the animation thread.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gif_codec.h"
#include "host_processes.h"
#include "picture_fixtures.h"
#include "picture_wnd.h"
#include "wnd.h"

using kotest::FixtureBytes;

namespace {
// A GIF with no global table whose one image has a 16-colour local table
// (entry i = (i*16, 255-i*16, i)) and the given 5-bit codes (minimum code size 4).
std::vector<uint8_t> MakeGif(int width, int height, bool interlaced, const std::vector<int>& codes) {
  std::vector<uint8_t> b = {'G', 'I', 'F', '8', '9', 'a'};
  auto word = [&](int v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  word(width), word(height);
  b.push_back(0), b.push_back(0), b.push_back(0);
  b.push_back(0x2C);
  word(0), word(0), word(width), word(height);
  b.push_back(static_cast<uint8_t>(0x83 | (interlaced ? 0x40 : 0)));
  for (int i = 0; i < 16; ++i) b.push_back(static_cast<uint8_t>(i * 16)), b.push_back(static_cast<uint8_t>(255 - i * 16)), b.push_back(static_cast<uint8_t>(i));
  b.push_back(4);
  std::vector<uint8_t> packed;
  uint32_t acc = 0;
  int bits = 0;
  for (int code : codes) {
    acc |= static_cast<uint32_t>(code) << bits;
    bits += 5;
    while (bits >= 8) packed.push_back(static_cast<uint8_t>(acc)), acc >>= 8, bits -= 8;
  }
  if (bits) packed.push_back(static_cast<uint8_t>(acc));
  for (size_t at = 0; at < packed.size(); at += 255) {
    size_t n = std::min<size_t>(255, packed.size() - at);
    b.push_back(static_cast<uint8_t>(n));
    b.insert(b.end(), packed.begin() + at, packed.begin() + at + n);
  }
  b.push_back(0);
  b.push_back(0x3B);
  return b;
}

constexpr int kClear = 16, kEnd = 17;

// Decodes the first image; the packed DIB or empty.
std::vector<uint8_t> DecodeFirst(const std::vector<uint8_t>& gif) {
  CGifCodec decoder;
  if (!decoder.Load(gif.data(), static_cast<int>(gif.size()))) return {};
  decoder.FirstFrame();
  std::vector<uint8_t> dib;
  if (decoder.m_decodedDib) dib.assign(decoder.m_decodedDib, decoder.m_decodedDib + decoder.m_decodedDibSize);
  return dib;
}

TEST(GifDecoder, InterlacedRowsFollowThePasses) {
  std::vector<int> codes;
  for (int i = 0; i < 10; ++i) codes.push_back(kClear), codes.push_back(i);
  codes.push_back(kEnd);
  auto dib = DecodeFirst(MakeGif(1, 10, true, codes));
  ASSERT_EQ(dib.size(), 1064u + 4 * 10 + 24576);
  const int rowOfPixel[] = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(dib[1064 + 4 * rowOfPixel[i]], i) << "pixel " << i;
}

TEST(GifDecoder, ShortInterlacedImageKeepsEveryRow) {
  // Three rows: passes 1 (row 0), 3 (row 2) and 4 (row 1); pass 2 has no row.
  std::vector<int> codes = {kClear, 5, kClear, 6, kClear, 7, kEnd};
  auto dib = DecodeFirst(MakeGif(1, 3, true, codes));
  ASSERT_FALSE(dib.empty());
  EXPECT_EQ(dib[1064 + 0], 5);
  EXPECT_EQ(dib[1064 + 8], 6);
  EXPECT_EQ(dib[1064 + 4], 7);
}

TEST(GifDecoder, StringsAndPaletteFromTheTable) {
  // 1, 2, then code 18 = "1 2", then code 20, one past the table: "1 2" + "1".
  std::vector<int> codes = {kClear, 1, 2, 18, 20, kEnd};
  auto dib = DecodeFirst(MakeGif(3, 3, false, codes));
  ASSERT_FALSE(dib.empty());
  const uint8_t want[] = {1, 2, 1, 2, 1, 2, 1};  // rows of stride 4
  const int at[] = {0, 1, 2, 4, 5, 6, 8};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(dib[1064 + at[i]], want[i]) << i;
  EXPECT_EQ(dib[40 + 4 * 3 + 0], 3);        // blue of entry 3
  EXPECT_EQ(dib[40 + 4 * 3 + 2], 3 * 16);   // red
}

TEST(GifDecoder, CodeAfterClearAboveFirstFreeFails) {
  EXPECT_TRUE(DecodeFirst(MakeGif(2, 1, false, {kClear, 19, kEnd})).empty());
  EXPECT_FALSE(DecodeFirst(MakeGif(2, 1, false, {kClear, 3, 4, kEnd})).empty());
}

TEST(GifDecoder, DataEndingInsideTheImageStillDecodes) {
  // Eight codes fill five bytes exactly, so the missing rest reads as all ones.
  auto gif = MakeGif(4, 4, false, {kClear, 1, 2, 3, 1, 2, 3, 1});
  auto dib = DecodeFirst(gif);
  ASSERT_FALSE(dib.empty());
  EXPECT_EQ(dib[1064], 1);
}

TEST(GifDecoder, OnlyATrailerYieldsNoFrame) {
  std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0, 0, 0, 0x3B};
  CGifCodec decoder;
  ASSERT_EQ(decoder.Load(gif.data(), static_cast<int>(gif.size())), 1);
  EXPECT_EQ(decoder.FirstFrame(), nullptr);
  EXPECT_EQ(decoder.m_decodedDib, nullptr);
}

TEST(GifDecoder, ControlValuesCarryOverToImagesWithoutOne) {
  // Image 1 after a control block (disposal 2, transparent index 3, delay 20);
  // image 2 has none of its own.
  auto one = MakeGif(1, 1, false, {kClear, 1, kEnd});
  const size_t image = 13;
  std::vector<uint8_t> imageBytes(one.begin() + image, one.end() - 1);  // without the trailer
  std::vector<uint8_t> gif(one.begin(), one.begin() + image);
  const uint8_t control[] = {0x21, 0xF9, 4, 0x09, 20, 0, 3, 0};
  gif.insert(gif.end(), control, control + sizeof control);
  gif.insert(gif.end(), imageBytes.begin(), imageBytes.end());
  gif.insert(gif.end(), imageBytes.begin(), imageBytes.end());
  gif.push_back(0x3B);
  CGifCodec decoder;
  ASSERT_EQ(decoder.Load(gif.data(), static_cast<int>(gif.size())), 1);
  decoder.FirstFrame();
  EXPECT_EQ(decoder.m_delay, 20);
  EXPECT_EQ(decoder.m_disposal, 8);
  EXPECT_EQ(decoder.m_transparent, 1);
  EXPECT_EQ(decoder.m_transparentColour, RGB(48, 207, 3));  // entry 3 of the local table
  ASSERT_NE(decoder.m_decodedDib, nullptr);
  decoder.m_disposal = 0;
  decoder.NextFrame();  // the second image
  EXPECT_EQ(decoder.m_delay, 20);
  EXPECT_EQ(decoder.m_disposal, 0);
  EXPECT_EQ(decoder.m_position, decoder.m_dataLength - 1);  // at the trailer
}

// ---- windows ----

void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// The colour at the centre of the window's client area, read back through a
// copy of its device context.
COLORREF CaptureCentre(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  HDC dc = GetDC(window);
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP copy = CreateCompatibleBitmap(dc, client.right, client.bottom);
  HGDIOBJ old = SelectObject(memory, copy);
  BitBlt(memory, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
  COLORREF colour = GetPixel(memory, client.right / 2, client.bottom / 2);
  SelectObject(memory, old);
  DeleteObject(copy);
  DeleteDC(memory);
  ReleaseDC(window, dc);
  return colour;
}

CPictureWnd* OpenPictureWindow(const std::vector<uint8_t>& gif) {
  auto* wnd = new CPictureWnd;
  EXPECT_TRUE(wnd->CreateEx(WS_EX_TOPMOST, AfxRegisterWndClass(0), "picture", WS_POPUP | WS_VISIBLE, 50, 50, 40, 30,
                            nullptr, nullptr));
  EXPECT_EQ(wnd->LoadGifAnimated(gif.data(), static_cast<int>(gif.size())), 1);
  return wnd;
}

TEST(PictureWindow, SingleImageNeverStartsAThread) {
  auto gif = FixtureBytes("interlaced.gif");
  CPictureWnd* wnd = OpenPictureWindow(gif);
  EXPECT_EQ(wnd->m_singleFrame, 1);
  EXPECT_NE(wnd->m_frameBitmap, nullptr);
  wnd->Invalidate(FALSE);
  wnd->UpdateWindow();
  Pump();
  EXPECT_EQ(wnd->m_state, ANIM_IDLE);

  // A comment after the image makes it count as several.
  gif.pop_back();
  const uint8_t comment[] = {0x21, 0xFE, 2, 'h', 'i', 0, 0x3B};
  gif.insert(gif.end(), comment, comment + sizeof comment);
  EXPECT_EQ(wnd->LoadGifAnimated(gif.data(), static_cast<int>(gif.size())), 1);
  EXPECT_EQ(wnd->m_singleFrame, 0);
  EXPECT_EQ(wnd->m_frameBitmap, nullptr);
  wnd->DestroyWindow();
}

TEST(PictureWindow, AnimationFollowsDelaysAndEndsWithTheWindow) {
  auto gif = FixtureBytes("animated.gif");
  const int before = kotest::ThreadsOfThisProcess();
  CPictureWnd* wnd = OpenPictureWindow(gif);
  HWND window = wnd->m_hWnd;
  ASSERT_EQ(wnd->m_singleFrame, 0);
  wnd->Invalidate(FALSE);
  wnd->UpdateWindow();  // the first paint starts the animation
  EXPECT_EQ(wnd->m_state, ANIM_RUNNING);
  EXPECT_EQ(kotest::ThreadsOfThisProcess(), before + 1);

  // Sample the colour for 3.4 s; each frame is shown for 1 s.
  struct Sample {
    DWORD at;
    COLORREF colour;
  };
  std::vector<Sample> changes;
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < 3400) {
    Pump();
    COLORREF c = CaptureCentre(window);
    if (changes.empty() || changes.back().colour != c) changes.push_back({GetTickCount() - start, c});
    Sleep(20);
  }
  std::string seen;
  for (const Sample& s : changes) seen += std::to_string(s.at) + ":" + std::to_string(s.colour) + " ";
  // Red, lime, red, lime ... ; anything before the first red is the empty window.
  size_t first = 0;
  while (first < changes.size() && changes[first].colour != RGB(255, 0, 0)) ++first;
  ASSERT_LE(first + 3, changes.size()) << seen;
  EXPECT_EQ(changes[first + 1].colour, RGB(0, 255, 0)) << seen;
  EXPECT_EQ(changes[first + 2].colour, RGB(255, 0, 0)) << seen;
  // Samples land late on a loaded machine, so one frame may look short and
  // the next long; together the two frames take their two delays.
  for (int i = 0; i < 2; ++i) {
    DWORD shown = changes[first + i + 1].at - changes[first + i].at;
    EXPECT_GE(shown, 500u) << seen;
    EXPECT_LE(shown, 1700u) << seen;
  }
  DWORD both = changes[first + 2].at - changes[first].at;
  EXPECT_GE(both, 1600u) << seen;
  EXPECT_LE(both, 2800u) << seen;

  wnd->DestroyWindow();  // deletes the object after stopping the thread
  EXPECT_FALSE(IsWindow(window));
  int after = kotest::ThreadsOfThisProcess();
  for (int i = 0; i < 300 && after != before; ++i) Sleep(10), after = kotest::ThreadsOfThisProcess();
  EXPECT_EQ(after, before);
}
TEST(PictureWindow, LayoutRectangles) {
  auto gif = FixtureBytes("animated.gif");  // 40 x 30
  auto* wnd = new CPictureWnd;
  ASSERT_TRUE(wnd->CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 100, 50, nullptr, nullptr));
  wnd->m_animate = 0;
  ASSERT_EQ(wnd->LoadGifAnimated(gif.data(), static_cast<int>(gif.size())), 1);
  int x, y, w, h;
  wnd->SetLayoutMode(PICTURE_LAYOUT_FIT);
  wnd->GetDrawRect(&x, &y, &w, &h);
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{30, 10, 40, 30}));  // centred, not enlarged
  ::SetWindowPos(wnd->m_hWnd, nullptr, 0, 0, 20, 50, SWP_NOMOVE | SWP_NOZORDER);
  wnd->GetDrawRect(&x, &y, &w, &h);
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{0, 17, 20, 15}));  // scaled by 0.5
  wnd->SetLayoutMode(PICTURE_LAYOUT_STRETCH);
  wnd->GetDrawRect(&x, &y, &w, &h);
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{0, 0, 20, 50}));
  wnd->SetLayoutMode(5);  // ignored
  EXPECT_EQ(wnd->m_layout, PICTURE_LAYOUT_STRETCH);
  wnd->SetLayoutMode(PICTURE_LAYOUT_AUTOSIZE);  // the client area takes the logical screen size
  RECT client;
  wnd->GetClientRect(&client);
  EXPECT_EQ(client.right, 40);
  EXPECT_EQ(client.bottom, 30);
  wnd->SetLayoutMode(PICTURE_LAYOUT_NATURAL);
  wnd->GetDrawRect(&x, &y, &w, &h);
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{0, 0, 40, 30}));
  wnd->DestroyWindow();
}
}  // namespace
