// The core library's self-description: its LibraryInfo, the fifty-one data
// types with their names, state bits and property tables, and their look-up
// once a program lists the core library.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <iterator>
#include <set>

#include "builder_names.h"
#include "core_data_types.h"
#include "core_type_properties.h"
#include "library_info.h"
#include "request_codes.h"
#include "runtime_app.h"
#include "runtime_values.h"
#include "scenario.h"

// Checks the core library's tables from three sides: as raw 32-bit words at byte offsets in the
// record this function returns, as typed entries compared with expected rows, and through the
// runtime's look-up. Type numbers are 1-based, and the helper Type turns them into indices of
// CoreDataTypes. The table tests read the arrays directly and load no program; the last scenario
// loads one first, because its look-ups go through theApp. Several tests use propertyCount and the
// window-unit bit to choose what they examine, so one wrong entry can fail more than one test.
extern "C" LibraryInfo* __stdcall GetNewInf();

namespace {

// The offset counts bytes, not words. Copying with memcpy reads any field type as plain bits
// without breaking the aliasing rules.
uint32_t WordAt(const void* record, int offset) {
  uint32_t word;
  std::memcpy(&word, static_cast<const uint8_t*>(record) + offset, 4);
  return word;
}
// The cast needs 32-bit pointers; a 64-bit build would reject it, as an address would no longer
// fit one word of the record.
uint32_t Addr(const void* p) { return reinterpret_cast<uint32_t>(p); }

TEST(CoreLibraryInfo, GetNewInfAnswersTheFixedRecord) {
  LibraryInfo* info = GetNewInf();
  // Fatal on a mismatch, so the reads below never follow an unexpected pointer.
  ASSERT_EQ(info, &CoreLibraryInfo);
  ASSERT_EQ(CoreLibraryInfoRecord(), &CoreLibraryInfo);
  // Offsets as other support libraries and the binder read them.
  EXPECT_EQ(WordAt(info, 0x00), 20000101u);
  EXPECT_EQ(WordAt(info, 0x04), Addr(kCoreLibraryGuid));
  EXPECT_EQ(WordAt(info, 0x08), 5u);
  EXPECT_EQ(WordAt(info, 0x0C), 7u);
  EXPECT_EQ(WordAt(info, 0x10), 64u);
  for (int offset : {0x14, 0x1C}) EXPECT_EQ(WordAt(info, offset), 3u) << offset;
  for (int offset : {0x18, 0x20}) EXPECT_EQ(WordAt(info, offset), 7u) << offset;
  // The word at 0x24 is itself an address, so it is turned back into a pointer. The comparison is
  // byte by byte, which ties this literal to the encoding the library's own text is compiled with.
  EXPECT_STREQ(reinterpret_cast<const char*>(WordAt(info, 0x24)), "系统核心支持库");
  EXPECT_EQ(WordAt(info, 0x28), 1u);
  EXPECT_STREQ(reinterpret_cast<const char*>(WordAt(info, 0x2C)), "");
  EXPECT_EQ(WordAt(info, 0x30), 0xC0000009u);
  // Already implied by the exact value above, but if the state word is ever changed on purpose,
  // this names the one bit that has to stay clear.
  EXPECT_EQ(WordAt(info, 0x30) & LIBSTATE_NO_RUNTIME_CODE, 0u) << "the core library has run-time code";
  // Covers eight consecutive words, 0x34 to 0x50. EXPECT_STREQ fails on a null pointer, so each
  // word has to be the address of a string and not just zero.
  for (int offset = 0x34; offset <= 0x50; offset += 4)
    EXPECT_STREQ(reinterpret_cast<const char*>(WordAt(info, offset)), "") << offset;
  EXPECT_EQ(WordAt(info, 0x54), 51u);
  EXPECT_EQ(WordAt(info, 0x58), Addr(CoreDataTypes));
  EXPECT_EQ(WordAt(info, 0x6C), Addr(CoreCommandTable));
  EXPECT_EQ(WordAt(info, 0x78), Addr(reinterpret_cast<void*>(&CoreLibraryNotify)));
  // The gaps in this list are 0x6C and 0x78, compared above, and 0x70, which is not compared by
  // offset.
  for (int offset : {0x5C, 0x60, 0x64, 0x68, 0x74, 0x7C, 0x80, 0x84, 0x88, 0x8C})
    EXPECT_EQ(WordAt(info, offset), 0u) << offset;
  // Fatal when null, because the next line calls through the pointer.
  ASSERT_NE(info->unusedRoutine, nullptr);
  EXPECT_EQ(info->unusedRoutine(12345), 0);
}

TEST(CoreLibraryInfo, SignatureIsThirtyTwoHexDigits) {
  ASSERT_EQ(std::strlen(CoreLibraryInfo.guid), 32u);
  // isxdigit is undefined for negative values other than EOF, and plain char may be signed, hence
  // the cast to unsigned char.
  for (const char* p = CoreLibraryInfo.guid; *p; ++p) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(*p))) << p;
}

TEST(CoreLibraryInfo, NotifyAnswersMinusOneForCodesItDoesNotServe) {
  for (int code : {3, 4, 5, 6, 7, 8, 9, 14, 0, -1}) EXPECT_EQ(CoreLibraryNotify(code, 0, 0), -1) << code;
}

// One expected type. number is 1-based, properties is the length of the property table and not an
// index, and state is compared as a whole word, so an extra bit fails as surely as a missing one.
struct TypeRow {
  int number;
  const char* name;
  const char* englishName;
  uint32_t state;
  int properties;
  int icon;
};

// The core types as the library describes them, in type-number order.
const TypeRow kTypeRows[] = {
    {1, "窗口", "window", 0x800000D0, 32, 0},
    {2, "报表", "rpt", 0x80000001, 0, 0},
    {3, "菜单", "menu", 0x80000004, 4, 0},
    {4, "字体", "font", 0x80000000, 0, 0},
    {5, "编辑框", "EditBox", 0x80000040, 29, 261},
    {6, "图片框", "PicBox", 0x840100C0, 15, 264},
    {7, "外形框", "ShapeBox", 0x840100C0, 15, 1002},
    {8, "画板", "DrawPanel", 0x800200C0, 25, 1020},
    {9, "分组框", "GroupBox", 0x840140C0, 13, 263},
    {10, "标签", "Label", 0x84012040, 29, 262},
    {11, "按钮", "Button", 0x80000840, 14, 265},
    {12, "选择框", "CheckBox", 0x80001040, 21, 266},
    {13, "单选框", "RadioBox", 0x80000440, 19, 267},
    {14, "组合框", "ComboBox", 0x80000240, 25, 268},
    {15, "列表框", "ListBox", 0x80000040, 22, 269},
    {16, "选择列表框", "ChkListBox", 0x80000040, 17, 1032},
    {17, "横向滚动条", "HScrollBar", 0x80020040, 14, 270},
    {18, "纵向滚动条", "VScrollBar", 0x80020040, 14, 1021},
    {19, "进度条", "ProcessBar", 0x84010040, 14, 1133},
    {20, "滑块条", "SliderBar", 0x80000040, 20, 1132},
    {21, "选择夹", "Tab", 0x800101C0, 16, 1004},
    {22, "影像框", "AnimateBox", 0x84010040, 13, 1014},
    {23, "日期框", "DatePicker", 0x80000040, 17, 1017},
    {24, "月历", "MonthCalendar", 0x80010040, 28, 1018},
    {25, "驱动器框", "DriverBox", 0x80000040, 13, 1005},
    {26, "目录框", "DirBox", 0x80000040, 12, 1006},
    {27, "文件框", "FileBox", 0x80000040, 23, 1130},
    {28, "颜色选择器", "ColorPicker", 0x80000040, 10, 1025},
    {29, "超级链接框", "HyperLinker", 0x80010040, 18, 1024},
    {30, "调节器", "Spin", 0x80010040, 10, 1028},
    {31, "通用对话框", "CommonDlg", 0x80008040, 30, 1027},
    {32, "时钟", "Timer", 0x80008040, 9, 1003},
    {33, "打印机", "printer", 0x80008040, 35, 1035},
    {34, "字段信息", "FieldInf", 0x80000000, 0, 0},
    {35, "数据报", "UDP2", 0x80008041, 9, 1080},
    {36, "数据报", "UDP", 0x80008040, 9, 1080},
    {37, "客户", "Client", 0x80008040, 8, 1081},
    {38, "服务器", "Server", 0x80008040, 9, 1082},
    {39, "端口", "SerialPort", 0x80008040, 20, 1083},
    {40, "打印设置信息", "PrintInf", 0x80000000, 0, 0},
    {41, "表格", "Grid", 0x80000040, 18, 1022},
    {42, "数据源", "DataSrc", 0x80080040, 12, 1136},
    {43, "通用提供者", "NProvider", 0x80048040, 10, 1137},
    {44, "数据库提供者", "DBProvider", 0x80048040, 11, 1146},
    {45, "图形按钮", "PicBtn", 0x80010040, 15, 271},
    {46, "外部数据库", "ODBCDB", 0x80008040, 0, 272},
    {47, "外部数据提供者", "ODBCProvider", 0x80048040, 10, 1147},
    {48, "对象", "ComObject", 0x80000000, 0, 0},
    {49, "变体型", "Variant", 0x80000000, 0, 0},
    {50, "变体类型", "VariantType", 0x80400000, 0, 0},
    {51, "无法载入的窗口组件", "ErrorControl", 0x840100C1, 0, 1153},
};
// Adding a type to the library without a row here stops the build instead of leaving the new type
// untested.
static_assert(std::size(kTypeRows) == kCoreTypeCount);

// Type(1) is CoreDataTypes[0] and Type(51) is CoreDataTypes[50]. There is no range check, so
// callers must stay within 1 to kCoreTypeCount.
const DataTypeInfo& Type(int number) { return CoreDataTypes[number - 1]; }

TEST(CoreDataTypes, EveryTypeHasItsNamesStateIconAndPropertyCount) {
  for (const TypeRow& row : kTypeRows) {
    SCOPED_TRACE(row.englishName);
    const DataTypeInfo& info = Type(row.number);
    EXPECT_STREQ(info.name, row.name);
    EXPECT_STREQ(info.englishName, row.englishName);
    EXPECT_STREQ(info.explanation, "");
    EXPECT_EQ(info.state, row.state);
    EXPECT_EQ(info.iconId, row.icon);
    EXPECT_EQ(info.propertyCount, row.properties);
    // Count and pointer must agree: a type without properties has a null table, never a pointer to
    // an empty one. Code may therefore test either.
    EXPECT_EQ(info.properties != nullptr, row.properties > 0);
    EXPECT_EQ(info.commandCount, 0);
    EXPECT_EQ(info.eventCount, 0);
    EXPECT_EQ(info.elementCount, 0);
    // CoreUnitInterfaces runs parallel to CoreDataTypes, so a type inserted in one array must be
    // inserted at the same place in the other.
    EXPECT_EQ(info.interfaceFn, CoreUnitInterfaces[row.number - 1]);
    if (!(info.state & DTF_WINDOW_UNIT)) {
      EXPECT_EQ(info.interfaceFn, nullptr) << "no window objects";
    }
  }
}

// The bits the runtime acts on, and exactly which core types carry each.
TEST(CoreDataTypes, RuntimeFlagsSitOnTheirTypesOnly) {
  // flag may combine several bits; a type then counts as carrying it when at least one is set. The
  // last row uses this with an empty set, so no type may have any of its five bits.
  struct FlagCase {
    uint32_t flag;
    std::set<int> types;
  } cases[] = {
      {DTF_FORM, {1}},
      {DTF_MENU, {3}},
      {DTF_RADIO, {13}},
      {DTF_PUSH_BUTTON, {11}},
      {DTF_CHECK_BUTTON, {12}},
      {DTF_MNEMONIC_LABEL, {10}},
      {DTF_FRAME, {9}},
      {DTF_PAGE_CONTAINER, {21}},
      {DTF_HAS_CHILD_WINDOWS, {14}},
      {DTF_CONTAINER, {1, 6, 7, 8, 9, 21, 51}},
      {DTF_DATA_SOURCE, {42}},
      {DTF_DATA_PROVIDER, {43, 44, 47}},
      {DTF_WINDOWLESS, {31, 32, 33, 35, 36, 37, 38, 39, 43, 44, 46, 47}},
      {DTF_DRAG_WINDOW, {6, 7, 9, 10, 19, 22, 51}},
      {DTF_PRETRANSLATE | DTF_DOCKING_BAR | DTF_HOSTS_WINDOWS | DTF_COM_OBJECT | DTF_REMAP_IDS, {}},
  };
  // The types without the window-unit bit. They are eight of the 51, which leaves 43 window units.
  const std::set<int> valueTypes = {2, 3, 4, 34, 40, 48, 49, 50};
  for (const FlagCase& c : cases) {
    // Comparing the bit with set membership checks both directions: a listed type lacking the flag
    // fails, and so does an unlisted type carrying it.
    for (int number = 1; number <= kCoreTypeCount; ++number)
      EXPECT_EQ((Type(number).state & c.flag) != 0, c.types.count(number) == 1)
          << "flag 0x" << std::hex << c.flag << std::dec << " on type " << number;
  }
  for (int number = 1; number <= kCoreTypeCount; ++number) {
    EXPECT_EQ((Type(number).state & DTF_WINDOW_UNIT) == 0, valueTypes.count(number) == 1) << number;
    EXPECT_NE(Type(number).state & 0x80000000u, 0u) << number;
  }
}

TEST(CoreDataTypes, WindowUnitTablesStartWithTheCommonProperties) {
  // The expected types of entries 0 to 7, in order. A unit's own properties therefore start at
  // index 8, which the indices in the later tests rely on.
  const uint16_t common[] = {1001, 1001, 1001, 1001, 1005, 1003, 1003, 1011};
  int tables = 0;
  for (int number = 1; number <= kCoreTypeCount; ++number) {
    const DataTypeInfo& info = Type(number);
    // Skips the value types, and the window units that have no table. The menu has four properties
    // but is no window unit, so its table starts directly with its own.
    if (!(info.state & DTF_WINDOW_UNIT) || info.propertyCount == 0) continue;
    ++tables;
    // Fatal, since the loop below would otherwise read past the end of a shorter table.
    ASSERT_GE(info.propertyCount, 8) << number;
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(info.properties[i].type, common[i]) << number << " entry " << i;
      EXPECT_EQ(info.properties[i].state, 0xE000) << number << " entry " << i;
    }
  }
  // Guards against the loop passing because it skipped too much: 43 window units less the two
  // without a table gives 41.
  EXPECT_EQ(tables, 41);  // every window-unit type but 46 and 51
}

// Every entry a type's table owns is filled: names empty, a known type, the
// state word of an own property, and choice texts only on choices. The
// drawing panel and the printer own only the front of theirs.
TEST(CoreDataTypes, EveryOwnedEntryIsComplete) {
  const std::set<int> known = {1001, 1003, 1004, 1005, 1006, 1009, 1010, 1011, 1012,
                               1013, 1014, 1015, 1016, 1017, 1018, 1020, 1024};
  for (int number = 1; number <= kCoreTypeCount; ++number) {
    const DataTypeInfo& info = Type(number);
    // For types 8 and 33 propertyCount is larger than the part they own: 25 against 15, and 35
    // against 10. The entries behind that part are not examined here.
    int owned = number == 8 ? 15 : number == 33 ? 10 : info.propertyCount;
    int first = (info.state & DTF_WINDOW_UNIT) && info.propertyCount > 0 ? 8 : 0;
    // CoreOwnProperties counts rows without the common eight. The drawing panel needs 8 + 7 = 15,
    // the printer 8 + 2 = 10, and the menu 0 + 4 = 4.
    EXPECT_EQ(first + CoreOwnProperties[number - 1].count, owned) << "rows of type " << number;
    for (int i = 0; i < owned; ++i) {
      const PropertyInfo& p = info.properties[i];
      SCOPED_TRACE(testing::Message() << "type " << number << " entry " << i);
      ASSERT_NE(p.name, nullptr);
      EXPECT_STREQ(p.name, "");
      EXPECT_STREQ(p.englishName, "");
      EXPECT_STREQ(p.explanation, "");
      EXPECT_EQ(known.count(p.type), 1u) << p.type;
      if (i >= first) {
        // The mask keeps the top three bits, which separate an own property (0x8000) from a common
        // one (0xE000). Lower bits may vary: 0x8009 also passes, as 0x8009 & 0xE000 is 0x8000.
        EXPECT_EQ(p.state & 0xE000, 0x8000);
      }
      if (p.type == PROP_TYPE_CHOICE) {
        ASSERT_NE(p.choiceTexts, nullptr);
        EXPECT_STREQ(p.choiceTexts, "");
      } else {
        // Null is required here, so a non-null choiceTexts marks a choice property.
        EXPECT_EQ(p.choiceTexts, nullptr);
      }
    }
  }
}

TEST(CoreDataTypes, OwnPropertiesHaveTheirUnitsTypesAndStates) {
  // index is 0-based over the whole table, common entries included. For a window unit 8 is thus
  // its first own property, while for the menu it is 0; the edit box's 28 is the last of its 29.
  struct Case {
    int number, index;
    uint16_t type, state;
  } cases[] = {
      {3, 0, PROP_TYPE_TEXT, 0x8000},        {3, 3, PROP_TYPE_BOOL, 0x8000},        // menu: caption, visible
      {1, 8, PROP_TYPE_TEXT, 0x8000},        {1, 12, PROP_TYPE_CHOICE, 0x8001},     // window
      {1, 13, PROP_TYPE_SOUND, 0x8000},      {1, 20, PROP_TYPE_ICON, 0x8000},
      {1, 25, PROP_TYPE_INT, 0x8001},        {1, 31, PROP_TYPE_TEXT, 0x8000},
      {5, 19, PROP_TYPE_TEXT, 0x8001},       {5, 26, PROP_TYPE_TEXT, 0x8008},       // edit box
      {5, 28, PROP_TYPE_DATA_COLUMN, 0x8000},
      {8, 11, PROP_TYPE_CHOICE, 0x8001},     {8, 12, PROP_TYPE_BOOL, 0x8002},       // drawing panel
      {10, 12, PROP_TYPE_COLOR_OR_NONE, 0x8000}, {10, 23, PROP_TYPE_COLOR_OR_NONE, 0x8000},  // label
      {13, 18, PROP_TYPE_BOOL, 0x8000},                                             // radio: checked is last
      {12, 20, PROP_TYPE_DATA_COLUMN, 0x8000},
      {14, 13, PROP_TYPE_TEXT, 0x8009},      {14, 24, PROP_TYPE_BOOL, 0x8010},      // combo box
      {21, 12, PROP_TYPE_INT, 0x8008},       {21, 15, PROP_TYPE_BACKCOLOR, 0x8001}, // tab
      {24, 13, PROP_TYPE_DATETIME, 0x8000},  {24, 27, PROP_TYPE_CHOICE, 0x8000},    // month calendar
      {31, 8, PROP_TYPE_CHOICE, 0x8002},     {31, 29, PROP_TYPE_INT, 0x8001},       // common dialog
      {33, 8, PROP_TYPE_CHOICE, 0x8000},     {33, 9, PROP_TYPE_CHOICE, 0x8000},     // printer
      {36, 8, PROP_TYPE_INT, 0x8000},        {38, 8, PROP_TYPE_INT, 0x8000},        // ports
      {39, 13, PROP_TYPE_TEXT, 0x8000},      {39, 19, PROP_TYPE_CHOICE, 0x8000},    // serial port
      {41, 8, PROP_TYPE_DATA_SOURCE, 0x8000}, {45, 14, PROP_TYPE_BACKCOLOR, 0x8000},
  };
  for (const Case& c : cases) {
    // The index is not checked against propertyCount, so a new case must lie inside its type's
    // table.
    const PropertyInfo& p = Type(c.number).properties[c.index];
    EXPECT_EQ(p.type, c.type) << "type " << c.number << " entry " << c.index;
    EXPECT_EQ(p.state, c.state) << "type " << c.number << " entry " << c.index;
  }
}

TEST(CoreDataTypes, DatagramTypesShareOneTableAndTheWindowlessWithoutTablesHaveNone) {
  EXPECT_EQ(Type(35).properties, Type(36).properties);
  EXPECT_EQ(Type(35).iconId, Type(36).iconId);
  // The exclusive or leaves just the bits that differ: 0x80008041 ^ 0x80008040 is 1, so the two
  // datagram types are alike in every other state bit.
  EXPECT_EQ(Type(35).state ^ Type(36).state, 0x1u);
  EXPECT_EQ(Type(8).properties, DrawPanelProperties);
  EXPECT_EQ(Type(33).properties, PrinterProperties);
  // Tables of different types never overlap.
  for (int a = 1; a <= kCoreTypeCount; ++a)
    for (int b = a + 1; b <= kCoreTypeCount; ++b) {
      // b always starts above a, so each pair comes up once and testing for 35 and 36 in this
      // order is enough. Null tables occupy no range.
      if ((a == 35 && b == 36) || !Type(a).properties || !Type(b).properties) continue;
      const PropertyInfo *aStart = Type(a).properties, *bStart = Type(b).properties;
      // Ranges are half open: one table may begin exactly where another ends. The full
      // propertyCount is used, so the drawing panel takes part with all 25 entries, not just the
      // 15 it owns.
      EXPECT_TRUE(aStart + Type(a).propertyCount <= bStart || bStart + Type(b).propertyCount <= aStart) << a << " " << b;
    }
}

constexpr const char* kCoreSpec = kobuild::kCoreLibrarySpec;

// Builds the smallest useful image: it lists the core library, and its code just sets eax to 0 and
// returns. Look-ups by type code come after this call.
void LoadProgramListingTheCore() {
  ImageBuilder b;
  b.addLibrary(kCoreSpec);
  b.code().movImm(Reg::eax, 0);
  b.code().ret();
  theApp.LoadImage(Place(b.build()), 0, nullptr);
}

}  // namespace

SCENARIO(CoreDataTypes, LoadedProgramFindsTheCoreTypesByTypeCode) {
  LoadProgramListingTheCore();
  // Type number 52, the first one the library does not have, for testing the upper bound.
  constexpr TypeCode kPastLastType = CoreTypeCode(kCoreTypeCount + 1);
  LibraryInfo* library = nullptr;
  EXPECT_EQ(theApp.GetDataTypeInfo(CORE_WINDOW, &library), &CoreDataTypes[0]);
  EXPECT_EQ(library, &CoreLibraryInfo);
  EXPECT_EQ(theApp.GetDataTypeInfo(CORE_ERROR_CONTROL, &library), &CoreDataTypes[50]);
  EXPECT_EQ(theApp.GetDataTypeInfo(kPastLastType, &library), nullptr);
  // The successful look-up before left a non-null pointer here, so this shows that a failed one
  // overwrites the output and does not keep the old library.
  EXPECT_EQ(library, nullptr);

  // The request returns the record's address as an int, which again depends on 32-bit pointers.
  auto* edit = reinterpret_cast<const DataTypeInfo*>(ko_NotifySys(REQ_GET_DATA_TYPE_INFO, CORE_EDIT_BOX, 0));
  ASSERT_NE(edit, nullptr);
  EXPECT_STREQ(edit->englishName, "EditBox");
  EXPECT_EQ(edit->propertyCount, 29);
  EXPECT_EQ(edit->state, 0x80000040u);
  // Through the notify call an unknown type shows up as 0, the integer form of the null pointer
  // above.
  EXPECT_EQ(ko_NotifySys(REQ_GET_DATA_TYPE_INFO, kPastLastType, 0), 0);

  struct KindCase {
    uint32_t type;
    int kind;
  } kinds[] = {{CORE_MENU, 2}, {CORE_WINDOW, 1}, {CORE_BUTTON, 1}, {CORE_FONT, 0}, {kPastLastType, 0}};
  // Kind 0 is the answer both for a value type such as the font and for a type that does not
  // exist, so it cannot be used to test whether a type code is valid.
  for (auto k : kinds) EXPECT_EQ(ko_NotifySys(REQ_GET_TYPE_KIND, static_cast<int>(k.type), 0), k.kind) << std::hex << k.type;
}
