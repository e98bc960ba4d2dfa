// Pictures and fonts as OLE objects, both ways, against the system's own
// picture and font objects; and the object viewer with the "cominf" helper
// module, whose box a second thread reads and closes.
#include <gtest/gtest.h>

#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "length_units.h"
#include "message_box.h"
#include "object_peers.h"
#include "property_fonts.h"
#include "runtime_app.h"
#include "screenshot.h"

using namespace kotest::objects;

namespace {
// The runtime's requests reach it as a bound core library's do.
class PictureFontObjects : public ::testing::Test {
 protected:
  // The OLE calls and the COM objects of the tests need OLE started on this thread first.
  // SUCCEEDED also takes S_FALSE, the answer when COM was already up on the thread; such a call
  // needs its own OleUninitialize just the same.
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    RequestFunction = ko_NotifySys;
  }
  // Objects in these tests are locals of the test body, so they are gone by the time OLE is shut
  // down here. An object kept in the fixture would outlive OleUninitialize.
  void TearDown() override {
    RequestFunction = nullptr;
    OleUninitialize();
  }
};

// A 3 x 2 picture, top row first; an odd width gives padded rows.
constexpr COLORREF kPixels[2][3] = {
    {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)},
    {RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 255, 0)},
};

// A BMP file of the pixels with 24 or 32 bits a pixel, bottom row first.
std::vector<uint8_t> BmpFile(int bits) {
  // BMP rows are rounded up to 4 bytes. Three pixels take 9 bytes at 24 bits, which become 12, and
  // exactly 12 at 32 bits, so both depths end with the same stride.
  const int width = 3, height = 2, stride = (width * bits / 8 + 3) & ~3;
  BITMAPFILEHEADER file{0x4D42, 0, 0, 0, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
  BITMAPINFOHEADER info{sizeof info, width, height, 1, static_cast<WORD>(bits), BI_RGB, 0, 0, 0, 0, 0};
  // Zero filling settles the bytes the loop never writes: the padding at 24 bits and the fourth
  // byte of each pixel at 32.
  std::vector<uint8_t> rows(stride * height, 0);
  for (int y = 0; y < height; ++y) {
    // The bottom row is stored first, so y = 0 lands at offset 12 and y = 1 at offset 0.
    uint8_t* row = rows.data() + (height - 1 - y) * stride;
    for (int x = 0; x < width; ++x) {
      COLORREF c = kPixels[y][x];
      uint8_t* p = row + x * bits / 8;
      p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
    }
  }
  // 54 bytes of headers and 24 of rows make 78 at either depth. The size is known only now, so the
  // header is copied into the buffer after this.
  file.bfSize = file.bfOffBits + rows.size();
  std::vector<uint8_t> bytes(file.bfSize);
  std::memcpy(bytes.data(), &file, sizeof file);
  std::memcpy(bytes.data() + sizeof file, &info, sizeof info);
  std::memcpy(bytes.data() + file.bfOffBits, rows.data(), rows.size());
  return bytes;
}

ValueSlot ByteSetArg(const std::vector<uint8_t>& bytes) {
  return Of(TYPE_BYTES, AllocByteSet(bytes.data(), static_cast<int>(bytes.size())));
}

std::vector<uint8_t> AsBytes(const ValueSlot& result) {
  const uint8_t* set = ValueOf<const uint8_t*>(result);
  return std::vector<uint8_t>(ByteSetData(set), ByteSetData(set) + ByteSetLength(set));
}

// Gives null for a null object and for an interface the object doesn't have, so callers can test
// the pointer alone. A non-null answer carries a reference of its own that the caller must
// release.
template <class Interface>
Interface* Query(IUnknown* object, REFIID iid) {
  Interface* answer = nullptr;
  if (object) object->QueryInterface(iid, reinterpret_cast<void**>(&answer));
  return answer;
}

// The system's own reading of picture file bytes.
IPicture* LoadPicture(const std::vector<uint8_t>& bytes) {
  // The stream below works on a movable block only; a fixed one would not do.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  IStream* stream = nullptr;
  IPicture* picture = nullptr;
  // TRUE hands the block to the stream, so the stream's last Release frees it and no GlobalFree
  // follows.
  if (SUCCEEDED(CreateStreamOnHGlobal(block, TRUE, &stream))) {
    // FALSE makes the picture keep its original format, which the test of a loaded picture's own
    // bytes depends on. If the call fails, picture stays null and that is the answer.
    OleLoadPicture(stream, static_cast<LONG>(bytes.size()), FALSE, IID_IPicture, reinterpret_cast<void**>(&picture));
    stream->Release();
  }
  return picture;
}

// Fails unless the picture is a bitmap showing kPixels.
void ExpectPixels(IPicture* picture) {
  // A failed ASSERT leaves this helper but not the test that called it. Callers therefore go on,
  // and check for null again before they release the picture.
  ASSERT_NE(picture, nullptr);
  SHORT type = 0;
  ASSERT_EQ(picture->get_Type(&type), S_OK);
  EXPECT_EQ(type, PICTYPE_BITMAP);
  OLE_HANDLE handle = 0;
  ASSERT_EQ(picture->get_Handle(&handle), S_OK);
  // The bitmap still belongs to the picture: it is borrowed for the checks and must not be deleted
  // here.
  auto bitmap = reinterpret_cast<HBITMAP>(static_cast<uintptr_t>(handle));
  BITMAP bm{};
  ASSERT_TRUE(GetObjectA(bitmap, sizeof bm, &bm));
  EXPECT_EQ(bm.bmWidth, 3);
  EXPECT_EQ(bm.bmHeight, 2);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // GetPixel counts y from the top whatever order the bitmap stores its rows in, so the indices
  // match kPixels directly.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(GetPixel(dc, x, y) & 0xFFFFFF, kPixels[y][x]) << x << "," << y;
  // The bitmap has to leave the device context before that is deleted, as the picture goes on
  // using it.
  SelectObject(dc, old);
  DeleteDC(dc);
}

TEST_F(PictureFontObjects, BmpBytesBecomeABitmapPictureThatGivesABmpBack) {
  Object object;
  // The object goes in empty and the command fills it through its argument; 1 means that it did.
  ASSERT_EQ(AsInt(Call(kObjCreatePicDispObj, {object.Arg(), ByteSetArg(BmpFile(24))})), 1);
  IPicture* picture = Query<IPicture>(object.get(), IID_IPicture);
  ExpectPixels(picture);
  if (picture) picture->Release();

  std::vector<uint8_t> saved = AsBytes(Call(kObjGetPic, {object.Arg()}));
  // A file header of 14 bytes and an info header of 40 are the least a BMP can have here. It also
  // guards the two index reads that follow.
  ASSERT_GE(saved.size(), 54u);
  EXPECT_EQ(saved[0], 'B');
  EXPECT_EQ(saved[1], 'M');
  // The saved file is judged by what the system reads from it, not byte by byte against the input,
  // so its header or depth may differ as long as the six pixels are the same.
  IPicture* back = LoadPicture(saved);
  ExpectPixels(back);
  if (back) back->Release();
}

TEST_F(PictureFontObjects, ALoadedPictureGivesItsOwnBytes) {
  // Unlike the round trip above, this picture comes from the system with its original format kept,
  // so the command has to return the very same 78 bytes.
  std::vector<uint8_t> file = BmpFile(32);
  IPicture* loaded = LoadPicture(file);
  ASSERT_NE(loaded, nullptr);
  Object object(NewComObjectHolder(loaded));
  // From here the holder's reference alone keeps the picture alive for the call below.
  loaded->Release();
  EXPECT_EQ(AsBytes(Call(kObjGetPic, {object.Arg()})), file);
}

TEST_F(PictureFontObjects, BytesThatAreNoPictureMakeAnEmptyPicture) {
  const std::vector<uint8_t> notPicture = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'};
  for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{}, notPicture}) {
    SCOPED_TRACE(bytes.size());
    Object object;
    ASSERT_EQ(AsInt(Call(kObjCreatePicDispObj, {object.Arg(), ByteSetArg(bytes)})), 1);
    IPicture* picture = Query<IPicture>(object.get(), IID_IPicture);
    ASSERT_NE(picture, nullptr);
    // No PICTYPE value is -2, so finding PICTYPE_NONE shows that the object really answered.
    SHORT type = -2;
    EXPECT_EQ(picture->get_Type(&type), S_OK);
    EXPECT_EQ(type, PICTYPE_NONE);
    picture->Release();
    // The answer is a null pointer, not a byte set of length 0, hence no AsBytes here.
    EXPECT_EQ(ValueOf<const uint8_t*>(Call(kObjGetPic, {object.Arg()})), nullptr);
  }
}

TEST_F(PictureFontObjects, EmptyAndNonPictureObjectsGiveNoBytes) {
  // Two ways to have no picture: an object that holds nothing, and a live COM object of another
  // sort. Both must answer null.
  Object empty, dict;
  ASSERT_TRUE(Create(dict, "Scripting.Dictionary"));
  EXPECT_EQ(ValueOf<const uint8_t*>(Call(kObjGetPic, {empty.Arg()})), nullptr);
  EXPECT_EQ(ValueOf<const uint8_t*>(Call(kObjGetPic, {dict.Arg()})), nullptr);
}

// The slot may be a temporary, as it is in the tests below; the reference goes to the record its
// pointer leads to, not into the slot.
const FontValue& FontOf(const ValueSlot& result) { return *ValueOf<const FontValue*>(result); }

// The defaults double as the failure answer: an empty name means that no font object could be made
// or asked.
struct FontFacts {
  std::string name;
  LONGLONG size = 0;  // points x 10000
  BOOL bold = FALSE, italic = FALSE, underline = FALSE, strike = FALSE;
};

// What a font object says of itself once the system has realised it (the
// realised face's name and size).
FontFacts FactsOf(IUnknown* object) {
  FontFacts facts;
  IFont* font = Query<IFont>(object, IID_IFont);
  if (!font) return facts;
  BSTR name = nullptr;
  CY size{};
  font->get_Name(&name), font->get_Size(&size), font->get_Bold(&facts.bold), font->get_Italic(&facts.italic);
  font->get_Underline(&facts.underline), font->get_Strikethrough(&facts.strike);
  char ansi[128] = {};
  // One byte less than the buffer is offered, so the last zero stays as a terminator whatever the
  // length of the name.
  WideCharToMultiByte(CP_ACP, 0, name, -1, ansi, sizeof ansi - 1, nullptr, nullptr);
  // get_Name hands the string over to the caller, who must free it.
  SysFreeString(name);
  font->Release();
  facts.name = ansi;
  facts.size = size.int64;
  return facts;
}

// The system's own font object for the description, to compare with.
FontFacts ReferenceFont(const char* face, int points, const FontValue& in) {
  wchar_t wide[64] = {};
  MultiByteToWideChar(CP_ACP, 0, face, -1, wide, 63);
  FONTDESC desc{sizeof desc, wide, {}, static_cast<SHORT>(in.bold ? FW_BOLD : 0), 0,
                in.italic != 0, in.underline != 0, in.strikeOut != 0};
  // A CY counts in ten-thousandths, so 14 points are stored as 140000.
  desc.cySize.int64 = points * 10000LL;
  IUnknown* font = nullptr;
  if (FAILED(OleCreateFontIndirect(&desc, IID_IUnknown, reinterpret_cast<void**>(&font)))) return {};
  FontFacts facts = FactsOf(font);
  font->Release();
  return facts;
}

// Input and expectation differ where the command fills in defaults: an empty or null face name is
// asked for as 宋体, and -5 points as 0.
struct FontCase {
  FontValue in;
  const char* face;  // the face the font object is asked for
  int points;        // the size it is asked for
};

TEST_F(PictureFontObjects, AFontGoesIntoAFontObjectAndComesBack) {
  char simsun[] = "宋体", arial[] = "Arial", none[] = "";
  // The first two rows set all styles and none. The last two set alternate flags, so two
  // neighbouring flags mixed up on the way would show.
  const FontCase cases[] = {
      {{0, 1, 1, 1, 1, 14, simsun}, "宋体", 14},
      {{0, 0, 0, 0, 0, 9, arial}, "Arial", 9},
      {{0, 1, 0, 1, 0, 20, none}, "宋体", 20},
      {{0, 0, 1, 0, 1, -5, nullptr}, "宋体", 0},
  };
  for (const FontCase& c : cases) {
    SCOPED_TRACE(c.in.points);
    Object object;
    FontValue in = c.in;
    ASSERT_EQ(AsInt(Call(kObjCreateFontDispObj, {object.Arg(), Of(CORE_FONT, &in)})), 1);
    FontFacts made = FactsOf(object.get());
    FontFacts expected = ReferenceFont(c.face, c.points, c.in);
    // Without this a failed reference font, with its empty name and zero size, could agree with a
    // command that failed as well.
    ASSERT_FALSE(expected.name.empty());
    EXPECT_EQ(made.name, expected.name);
    EXPECT_EQ(made.size, expected.size);
    // A BOOL may be any non-zero value, so both sides are brought to 0 or 1 first.
    EXPECT_EQ(!!made.bold, !!c.in.bold);
    EXPECT_EQ(!!made.italic, !!c.in.italic);
    EXPECT_EQ(!!made.underline, !!c.in.underline);
    EXPECT_EQ(!!made.strike, !!c.in.strikeOut);

    // An error is planted so that OBJERR_NONE afterwards proves the command cleared it.
    SetObjError(OBJERR_OTHER);
    const FontValue& out = FontOf(Call(kObjGetFont, {object.Arg()}));
    EXPECT_EQ(LastError(), OBJERR_NONE);
    // The font's handle keeps the face asked for, also where the system
    // realised another one (no Arial here).
    EXPECT_EQ(std::string(out.faceName), c.face);
    // Points come from the realised size, cut to whole points: 142500 would read as 14. The size
    // asked for may differ from it.
    EXPECT_EQ(out.points, made.size / 10000);
    EXPECT_EQ(out.bold, c.in.bold);
    EXPECT_EQ(out.italic, c.in.italic);
    EXPECT_EQ(out.underline, c.in.underline);
    EXPECT_EQ(out.strikeOut, c.in.strikeOut);
  }
}

TEST_F(PictureFontObjects, NoFontGivesTheDefaultGuiFontAndAnError) {
  LOGFONTA gui{};
  GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui);
  Object empty, dict;
  ASSERT_TRUE(Create(dict, "Scripting.Dictionary"));
  const struct {
    const Object& object;
    int32_t error;
  } cases[] = {{dict, OBJERR_NOT_FONT}, {empty, OBJERR_EMPTY}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    // Clears the error of the previous case, so each round has to set its own.
    SetObjError(0);
    const FontValue& out = FontOf(Call(kObjGetFont, {c.object.Arg()}));
    EXPECT_EQ(LastError(), c.error);
    EXPECT_EQ(std::string(out.faceName), gui.lfFaceName);
    // The height is usually negative, meaning character height in pixels. At 96 dots an inch, -12
    // gives 12 * 72 / 96 = 9 points.
    EXPECT_EQ(out.points, MulDiv(std::abs(gui.lfHeight), 72, ScreenDpiY()));
    EXPECT_EQ(out.bold, gui.lfWeight >= FW_BOLD ? 1 : 0);
    EXPECT_EQ(out.italic, gui.lfItalic ? 1 : 0);
  }
}

TEST_F(PictureFontObjects, PicturesAndFontsLeaveTheLastErrorAlone) {
  Object picture, font;
  FontValue in{0, 0, 0, 0, 0, 10, nullptr};
  // A value planted to be found again after four calls. Reading a font is left out because
  // kObjGetFont does set the error, as the tests above show.
  SetObjError(-4);
  Call(kObjCreatePicDispObj, {picture.Arg(), ByteSetArg(BmpFile(24))});
  Call(kObjGetPic, {picture.Arg()});
  Call(kObjCreateFontDispObj, {font.Arg(), Of(CORE_FONT, &in)});
  EXPECT_EQ(LastError(), -4);
}

// The viewer's box, read and closed by a second thread while the command
// waits for it.
class ObjectViewer : public PictureFontObjects {
 protected:
  void SetUp() override {
    // OLE and the request function are set up first; the module path is what the viewer needs on
    // top. A test may point it elsewhere before it calls View.
    PictureFontObjects::SetUp();
    theApp.m_cominfModule.SetPath(RuntimeModule(), "cominf");
  }

  // Runs the command on this thread; the box it shows, if any, comes back
  // read and closed.
  kotest::FoundBox View(const Object& object, const char* screenshot) {
    // Tells the reader to stop when the command shows no box. Without it the reader would poll for
    // ever and join would never return.
    std::atomic<bool> returned{false};
    kotest::detail::Search search{GetCurrentProcessId(), {}};
    // The reader has to run before the command starts, because the box holds up this thread until
    // somebody closes it. It alone touches search until join, so the box needs no lock.
    std::thread reader([&] {
      while (!returned) {
        EnumWindows(kotest::detail::DialogOfProcess, reinterpret_cast<LPARAM>(&search));
        if (search.box.window) {
          Sleep(300);  // let it paint
          kotest::SaveScreenshot(search.box.window, screenshot);
          // Posted rather than sent, so the reader doesn't wait for the box to handle its own
          // closing.
          PostMessageA(search.box.window, WM_COMMAND, IDOK, 0);
          return;
        }
        Sleep(50);
      }
    });
    Call(kViewObjInf, {object.Arg()});
    returned = true;
    reader.join();
    // The window in the answer is already closed. Its handle tells whether a box was shown and is
    // of no other use.
    return search.box;
  }
};

TEST_F(ObjectViewer, ShowsTheTypeAndItsMembers) {
  Object dict;
  ASSERT_TRUE(Create(dict, "Scripting.Dictionary"));
  kotest::FoundBox box = View(dict, "object_viewer.bmp");
  ASSERT_NE(box.window, nullptr);
  EXPECT_EQ(box.caption, "IDictionary");
  EXPECT_NE(box.text.find("IDictionary"), std::string::npos) << box.text;
  // The line break and four spaces tie each name to the start of an indented line, so a mention
  // elsewhere in the text doesn't count.
  for (const char* member : {"\n    Add", "\n    Exists", "\n    RemoveAll", "\n    Count", "\n    Item"})
    EXPECT_NE(box.text.find(member), std::string::npos) << member << " in\n" << box.text;
  // The plumbing inherited from IUnknown must not be listed among the members.
  EXPECT_EQ(box.text.find("QueryInterface"), std::string::npos) << box.text;
}

TEST_F(ObjectViewer, ShowsNothingForAnEmptyObjectOrWithoutTheModule) {
  Object empty, dict;
  EXPECT_EQ(View(empty, "unused.bmp").window, nullptr);
  ASSERT_TRUE(Create(dict, "Scripting.Dictionary"));
  // The same kind of object showed a box in the test above, so the absent module is what makes the
  // difference.
  theApp.m_cominfModule.SetPath(RuntimeModule(), "cominf-missing");
  EXPECT_EQ(View(dict, "unused.bmp").window, nullptr);
}
}  // namespace
