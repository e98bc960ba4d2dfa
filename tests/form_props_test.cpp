// The form's property record: its archive (round trip, the version 6 bytes,
// older versions, refused and damaged data) and its set and get services.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "unit_contract.h"
#include "unit_props.h"
#include "win_form_props.h"
#include "win_form_unit.h"
#include "unit_entries.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes archive fields the way the template format lays them out.
struct ArchiveWriter {
  Bytes bytes;
  // Low byte first: 0x112233 is written as 33 22 11 00. The cast to unsigned makes the shifts work
  // on the plain bits, so -5 becomes FB FF FF FF.
  ArchiveWriter& Int(int32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return *this;
  }
  // A length word and then the raw bytes with no terminator, so "Hi" takes 6 bytes and an empty
  // string is four zero bytes.
  ArchiveWriter& Data(const std::string& s) {
    Int(static_cast<int32_t>(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
};

// The caller owns the block SaveUnitProps returns, so it is copied out and freed here. GlobalSize
// may round up, so the reported size decides how much is copied.
Bytes Save(CUnitProps& props) {
  int size = -1;
  HGLOBAL block = SaveUnitProps(&props, &size);
  EXPECT_NE(block, nullptr);
  if (!block) return {};
  EXPECT_GE(GlobalSize(block), static_cast<SIZE_T>(size));
  auto* p = static_cast<const uint8_t*>(GlobalLock(block));
  Bytes out(p, p + size);
  GlobalUnlock(block);
  GlobalFree(block);
  return out;
}

std::string Text(const CByteBuffer& b) {
  return b.GetData() ? std::string(reinterpret_cast<const char*>(b.GetData()), b.GetSize()) : std::string();
}

// Many values differ from the defaults pinned in DefaultsAndEmptyData, for example border style 1
// against 2 and Esc 0 against 1, so a field that save or load skipped shows up in the round trip.
void FillAll(CWinFormProps& p) {
  p.m_caption = "标题";
  p.m_borderStyle = 1;
  p.m_backColour = 0x00112233;
  p.m_picture.Append("\xAA\xBB", 2);
  p.m_pictureMode = 3;
  p.m_music.Append("\xCC", 1);
  p.m_musicMode = 1;
  p.m_controlBox = 0;
  p.m_maxButton = 1;
  p.m_minButton = 0;
  p.m_startState = 2;
  p.m_movable = 0;
  p.m_icon.Append("\xDD\xEE\xFF", 3);
  p.m_enterMovesFocus = 1;
  p.m_escCloses = 0;
  p.m_f1Help = 1;
  p.m_helpFile = "a.hlp";
  p.m_helpContext = 7;
  p.m_taskbarButton = 0;
  p.m_clientDrag = 1;
  p.m_shape = 5;
  p.m_topmost = 1;
  p.m_keepTitleActive = 1;
  p.m_className = "Cls";
}

// A field added to the record has to be added here and in FillAll, otherwise the round trip says
// nothing about it.
void ExpectEqualProps(const CWinFormProps& a, const CWinFormProps& b) {
  EXPECT_STREQ(a.m_caption, b.m_caption);
  EXPECT_EQ(a.m_borderStyle, b.m_borderStyle);
  EXPECT_EQ(a.m_backColour, b.m_backColour);
  EXPECT_EQ(Text(a.m_picture), Text(b.m_picture));
  EXPECT_EQ(a.m_pictureMode, b.m_pictureMode);
  EXPECT_EQ(Text(a.m_music), Text(b.m_music));
  EXPECT_EQ(a.m_musicMode, b.m_musicMode);
  EXPECT_EQ(a.m_controlBox, b.m_controlBox);
  EXPECT_EQ(a.m_maxButton, b.m_maxButton);
  EXPECT_EQ(a.m_minButton, b.m_minButton);
  EXPECT_EQ(a.m_startState, b.m_startState);
  EXPECT_EQ(a.m_movable, b.m_movable);
  EXPECT_EQ(Text(a.m_icon), Text(b.m_icon));
  EXPECT_EQ(a.m_enterMovesFocus, b.m_enterMovesFocus);
  EXPECT_EQ(a.m_escCloses, b.m_escCloses);
  EXPECT_EQ(a.m_f1Help, b.m_f1Help);
  EXPECT_STREQ(a.m_helpFile, b.m_helpFile);
  EXPECT_EQ(a.m_helpContext, b.m_helpContext);
  EXPECT_EQ(a.m_taskbarButton, b.m_taskbarButton);
  EXPECT_EQ(a.m_clientDrag, b.m_clientDrag);
  EXPECT_EQ(a.m_shape, b.m_shape);
  EXPECT_EQ(a.m_topmost, b.m_topmost);
  EXPECT_EQ(a.m_keepTitleActive, b.m_keepTitleActive);
  EXPECT_STREQ(a.m_className, b.m_className);
}

// The 13 scalars of version 0 with distinct values: border 1, picture mode 3,
// colour 0x112233, max 1, min 0, control box 0, start 2, movable 0, music
// mode 1, Enter 1, Esc 0, F1 1, help context 7.
ArchiveWriter VersionZeroScalars(int version) {
  ArchiveWriter w;
  // One version word and 13 scalars, 56 bytes. This is the archive's order, which is not the order
  // of FillAll: the picture mode comes before the colour and the control box after the two
  // buttons.
  w.Int(version).Int(1).Int(3).Int(0x112233).Int(1).Int(0).Int(0).Int(2).Int(0).Int(1).Int(1).Int(0).Int(1).Int(7);
  return w;
}

std::string g_seen;
// Changes the text in place and keeps its length, so the converted archive keeps its size. The
// mark after each text, | or ! for a font face, lets g_seen record both the order and the kind of
// the calls.
void __stdcall UpperCase(char* text, int isFontFace, uint32_t user) {
  g_seen += text;
  g_seen += isFontFace ? "!" : "|";
  EXPECT_EQ(user, 77u);
  for (char* c = text; *c; ++c) *c = static_cast<char>(toupper(*c));
}

// Picture, an empty icon, music, caption and help file: 6 + 4 + 5 + 6 + 9 = 30 bytes, appended
// after the scalars of whichever version a test builds.
void AppendTail(ArchiveWriter& w) { w.Data("\xAA\xBB").Data("").Data("\xCC").Data("Hi").Data("h.hlp"); }

}  // namespace

TEST(FormProps, DefaultsAndEmptyData) {
  CWinFormProps p;
  // Set to another value first, so the 2 expected below proves that loading null data resets the
  // fields and does not merely leave them.
  p.m_borderStyle = 9;
  EXPECT_EQ(LoadUnitProps(&p, nullptr, 0), 1);
  EXPECT_EQ(p.m_borderStyle, 2);
  EXPECT_EQ(p.m_backColour, COLOUR_DEFAULT);
  EXPECT_EQ(p.m_pictureMode, 1);
  EXPECT_EQ(p.m_startState, 1);
  EXPECT_EQ(p.m_controlBox, 1);
  EXPECT_EQ(p.m_minButton, 1);
  EXPECT_EQ(p.m_maxButton, 0);
  EXPECT_EQ(p.m_escCloses, 1);
  EXPECT_EQ(p.m_taskbarButton, 1);
  EXPECT_TRUE(p.m_className.IsEmpty());
  uint8_t one = 6;
  EXPECT_EQ(LoadUnitProps(&p, &one, 0), 1);  // a length below 1 keeps the defaults
}

TEST(FormProps, RoundTripGivesBackEveryField) {
  CWinFormProps a;
  FillAll(a);
  Bytes bytes = Save(a);
  CWinFormProps b;
  ASSERT_EQ(LoadUnitProps(&b, bytes.data(), static_cast<int>(bytes.size())), 1);
  ExpectEqualProps(a, b);
}

TEST(FormProps, VersionSixBytesArePinned) {
  CWinFormProps p;
  FillAll(p);
  p.m_caption = "Hi";
  // The 19 words up to the title flag take 76 bytes; class name, picture, icon, music, caption and
  // help file add 7, 6, 7, 5, 6 and 9, which makes 116 in all.
  const Bytes expected = {
      0x06, 0, 0, 0,                     // version
      0x01, 0, 0, 0,                     // border style
      0x03, 0, 0, 0,                     // picture mode
      0x33, 0x22, 0x11, 0,               // background colour
      0x01, 0, 0, 0,                     // maximise button
      0x00, 0, 0, 0,                     // minimise button
      0x00, 0, 0, 0,                     // control box
      0x02, 0, 0, 0,                     // start state
      0x00, 0, 0, 0,                     // movable
      0x01, 0, 0, 0,                     // music mode
      0x01, 0, 0, 0,                     // Enter moves the focus
      0x00, 0, 0, 0,                     // Esc closes
      0x01, 0, 0, 0,                     // F1 help
      0x07, 0, 0, 0,                     // help context
      0x00, 0, 0, 0,                     // task-bar button (v2)
      0x01, 0, 0, 0,                     // drag (v3)
      0x05, 0, 0, 0,                     // shape (v3)
      0x01, 0, 0, 0,                     // topmost (v4)
      0x01, 0, 0, 0,                     // keep title active (v5)
      0x03, 0, 0, 0, 'C', 'l', 's',      // class name (v6), before the byte data
      0x02, 0, 0, 0, 0xAA, 0xBB,         // picture
      0x03, 0, 0, 0, 0xDD, 0xEE, 0xFF,   // icon
      0x01, 0, 0, 0, 0xCC,               // music
      0x02, 0, 0, 0, 'H', 'i',           // caption
      0x05, 0, 0, 0, 'a', '.', 'h', 'l', 'p',  // help file
  };
  EXPECT_EQ(Save(p), expected);
}

TEST(FormProps, OlderVersionsLoadWithLaterFieldsAtDefaults) {
  struct Case {
    int version;
    int taskbar, drag, shape, topmost, keep;
    const char* className;
  };
  // Each later field is written with a value unlike its default, such as task-bar button 0 against
  // 1, so a row shows whether it was read or defaulted. Versions 0 and 1 have the same layout
  // here.
  const Case cases[] = {
      {0, 1, 0, 0, 0, 0, ""},
      {1, 1, 0, 0, 0, 0, ""},
      {2, 0, 0, 0, 0, 0, ""},
      {5, 0, 1, 4, 1, 1, ""},
      {6, 0, 1, 4, 1, 1, "K"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    ArchiveWriter w = VersionZeroScalars(c.version);
    // The fields build up: version 2 adds one word, and version 5 has five added words in all. A
    // version 2 archive is thus 60 bytes of words and 30 of tail, 90 together.
    if (c.version >= 2) w.Int(0);
    if (c.version >= 3) w.Int(1).Int(4);
    if (c.version >= 4) w.Int(1);
    if (c.version >= 5) w.Int(1);
    if (c.version >= 6) w.Data("K");
    AppendTail(w);
    CWinFormProps p;
    ASSERT_EQ(LoadUnitProps(&p, w.bytes.data(), static_cast<int>(w.bytes.size())), 1);
    EXPECT_EQ(p.m_borderStyle, 1);
    EXPECT_EQ(p.m_backColour, 0x112233u);
    EXPECT_EQ(p.m_helpContext, 7);
    EXPECT_EQ(p.m_taskbarButton, c.taskbar);
    EXPECT_EQ(p.m_clientDrag, c.drag);
    EXPECT_EQ(p.m_shape, c.shape);
    EXPECT_EQ(p.m_topmost, c.topmost);
    EXPECT_EQ(p.m_keepTitleActive, c.keep);
    EXPECT_STREQ(p.m_className, c.className);
    EXPECT_EQ(Text(p.m_picture), "\xAA\xBB");
    EXPECT_TRUE(p.m_icon.IsEmpty());
    EXPECT_EQ(Text(p.m_music), "\xCC");
    EXPECT_STREQ(p.m_caption, "Hi");
    EXPECT_STREQ(p.m_helpFile, "h.hlp");
  }
}

TEST(FormProps, NewerVersionIsRefusedEverywhere) {
  // Apart from the 7 this is a complete version 6 layout, so the refusal comes from the version
  // number and not from missing fields.
  ArchiveWriter w = VersionZeroScalars(7);
  w.Int(0).Int(0).Int(0).Int(0).Int(0).Data("");
  AppendTail(w);
  const int length = static_cast<int>(w.bytes.size());
  CWinFormProps p;
  EXPECT_EQ(LoadUnitProps(&p, w.bytes.data(), length), 0);
  EXPECT_EQ(WinFormGetIconData(w.bytes.data(), length), nullptr);
  int inOut = length;
  EXPECT_EQ(WinFormConvertTexts(w.bytes.data(), &inOut, nullptr, 0), nullptr);
  EXPECT_EQ(inOut, length);
  EXPECT_EQ(WinFormCreate(w.bytes.data(), length, 0, nullptr, 0, nullptr, 0, 0, 100, 100, 1, 2, nullptr, 0),
            nullptr);
}

TEST(FormProps, DamagedArchivesAreRefused) {
  CWinFormProps full;
  FillAll(full);
  Bytes good = Save(full);
  // Every cut of a good record ends inside a field.
  for (size_t cut = 1; cut < good.size(); ++cut) {
    CWinFormProps p;
    EXPECT_EQ(LoadUnitProps(&p, good.data(), static_cast<int>(cut)), 0) << "cut at " << cut;
  }
  // Lengths that promise more than the archive holds.
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // The byte data and the caption with the given lengths and no bytes behind them.
  auto withSizes = [](int32_t picture, int32_t icon, int32_t music, int32_t caption) {
    ArchiveWriter w = VersionZeroScalars(6);
    w.Int(1).Int(0).Int(0).Int(0).Int(0).Data("");
    w.Int(picture).Int(icon).Int(music);
    w.Int(caption).Data("");
    return w.bytes;
  };
  auto withTail = [&](int32_t pictureLength, int32_t captionLength) {
    return withSizes(pictureLength, 0, 0, captionLength);
  };
  // Sizes are checked against the bytes left before any block is asked for
  // (byte_buffer_test shows the cause); here each is refused.
  const Case cases[] = {
      {"huge picture length", withTail(0x7FFFFFF0, 0)},
      {"picture of 2 GB less a little", withTail(0x7FFFFF80, 0)},
      {"picture of 256 MB", withTail(0x10000000, 0)},
      {"picture one byte past the rest", withTail(17, 0)},
      {"huge icon length", withSizes(0, 0x7FFFFFF0, 0, 0)},
      {"icon of 64 MB", withSizes(0, 0x04000000, 0, 0)},
      {"huge music length", withSizes(0, 0, 0x7FFFFFF0, 0)},
      {"huge caption length", withTail(0, 0x7FFFFFF0)},
      {"caption longer than the rest", withTail(0, 9)},
  };
  for (const Case& c : cases) {
    CWinFormProps p;
    EXPECT_EQ(LoadUnitProps(&p, c.bytes.data(), static_cast<int>(c.bytes.size())), 0) << c.what;
  }
  // Negative lengths are empty data, not damage.
  Bytes negative = withTail(-5, -1);
  negative.resize(negative.size() - 4);
  ArchiveWriter helpFile;
  helpFile.Data("");
  negative.insert(negative.end(), helpFile.bytes.begin(), helpFile.bytes.end());
  CWinFormProps p;
  EXPECT_EQ(LoadUnitProps(&p, negative.data(), static_cast<int>(negative.size())), 1);
  EXPECT_TRUE(p.m_picture.IsEmpty());
}

TEST(FormProps, TextsEndAtTheirFirstNul) {
  ArchiveWriter w = VersionZeroScalars(0);
  // Three empty fields stand for picture, icon and music. The caption needs an explicit length of
  // 5, as a std::string made from the bare literal would stop at the NUL; all 5 bytes are stored
  // but the loaded text ends after "ab".
  w.Data("").Data("").Data("").Data(std::string("ab\0cd", 5)).Data("");
  CWinFormProps p;
  ASSERT_EQ(LoadUnitProps(&p, w.bytes.data(), static_cast<int>(w.bytes.size())), 1);
  EXPECT_STREQ(p.m_caption, "ab");
  EXPECT_EQ(p.m_caption.GetLength(), 2);
}

TEST(FormProps, SettersClampChoices) {
  struct Case {
    int index;
    int value;
    int stored;
  };
  // Choices are cut to their range: border style 0 to 6, shape 0 to 29, and upper ends of 3 for
  // picture mode and start state and 2 for music mode. Control box, help context and colour are
  // stored as given, even 5 and -9.
  const Case cases[] = {
      {FORM_BORDER_STYLE, 9, 6},     {FORM_BORDER_STYLE, -1, 0},   {FORM_BORDER_STYLE, 4, 4},
      {FORM_PICTURE_MODE, 7, 3},     {FORM_MUSIC_MODE, 5, 2},      {FORM_START_STATE, 12, 3},
      {FORM_SHAPE, -3, 0},           {FORM_SHAPE, 40, 29},         {FORM_SHAPE, 17, 17},
      {FORM_CONTROL_BOX, 5, 5},      {FORM_HELP_CONTEXT, -9, -9},  {FORM_BACK_COLOUR, 0x123456, 0x123456},
  };
  CWinFormUnit form;  // no window: values are stored, nothing is applied
  for (const Case& c : cases) {
    // The value travels as unsigned, so -3 arrives as 0xFFFFFFFD; it must be read as signed to
    // clamp to 0 and not to the upper end 29.
    PropertyValue in{static_cast<uint32_t>(c.value), 0};
    const char* message = "x";
    EXPECT_EQ(WinFormSetProperty(&form, c.index, &in, &message), 0);
    EXPECT_EQ(message, nullptr);
    PropertyValue out{};
    ASSERT_EQ(WinFormGetProperty(&form, c.index, &out), 1);
    // The start state is answered from the live window; the record keeps the value.
    int stored = c.index == FORM_START_STATE ? form.m_props.m_startState : static_cast<int>(out.value);
    EXPECT_EQ(stored, c.stored) << "index " << c.index << " value " << c.value;
  }
  PropertyValue any{1, 0};
  EXPECT_EQ(WinFormSetProperty(nullptr, FORM_BORDER_STYLE, &any, nullptr), 0);
}

TEST(FormProps, GetterAnswersTextsAndBytes) {
  CWinFormUnit form;
  PropertyValue v{1, 1};
  ASSERT_EQ(WinFormGetProperty(&form, FORM_PICTURE, &v), 1);
  EXPECT_EQ(v.value, 0u);
  EXPECT_EQ(v.extra, 0u);
  ASSERT_EQ(WinFormGetProperty(&form, FORM_CAPTION, &v), 1);
  ASSERT_NE(v.value, 0u);  // the empty text, not null
  EXPECT_STREQ(reinterpret_cast<const char*>(v.value), "");

  const char caption[] = "窗口一";
  // Values hold pointers as 32-bit numbers, so this needs a 32-bit build. For a text the second
  // word is 0 and the end is found at the NUL; for bytes such as the icon it carries the size.
  PropertyValue in{reinterpret_cast<uint32_t>(caption), 0};
  WinFormSetProperty(&form, FORM_CAPTION, &in, nullptr);
  const uint8_t icon[] = {1, 2, 3, 4};
  in = {reinterpret_cast<uint32_t>(icon), sizeof icon};
  WinFormSetProperty(&form, FORM_ICON, &in, nullptr);
  ASSERT_EQ(WinFormGetProperty(&form, FORM_CAPTION, &v), 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(v.value), caption);
  ASSERT_EQ(WinFormGetProperty(&form, FORM_ICON, &v), 1);
  ASSERT_EQ(v.extra, 4u);
  EXPECT_EQ(std::memcmp(reinterpret_cast<const void*>(v.value), icon, 4), 0);
  in = {0, 0};
  WinFormSetProperty(&form, FORM_CAPTION, &in, nullptr);  // null text: empty
  EXPECT_TRUE(form.m_props.m_caption.IsEmpty());

  // Valid indexes run from 0 to kFormPropertyCount - 1, so the count itself is the first one
  // refused.
  EXPECT_EQ(WinFormGetProperty(&form, kFormPropertyCount, &v), 0);
  EXPECT_EQ(WinFormGetProperty(&form, -1, &v), 0);
  EXPECT_EQ(WinFormGetProperty(nullptr, 0, &v), 0);
}

TEST(FormProps, IconDataAndConvertTexts) {
  CWinFormProps p;
  Bytes plain = Save(p);
  EXPECT_EQ(WinFormGetIconData(plain.data(), static_cast<int>(plain.size())), nullptr);

  FillAll(p);
  p.m_caption = "cap";
  p.m_helpFile = "help";
  p.m_className = "cls";
  Bytes bytes = Save(p);
  // The returned block belongs to the caller and holds just the icon bytes, so its size is exactly
  // the 3 bytes from FillAll.
  HGLOBAL icon = WinFormGetIconData(bytes.data(), static_cast<int>(bytes.size()));
  ASSERT_NE(icon, nullptr);
  ASSERT_EQ(GlobalSize(icon), 3u);
  EXPECT_EQ(std::memcmp(GlobalLock(icon), "\xDD\xEE\xFF", 3), 0);
  GlobalUnlock(icon);
  GlobalFree(icon);

  g_seen.clear();
  int length = static_cast<int>(bytes.size());
  HGLOBAL converted = WinFormConvertTexts(bytes.data(), &length, UpperCase, 77);
  ASSERT_NE(converted, nullptr);
  // Texts are visited as caption, help file, class name, although the archive stores the class
  // name first; no ! appears, as none is a font face.
  EXPECT_EQ(g_seen, "cap|help|cls|");
  EXPECT_EQ(static_cast<size_t>(length), bytes.size());
  CWinFormProps back;
  ASSERT_EQ(LoadUnitProps(&back, GlobalLock(converted), length), 1);
  GlobalUnlock(converted);
  GlobalFree(converted);
  EXPECT_STREQ(back.m_caption, "CAP");
  EXPECT_STREQ(back.m_helpFile, "HELP");
  EXPECT_STREQ(back.m_className, "CLS");
  EXPECT_EQ(back.m_shape, 5);
}

TEST(FormProps, InterfaceServices) {
  for (int service : {UNIT_CREATE, UNIT_SET_PROPERTY, UNIT_GET_ALL_DATA, UNIT_GET_PROPERTY, UNIT_GET_ICON_DATA,
                      UNIT_CONVERT_TEXTS})
    EXPECT_NE(WinFormGetInterface(service), nullptr) << service;
  for (int service : {0, 2, 3, int{UNIT_KEY_FILTER}, int{UNIT_IS_DEFAULT_BUTTON}, int{UNIT_PRETRANSLATE}, 12})
    EXPECT_EQ(WinFormGetInterface(service), nullptr) << service;
}

TEST(FormProps, StartStateIsReadFromTheLiveWindow) {
  CWinFormProps p;  // start state 1 (centred), sizable so that it can maximise
  p.m_borderStyle = 1;
  p.m_maxButton = 1;
  Bytes data = Save(p);
  auto* form = static_cast<CWinFormUnit*>(WinFormCreate(data.data(), static_cast<int>(data.size()), 0, nullptr, 0,
                                                        nullptr, 0, 0, 240, 160, 1, 2, nullptr, 0));
  ASSERT_NE(form, nullptr);
  HWND window = form->m_hWnd;
  // The states read are 0 for normal, 2 for minimised and 3 for maximised. m_startState still
  // holds 1, since the getter looks at the window and leaves the record alone.
  ShowWindow(window, SW_SHOWNORMAL);
  PropertyValue v{};
  ASSERT_EQ(WinFormGetProperty(form, FORM_START_STATE, &v), 1);
  EXPECT_EQ(v.value, 0u);
  EXPECT_EQ(form->m_props.m_startState, 1);
  ShowWindow(window, SW_MINIMIZE);
  WinFormGetProperty(form, FORM_START_STATE, &v);
  EXPECT_EQ(v.value, 2u);
  ShowWindow(window, SW_RESTORE);
  ShowWindow(window, SW_MAXIMIZE);
  WinFormGetProperty(form, FORM_START_STATE, &v);
  EXPECT_EQ(v.value, 3u);

  // The record the runtime takes back is the live state.
  PropertyValue shape{3, 0};
  WinFormSetProperty(form, FORM_SHAPE, &shape, nullptr);
  auto getAll = reinterpret_cast<UnitGetAllDataFn>(WinFormGetInterface(UNIT_GET_ALL_DATA));
  HGLOBAL all = getAll(form);
  ASSERT_NE(all, nullptr);
  CWinFormProps back;
  // The service reports no length, so the block's own size is used; the loader has to accept
  // whatever rounding GlobalSize adds.
  ASSERT_EQ(LoadUnitProps(&back, GlobalLock(all), static_cast<int>(GlobalSize(all))), 1);
  GlobalUnlock(all);
  GlobalFree(all);
  EXPECT_EQ(back.m_shape, 3);
  EXPECT_EQ(getAll(nullptr), nullptr);
  // After this call form points to a deleted object, so the last check uses the saved handle.
  DestroyWindow(window);  // the form deletes itself
  EXPECT_FALSE(IsWindow(window));
}
