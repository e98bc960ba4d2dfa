// The combo box and the list box: their archives and item-list bytes, and
// their setters on live units (kinds and colours, the edit selection and
// selected text with double-byte text, clamps, row spacing, re-creation).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "combo_box_unit.h"
#include "list_box_unit.h"
#include "list_unit_records.h"
#include "unit_archive_bytes.h"
#include "unit_entries.h"
#include "unit_props.h"

namespace {
// The tests drive both controls through these functions, fetched by code from each control's
// interface function. A unit is therefore an untyped pointer here, and its create, set and get
// functions must come from the same control. In the tests below a setter answers 1 when the change
// needs a new window and 0 when the live window took it or nothing changed.
const auto ComboCreate = UnitEntry<UnitCreateFn>(ComboBoxGetInterface, UNIT_CREATE);
const auto ComboSet = UnitEntry<UnitSetPropertyFn>(ComboBoxGetInterface, UNIT_SET_PROPERTY);
const auto ComboGet = UnitEntry<UnitGetPropertyFn>(ComboBoxGetInterface, UNIT_GET_PROPERTY);
const auto ComboConvert = UnitEntry<UnitConvertTextsFn>(ComboBoxGetInterface, UNIT_CONVERT_TEXTS);
const auto ListCreate = UnitEntry<UnitCreateFn>(ListBoxGetInterface, UNIT_CREATE);
const auto ListSet = UnitEntry<UnitSetPropertyFn>(ListBoxGetInterface, UNIT_SET_PROPERTY);
const auto ListGet = UnitEntry<UnitGetPropertyFn>(ListBoxGetInterface, UNIT_GET_PROPERTY);

using kotest::Layout;
using kotest::SaveRecord;

// The item-list format: a 16-bit count, then each text as a run.
std::vector<uint8_t> ItemBytes(const std::vector<std::string>& items) {
  // Only the low byte of the count is filled in, so this helper holds for lists of up to 255
  // texts. A run is a 32-bit length and then the bytes with no terminator: {"a"} becomes 1,0,
  // 1,0,0,0, 'a', and an empty list is just 0,0.
  Layout l;
  l.bytes = {static_cast<uint8_t>(items.size()), 0};
  for (const std::string& item : items) l.Run(item);
  return l.bytes;
}
// Appends in place and hands back the same layout, so a chain can go on after the item list. When
// the layout is a temporary, the result has to be copied out within the same full expression.
Layout& Then(Layout& l, const std::vector<uint8_t>& bytes) {
  l.bytes.insert(l.bytes.end(), bytes.begin(), bytes.end());
  return l;
}
// Copies each word in memory order, which is low byte first on Windows, so two words give 8 bytes.
std::string Words(std::initializer_list<uint32_t> words) {
  std::string bytes;
  for (uint32_t w : words) bytes.append(reinterpret_cast<const char*>(&w), 4);
  return bytes;
}
// Clears the array first, so a props object can be filled again without keeping its old items.
void Fill(CStringArray& items, std::initializer_list<const char*> texts) {
  items.RemoveAll();
  for (const char* t : texts) items.Add(t);
}

// The parent of the units in a test. Destroying it at the end of the scope also destroys child
// windows that are still open, for example after a failed ASSERT has left the test early.
struct Host {
  HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 20, 20, 400, 300, nullptr,
                                nullptr, nullptr, nullptr);
  ~Host() { DestroyWindow(window); }
};
// Creates a live unit from a saved record at (10, 10), 200 pixels wide. A record that the unit
// refuses gives a null pointer, which the archive test relies on, so callers check the result
// before taking its handle.
void* CreateFrom(UnitCreateFn create, HWND parent, const std::vector<uint8_t>& data, int height = 120) {
  return create(data.data(), static_cast<int>(data.size()), WS_VISIBLE, parent, 100, nullptr, 10, 10, 200, height,
                0x01000001, 0x02000003, nullptr, 0);
}
// The void pointer has to be read back as CWnd first, because a cast from void* adjusts no
// address. A cast to a derived class starts from that CWnd pointer.
HWND HandleOf(void* unit) { return static_cast<CWnd*>(unit)->m_hWnd; }
PropertyValue Word(uint32_t w) { return {w, 0}; }
// Stores only the address, so the string must outlive the property value; that is why callers keep
// named strings and pass no temporaries. The cast to 32 bits compiles only where pointers are 32
// bits wide.
PropertyValue Text(const std::string& text) { return {reinterpret_cast<uint32_t>(text.c_str()), 0}; }
// Returns the word as signed, so a stored 0xFFFFFFFF compares as -1. The value starts at zero, so
// a getter that writes nothing reads as 0.
int32_t GetWord(UnitGetPropertyFn get, void* unit, int index) {
  PropertyValue got{};
  get(unit, index, &got);
  return static_cast<int32_t>(got.value);
}
// Copies the text at once, so the result does not depend on how long the unit keeps its buffer. A
// null pointer reads as the empty text.
std::string GetText(UnitGetPropertyFn get, void* unit, int index) {
  PropertyValue got{};
  get(unit, index, &got);
  return got.value ? reinterpret_cast<const char*>(got.value) : "";
}
// For binary properties the value is an address and the extra field is the byte count. A null
// address gives an empty vector, which differs from an empty item list with its two count bytes.
std::vector<uint8_t> GetBytes(UnitGetPropertyFn get, void* unit, int index) {
  PropertyValue got{};
  get(unit, index, &got);
  const auto* p = reinterpret_cast<const uint8_t*>(got.value);
  return p ? std::vector<uint8_t>(p, p + got.extra) : std::vector<uint8_t>{};
}
// Asks the window itself and not the unit, so a test can compare the control with the unit's own
// answer. Texts longer than 255 bytes are cut.
std::string WindowText(HWND window) {
  char text[256] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// One log shared by the whole program. A test must clear it before a conversion, or earlier
// entries stay in front.
std::string& Seen() {
  static std::string seen;
  return seen;
}
// Conversion callback that leaves the text as it is and logs it. The comma after each entry makes
// both the order and empty texts visible.
void __stdcall Note(char* text, int, uint32_t) { Seen() += std::string(text) + ","; }

// Its instances share one signature, so a case table can hold them as plain function pointers.
// With false the props keep their constructor defaults.
template <class Props>
std::unique_ptr<CUnitProps> Changed(bool changed) {
  auto props = std::make_unique<Props>();
  if (changed) kotest::ChangeEveryField(*props);
  return props;
}

// What one control needs to run through the shared archive checks: a factory for its props, the
// two expected records and its create function.
struct ArchiveCase {
  const char* name;
  std::unique_ptr<CUnitProps> (*make)(bool changed);
  std::vector<uint8_t> defaults, changed;
  UnitCreateFn create;
  size_t version2End, version1End;  // where the fields of versions 1 and 2 end in `changed`
};
}  // namespace

TEST(ListUnitArchives, GoldenBytesOlderVersionsNewerAndCutRecords) {
  // The same font and item data that ChangeEveryField must produce, since the expected records
  // below are compared byte for byte.
  const std::string font = kotest::ChangedListFont(), data = kotest::kChangedListData;
  const std::vector<uint8_t> items = ItemBytes({"甲", "bb"});
  // The first word is the record version. The layout stops before the binding option, the only
  // field that version 3 adds, so its size is also where version 2 ends. The finished record is
  // made from a copy with one more word. Version 1 ends 12 bytes earlier: the data source and the
  // column are each a 4-byte length and one 2-byte character.
  Layout combo = Layout().Word(3).Word(2).Word(50).Word(1).Word(2).Word(1).Word(4).Word(0x112233).Word(0x445566)
                     .Word(1).Run(font).Run(data).Run("文本");
  Then(combo, items).Run("源").Run("列");
  Layout list = Layout().Word(3).Word(4).Word(1).Word(1).Word(6).Word(0x112233).Word(0x445566).Word(1).Word(0)
                    .Run(font).Run(data);
  Then(list, items).Run("源").Run("列");
  std::vector<ArchiveCase> cases = {
      {"combo box", &Changed<CComboBoxProps>,
       Then(Layout().Word(3).Word(1).Word(0).Word(0).Word(0).Word(0).Word(1).Word(0).Word(0xFFFFFF).Word(-1u)
                .Run("").Run("").Run(""),
            ItemBytes({}))
           .Run("").Run("").Word(0).bytes,
       Layout(combo).Word(1).bytes, ComboCreate, combo.bytes.size(), combo.bytes.size() - 12},
      {"list box", &Changed<CListBoxProps>,
       Then(Layout().Word(3).Word(1).Word(0).Word(0).Word(1).Word(0).Word(0xFFFFFF).Word(0).Word(-1u).Run("").Run(""),
            ItemBytes({}))
           .Run("").Run("").Word(0).bytes,
       Layout(list).Word(1).bytes, ListCreate, list.bytes.size(), list.bytes.size() - 12},
  };
  Host host;
  for (ArchiveCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SaveRecord(*c.make(false)), c.defaults) << "the default record";
    std::vector<uint8_t> bytes = SaveRecord(*c.make(true));
    EXPECT_EQ(bytes, c.changed) << "every field changed";
    // Loading into fresh defaults makes a forgotten field show: it would keep its default and the
    // record saved again would differ from the changed one.
    std::unique_ptr<CUnitProps> back = c.make(false);
    ASSERT_EQ(LoadUnitProps(back.get(), bytes.data(), static_cast<int>(bytes.size())), 1);
    EXPECT_EQ(SaveRecord(*back), bytes) << "loads field for field";

    // Versions 1 and 2 stop earlier; what they lack loads at its default.
    for (auto [version, end] : {std::pair{1, c.version1End}, std::pair{2, c.version2End}}) {
      // An older record is the changed one cut where that version's fields end, with the version
      // number lowered to match.
      std::vector<uint8_t> older(bytes.begin(), bytes.begin() + static_cast<long>(end));
      // The version word is stored low byte first, so changing the first byte is enough.
      older[0] = static_cast<uint8_t>(version);
      std::unique_ptr<CUnitProps> loaded = c.make(false);
      ASSERT_EQ(LoadUnitProps(loaded.get(), older.data(), static_cast<int>(older.size())), 1) << version;
      // Builds what the loaded props must save as: the version 1 fields as given, then the data
      // source and column, either as given for version 2 or as two zero lengths (8 bytes) for
      // version 1.
      std::vector<uint8_t> expected(bytes.begin(), bytes.begin() + static_cast<long>(c.version1End));
      if (version == 2) expected.insert(expected.end(), bytes.begin() + static_cast<long>(c.version1End),
                                        bytes.begin() + static_cast<long>(c.version2End));
      else expected.insert(expected.end(), {0, 0, 0, 0, 0, 0, 0, 0});  // empty data source and column
      expected.insert(expected.end(), {0, 0, 0, 0});                   // binding option 0
      // Saving writes version 3 whatever version was loaded.
      expected[0] = 3;
      EXPECT_EQ(SaveRecord(*loaded), expected) << "version " << version;
    }

    // The full record has to create a unit first; otherwise the refusals below would prove
    // nothing.
    void* unit = CreateFrom(c.create, host.window, bytes);
    ASSERT_NE(unit, nullptr);
    DestroyWindow(HandleOf(unit));
    std::vector<uint8_t> newer = bytes;
    newer[0] = 4;
    EXPECT_EQ(CreateFrom(c.create, host.window, newer), nullptr) << "a later version";
    // Every shorter prefix must be refused, even one that ends exactly where version 1 or 2 ends,
    // because the version word still says 3 and promises the later fields.
    for (size_t cut = 1; cut < bytes.size(); ++cut)
      EXPECT_EQ(CreateFrom(c.create, host.window, std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut)), nullptr)
          << "cut at " << cut;
  }
}

TEST(ListUnitArchives, ItemListValueItemDataAndConvertedTexts) {
  Host host;
  CComboBoxProps props;
  Fill(props.m_items, {"c", "a", "b"});
  std::string data = Words({10, 20});
  // The words belong to the items in the order given, before sorting: "c" gets 10, "a" gets 20,
  // and "b" is left without one and reads 0.
  props.m_itemData.Append(data.data(), 8);  // two words for three items
  props.m_sorted = 1;
  void* unit = CreateFrom(ComboCreate, host.window, SaveRecord(props));
  ASSERT_NE(unit, nullptr);
  HWND combo = HandleOf(unit);
  // In the sorted box each word follows its text; "b" has no word.
  struct Item {
    const char* text;
    LRESULT data;
  } expected[] = {{"a", 20}, {"b", 0}, {"c", 10}};
  for (int i = 0; i < 3; ++i) {
    char text[8] = {};
    SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, expected[i].text);
    EXPECT_EQ(SendMessageA(combo, CB_GETITEMDATA, i, 0), expected[i].data) << text;
  }

  // Three texts in 17 bytes: the count 3, then "a" with length 1, "bb" with length 2 and a text of
  // length 0.
  std::vector<uint8_t> value = {3, 0, 1, 0, 0, 0, 'a', 2, 0, 0, 0, 'b', 'b', 0, 0, 0, 0};
  PropertyValue given{reinterpret_cast<uint32_t>(value.data()), static_cast<uint32_t>(value.size())};
  EXPECT_EQ(ComboSet(unit, COMBO_ITEMS, &given, nullptr), 1) << "a new list needs a new window";
  EXPECT_EQ(GetBytes(ComboGet, unit, COMBO_ITEMS), value) << "a, bb and the empty text";
  // A null address with size 0 stands for the empty list. It reads back as the two bytes of a zero
  // count.
  PropertyValue none{0, 0};
  EXPECT_EQ(ComboSet(unit, COMBO_ITEMS, &none, nullptr), 1);
  EXPECT_EQ(GetBytes(ComboGet, unit, COMBO_ITEMS), (std::vector<uint8_t>{0, 0})) << "the empty list";
  DestroyWindow(combo);

  // Conversion visits the text, the font face, the items, the data source and column, in that order.
  CComboBoxProps texts;
  texts.m_text = "t";
  std::string font = kotest::FontBytes("f", -14);
  texts.m_font.Append(font.data(), 60);
  Fill(texts.m_items, {"i1", "i2"});
  texts.m_dataSource = "s";
  texts.m_dataColumn = "c";
  std::vector<uint8_t> bytes = SaveRecord(texts);
  // The log is static, so it is emptied right before the conversion it should record.
  Seen().clear();
  int length = static_cast<int>(bytes.size());
  // The length goes in by address. The result is a global memory handle that the caller must free.
  HGLOBAL converted = ComboConvert(bytes.data(), &length, &Note, 0);
  ASSERT_NE(converted, nullptr);
  GlobalFree(converted);
  EXPECT_EQ(Seen(), "t,f,i1,i2,s,c,");
}

TEST(ComboBoxUnit, KindSwitchKeepsTheBackgroundRule) {
  // Kind 0 shows a default background, the other two show white. Leaving kind 0 turns the default
  // into white, and returning turns white into the default, while a colour such as 0x123456 is
  // kept. Setting the present kind answers 0 and touches nothing, even a default colour under kind
  // 1. Kind 9 is clamped to 2.
  struct Case {
    int from;
    COLORREF back;
    uint32_t to;
    int answer;
    int kind;
    COLORREF backAfter;
  } cases[] = {
      {0, COLOUR_DEFAULT, 1, 1, 1, 0xFFFFFF}, {0, COLOUR_DEFAULT, 2, 1, 2, 0xFFFFFF},
      {1, 0xFFFFFF, 0, 1, 0, COLOUR_DEFAULT}, {2, 0x123456, 0, 1, 0, 0x123456},
      {0, 0x123456, 1, 1, 1, 0x123456},       {1, COLOUR_DEFAULT, 1, 0, 1, COLOUR_DEFAULT},
      {1, 0xFFFFFF, 9, 1, 2, 0xFFFFFF},
  };
  Host host;
  for (const Case& c : cases) {
    CComboBoxProps props;
    props.m_kind = c.from;
    props.m_backColour = c.back;
    void* unit = CreateFrom(ComboCreate, host.window, SaveRecord(props));
    ASSERT_NE(unit, nullptr);
    PropertyValue to = Word(c.to);
    EXPECT_EQ(ComboSet(unit, COMBO_KIND, &to, nullptr), c.answer) << c.from << " -> " << c.to;
    EXPECT_EQ(GetWord(ComboGet, unit, COMBO_KIND), c.kind);
    EXPECT_EQ(static_cast<COLORREF>(GetWord(ComboGet, unit, COMBO_BACK_COLOUR)), c.backAfter)
        << c.from << " -> " << c.to;
    DestroyWindow(HandleOf(unit));
  }
}

TEST(ComboBoxUnit, EditSelectionAndSelectedTextCountCharacters) {
  Host host;
  CComboBoxProps props;
  props.m_text = "abc";
  void* unit = CreateFrom(ComboCreate, host.window, SaveRecord(props));
  ASSERT_NE(unit, nullptr);
  HWND combo = HandleOf(unit);
  // Captures the unit variable by reference, so the same helper works on the drop-down list
  // created at the end of this test.
  auto set = [&](int index, uint32_t value) {
    PropertyValue v = Word(value);
    return ComboSet(unit, index, &v, nullptr);
  };
  // Start and length as one string, so "1+2" means two bytes selected from position 1.
  auto selection = [&] {
    return std::to_string(GetWord(ComboGet, unit, COMBO_SEL_START)) + "+" +
           std::to_string(GetWord(ComboGet, unit, COMBO_SEL_LENGTH));
  };
  // The steps run on one unit and build on each other. With "abc", start -1 goes to the end (3+0)
  // and length -1 selects everything (0+3). Start 1 keeps the length 3 but cuts it at the end of
  // the text, giving 1+2. Length -7 becomes 0, and start -5 becomes 0 with that length kept.
  struct Case {
    int index;
    int32_t value;
    const char* selection;
  } cases[] = {
      {COMBO_SEL_START, -1, "3+0"},  {COMBO_SEL_LENGTH, -1, "0+3"}, {COMBO_SEL_START, 1, "1+2"},
      {COMBO_SEL_LENGTH, -7, "1+0"}, {COMBO_SEL_START, -5, "0+0"},  {COMBO_SEL_LENGTH, 2, "0+2"},
  };
  for (const Case& c : cases) {
    set(c.index, static_cast<uint32_t>(c.value));
    EXPECT_EQ(selection(), c.selection) << "property " << c.index << " = " << c.value;
  }

  // The selected text is spliced in and the caret put after it; positions
  // count bytes, as the program's texts do, and never cut a double-byte
  // character (a start or end inside one moves back to its first byte).
  struct SpliceCase {
    const char* text;
    int start, length;
    const char* selected;
    const char* insert;
    const char* after;
    const char* caret;
  } splices[] = {
      {"abcd", 1, 2, "bc", "X", "aXd", "2+0"},
      {"中文abc", 2, 3, "文a", "字", "中字bc", "4+0"},
      {"中文", 0, 2, "中", "ab", "ab文", "2+0"},
      {"中文", 4, 0, "", "字", "中文字", "6+0"},
      {"中文", 1, 2, "中", "字", "字文", "2+0"},
  };
  for (const SpliceCase& c : splices) {
    std::string text = c.text, insert = c.insert;
    PropertyValue t = Text(text), i = Text(insert);
    // The text comes first, because positions are clamped to it, and the start comes before the
    // length, because the length counts from the start.
    ComboSet(unit, COMBO_TEXT, &t, nullptr);
    set(COMBO_SEL_START, c.start);
    set(COMBO_SEL_LENGTH, c.length);
    EXPECT_EQ(GetText(ComboGet, unit, COMBO_SELECTED_TEXT), c.selected) << c.text;
    // The answer is 0: the splice happens in the live edit field, so the same window handle is
    // read next.
    EXPECT_EQ(ComboSet(unit, COMBO_SELECTED_TEXT, &i, nullptr), 0);
    EXPECT_EQ(WindowText(combo), c.after);
    EXPECT_EQ(GetText(ComboGet, unit, COMBO_TEXT), c.after) << "read from the control";
    EXPECT_EQ(selection(), c.caret) << c.text;
  }
  // -1 for the start on a double-byte text is its length in bytes.
  std::string wide = "中文字";
  PropertyValue w = Text(wide);
  ComboSet(unit, COMBO_TEXT, &w, nullptr);
  set(COMBO_SEL_START, static_cast<uint32_t>(-1));
  EXPECT_EQ(selection(), "6+0");

  // Maximum lengths and row spacings go into 16-bit fields.
  for (auto [value, stored] :
       {std::pair{40000u, 0x7FFF}, std::pair{static_cast<uint32_t>(-3), 0}, std::pair{12u, 12}}) {
    set(COMBO_MAX_LENGTH, value);
    EXPECT_EQ(GetWord(ComboGet, unit, COMBO_MAX_LENGTH), stored);
  }
  // Wine's combo box keeps the item height of a list that is not owner-drawn,
  // so the spacing shows in the list box's test only.
  PropertyValue spacing = Word(90000);
  ComboSet(unit, COMBO_ROW_SPACING, &spacing, nullptr);
  EXPECT_EQ(GetWord(ComboGet, unit, COMBO_ROW_SPACING), 0x7FFF);
  DestroyWindow(combo);

  // A drop-down list has no edit field: the selection reads 0 and the selected text nothing.
  props.m_kind = COMBO_DROP_DOWN_LIST;
  // The props still hold the text "abc", but this kind has no edit field to show it, so the window
  // text stays empty as well.
  unit = CreateFrom(ComboCreate, host.window, SaveRecord(props));
  ASSERT_NE(unit, nullptr);
  set(COMBO_SEL_START, static_cast<uint32_t>(-1));
  EXPECT_EQ(selection(), "0+0");
  std::string x = "X";
  PropertyValue xv = Text(x);
  ComboSet(unit, COMBO_SELECTED_TEXT, &xv, nullptr);
  EXPECT_EQ(GetText(ComboGet, unit, COMBO_SELECTED_TEXT), "");
  EXPECT_EQ(WindowText(HandleOf(unit)), "");
  DestroyWindow(HandleOf(unit));
}

TEST(ComboBoxUnit, CurrentItemKindsHeightsAndRecreation) {
  Host host;
  CComboBoxProps props;
  Fill(props.m_items, {"a", "b", "c"});
  // Past the end on purpose: with three items the highest index is 2.
  props.m_currentItem = 7;
  void* unit = CreateFrom(ComboCreate, host.window, SaveRecord(props), 20);
  ASSERT_NE(unit, nullptr);
  HWND combo = HandleOf(unit);
  EXPECT_EQ(GetWord(ComboGet, unit, COMBO_CURRENT_ITEM), 2) << "clamped at creation";
  // Anything below -1 becomes -1, which is no selection, and anything past the end becomes the
  // last item. The control and the unit's answer must agree after each step.
  for (auto [value, stored] : {std::pair{-5, -1}, std::pair{9, 2}, std::pair{0, 0}, std::pair{-1, -1}}) {
    PropertyValue v = Word(static_cast<uint32_t>(value));
    ComboSet(unit, COMBO_CURRENT_ITEM, &v, nullptr);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), stored) << value;
    EXPECT_EQ(GetWord(ComboGet, unit, COMBO_CURRENT_ITEM), stored) << value;
  }
  // The drop-down kinds reach 160 pixels with their list; a simple box keeps its height.
  // (Wine's dropped rectangle leaves the field's own height out.)
  auto droppedHeight = [&](int height) {
    // A second, short-lived box from the same props, so only the height differs between two
    // measurements.
    void* box = CreateFrom(ComboCreate, host.window, SaveRecord(props), height);
    RECT dropped{};
    SendMessageA(HandleOf(box), CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    DestroyWindow(HandleOf(box));
    return dropped.bottom - dropped.top;
  };
  EXPECT_EQ(droppedHeight(20), droppedHeight(kComboDropDownHeight)) << "20 pixels become 160";
  // One pixel under the limit is raised to it, while 40 pixels over it must stay larger, so the
  // limit is a minimum and not a fixed height.
  EXPECT_EQ(droppedHeight(kComboDropDownHeight - 1), droppedHeight(kComboDropDownHeight));
  EXPECT_LT(droppedHeight(kComboDropDownHeight), droppedHeight(kComboDropDownHeight + 40));
  // The kind styles are the values 1 to 3 in the two lowest bits, so the bits are masked and
  // compared as a number; testing the bit for CBS_DROPDOWN alone would also accept a drop-down
  // list.
  EXPECT_EQ(GetWindowLongA(combo, GWL_STYLE) & 3, CBS_DROPDOWN);
  EXPECT_TRUE(GetWindowLongA(combo, GWL_STYLE) & CBS_AUTOHSCROLL);
  // Setting sorted to its present value answers 0 and a real change answers 1. Item data answers 1
  // even for a null value, while a colour or the binding option changes without a new window.
  struct Answer {
    int index;
    uint32_t value;
    int answer;
  } answers[] = {{COMBO_SORTED, 0, 0}, {COMBO_SORTED, 1, 1}, {COMBO_ITEM_DATA, 0, 1}, {COMBO_TEXT_COLOUR, 255, 0},
                 {COMBO_BINDING_OPTION, 1, 0}};
  for (const Answer& a : answers) {
    PropertyValue v = Word(a.value);
    EXPECT_EQ(ComboSet(unit, a.index, &v, nullptr), a.answer) << a.index;
  }
  DestroyWindow(combo);

  props.m_kind = COMBO_SIMPLE;
  props.m_backColour = COLOUR_DEFAULT;
  unit = CreateFrom(ComboCreate, host.window, SaveRecord(props), 90);
  ASSERT_NE(unit, nullptr);
  RECT r;
  GetWindowRect(HandleOf(unit), &r);
  EXPECT_EQ(r.bottom - r.top, 90);
  EXPECT_EQ(GetWindowLongA(HandleOf(unit), GWL_STYLE) & 3, CBS_SIMPLE);
  DestroyWindow(HandleOf(unit));
}

TEST(ListBoxUnit, SettersClampSelectAndRecreateWhereTheyMust) {
  Host host;
  CListBoxProps props;
  Fill(props.m_items, {"a", "b", "c"});
  props.m_currentItem = 1;
  void* unit = CreateFrom(ListCreate, host.window, SaveRecord(props));
  ASSERT_NE(unit, nullptr);
  HWND list = HandleOf(unit);
  DWORD style = GetWindowLongA(list, GWL_STYLE);
  // These styles are expected whatever the props say, so all three bits are compared at once.
  EXPECT_EQ(style & (LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_USETABSTOPS),
            static_cast<DWORD>(LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_USETABSTOPS));
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
  auto set = [&](int index, uint32_t value) {
    PropertyValue v = Word(value);
    return ListSet(unit, index, &v, nullptr);
  };
  // The steps share one unit, so order counts: sorted is set to its present 0 first and then to 1.
  // Borders are clamped to 0 to 5, and 3 comes last because the frame style is checked after the
  // loop.
  struct Case {
    int index;
    int32_t value;
    int answer;
    int32_t stored;
  } cases[] = {
      {LIST_BORDER, 9, 0, 5},          {LIST_BORDER, -1, 0, 0},       {LIST_BORDER, 3, 0, 3},
      {LIST_CURRENT_ITEM, 9, 0, 2},    {LIST_CURRENT_ITEM, -4, 0, -1}, {LIST_ROW_SPACING, 70000, 0, 0x7FFF},
      {LIST_SORTED, 0, 0, 0},          {LIST_SORTED, 1, 1, 1},         {LIST_MULTI_COLUMN, 1, 1, 1},
      {LIST_MULTIPLE_SELECTION, 0, 0, 0}, {LIST_ITEM_DATA, 0, 1, 0},   {LIST_BINDING_OPTION, 1, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(set(c.index, static_cast<uint32_t>(c.value)), c.answer) << c.index << " = " << c.value;
    // Item data is a block of bytes and not a number, so only its answer is checked.
    if (c.index != LIST_ITEM_DATA) EXPECT_EQ(GetWord(ListGet, unit, c.index), c.stored) << c.index << " = " << c.value;
  }
  EXPECT_EQ(GetWindowLongA(list, GWL_EXSTYLE) & WS_EX_STATICEDGE, WS_EX_STATICEDGE) << "border 3";
  set(LIST_ROW_SPACING, 1);
  int height = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
  set(LIST_ROW_SPACING, 4);
  // The spacing is added to the font's height, so going from 1 to 4 adds 3 pixels. Comparing two
  // heights keeps the test free of the font's real size.
  EXPECT_EQ(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0), height + 3);
  // A new font: the spacing stays on top of the font's own height.
  std::string font = kotest::FontBytes("宋体", -14);
  PropertyValue f{reinterpret_cast<uint32_t>(font.data()), 60};
  ListSet(unit, LIST_FONT, &f, nullptr);
  // This height still includes the spacing of 4, so removing the spacing must take off exactly 4.
  int fontHeight = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
  set(LIST_ROW_SPACING, 0);
  EXPECT_EQ(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0), fontHeight - 4);
  DestroyWindow(list);

  // Multiple selection: the current item reads -1 and a set selects nothing.
  props.m_multipleSelection = 1;
  unit = CreateFrom(ListCreate, host.window, SaveRecord(props));
  ASSERT_NE(unit, nullptr);
  list = HandleOf(unit);
  EXPECT_TRUE(GetWindowLongA(list, GWL_STYLE) & LBS_EXTENDEDSEL);
  // For this message the first argument switches the selection on and the second is the item
  // index.
  SendMessageA(list, LB_SETSEL, TRUE, 2);
  EXPECT_EQ(GetWord(ListGet, unit, LIST_CURRENT_ITEM), -1);
  set(LIST_CURRENT_ITEM, 7);
  // Read from the props directly, because the getter answers -1 in this mode and would hide the
  // stored value: 7 clamped to the last index, 2.
  EXPECT_EQ(static_cast<CListBoxUnit*>(static_cast<CWnd*>(unit))->m_props.m_currentItem, 2) << "stored, clamped";
  EXPECT_EQ(SendMessageA(list, LB_GETSELCOUNT, 0, 0), 1) << "nothing more selected";
  DestroyWindow(list);

  // A bound list box is never sorted.
  props.m_multipleSelection = 0;
  props.m_sorted = 1;
  for (const char* source : {"源", ""}) {
    props.m_dataSource = source;
    unit = CreateFrom(ListCreate, host.window, SaveRecord(props));
    ASSERT_NE(unit, nullptr);
    // Both passes have sorting switched on in the props; only the pass without a data source may
    // end up with the sort style.
    EXPECT_EQ((GetWindowLongA(HandleOf(unit), GWL_STYLE) & LBS_SORT) != 0, !*source) << "source [" << source << "]";
    DestroyWindow(HandleOf(unit));
  }
}
