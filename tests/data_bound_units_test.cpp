// The seven data-aware units on a loaded program's form, bound by name to a
// data source over the general provider: what each shows of the current
// row, which notices reload it, the model's read-only flag, what posted
// input commits into the cells, which UWM_DATA_BIND messages bind, and the
// links when units and data source go in either order.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "builder_names.h"
#include "cell_flags.h"
#include "check_box_unit.h"
#include "combo_box_unit.h"
#include "command_slots.h"
#include "core_data_types.h"
#include "data_src_unit.h"
#include "date_picker_unit.h"
#include "edit_box_unit.h"
#include "label_unit.h"
#include "list_box_unit.h"
#include "loaded_units.h"
#include "n_provider_unit.h"
#include "pic_box_unit.h"
#include "program_code.h"
#include "runtime_app.h"
#include "scenario.h"
#include "table_model.h"
#include "unit_archive_bytes.h"
#include "unit_picture_bytes.h"

namespace {
using namespace kotest::slots;
constexpr uint32_t kWindow = WindowId(1);
constexpr uint32_t kOwn = WindowRecordId(2);
constexpr uint32_t kProvider = UnitId(3);
constexpr uint32_t kSource = UnitId(4);
constexpr uint32_t kOtherProvider = UnitId(5);
constexpr uint32_t kOtherSource = UnitId(6);
constexpr uint32_t kLabel = UnitId(7);
constexpr uint32_t kPicBox = UnitId(8);
constexpr uint32_t kPicker = UnitId(9);
constexpr uint32_t kEdit = UnitId(17);
constexpr uint32_t kCheck = UnitId(11);
constexpr uint32_t kCombo = UnitId(12);
constexpr uint32_t kList = UnitId(13);
constexpr uint32_t kMultiList = UnitId(14);
constexpr uint32_t kSecondPicker = UnitId(15);
constexpr uint32_t kUpperCaseLabel = UnitId(16);  // names "SOURCE1"
constexpr uint32_t kTwinEdit = UnitId(10);  // on the edit box's column
constexpr uint32_t kEditCombo = UnitId(18);  // a drop-down with an edit field
constexpr uint32_t kLockedCheck = UnitId(19);  // created disabled

// Columns, 0-based; the units name them 1-based.
enum Column : int { kLabelCol, kPictureCol, kDateCol, kEditCol, kCheckCol, kComboCol, kListCol, kSecondDateCol, kMultiListCol, kEditComboCol, kCols };
constexpr int kRows = 3;
std::string ColumnName(int col) { return std::to_string(col + 1); }

constexpr const char* kItems[] = {"China", "ch", "甲"};

void AddItems(CStringArray& items) {
  for (const char* item : kItems) items.Add(item);
}

template <class Props>
void Bind(Props& props, const char* source, int col) {
  props.m_dataSource = source;
  props.m_dataColumn = ColumnName(col).c_str();
}

void LoadProgram() {
  kobuild::ImageBuilder b = kotest::NewProgram(0);
  kobuild::X86Emitter& code = b.code();
  code.ret();
  auto recording = [&](std::initializer_list<uint32_t> events) {
    std::vector<kobuild::EventHandler> handlers;
    for (uint32_t event : events)
      handlers.push_back({static_cast<int>(event), kotest::EmitRecordingHandler(code, event)});
    return handlers;
  };
  kobuild::Label entry = code.bindNew();
  code.ret();
  b.setEntry(entry);

  CNProviderProps provider;
  provider.m_rows = kRows;
  provider.m_cols = kCols;
  CDataSrcProps source;
  source.m_providerName = "Table1";
  CDataSrcProps otherSource;
  otherSource.m_providerName = "Table2";
  CLabelProps label;
  Bind(label, "Source1", kLabelCol);
  CLabelProps upperLabel;
  Bind(upperLabel, "SOURCE1", kLabelCol);
  CPicBoxProps picBox;
  Bind(picBox, "Source1", kPictureCol);
  CDatePickerProps picker, secondPicker;
  Bind(picker, "Source1", kDateCol);
  Bind(secondPicker, "Source1", kSecondDateCol);
  CEditBoxProps edit;
  Bind(edit, "Source1", kEditCol);
  CCheckBoxProps check;
  Bind(check, "Source1", kCheckCol);
  CComboBoxProps editCombo;
  editCombo.m_kind = COMBO_DROP_DOWN;
  AddItems(editCombo.m_items);
  Bind(editCombo, "Source1", kEditComboCol);
  CComboBoxProps combo;
  combo.m_kind = COMBO_DROP_DOWN_LIST;
  AddItems(combo.m_items);
  Bind(combo, "Source1", kComboCol);
  CListBoxProps list, multiList;
  AddItems(list.m_items);
  AddItems(multiList.m_items);
  multiList.m_multipleSelection = 1;
  Bind(list, "Source1", kListCol);
  Bind(multiList, "Source1", kMultiListCol);

  kobuild::TemplateWriter t;
  kobuild::WindowTemplate& w = t.addWindow(kWindow);
  using kotest::SaveRecord;
  using kotest::UnitRecord;
  w.records.addUnit(kOwn, kotest::TopmostFormRecord("绑定", 20, 20, 640, 420));
  w.records.addUnit(kProvider, UnitRecord(CORE_GENERIC_PROVIDER, "Table1", 600, 10, 28, 28, SaveRecord(provider)));
  w.records.addUnit(kSource, UnitRecord(CORE_DATA_SOURCE, "Source1", 10, 10, 132, 22, SaveRecord(source)));
  w.records.addUnit(kOtherProvider, UnitRecord(CORE_GENERIC_PROVIDER, "Table2", 600, 50, 28, 28, SaveRecord(provider)));
  w.records.addUnit(kOtherSource, UnitRecord(CORE_DATA_SOURCE, "Source2", 160, 10, 132, 22, SaveRecord(otherSource)));
  w.records.addUnit(kLabel, UnitRecord(CORE_LABEL, "Label1", 10, 40, 200, 24, SaveRecord(label)));
  w.records.addUnit(kPicBox, UnitRecord(CORE_PIC_BOX, "PicBox1", 220, 40, 60, 60, SaveRecord(picBox)));
  w.records.addUnit(kPicker, UnitRecord(CORE_DATE_PICKER, "Picker1", 10, 70, 200, 24, SaveRecord(picker),
                                        recording({EVENT_DATE_CHANGED})));
  w.records.addUnit(kTwinEdit, UnitRecord(CORE_EDIT_BOX, "Edit2", 220, 100, 70, 24, SaveRecord(edit)));
  w.records.addUnit(kEdit, UnitRecord(CORE_EDIT_BOX, "Edit1", 10, 100, 200, 24, SaveRecord(edit),
                                      recording({EVENT_EDIT_CHANGED})));
  w.records.addUnit(kCheck, UnitRecord(CORE_CHECK_BOX, "Check1", 10, 130, 200, 24, SaveRecord(check)));
  w.records.addUnit(kCombo, UnitRecord(CORE_COMBO_BOX, "Combo1", 10, 160, 200, 24, SaveRecord(combo),
                                       recording({EVENT_COMBO_SELECTED, EVENT_COMBO_EDITED})));
  w.records.addUnit(kList, UnitRecord(CORE_LIST_BOX, "List1", 300, 40, 150, 100, SaveRecord(list)));
  w.records.addUnit(kMultiList, UnitRecord(CORE_LIST_BOX, "List2", 460, 40, 150, 100, SaveRecord(multiList)));
  w.records.addUnit(kSecondPicker, UnitRecord(CORE_DATE_PICKER, "Picker2", 10, 200, 200, 24, SaveRecord(secondPicker),
                                              recording({EVENT_DATE_CHANGED})));
  w.records.addUnit(kUpperCaseLabel, UnitRecord(CORE_LABEL, "Label2", 10, 230, 200, 24, SaveRecord(upperLabel)));
  w.records.addUnit(kEditCombo, UnitRecord(CORE_COMBO_BOX, "Combo2", 300, 160, 150, 160, SaveRecord(editCombo)));
  kobuild::UnitRecordSpec locked = UnitRecord(CORE_CHECK_BOX, "Check2", 300, 200, 150, 24, SaveRecord(check));
  locked.flags |= kobuild::kUnitDisabled;
  w.records.addUnit(kLockedCheck, locked);
  b.setTemplates(t.bytes());
  theApp.LoadImage(kotest::Place(b.build()), 0, nullptr);
  ASSERT_EQ(theApp.CreateWindowAndUnits(kotest::LoadedWindow(kWindow), 0, nullptr), 1);
}

template <class Unit>
Unit* UnitAt(uint32_t unit) {
  return kotest::UnitObjectAs<Unit>(kWindow, unit);
}
HWND Window(uint32_t unit) { return kotest::UnitWindowOf(kWindow, unit); }
CTableModel& Model() { return UnitAt<CDataSrcUnit>(kSource)->m_model; }

std::string TextOf(HWND window) {
  char text[256] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}
int ShownDay(uint32_t unit) {  // yyyymmdd
  SYSTEMTIME shown{};
  SendMessageA(Window(unit), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&shown));
  return shown.wYear * 10000 + shown.wMonth * 100 + shown.wDay;
}
int Today() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return now.wYear * 10000 + now.wMonth * 100 + now.wDay;
}
bool Checked() { return SendMessageA(Window(kCheck), BM_GETCHECK, 0, 0) == BST_CHECKED; }
int ComboItem() { return static_cast<int>(SendMessageA(Window(kCombo), CB_GETCURSEL, 0, 0)); }
int ListItem() { return static_cast<int>(SendMessageA(Window(kList), LB_GETCURSEL, 0, 0)); }
std::string Cell(int row, int col) {
  CString text;
  Model().GetCellText(row, col, text);
  return static_cast<const char*>(text);
}
void SetRow(int row, std::initializer_list<std::pair<int, const char*>> cells) {
  for (const auto& [col, text] : cells) ASSERT_EQ(Model().SetCellText(row, col, text), 1);
}
void SetPicture(int row, const std::vector<uint8_t>& bytes) {
  ASSERT_EQ(Model().SetCellKind(row, kPictureCol, 1, 1, 2), 1);
  ASSERT_EQ(Model().SetCellData(row, kPictureCol, bytes.data(), static_cast<int>(bytes.size())), 1);
}
bool ShowsPicture() { return UnitAt<CPicBoxUnit>(kPicBox)->m_picture != nullptr; }

void FillTwoRows() {
  SetRow(0, {{kLabelCol, "第一行"}, {kDateCol, "2003年5月7日"}, {kEditCol, "甲乙"}, {kCheckCol, "真"},
             {kComboCol, "ch"}, {kListCol, "甲"}, {kSecondDateCol, "2001-02-03"},
             {kMultiListCol, "ch"}, {kEditComboCol, "北京"}});
  SetPicture(0, kotest::SolidBmp(4, 4, RGB(255, 0, 0)));
  SetRow(1, {{kLabelCol, "第二行"}, {kDateCol, "不是日期"}, {kEditCol, "丙"}, {kCheckCol, "假"},
             {kComboCol, "Ch"}, {kListCol, "China"}});
}

void Post(uint32_t unit, UINT message, WPARAM wParam, LPARAM lParam = 0) {
  PostMessageA(Window(unit), message, wParam, lParam);
}
void TypeText(uint32_t unit, const char* text) {
  for (const char* c = text; *c; ++c) Post(unit, WM_CHAR, static_cast<uint8_t>(*c));
}
// A click on the first field of a date picker's text, then the up arrow.
void StepFirstField(uint32_t unit) {
  Post(unit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(12, 12));
  Post(unit, WM_LBUTTONUP, 0, MAKELPARAM(12, 12));
  Post(unit, WM_KEYDOWN, VK_UP);
}
}  // namespace

// Every unit shows the current row's cell and follows the row; a change of
// cells reloads a unit only when its column is in the range, whatever the
// rows; an unknown column and an unknown data source show the empty value.
SCENARIO(DataBoundUnits, ShowTheCurrentRowAndReloadOnTheirColumn) {
  LoadProgram();
  ASSERT_EQ(Model().GetRowCount(), kRows);
  FillTwoRows();
  EXPECT_EQ(TextOf(Window(kLabel)), "第一行");
  EXPECT_TRUE(ShowsPicture());
  EXPECT_EQ(ShownDay(kPicker), 20030507);
  EXPECT_EQ(ShownDay(kSecondPicker), 20010203);
  EXPECT_EQ(TextOf(Window(kEdit)), "甲乙");
  EXPECT_TRUE(Checked());
  EXPECT_EQ(ComboItem(), 1) << "only the item equal to the text, not the first beginning with it in any case";
  EXPECT_EQ(ListItem(), 2);
  EXPECT_EQ(TextOf(Window(kEditCombo)), "北京");

  Model().SetCurrentRow(1, 1);
  EXPECT_EQ(TextOf(Window(kLabel)), "第二行");
  EXPECT_FALSE(ShowsPicture()) << "a cell without data clears the picture";
  EXPECT_EQ(ShownDay(kPicker), Today()) << "a text that is no date shows today";
  EXPECT_EQ(TextOf(Window(kEdit)), "丙");
  EXPECT_FALSE(Checked());
  EXPECT_EQ(ComboItem(), -1) << "no item is \"Ch\"";
  EXPECT_EQ(ListItem(), 0);
  Model().SetCurrentRow(2, 1);
  EXPECT_EQ(TextOf(Window(kLabel)), "");
  EXPECT_EQ(ComboItem(), -1) << "an empty cell selects nothing";
  EXPECT_EQ(ListItem(), -1);
  Model().SetCurrentRow(0, 1);
  EXPECT_EQ(TextOf(Window(kLabel)), "第一行");

  // A change outside the bound column leaves the label as it is; one inside
  // it reloads it, also when the row is another.
  SetWindowTextA(Window(kLabel), "改过");
  SetRow(2, {{kEditCol, "x"}});
  EXPECT_EQ(TextOf(Window(kLabel)), "改过");
  SetRow(2, {{kLabelCol, "第三行"}});
  EXPECT_EQ(TextOf(Window(kLabel)), "第一行");

  // New or removed columns and a reset reload: the label names column 1.
  ASSERT_EQ(Model().InsertCols(0, 1), 1);
  EXPECT_EQ(TextOf(Window(kLabel)), "");
  ASSERT_EQ(Model().RemoveCols(0, 1), 1);
  EXPECT_EQ(TextOf(Window(kLabel)), "第一行");

  // A password column shows stars; a picture box on a text column shows nothing.
  ASSERT_EQ(Model().SetCellFlagsMasked(0, kLabelCol, 1, 1, CELL_PASSWORD, CELL_PASSWORD), 1);
  EXPECT_EQ(TextOf(Window(kLabel)), "******");
  kotest::SetOwnWord(kWindow, kPicBox, PICBOX_DATA_COLUMN, reinterpret_cast<uint32_t>("1"));
  EXPECT_FALSE(ShowsPicture());

  // A column the source does not have; a data source nobody is.
  kotest::SetOwnWord(kWindow, kEdit, EDIT_DATA_COLUMN, reinterpret_cast<uint32_t>("99"));
  EXPECT_EQ(TextOf(Window(kEdit)), "");
  EXPECT_NE(UnitAt<CEditBoxUnit>(kEdit)->m_link.GetModel(), nullptr);
  kotest::SetOwnWord(kWindow, kCheck, CHECK_DATA_SOURCE, reinterpret_cast<uint32_t>("无此数据源"));
  EXPECT_EQ(UnitAt<CCheckBoxUnit>(kCheck)->m_link.GetModel(), nullptr);
  EXPECT_FALSE(Checked());
  EXPECT_TRUE(IsWindowEnabled(Window(kCheck)));
  kotest::SetOwnWord(kWindow, kCheck, CHECK_DATA_SOURCE, reinterpret_cast<uint32_t>("Source1"));
  EXPECT_TRUE(Checked());

  // Reloads never raise the edit box's or the combo box's events.
  kotest::PumpAppFor(50);
  EXPECT_TRUE(kotest::HandlerCalls().empty());
}

// The check box's truth words and the date texts, cell by cell.
SCENARIO(DataBoundUnits, CheckBoxTruthWordsAndDateTexts) {
  LoadProgram();
  const struct {
    const char* text;
    bool checked;
  } words[] = {{"TRUE", true}, {"1", true}, {"真", true}, {"t", true}, {"假", false}, {"0", false}, {"", false}, {"yes", false}};
  for (const auto& word : words) {
    SetRow(0, {{kCheckCol, word.text}});
    EXPECT_EQ(Checked(), word.checked) << word.text;
  }
  const struct {
    const char* text;
    int day;
  } dates[] = {{"2003年5月7日", 20030507}, {"2003-05-08", 20030508}, {"", 0}, {"2003年13月1日", 0}};
  for (const auto& date : dates) {
    SetRow(0, {{kDateCol, date.text}});
    EXPECT_EQ(ShownDay(kPicker), date.day ? date.day : Today()) << date.text;
  }
}

// A read-only model disables the date picker, check, combo and list boxes
// and makes the edit box read-only without reloading anything; writable
// again, they come back.
SCENARIO(DataBoundUnits, FollowTheModelsReadOnlyFlag) {
  LoadProgram();
  FillTwoRows();
  const uint32_t disabled[] = {kPicker, kCheck, kCombo, kList};
  SetWindowTextA(Window(kEdit), "未存");
  SendMessageA(Window(kCheck), BM_SETCHECK, BST_UNCHECKED, 0);
  kotest::SetOwnWord(kWindow, kSource, DATASRC_READ_ONLY, 1);
  for (uint32_t unit : disabled) EXPECT_FALSE(IsWindowEnabled(Window(unit))) << unit;
  EXPECT_TRUE(IsWindowEnabled(Window(kEdit)));
  EXPECT_NE(GetWindowLongA(Window(kEdit), GWL_STYLE) & ES_READONLY, 0);
  EXPECT_EQ(TextOf(Window(kEdit)), "未存") << "nothing reloads";
  EXPECT_FALSE(Checked());

  // Bound again while the model is read-only: disabled at once.
  kotest::SetOwnWord(kWindow, kList, LIST_DATA_COLUMN, reinterpret_cast<uint32_t>("1"));
  EXPECT_FALSE(IsWindowEnabled(Window(kList)));

  kotest::SetOwnWord(kWindow, kSource, DATASRC_READ_ONLY, 0);
  for (uint32_t unit : disabled) EXPECT_TRUE(IsWindowEnabled(Window(unit))) << unit;
  EXPECT_EQ(GetWindowLongA(Window(kEdit), GWL_STYLE) & ES_READONLY, 0);
  EXPECT_EQ(TextOf(Window(kEdit)), "未存");

  // What the program disabled or made read-only stays so whatever the model.
  EXPECT_FALSE(IsWindowEnabled(Window(kLockedCheck))) << "created disabled";
  kotest::SetOwnWord(kWindow, kEdit, EDIT_INPUT_MODE, EDIT_MODE_READ_ONLY);
  kotest::SetOwnWord(kWindow, kSource, DATASRC_READ_ONLY, 1);
  kotest::SetOwnWord(kWindow, kSource, DATASRC_READ_ONLY, 0);
  EXPECT_FALSE(IsWindowEnabled(Window(kLockedCheck)));
  EXPECT_NE(GetWindowLongA(Window(kEdit), GWL_STYLE) & ES_READONLY, 0);

  // The data source goes while read-only: its editors are usable again.
  kotest::SetOwnWord(kWindow, kSource, DATASRC_READ_ONLY, 1);
  DestroyWindow(Window(kSource));
  for (uint32_t unit : disabled) EXPECT_TRUE(IsWindowEnabled(Window(unit))) << unit;
}

// Posted input changes the units; moving the row commits their values into
// the cells of the row they showed. An unchanged date picker writes nothing,
// not even after the control reported the reload's own change; a change the
// shared quiet time swallows still counts.
SCENARIO(DataBoundUnits, PostedEditsReachTheCells) {
  LoadProgram();
  FillTwoRows();
  kotest::PumpAppFor(50);
  kotest::HandlerCalls().Clear();
  // The edit box joins the model's links again, after its twin: the twin's
  // unchanged text is then stored first and must not reload the edit box.
  UnitAt<CEditBoxUnit>(kEdit)->m_link.Detach();
  SendMessageA(Window(kEdit), UWM_DATA_BIND, 0, 0);
  ASSERT_GT(Model().FindLink(&UnitAt<CEditBoxUnit>(kEdit)->m_link),
            Model().FindLink(&UnitAt<CEditBoxUnit>(kTwinEdit)->m_link));

  Post(kEdit, WM_KEYDOWN, VK_END);
  TypeText(kEdit, "abc");
  Post(kCheck, WM_KEYDOWN, VK_SPACE);
  Post(kCheck, WM_KEYUP, VK_SPACE, 0xC0000001);
  Post(kCombo, WM_KEYDOWN, VK_DOWN);
  Post(kList, WM_KEYDOWN, VK_UP);
  Post(kEditCombo, WM_CHAR, 'x');
  kotest::PumpAppFor(100);
  EXPECT_EQ(TextOf(Window(kEdit)), "甲乙abc");
  EXPECT_FALSE(Checked());
  EXPECT_EQ(ComboItem(), 2);
  EXPECT_EQ(ListItem(), 1);
  EXPECT_FALSE(kotest::HandlerCalls().empty()) << "the user's edits raise their events";

  // A change the control reports while a reload writes the date is the
  // reload's own.
  auto* picker = UnitAt<CDatePickerUnit>(kPicker);
  NMHDR change{Window(kPicker), 0, static_cast<UINT>(DTN_DATETIMECHANGE)};
  picker->m_reloading = true;
  SendMessageA(Window(kPicker), WM_REFLECT_BASE + WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&change));
  picker->m_reloading = false;
  EXPECT_FALSE(picker->m_link.m_changed);

  // Two pickers changed within the quiet time: one event, both changes kept.
  kotest::HandlerCalls().Clear();
  StepFirstField(kSecondPicker);
  kotest::PumpAppFor(30);
  ASSERT_NE(ShownDay(kSecondPicker), 20010203) << "the click and key changed no date";
  StepFirstField(kPicker);
  theApp.PumpPendingMessages();
  EXPECT_TRUE(picker->m_link.m_changed);
  kotest::PumpAppFor(30);
  EXPECT_TRUE(kotest::Matches(kotest::EventsOf(EVENT_DATE_CHANGED, kWindow, {kSecondPicker}), kotest::HandlerCalls()))
      << "the second change came within the quiet time";
  const int pickedDay = ShownDay(kPicker);
  const int secondDay = ShownDay(kSecondPicker);

  ASSERT_EQ(Model().SetCurrentRow(1), 1);
  EXPECT_EQ(Cell(0, kEditCol), "甲乙abc");
  EXPECT_EQ(Cell(0, kCheckCol), "假");
  EXPECT_EQ(Cell(0, kComboCol), "甲");
  EXPECT_EQ(Cell(0, kListCol), "ch");
  EXPECT_EQ(Cell(0, kEditComboCol), "x") << "the edit field's text, typed over the selected reload";
  const auto dateText = [](int day) {
    return std::to_string(day / 10000) + "年" + std::to_string(day / 100 % 100) + "月" + std::to_string(day % 100) + "日";
  };
  EXPECT_EQ(Cell(0, kDateCol), dateText(pickedDay));
  EXPECT_EQ(Cell(0, kSecondDateCol), dateText(secondDay));

  // Row 1 shown and nothing touched: nothing is rewritten (the pickers'
  // "不是日期", the check box's own truth word).
  SetRow(1, {{kCheckCol, "0"}});
  kotest::PumpAppFor(150);
  ASSERT_EQ(Model().SetCurrentRow(0), 1);
  EXPECT_EQ(Cell(1, kCheckCol), "0");
  EXPECT_EQ(Cell(1, kDateCol), "不是日期");
  EXPECT_EQ(Cell(1, kSecondDateCol), "");
  EXPECT_EQ(Cell(1, kEditCol), "丙");
  EXPECT_EQ(Cell(1, kComboCol), "Ch") << "no selected item, nothing written";

  // A multiple-selection list commits only an item that is selected.
  HWND multi = Window(kMultiList);
  EXPECT_EQ(SendMessageA(multi, LB_GETSEL, 0, 0), 0);
  EXPECT_GT(SendMessageA(multi, LB_GETSEL, 1, 0), 0) << "the cell \"ch\" selects its item";
  SendMessageA(multi, LB_SETSEL, FALSE, 1);
  SendMessageA(multi, LB_SETSEL, TRUE, 2);
  SendMessageA(multi, LB_SETCARETINDEX, 1, 0);
  Model().CommitEdits();
  EXPECT_EQ(Cell(0, kMultiListCol), "ch") << "the caret item is not selected";
  SendMessageA(multi, LB_SETCARETINDEX, 2, 0);
  Model().CommitEdits();
  EXPECT_EQ(Cell(0, kMultiListCol), "甲");
}

// Only wParam 0 or the address a data source of the window is broadcasting,
// equal byte for byte to the unit's data-source name, binds; re-created and
// copied units bind afresh.
SCENARIO(DataBoundUnits, OnlyTheirOwnDataSourcesBroadcastBindsThem) {
  LoadProgram();
  FillTwoRows();
  auto* label = UnitAt<CLabelUnit>(kLabel);
  auto* upper = UnitAt<CLabelUnit>(kUpperCaseLabel);
  EXPECT_EQ(upper->m_link.GetModel(), &Model()) << "wParam 0 finds the source in any letter case";
  EXPECT_EQ(TextOf(Window(kUpperCaseLabel)), "第一行");

  label->m_link.Detach();
  upper->m_link.Detach();
  static const char kSameText[] = "Source1";
  SendMessageA(Window(kLabel), UWM_DATA_BIND, reinterpret_cast<WPARAM>(kSameText), 0);
  SendMessageA(Window(kLabel), UWM_DATA_BIND, 0x10, 0);
  PostMessageA(Window(kLabel), UWM_DATA_BIND, 0xFFFF0000u, 0);
  // From another thread: the label's thread takes the message while it pumps.
  HWND labelWindow = Window(kLabel);
  std::thread sender([labelWindow] { SendMessageA(labelWindow, UWM_DATA_BIND, 0x20, 0); });
  kotest::PumpAppFor(100);
  sender.join();
  EXPECT_EQ(label->m_link.GetModel(), nullptr) << "no broadcast address";

  // The other data source's broadcast leaves them; their own binds the
  // label, not the one naming it in other letter case.
  SendMessageA(Window(kOtherSource), UWM_DATA_BIND, 0, 0);
  EXPECT_EQ(label->m_link.GetModel(), nullptr);
  SendMessageA(Window(kSource), UWM_DATA_BIND, 0, 0);
  EXPECT_EQ(label->m_link.GetModel(), &Model());
  EXPECT_EQ(upper->m_link.GetModel(), nullptr);

  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(Window(kLabel), UWM_GET_BOUND_SOURCE, 0, 0)), Window(kSource));
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(Window(kUpperCaseLabel), UWM_GET_BOUND_SOURCE, 0, 0)),
            Window(kSource));

  // Re-created by a property that needs a new window: bound again at once.
  HWND before = Window(kList);
  kotest::SetOwnWord(kWindow, kList, LIST_MULTIPLE_SELECTION, 1);
  ASSERT_NE(Window(kList), before);
  EXPECT_EQ(UnitAt<CListBoxUnit>(kList)->m_link.GetModel(), &Model());
  EXPECT_GT(SendMessageA(Window(kList), LB_GETSEL, 2, 0), 0);

  // A copy shows the cell and stays bound when the row moves.
  uint32_t variable[2] = {0, 0};
  ValueSlot copy = Of(CORE_EDIT_BOX | TYPE_ARRAY_FLAG, variable);
  ASSERT_EQ(AsInt(Call(211, {UnitRef(kWindow, kEdit, CORE_EDIT_BOX), copy})), 1);
  HWND copied = Window(variable[1]);
  ASSERT_TRUE(copied);
  EXPECT_EQ(TextOf(copied), "甲乙");
  Model().SetCurrentRow(1, 1);
  EXPECT_EQ(TextOf(copied), "丙");
}

// A destroyed unit leaves the model's links; a destroyed data source leaves
// no unit holding its model, and the units go afterwards without harm.
SCENARIO(DataBoundUnits, LinksGoWithEitherSideFirst) {
  LoadProgram();
  const int links = Model().GetLinkCount();
  EXPECT_EQ(links, 13) << "every unit bound to Source1 once";
  DestroyWindow(Window(kLabel));
  DestroyWindow(Window(kPicBox));
  EXPECT_EQ(Model().GetLinkCount(), links - 2);

  auto* edit = UnitAt<CEditBoxUnit>(kEdit);
  auto* combo = UnitAt<CComboBoxUnit>(kCombo);
  DestroyWindow(Window(kSource));
  kotest::PumpAppFor(30);
  EXPECT_EQ(edit->m_link.GetModel(), nullptr);
  EXPECT_EQ(combo->m_link.GetModel(), nullptr);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(Window(kEdit), UWM_GET_BOUND_SOURCE, 0, 0)), nullptr);
  SendMessageA(Window(kEdit), UWM_DATA_BIND, 0, 0);
  EXPECT_EQ(TextOf(Window(kEdit)), "");
  DestroyWindow(kotest::UnitWindowOf(kWindow, kOwn));
  kotest::PumpAppFor(30);
}
