// Property access by number: the common properties from the template while a
// window is not loaded and from the live window once it is, the unit's own
// properties through its services, menu items from their records, fonts by
// sub-field, and the fatal errors.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "builder_names.h"
#include "core_data_types.h"
#include "input_codes.h"
#include "program_code.h"
#include "form_properties.h"
#include "property_access.h"
#include "property_fonts.h"
#include "runtime_app.h"
#include "runtime_values.h"
#include "scenario.h"
#include "unit_contract.h"
#include "unit_record.h"
#include "win_form_props.h"

namespace {
constexpr uint32_t kWindow = WindowId(1);
constexpr uint32_t kItem = MenuItemId(4);

// The form's record carries the tag that the tests read back. The second menu item has level 1,
// which puts it in the submenu of the item before it.
void LoadProgram() {
  ImageBuilder b = kotest::NewProgram(0);
  b.code().ret();
  TemplateWriter t;
  WindowTemplate& w = t.addWindow(kWindow);
  UnitRecordSpec own = kotest::FormRecord("属性", 30, 40, 320, 200);
  own.tag = "旧";
  w.records.addUnit(WindowRecordId(2), own);
  MenuItemSpec head;
  head.caption = "文件";
  w.records.addMenuItem(MenuItemId(3), head);
  MenuItemSpec item;
  item.caption = "打开";
  item.level = 1;
  w.records.addMenuItem(kItem, item);
  b.setTemplates(t.bytes());
  theApp.LoadImage(Place(b.build()), 0, nullptr);
}

// Finds the window's record, which exists from LoadImage on, whether or not the window itself is
// loaded. The result stays null if there is none.
WindowRecord* Window() {
  WindowRecord* w = nullptr;
  theApp.m_windows.Find(kWindow, &w, nullptr);
  return w;
}

// Unit 0 means the window itself. The answer has 64 bits, of which the low word is kept, so a
// negative position comes back with its sign.
int32_t Get(int index, uint32_t unit = 0) {
  return static_cast<int32_t>(theApp.GetUnitProperty(kWindow, unit, index, 0));
}
// The value goes in as two words, and the high one is 0 because these properties need just one.
void Set(int index, int32_t v, uint32_t unit = 0) {
  theApp.SetUnitProperty(kWindow, unit, index, 0, static_cast<uint32_t>(v), 0);
}
// The low word of the answer is the address of the text. A null address is turned into "", so
// tests using this cannot tell the two apart.
std::string GetText(int index, uint32_t unit = 0) {
  auto* text = reinterpret_cast<char*>(static_cast<uint32_t>(theApp.GetUnitProperty(kWindow, unit, index, 0)));
  return text ? text : "";
}
void SetText(int index, const char* text, uint32_t unit = 0) {
  theApp.SetUnitProperty(kWindow, unit, index, 0, reinterpret_cast<uint32_t>(text), 0);
}
// Looks by class with any caption, so it relies on a single form being open at the time.
HWND FormWindow() { return FindWindowA("QZWindow", nullptr); }
}  // namespace

SCENARIO(PropertyAccess, TemplateValuesUntilLoadedAndClamping) {
  LoadProgram();
  EXPECT_EQ(Get(PROP_LEFT), 30) << "not loaded: the template's left";
  EXPECT_EQ(Get(PROP_WIDTH), 320);
  EXPECT_EQ(GetText(PROP_TAG), "旧");
  EXPECT_EQ(Get(PROP_VISIBLE), 1);
  // Positions are held between -32627 and 32627 and sizes between 0 and 32627: a width of -5
  // becomes 0, a left of -40000 becomes -32627. The order matters, for the last four cases leave
  // 77, 66, 300 and 150 as the values the window is loaded with further down.
  struct Case {
    int index;
    int32_t written, stored;
  } cases[] = {{PROP_WIDTH, 40000, 32627}, {PROP_WIDTH, -5, 0},     {PROP_HEIGHT, 32627, 32627},
               {PROP_LEFT, -40000, -32627}, {PROP_TOP, 40000, 32627}, {PROP_LEFT, 77, 77},
               {PROP_TOP, 66, 66},          {PROP_WIDTH, 300, 300},   {PROP_HEIGHT, 150, 150}};
  for (const Case& c : cases) {
    Set(c.index, c.written);
    EXPECT_EQ(Get(c.index), c.stored) << c.index << " " << c.written;
  }
  SetText(PROP_TAG, "新");
  EXPECT_EQ(GetText(PROP_TAG), "新");
  SetText(PROP_TAG, nullptr);
  EXPECT_EQ(GetText(PROP_TAG), "") << "null means empty";

  // The next load uses what the program set.
  ASSERT_EQ(theApp.CreateWindowAndUnits(Window(), 0, nullptr), 1);
  HWND h = FormWindow();
  ASSERT_NE(h, nullptr);
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 77);
  EXPECT_EQ(r.top, 66);
  EXPECT_EQ(r.right - r.left, 300);
  EXPECT_EQ(Get(PROP_LEFT), 77) << "live: from the window";

  // With the window loaded, a write has to move the real window too, so the result is measured on
  // the window and not read back through the property.
  Set(PROP_WIDTH, 280);
  GetWindowRect(h, &r);
  EXPECT_EQ(r.right - r.left, 280);
  EXPECT_EQ(r.left, 77) << "resizing keeps the position";
  // The property is the reverse of Windows' enabled state: 1 here means IsWindowEnabled answers
  // false.
  Set(PROP_DISABLED, 1);
  EXPECT_FALSE(IsWindowEnabled(h));
  EXPECT_EQ(Get(PROP_DISABLED), 1);
  Set(PROP_DISABLED, 0);
  EXPECT_EQ(Get(PROP_DISABLED), 0);

  // Own properties go through the form's services.
  EXPECT_EQ(GetText(kCommonPropertyCount + FORM_CAPTION), "属性");
  SetText(kCommonPropertyCount + FORM_CAPTION, "改过");
  char caption[32] = {};
  GetWindowTextA(h, caption, sizeof caption);
  EXPECT_STREQ(caption, "改过");
  // The choices run from 0 to 6, so 9 is stored as 6 and, below, -4 as 0.
  Set(kCommonPropertyCount + FORM_BORDER_STYLE, 9);
  EXPECT_EQ(Get(kCommonPropertyCount + FORM_BORDER_STYLE), 6) << "choices are clamped";
  Set(kCommonPropertyCount + FORM_BORDER_STYLE, -4);
  EXPECT_EQ(Get(kCommonPropertyCount + FORM_BORDER_STYLE), 0) << "a negative choice becomes 0";
  DestroyWindow(h);
}

SCENARIO(PropertyAccess, MenuItemsRebuildOnlyOnChange) {
  LoadProgram();
  ASSERT_EQ(theApp.CreateWindowAndUnits(Window(), 0, nullptr), 1);
  HWND h = FormWindow();
  // A rebuild gives the form a new menu, so comparing handles shows whether one took place.
  HMENU before = GetMenu(h);
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(GetText(0, kItem), "打开");
  EXPECT_EQ(Get(3, kItem), 1) << "visible";
  // A menu item has its own property numbers, with no common ones before them: 0 is the caption, 1
  // the checked state and 3 the visible state. The item starts unchecked, so writing 0 changes
  // nothing.
  Set(1, 0, kItem);
  EXPECT_EQ(GetMenu(h), before) << "the same checked state does not rebuild";
  Set(1, 1, kItem);
  HMENU after = GetMenu(h);
  EXPECT_NE(after, before);
  // The menu is taken from the form again after each change, as the earlier handle is no longer
  // its menu. The item is found in submenu 0, that of the head item, under command id 20001.
  EXPECT_TRUE(GetMenuState(GetSubMenu(after, 0), 20001, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_EQ(Get(1, kItem), 1);
  SetText(0, "打开文件", kItem);
  char text[32] = {};
  GetMenuStringA(GetSubMenu(GetMenu(h), 0), 20001, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "打开文件");
  Set(3, 0, kItem);
  // The head item keeps its submenu, now empty. GetMenuItemCount would answer -1, not 0, if the
  // submenu itself were gone.
  EXPECT_EQ(GetMenuItemCount(GetSubMenu(GetMenu(h), 0)), 0) << "a hidden item leaves the menu";
  DestroyWindow(h);
}

TEST(PropertyFonts, SubFieldsWrittenAndRead) {
  LOGFONTA font{};
  std::strcpy(font.lfFaceName, "Arial");
  // Angles are in tenths of a degree, and a negative one is brought into a full turn: 3600 - 10 =
  // 3590. Escapement and orientation are set together.
  EXPECT_TRUE(WriteFontField(&font, 0, static_cast<uint32_t>(-10)));
  EXPECT_EQ(font.lfEscapement, 3590);
  EXPECT_EQ(font.lfOrientation, 3590);
  EXPECT_EQ(ReadFontField(font, 0), 3590u);
  WriteFontField(&font, 1, 1);
  EXPECT_EQ(font.lfWeight, FW_BOLD);
  EXPECT_EQ(ReadFontField(font, 1), 1u);
  // Any nonzero value switches the underline on and is stored as 1, so 5 does not end up in the
  // font.
  WriteFontField(&font, 4, 5);
  EXPECT_EQ(font.lfUnderline, 1);

  // The face name field has 32 bytes, one of them for the terminating zero. 31 characters just
  // fit. With 32 the name is not cut short but replaced by the default face, and so is an empty
  // name.
  std::string name31(31, 'a'), name32(32, 'a');
  WriteFontField(&font, 6, reinterpret_cast<uint32_t>(name31.c_str()));
  EXPECT_EQ(std::string(font.lfFaceName), name31);
  WriteFontField(&font, 6, reinterpret_cast<uint32_t>(name32.c_str()));
  EXPECT_STREQ(font.lfFaceName, "宋体");
  WriteFontField(&font, 6, reinterpret_cast<uint32_t>(""));
  EXPECT_STREQ(font.lfFaceName, "宋体");
  EXPECT_FALSE(WriteFontField(&font, 9, 1)) << "an unknown sub-field changes nothing";

  // As the checks below show, the first three values are the angle, bold and italic. The last is
  // the face name, here null, which gives the default face.
  FontValue value{450, 1, 1, 0, 0, 12, nullptr};
  LOGFONTA whole{};
  ASSERT_TRUE(WriteFontField(&whole, kFontWhole, reinterpret_cast<uint32_t>(&value)));
  EXPECT_EQ(whole.lfEscapement, 450) << "a whole font keeps the angle as given";
  EXPECT_EQ(whole.lfWeight, FW_BOLD);
  EXPECT_EQ(whole.lfItalic, 1);
  EXPECT_STREQ(whole.lfFaceName, "宋体") << "a null face name";
  // The same 31-character name was accepted above as a single sub-field, so the two ways of
  // writing a font have different limits.
  value.faceName = name31.data();
  WriteFontField(&whole, kFontWhole, reinterpret_cast<uint32_t>(&value));
  EXPECT_STREQ(whole.lfFaceName, "宋体") << "31 characters are too many for a whole font";
  EXPECT_FALSE(WriteFontField(&whole, kFontWhole, 0)) << "no FontValue: no font";
}

namespace {
using kotest::ExpectFatalBox;
}  // namespace

// An own property is read through the live unit's services, so it needs the window loaded. The
// common properties of the same window can be read at this point from the template.
FATAL_SCENARIO(PropertyAccess, ReadingAnOwnPropertyOfAnUnloadedWindowIsFatal, true,
               [](const kotest::FatalRun& run) { ExpectFatalBox(run, "读取组件属性时发现指定窗口尚未载入"); }) {
  LoadProgram();
  Get(kCommonPropertyCount + FORM_CAPTION);
}

// As with reading, but the message names a change, so the two paths must keep their separate
// texts.
FATAL_SCENARIO(PropertyAccess, WritingAnOwnPropertyOfAnUnloadedWindowIsFatal, true,
               [](const kotest::FatalRun& run) { ExpectFatalBox(run, "修改组件属性时发现指定窗口尚未载入"); }) {
  LoadProgram();
  Set(kCommonPropertyCount + FORM_BORDER_STYLE, 1);
}

// Window 77 is not in the program at all. Even a common property such as PROP_LEFT has no template
// record to come from, so this is fatal too.
FATAL_SCENARIO(PropertyAccess, AnUnregisteredWindowIsFatal, true,
               [](const kotest::FatalRun& run) { ExpectFatalBox(run, "未载入欲访问窗口组件所在的窗口"); }) {
  LoadProgram();
  theApp.GetUnitProperty(WindowId(77), 0, PROP_LEFT, 0);
}

namespace {
// A stand-in object type whose property n has type code kFirstCode + n: its
// getter answers g_answer, its setter keeps what it is handed (and a copy of
// the bytes it points to when g_copyBytes, as they live only for the call).
constexpr int kFirstCode = 999, kLastCode = 1025;
PropertyValue g_answer, g_written;
bool g_copyBytes = false;
std::vector<uint8_t> g_writtenBytes;

// Ignores the object and the index. The index only selects the type code, and so the conversion,
// on the caller's side.
int __stdcall StandInGet(void*, int, PropertyValue* value) {
  *value = g_answer;
  return 1;
}
int __stdcall StandInSet(void*, int, const PropertyValue* value, const char**) {
  g_written = *value;
  // The value is taken for an address, but its bytes are read only if g_copyBytes is set and it is
  // not null. Otherwise the range is empty, which lets plain numbers such as -3 pass through here.
  const auto* bytes = reinterpret_cast<const uint8_t*>(value->value);
  g_writtenBytes.assign(bytes, bytes + (g_copyBytes && bytes ? value->extra : 0));
  return 1;
}
void* __stdcall StandInInterface(int service) {
  if (service == UNIT_GET_PROPERTY) return reinterpret_cast<void*>(StandInGet);
  if (service == UNIT_SET_PROPERTY) return reinterpret_cast<void*>(StandInSet);
  return nullptr;
}

// Lends the font type's record to the stand-in for one test.
struct StandInType {
  // One entry for each code from 999 to 1025, 27 in all. The known codes are 1000 to 1024, and the
  // one on either side checks what happens outside them.
  PropertyInfo table[kLastCode - kFirstCode + 1] = {};
  // Copied before the constructor's body changes the record. Type numbers count from 1, hence the
  // 1 taken off for the index.
  DataTypeInfo saved = CoreDataTypes[CoreTypeNumber(CORE_FONT) - 1];
  StandInType() {
    for (int i = 0; i <= kLastCode - kFirstCode; ++i) table[i].type = static_cast<uint16_t>(kFirstCode + i);
    DataTypeInfo& info = CoreDataTypes[CoreTypeNumber(CORE_FONT) - 1];
    info.propertyCount = kLastCode - kFirstCode + 1;
    info.properties = table;
    info.interfaceFn = StandInInterface;
  }
  // Has to put the record back, because its properties pointer leads into this object's table and
  // CoreDataTypes outlives it.
  ~StandInType() { CoreDataTypes[CoreTypeNumber(CORE_FONT) - 1] = saved; }
};

uint64_t Read(int code, PropertyValue answer, int subField = 0) {
  g_answer = answer;
  return ReadObjectProperty(CORE_FONT, nullptr, code - kFirstCode, subField);
}
PropertyValue Write(int code, uint32_t low, uint32_t high = 0, bool copyBytes = false, int subField = 0) {
  // Values no kind rule expects, so a setter that was not called shows up as a mismatch.
  g_written = {0xDEAD, 0xBEEF};
  // May be true only where the converted value is the address of as many bytes as extra says,
  // since the setter then reads them.
  g_copyBytes = copyBytes;
  WriteObjectProperty(CORE_FONT, nullptr, code - kFirstCode, subField, low, high);
  return g_written;
}
// The two words the setter was handed.
void ExpectWritten(uint32_t value, uint32_t extra) {
  EXPECT_EQ(g_written.value, value);
  EXPECT_EQ(g_written.extra, extra);
}
uint32_t Addr(const void* p) { return reinterpret_cast<uint32_t>(p); }
// Copies by the stored length, because the contents include zero bytes. A null set becomes
// "(null)", which differs from an empty one.
std::string SetBytes(uint64_t set) {
  const auto* s = reinterpret_cast<const uint8_t*>(static_cast<uint32_t>(set));
  return s ? std::string(reinterpret_cast<const char*>(ByteSetData(s)), ByteSetLength(s)) : "(null)";
}

// How each kind converts, read and written, checked on one property code.
void ExpectKindRules(int code, PropertyKind kind) {
  static const char kBytes[] = "\x05\x00\x00\x00xy";
  static const char kText[] = "文字";
  // The length is given as 6 because the text has zeros inside: a four-byte word holding 5, then
  // "xy".
  uint8_t* set = AllocByteSet(kBytes, 6);
  switch (kind) {
    case PropertyKind::Word:
      // Only the first word counts. The 9 is dropped when reading, and when writing the setter
      // gets 0 in its place.
      EXPECT_EQ(Read(code, {7, 9}), 7u);
      Write(code, static_cast<uint32_t>(-3), 9);
      ExpectWritten(static_cast<uint32_t>(-3), 0);
      break;
    case PropertyKind::Choice:
      EXPECT_EQ(Read(code, {7, 9}), 7u);
      EXPECT_EQ(Write(code, 5).value, 5u);
      EXPECT_EQ(Write(code, static_cast<uint32_t>(-3)).value, 0u) << "a negative choice";
      break;
    case PropertyKind::TwoWords:
      // The first word is the low half and the second the high half: 7 and 9 make 0x9_00000007.
      EXPECT_EQ(Read(code, {7, 9}), 0x900000007ull);
      Write(code, 7, 9);
      ExpectWritten(7, 9);
      break;
    case PropertyKind::Bool:
      EXPECT_EQ(Read(code, {1, 0}), 1u);
      // Reading and writing differ: a unit's value is true only if it is exactly 1, while a
      // program may write any nonzero number and the unit is given 1.
      EXPECT_EQ(Read(code, {2, 0}), 0u) << "only 1 is true";
      EXPECT_EQ(Write(code, 5).value, 1u);
      EXPECT_EQ(Write(code, 0).value, 0u);
      break;
    case PropertyKind::Bytes:
      EXPECT_EQ(SetBytes(Read(code, {Addr(kBytes), 6})), std::string(kBytes, 6));
      EXPECT_EQ(Read(code, {Addr(kBytes), 0}), 0u) << "no bytes: no byte set";
      Write(code, Addr(set));
      // The setter is handed the address of the data inside the program's own byte set, not of a
      // copy, together with its length.
      ExpectWritten(Addr(ByteSetData(set)), 6);
      Write(code, 0);
      ExpectWritten(0, 0);
      break;
    case PropertyKind::Cursor: {
      // The unit holds a system cursor id (IDC_HAND), the program a pointer number (1).
      static const char kHand[] = "\x89\x7F\x00\x00xy";
      // The first four bytes, low byte first, are 0x7F89 = 32649. Only this word is converted, and
      // what follows it must come through unchanged.
      std::string read = SetBytes(Read(code, {Addr(kHand), 6}));
      ASSERT_EQ(read.size(), 6u);
      EXPECT_EQ(ReadWord(reinterpret_cast<const uint8_t*>(read.data())), static_cast<uint32_t>(CursorIndexOfId(32649)));
      EXPECT_EQ(read.substr(4), "xy");
      // Copying is on because the converted bytes last only as long as the setter's call.
      Write(code, Addr(AllocByteSet("\x01\x00\x00\x00xy", 6)), 0, true);
      ASSERT_EQ(g_writtenBytes.size(), 6u);
      EXPECT_EQ(ReadWord(g_writtenBytes.data()), static_cast<uint32_t>(CursorIdOfIndex(1)));
      Write(code, 0);
      ExpectWritten(0, 0);
      break;
    }
    case PropertyKind::Text: {
      auto* copy = reinterpret_cast<const char*>(static_cast<uint32_t>(Read(code, {Addr(kText), 0})));
      ASSERT_NE(copy, nullptr);
      EXPECT_NE(copy, kText) << "a new copy";
      EXPECT_STREQ(copy, kText);
      // Writing hands over the program's own pointer, whereas reading makes a new text.
      EXPECT_EQ(Write(code, Addr(kText)).value, Addr(kText));
      EXPECT_STREQ(reinterpret_cast<const char*>(Write(code, 0).value), "") << "null is the empty text";
      break;
    }
    case PropertyKind::Font: {
      LOGFONTA font{};
      font.lfWeight = FW_BOLD;
      EXPECT_EQ(Read(code, {Addr(&font), sizeof font}, 1), 1u) << "sub-field 1: bold";
      font.lfWeight = FW_NORMAL;
      std::strcpy(font.lfFaceName, "Arial");
      // Writing one sub-field starts from the unit's present font, which the getter answers.
      // g_answer still points at font from the Read above, so the changes made to font since then
      // are seen: the face Arial stays and only the weight turns bold.
      Write(code, 1, 0, true, 1);
      ASSERT_EQ(g_writtenBytes.size(), sizeof(LOGFONTA));
      const auto* written = reinterpret_cast<const LOGFONTA*>(g_writtenBytes.data());
      EXPECT_EQ(written->lfWeight, FW_BOLD);
      EXPECT_STREQ(written->lfFaceName, "Arial") << "the other fields from the unit's font";
      break;
    }
    case PropertyKind::None:
      // An unknown code reads as 0 whatever the getter answers. On writing, the setter is still
      // called, but with both words 0.
      EXPECT_EQ(Read(code, {7, 9}), 0u);
      Write(code, 7, 9);
      ExpectWritten(0, 0);
      break;
  }
}
}  // namespace

// Every property type code and the kind its values convert as.
SCENARIO(PropertyAccess, EachTypeCodeConvertsByItsKind) {
  LoadProgram();
  // Stays in place for the whole loop and puts the font type's own record back at the end of the
  // scenario.
  StandInType standIn;
  using K = PropertyKind;
  const struct {
    int code;
    PropertyKind kind;
  } cases[] = {
      {999, K::None},       {1000, K::Word},  {1001, K::Word},  {1002, K::TwoWords}, {1003, K::Bool},
      {1004, K::TwoWords},  {1005, K::Text},  {1006, K::Choice}, {1007, K::Text},    {1008, K::Text},
      {1009, K::Bytes},     {1010, K::Bytes}, {1011, K::Cursor}, {1012, K::Bytes},   {1013, K::Font},
      {1014, K::Word},      {1015, K::Word},  {1016, K::Text},  {1017, K::Word},     {1018, K::Text},
      {1019, K::Text},      {1020, K::Text},  {1021, K::Text},  {1022, K::Text},     {1023, K::Bytes},
      {1024, K::Bytes},     {1025, K::None},
  };
  for (const auto& c : cases) {
    // Names the code in each failure, as the checks in ExpectKindRules are the same lines for many
    // codes.
    SCOPED_TRACE(c.code);
    ExpectKindRules(c.code, c.kind);
  }
}
