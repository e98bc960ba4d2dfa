// The record editor through ko_Edit on real database files, driven from a
// second thread by keys, characters, clicks and menu commands posted to the
// dialog; the files are checked after it closes.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "db_aux_store.h"
#include "db_command_fixture.h"
#include "db_write_fixture.h"
#include "index_file.h"
#include "record_dialog_ids.h"
#include "record_editor_driver.h"
#include "record_field_text.h"
#include "screenshot.h"

namespace {
using namespace kotest::db;
using kotest::EditorDriver;

constexpr int kEdit = 412;
constexpr const char* kAsk = "询问";

class RecordEditorTest : public DbCommandFixture {
protected:
  // ko_Edit with the arguments while drive(d) runs on a second thread; the
  // editor is closed after drive when it is still open.
  void Edit(std::vector<ValueSlot> args, const char* title, const std::function<void(EditorDriver&)>& drive) {
    bool opened = false;
    std::thread driver([&, thread = GetCurrentThreadId()] {
      EditorDriver d(thread);
      if (!d.Open(title)) return;
      opened = true;
      drive(d);
      if (IsWindow(d.Editor())) d.Close();
    });
    Call(kEdit, args);
    driver.join();
    EXPECT_TRUE(opened) << "no editor titled " << title;
  }

  // A fresh database "name" with the fields, made current, with records
  // whose int field 0 takes the ids.
  void Make(const std::string& name, const std::vector<NewField>& fields, int records) {
    path_ = CreateDb(name, fields);
    ASSERT_TRUE(Use(path_)) << ErrCode();
    for (int32_t i = 1; i <= records; ++i) {
      ASSERT_TRUE(Ok(Call(kAppendBlank, {})));
      ASSERT_EQ(0, Current().WriteField(0, &i, 4));
    }
    Current().m_currentRecord = 0;
  }

  static int32_t IntAt(int record, int field) {
    Current().m_currentRecord = record;
    CByteBuffer b;
    EXPECT_EQ(0, Current().ReadFieldAt(field, b));
    int32_t v = 0;
    if (b.GetSize() >= 4) std::memcpy(&v, b.GetData(), 4);
    return v;
  }
  static std::vector<uint8_t> FieldAt(int record, int field) {
    Current().m_currentRecord = record;
    CByteBuffer b;
    EXPECT_EQ(0, Current().ReadFieldAt(field, b));
    return std::vector<uint8_t>(b.GetData(), b.GetData() + b.GetSize());
  }
  static std::string TextAt(int record, int field) {
    std::vector<uint8_t> b = FieldAt(record, field);
    return b.empty() ? std::string() : std::string(reinterpret_cast<const char*>(b.data()));
  }
};

TEST_F(RecordEditorTest, EmptyDatabaseThenAddAndFlag) {
  Make("e", {{"id", DBF_INT}, {"name", DBF_TEXT, 8}}, 0);
  std::vector<std::string> titles;
  bool disabled = false, enabledAfter = false;
  Edit({Text("E")}, "E", [&](EditorDriver& d) {
    titles.push_back(d.Title());
    disabled = !IsWindowEnabled(d.Control(1)) && !IsWindowEnabled(d.Control(2));
    d.Key('N', true);
    titles.push_back(d.Title());
    enabledAfter = IsWindowEnabled(d.Control(1)) && d.FocusRow() == 1;
    d.Key('D', true);
    titles.push_back(d.Title());
  });
  EXPECT_EQ(titles, (std::vector<std::string>{"E - [?? / 0] - 记录 1 不存在", "E - [1 / 1]", "E - [*被删除 1 / 1]"}));
  EXPECT_TRUE(disabled);
  EXPECT_TRUE(enabledAfter);
  EXPECT_EQ(1, Current().GetRecordCount());
  int deleted = 0;
  Current().m_currentRecord = 0;
  EXPECT_EQ(0, Current().IsDeleted(&deleted));
  EXPECT_TRUE(deleted) << "the flag is written when the dialog closes";
}

// The whole key table on 25 records of three rows (one column): rows wrap
// within a record, Enter, Right and Left cross into the next or previous
// record, pages are 10 records, and Enter past the end asks before adding.
TEST_F(RecordEditorTest, KeysMoveBetweenRowsAndRecords) {
  Make("k", {{"id", DBF_INT}, {"name", DBF_TEXT, 8}, {"flag", DBF_BOOL}}, 25);
  struct Step {
    std::function<void(EditorDriver&)> act;
    int record;  // 1-based, as the title shows it
    int row;
  };
  auto key = [](WORD k, bool ctrl = false, bool shift = false) {
    return [=](EditorDriver& d) { d.Key(k, ctrl, shift); };
  };
  std::vector<Step> steps = {
      {key(VK_TAB), 1, 2},
      {key(VK_TAB), 1, 3},
      {key(VK_TAB), 1, 1},
      {key(VK_TAB, false, true), 1, 3},
      {key(VK_RETURN), 2, 1},
      {key(VK_HOME), 2, 1},   // the edit's own key: caret at the start, nothing selected
      {key(VK_LEFT), 1, 3},   // before the first row: the previous record's last row
      {key(VK_RIGHT), 2, 1},  // on a check box: as Enter
      {key(VK_END), 2, 1},
      {key(VK_RIGHT), 2, 2},  // the caret at the end
      {key(VK_LEFT), 2, 1},   // an empty text: the caret is at its start
      {key(VK_DOWN), 2, 2},
      {key(VK_UP), 2, 1},
      {key(VK_UP), 1, 3},     // on the first row: the previous record's last row
      {key(VK_DOWN), 2, 1},   // on the last row: the next record's first row
      {key(VK_DOWN), 2, 2},
      {key(VK_NEXT), 12, 2},
      {key(VK_NEXT), 22, 2},
      {key(VK_NEXT), 25, 2},
      {key(VK_NEXT), 25, 3},  // on the last record: the last row
      {key(VK_PRIOR), 15, 3},
      {key(VK_PRIOR, true), 1, 3},
      {key(VK_PRIOR), 1, 1},  // on the first record: the first row
      {key(VK_NEXT, true), 25, 1},
      {key(VK_UP, true), 24, 1},
      {key(VK_DOWN, true), 25, 1},
      {key(VK_END, true), 25, 3},
      {key(VK_HOME, true), 25, 1},
      {[](EditorDriver& d) { d.Menu(ID_FIELD_NEXT); }, 25, 2},
      {[](EditorDriver& d) { d.Menu(ID_RECORD_PREVIOUS); }, 24, 2},
  };
  std::vector<std::string> failures;
  std::string asked, askedAgain;
  int afterNo = 0, afterYes = 0, afterSecond = 0, rowAfterYes = 0;
  std::string goFirst, goLast;
  Edit({Text("K")}, "K", [&](EditorDriver& d) {
    for (size_t i = 0; i < steps.size(); ++i) {
      steps[i].act(d);
      const std::string want = "K - [" + std::to_string(steps[i].record) + " / ";
      if (d.Title().rfind(want, 0) != 0 || d.FocusRow() != steps[i].row)
        failures.push_back("step " + std::to_string(i) + ": " + d.Title() + " row " + std::to_string(d.FocusRow()));
    }
    // Past the last row of the last record: asked; No adds nothing, Yes adds
    // and is not asked again.
    d.Key(VK_NEXT, true);
    d.Key(VK_END, true);
    PostMessageA(d.Focus(), WM_KEYDOWN, VK_RETURN, 1);
    asked = d.Answer(kAsk, IDNO);
    afterNo = std::stoi(d.Title().substr(d.Title().find('/') + 2));
    PostMessageA(d.Focus(), WM_KEYDOWN, VK_RETURN, 1);
    askedAgain = d.Answer(kAsk, IDYES);
    afterYes = std::stoi(d.Title().substr(d.Title().find('/') + 2));
    rowAfterYes = d.FocusRow();
    d.Key(VK_END, true);
    d.Key(VK_RETURN);
    afterSecond = std::stoi(d.Title().substr(d.Title().find('/') + 2));
    // Ctrl+G: 0 is the first record, a number past the end the last.
    PostMessageA(d.Focus(), WM_KEYDOWN, 'G', 1);  // without Ctrl: typed into the edit's text only
    d.Settle();
    d.Menu(ID_RECORD_GO_TO);
    d.Answer("跳到指定记录", IDOK, "0");
    goFirst = d.Title();
    d.Menu(ID_RECORD_GO_TO);
    d.Answer("跳到指定记录", IDOK, "999");
    goLast = d.Title();
  });
  EXPECT_EQ(failures, std::vector<std::string>{});
  EXPECT_EQ(asked, "请问是否要增加新的空记录？");
  EXPECT_EQ(askedAgain, asked);
  EXPECT_EQ(afterNo, 25);
  EXPECT_EQ(afterYes, 26);
  EXPECT_EQ(rowAfterYes, 1);
  EXPECT_EQ(afterSecond, 27) << "asked only until the first Yes";
  EXPECT_EQ(goFirst, "K - [1 / 27]");
  EXPECT_EQ(goLast, "K - [27 / 27]");
  EXPECT_EQ(27, Current().GetRecordCount());
  EXPECT_EQ(0, Current().m_currentRecord);
}

// What the row controls make of typed text, and what is stored.
TEST_F(RecordEditorTest, RowControlsNormaliseAndStore) {
  Make("v", {{"i", DBF_INT}, {"b", DBF_BYTE}, {"d", DBF_DATETIME}, {"t", DBF_TEXT, 8}, {"s", DBF_SHORT}}, 1);
  const double date = 40000.5;
  Current().m_currentRecord = 0;
  ASSERT_EQ(0, Current().WriteField(2, &date, 8));
  std::vector<std::string> shown;
  std::string dateShown;
  Edit({Text("V")}, "V", [&](EditorDriver& d) {
    dateShown = EditorDriver::TextOf(d.Control(3));
    d.Type("1.5");
    shown.push_back(EditorDriver::TextOf(d.Control(1)));  // the point is refused
    SetWindowTextA(d.Control(1), "");
    d.Type("99999999999");
    d.Key(VK_TAB);
    shown.push_back(EditorDriver::TextOf(d.Control(1)));
    d.Type("300");
    d.Key(VK_TAB);
    shown.push_back(EditorDriver::TextOf(d.Control(2)));
    SetWindowTextA(d.Control(3), "");
    d.Key(VK_TAB);
    shown.push_back(EditorDriver::TextOf(d.Control(3)));
    d.Type("abcdefghij");  // cut at the declared size
    d.Key(VK_TAB);
    d.Type("-40000");
    d.Key(VK_TAB);
    shown.push_back(EditorDriver::TextOf(d.Control(5)));
  });
  EXPECT_EQ(dateShown, "2009年7月6日12时");
  EXPECT_EQ(shown, (std::vector<std::string>{"15", "2147483647", "255", "", "-32768"}));
  EXPECT_EQ(IntAt(0, 0), 2147483647);
  EXPECT_EQ(FieldAt(0, 1), std::vector<uint8_t>{255});
  std::vector<uint8_t> stored = FieldAt(0, 2);
  double kept = 0;
  std::memcpy(&kept, stored.data(), 8);
  EXPECT_EQ(kept, date) << "clearing a date keeps the stored one";
  EXPECT_EQ(TextAt(0, 3), "abcdefgh");
  EXPECT_EQ(FieldAt(0, 4), (std::vector<uint8_t>{0x00, 0x80}));
}

bool Greyed(HWND editor, UINT id) { return (GetMenuState(GetMenu(editor), id, MF_BYCOMMAND) & MF_GRAYED) != 0; }
int CountInTitle(const std::string& title) { return std::stoi(title.substr(title.find('/') + 2)); }

// Bit 1: nothing can change; bit 2: no adding; bit 4: no deleting, purging
// or emptying. The file is left byte for byte in each case.
TEST_F(RecordEditorTest, PermissionFlags) {
  Make("p", {{"id", DBF_INT}, {"name", DBF_TEXT, 8}, {"flag", DBF_BOOL}}, 2);
  const std::vector<uint8_t> before = Bytes(path_);

  int checkAfterClick = -1;
  bool readOnlyEdit = false, greyedAll = false;
  std::string afterTyping, afterFlag;
  Edit({Text("R"), Int(1)}, "R", [&](EditorDriver& d) {
    PostMessageA(d.Control(3), BM_CLICK, 0, 0);
    d.Settle();
    checkAfterClick = static_cast<int>(SendMessageA(d.Control(3), BM_GETCHECK, 0, 0));
    readOnlyEdit = (GetWindowLongA(d.Control(1), GWL_STYLE) & ES_READONLY) != 0;
    d.Type("7");
    afterTyping = EditorDriver::TextOf(d.Control(1));
    d.Key('D', true);
    afterFlag = d.Title();
    greyedAll = Greyed(d.Editor(), ID_RECORD_ADD) && Greyed(d.Editor(), ID_RECORD_DELETE_FLAG) &&
                Greyed(d.Editor(), ID_RECORD_PURGE) && Greyed(d.Editor(), ID_RECORD_EMPTY);
    d.Key(VK_DOWN, true);
  });
  EXPECT_EQ(checkAfterClick, BST_UNCHECKED) << "the check box springs back";
  EXPECT_TRUE(readOnlyEdit);
  EXPECT_EQ(afterTyping, "1");
  EXPECT_EQ(afterFlag, "R - [1 / 2]");
  EXPECT_TRUE(greyedAll);
  EXPECT_EQ(Bytes(path_), before);

  bool addGreyed = false, deleteItemsLive = false;
  int afterCtrlN = 0;
  HWND askedOnEnter = nullptr;
  Edit({Text("A"), Int(2)}, "A", [&](EditorDriver& d) {
    addGreyed = Greyed(d.Editor(), ID_RECORD_ADD);
    deleteItemsLive = !Greyed(d.Editor(), ID_RECORD_DELETE_FLAG) && !Greyed(d.Editor(), ID_RECORD_PURGE);
    d.Key('N', true);
    d.Menu(ID_RECORD_ADD);
    afterCtrlN = CountInTitle(d.Title());
    d.Key(VK_NEXT, true);
    d.Key(VK_END, true);
    d.Key(VK_RETURN);
    askedOnEnter = d.WaitDialog(kAsk, nullptr, 300);
    if (askedOnEnter) PostMessageA(askedOnEnter, WM_COMMAND, IDNO, 0);
  });
  EXPECT_TRUE(addGreyed);
  EXPECT_TRUE(deleteItemsLive);
  EXPECT_EQ(afterCtrlN, 2);
  EXPECT_EQ(askedOnEnter, nullptr);
  EXPECT_EQ(Bytes(path_), before);

  bool deleteGreyed = false;
  std::string afterDelete;
  HWND askedOnPurge = nullptr;
  Edit({Text("D"), Int(4)}, "D", [&](EditorDriver& d) {
    deleteGreyed = Greyed(d.Editor(), ID_RECORD_DELETE_FLAG) && Greyed(d.Editor(), ID_RECORD_PURGE) &&
                   Greyed(d.Editor(), ID_RECORD_EMPTY) && !Greyed(d.Editor(), ID_RECORD_ADD);
    d.Key('D', true);
    d.Menu(ID_RECORD_DELETE_FLAG);
    afterDelete = d.Title();
    d.Menu(ID_RECORD_EMPTY);
    askedOnPurge = d.WaitDialog(kAsk, nullptr, 300);
    if (askedOnPurge) PostMessageA(askedOnPurge, WM_COMMAND, IDNO, 0);
  });
  EXPECT_TRUE(deleteGreyed);
  EXPECT_EQ(afterDelete, "D - [1 / 2]");
  EXPECT_EQ(askedOnPurge, nullptr);
  EXPECT_EQ(Bytes(path_), before);
}

// Purging and emptying ask first; No leaves the records.
TEST_F(RecordEditorTest, PurgeAndEmptyAfterTheQuestion) {
  Make("z", {{"id", DBF_INT}}, 3);
  Current().m_currentRecord = 1;
  ASSERT_EQ(0, Current().SetDeleted(1));
  Current().m_currentRecord = 0;
  std::string question, afterNo, afterYes;
  Edit({Text("Z")}, "Z", [&](EditorDriver& d) {
    d.Menu(ID_RECORD_PURGE);
    question = d.Answer(kAsk, IDNO);
    afterNo = d.Title();
    d.Menu(ID_RECORD_PURGE);
    d.Answer(kAsk, IDYES);
    afterYes = d.Title();
  });
  EXPECT_EQ(question, "请问确定要进行此项操作吗？");
  EXPECT_EQ(afterNo, "Z - [1 / 3]");
  EXPECT_EQ(afterYes, "Z - [1 / 2]");
  ASSERT_EQ(2, Current().GetRecordCount());
  EXPECT_EQ(IntAt(0, 0), 1);
  EXPECT_EQ(IntAt(1, 0), 3);

  std::string emptied;
  Edit({Text("Z")}, "Z", [&](EditorDriver& d) {
    d.Menu(ID_RECORD_EMPTY);
    d.Answer(kAsk, IDNO);
    d.Menu(ID_RECORD_EMPTY);
    d.Answer(kAsk, IDYES);
    emptied = d.Title();
  });
  EXPECT_EQ(emptied, "Z - [?? / 0] - 记录 1 不存在");
  EXPECT_EQ(0, Current().GetRecordCount());
}

// Every file of the folder, by name.
std::vector<std::pair<std::string, std::vector<uint8_t>>> Files(const std::string& folder) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return files;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      files.emplace_back(found.cFileName, dbtest::ReadAll(folder + "\\" + found.cFileName));
  } while (FindNextFileA(find, &found));
  FindClose(find);
  return files;
}

// The record an index finds for a raw key, -1 for none.
int SeekIn(int slot, const void* key) {
  CDbTable& t = *AppDatabases().GetCurrent();
  CDbIndexFile index(t.GetIndexFile(slot), t.GetIndexDesc(slot));
  int record = -2;
  EXPECT_EQ(0, index.Seek(static_cast<const uint8_t*>(key), &record, 0));
  return record;
}

// Records passed through unchanged are not written; a changed one is saved
// when it is left, with the entries of both indexes moved.
TEST_F(RecordEditorTest, SavesChangedRecordsWithTheirIndexes) {
  Make("s", {{"id", DBF_INT}, {"name", DBF_TEXT, 8}}, 3);
  for (int i = 0; i < 3; ++i) {
    Current().m_currentRecord = i;
    const std::string name = "n" + std::to_string(i + 1);
    ASSERT_EQ(0, Current().WriteField(1, name.c_str(), static_cast<int>(name.size())));
  }
  CStringArray byName, byId;
  byName.Add("name");
  byId.Add("id");
  ASSERT_EQ(0, Current().CreateIndex(Path("byname").c_str(), byName, 0, 0, 1));
  ASSERT_EQ(0, Current().CreateIndex(Path("byid").c_str(), byId, 0, 0, 1));
  ASSERT_EQ(2, Current().GetIndexCount());
  const std::string folder = Path("");
  const auto before = Files(folder);

  Edit({Text("S")}, "S", [&](EditorDriver& d) {
    d.Key(VK_DOWN, true);
    d.Key(VK_TAB);
    d.Key(VK_DOWN, true);
    d.Key(VK_UP, true);
  });
  EXPECT_EQ(Files(folder), before) << "nothing changed, nothing written";

  Current().m_currentRecord = 1;
  std::string title;
  Edit({Text("S")}, "S", [&](EditorDriver& d) {
    d.Type("9");  // the id's text is selected: replaced
    d.Key(VK_TAB);
    d.Type("zz");
    d.Key(VK_DOWN, true);
    title = d.Title();
  });
  EXPECT_EQ(title, "S - [3 / 3]");
  EXPECT_EQ(IntAt(1, 0), 9);
  EXPECT_EQ(TextAt(1, 1), "zz");
  EXPECT_EQ(TextAt(0, 1), "n1");
  const char zz[8] = "zz", n2[8] = "n2", n3[8] = "n3";
  const int32_t nine = 9, two = 2, three = 3;
  EXPECT_EQ(SeekIn(0, zz), 1);
  EXPECT_EQ(SeekIn(0, n2), -1);
  EXPECT_EQ(SeekIn(0, n3), 2);
  EXPECT_EQ(SeekIn(1, &nine), 1);
  EXPECT_EQ(SeekIn(1, &two), -1);
  EXPECT_EQ(SeekIn(1, &three), 2);
  EXPECT_EQ(0, Current().m_currentRecord);
}

// The rows' rectangles in the panel, and the view port's and panel's.
struct Geometry {
  RECT view{}, panel{};
  std::vector<RECT> controls;
};
Geometry Measure(EditorDriver& d, int rows) {
  Geometry g;
  GetWindowRect(d.ViewPort(), &g.view);
  GetWindowRect(d.Panel(), &g.panel);
  for (int row = 1; row <= rows; ++row) {
    RECT r{};
    GetWindowRect(d.Control(row), &r);
    MapWindowPoints(nullptr, d.Panel(), reinterpret_cast<POINT*>(&r), 2);
    g.controls.push_back(r);
  }
  return g;
}
// The panel's place in the view port.
RECT PanelInView(EditorDriver& d) {
  RECT r{};
  GetWindowRect(d.Panel(), &r);
  MapWindowPoints(nullptr, d.ViewPort(), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

TEST_F(RecordEditorTest, LayoutByWindowRectangles) {
  const int maxWidth = GetSystemMetrics(SM_CXSCREEN) * 3 / 4 - 26;
  Make("l1", {{"id", DBF_INT}, {"name", DBF_TEXT, 8}, {"flag", DBF_BOOL}}, 1);
  Geometry few;
  Edit({Text("L")}, "L", [&](EditorDriver& d) {
    few = Measure(d, 3);
    kotest::SaveScreenshot(d.Editor(), "record_editor_one_column.bmp");
  });
  ASSERT_EQ(few.controls.size(), 3u);
  EXPECT_EQ(few.controls[0].left, few.controls[1].left) << "one column";
  EXPECT_EQ(few.controls[1].left, few.controls[2].left);
  EXPECT_LT(few.controls[0].top, few.controls[1].top);
  EXPECT_LT(few.controls[1].top, few.controls[2].top);
  EXPECT_EQ(few.view.right - few.view.left, few.panel.right - few.panel.left) << "nothing to scroll";

  AppDatabases().CloseAll();
  Make("l2", {{"id", DBF_INT}, {"long", DBF_TEXT, 200}}, 1);
  Geometry wide;
  Edit({Text("L")}, "L", [&](EditorDriver& d) { wide = Measure(d, 2); });
  ASSERT_EQ(wide.controls.size(), 2u);
  EXPECT_EQ(wide.controls[1].right, maxWidth) << "the long edit ends at three quarters of the screen";
  EXPECT_LE(wide.view.right - wide.view.left, maxWidth);

  AppDatabases().CloseAll();
  std::vector<NewField> many;
  for (int i = 1; i <= 160; ++i) many.push_back({"field" + std::to_string(i), DBF_DOUBLE});
  Make("l3", many, 1);
  RECT view{}, dragged{}, back{}, afterEnd{}, last{};
  bool shot = false;
  Edit({Text("M")}, "M", [&](EditorDriver& d) {
    GetClientRect(d.ViewPort(), &view);
    HWND panel = d.Panel();
    PostMessageA(panel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageA(panel, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(-20000), static_cast<WORD>(-20000)));
    d.Settle();
    dragged = PanelInView(d);
    PostMessageA(panel, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30000, 30000));
    PostMessageA(panel, WM_LBUTTONUP, 0, MAKELPARAM(30000, 30000));
    d.Settle();
    back = PanelInView(d);
    d.Key(VK_END, true);
    afterEnd = PanelInView(d);
    GetWindowRect(d.Control(160), &last);
    MapWindowPoints(nullptr, d.ViewPort(), reinterpret_cast<POINT*>(&last), 2);
    shot = kotest::SaveScreenshot(d.Editor(), "record_editor_many_fields.bmp");
  });
  const int panelWidth = dragged.right - dragged.left, panelHeight = dragged.bottom - dragged.top;
  EXPECT_GT(panelHeight, view.bottom) << "more rows than the view holds";
  EXPECT_EQ(dragged.right, view.right) << "dragged as far as it goes, still covering the view";
  EXPECT_EQ(dragged.bottom, view.bottom);
  EXPECT_EQ(back.left, 0);
  EXPECT_EQ(back.top, 0);
  EXPECT_EQ(back.right - back.left, panelWidth);
  EXPECT_LE(afterEnd.left, 0);
  EXPECT_LE(afterEnd.top, 0);
  EXPECT_GE(afterEnd.right, view.right);
  EXPECT_GE(afterEnd.bottom, view.bottom);
  EXPECT_TRUE(last.left >= 0 && last.top >= 0 && last.right <= view.right && last.bottom <= view.bottom)
      << "the focused last row is brought into view";
  EXPECT_TRUE(shot);
}

// Another handle packs the file while the editor shows record 1: the
// editor's record number now holds the next record, which its image must
// not overwrite. The save is refused, in the title and again on closing.
TEST_F(RecordEditorTest, SaveRefusedAfterAnotherHandlePacked) {
  Make("f", {{"id", DBF_INT}, {"name", DBF_TEXT, 8}}, 3);
  Current().m_currentRecord = 0;
  ASSERT_EQ(0, Current().SetDeleted(1));
  Current().m_currentRecord = 1;
  std::string title, closingText, shownId;
  int packed = -1;
  Edit({Text("F")}, "F", [&](EditorDriver& d) {
    shownId = EditorDriver::TextOf(d.Control(1));
    CDbTable other;
    packed = other.Open(path_.c_str(), nullptr, 0, DBSHARE_DENY_NONE, nullptr, nullptr);
    if (packed == 0) packed = other.Pack(-1, 0);
    other.Close();
    d.Type("77");
    d.Key(VK_UP, true);
    title = d.Title();
    d.Close();
    closingText = d.Answer("错误", IDOK);
  });
  EXPECT_EQ(shownId, "2");
  EXPECT_EQ(packed, 0);
  EXPECT_EQ(title, "F - [2 / 3] - 指定记录不存在");
  EXPECT_EQ(closingText, "指定记录不存在");
  ASSERT_EQ(2, Current().GetRecordCount());
  EXPECT_EQ(IntAt(0, 0), 2);
  EXPECT_EQ(IntAt(1, 0), 3) << "the record now at the editor's number is untouched";
  int32_t bookmark = 0;
  Current().m_currentRecord = 1;
  EXPECT_EQ(0, Current().GetBookmark(&bookmark));
  EXPECT_EQ(bookmark, 3);
}

// A timer of the program that runs the command once, inside the editor's loop.
template <int Command>
void CALLBACK CommandFromProgram(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  Call(Command, {});
}

// Program code that runs inside the editor's loop closes the database: the
// table stays until the editor is gone, the shown record is still saved,
// and the close takes effect after.

TEST_F(RecordEditorTest, ProgramClosingTheDatabaseMeanwhile) {
  Make("c", {{"id", DBF_INT}}, 2);
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, CommandFromProgram<kCloseDBF>);
  int openWhileShown = -1;
  Edit({Text("C")}, "C", [&](EditorDriver& d) {
    Sleep(300);
    openWhileShown = AppDatabases().GetCount();
    d.Type("5");
  });
  KillTimer(nullptr, timer);
  EXPECT_EQ(openWhileShown, 0) << "the program's close ran";
  EXPECT_EQ(AppDatabases().GetCount(), 0);
  ASSERT_TRUE(Use(path_));
  EXPECT_EQ(IntAt(0, 0), 5);
  EXPECT_EQ(IntAt(1, 0), 2);
}

// Without a current database nothing is shown.
TEST_F(RecordEditorTest, NoCurrentDatabase) {
  AppDatabases().CloseAll();
  Call(kEdit, {});
  EXPECT_EQ(ErrCode(), DBERR_NO_CURRENT_DB);
}

// What an edit box settles on when it loses the focus, per field type.
TEST(RecordFieldText, NormalisedTexts) {
  struct Case {
    int type;
    const char* typed;
    const char* settled;
  } cases[] = {
      {DBF_BYTE, "", ""},
      {DBF_BYTE, "007", "7"},
      {DBF_SHORT, "0", ""},
      {DBF_SUBPTR, "-99999999999", "-2147483648"},
      {DBF_LONG, "-0009", "-9"},
      {DBF_LONG, "99999999999999999999", "9223372036854775807"},
      {DBF_LONG, "-99999999999999999999", "-9223372036854775808"},
      {DBF_FLOAT, "1.50", "1.5"},
      {DBF_DOUBLE, "-.25", "-0.25"},
      {DBF_DOUBLE, "abc", ""},
      {DBF_DATETIME, "2003-5-7", "2003年5月7日"},
      {DBF_DATETIME, "not a date", ""},
      {DBF_TEXT, " keeps 0 ", " keeps 0 "},
  };
  for (const Case& c : cases) {
    DbFieldDesc field{};
    field.type = c.type;
    field.textSize = 16;
    EXPECT_STREQ(static_cast<const char*>(dbedit::NormaliseFieldText(field, c.typed)), c.settled)
        << "type " << c.type << " typed " << c.typed;
  }
}

// A 1 × 1 24-bit BMP: a picture the content dialog would preview.
std::vector<uint8_t> TinyBmp() {
  std::vector<uint8_t> b(58, 0);
  b[0] = 'B', b[1] = 'M', b[2] = 58, b[10] = 54, b[14] = 40, b[18] = 1, b[22] = 1, b[26] = 1, b[28] = 24, b[34] = 4;
  b[54] = 0x20, b[55] = 0x40, b[56] = 0x80;
  return b;
}

// Opens the content dialog of a "..." row and waits for it by its caption.
HWND OpenContent(EditorDriver& d, int row, const char* caption) {
  PostMessageA(d.Control(row), BM_CLICK, 0, 0);
  return d.WaitDialog(caption, nullptr, 5000);
}
void EndContent(EditorDriver& d, HWND box, int button) {
  PostMessageA(box, WM_COMMAND, static_cast<WPARAM>(button), 0);
  for (int i = 0; i < 200 && IsWindow(box); ++i) Sleep(10);
  d.Settle();
}

// Memo and byte-set values go through the content dialog on their own copy;
// a changed one is written with its chain when the record is saved.
TEST_F(RecordEditorTest, MemoAndByteSetValues) {
  Make("m", {{"id", DBF_INT}, {"note", DBF_MEMO}, {"data", DBF_BYTES}}, 2);
  std::vector<uint8_t> bytes(700);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i % 251);
  const std::vector<uint8_t> bmp = TinyBmp();
  Current().m_currentRecord = 0;
  ASSERT_EQ(0, Current().WriteField(1, "old memo", 8));
  ASSERT_EQ(0, Current().WriteField(2, bytes.data(), static_cast<int>(bytes.size())));
  Current().m_currentRecord = 1;
  ASSERT_EQ(0, Current().WriteField(1, "second", 6));
  ASSERT_EQ(0, Current().WriteField(2, bmp.data(), static_cast<int>(bmp.size())));
  Current().m_currentRecord = 0;

  bool memoShown = false, bytesShown = false, cancelled = false;
  std::string title;
  Edit({Text("M")}, "M", [&](EditorDriver& d) {
    if (HWND box = OpenContent(d, 2, "备注字段编辑 - [数据尺寸: 8]")) {
      memoShown = EditorDriver::TextOf(GetDlgItem(box, IDC_FC_TEXT)) == "old memo";
      SetWindowTextA(GetDlgItem(box, IDC_FC_TEXT), "new memo text");
      EndContent(d, box, IDOK);
    }
    if (HWND box = OpenContent(d, 3, "字节集字段编辑 - [数据尺寸: 700]")) {
      bytesShown = true;
      EndContent(d, box, IDCANCEL);
      cancelled = true;
    }
    if (HWND box = OpenContent(d, 3, "字节集字段编辑 - [数据尺寸: 700]")) {
      PostMessageA(box, WM_COMMAND, IDC_FC_CLEAR, 0);
      d.Settle();
      EndContent(d, box, IDOK);
    }
    d.Key(VK_DOWN, true);  // leaving the record saves it
    title = d.Title();
  });
  EXPECT_TRUE(memoShown);
  EXPECT_TRUE(bytesShown && cancelled);
  EXPECT_EQ(title, "M - [2 / 2]");
  EXPECT_EQ(TextAt(0, 1), "new memo text");
  EXPECT_EQ(FieldAt(0, 2), std::vector<uint8_t>{}) << "cleared";
  EXPECT_EQ(TextAt(1, 1), "second");
  EXPECT_EQ(FieldAt(1, 2), bmp);

  // Read-only: viewed, never written; bit 8 asks for the bytes as numbers
  // where a picture would be previewed.
  const auto files = Files(Path(""));
  struct Case {
    int flags;
    bool numbers;
  } cases[] = {{1, false}, {1 | 8, true}};
  for (const Case& c : cases) {
    Current().m_currentRecord = 1;
    bool viewed = false, numbersShown = false, clearDisabled = false;
    Edit({Text("M"), Int(c.flags)}, "M", [&](EditorDriver& d) {
      if (HWND box = OpenContent(d, 3, "字节集字段查看 - [数据尺寸: 58]")) {
        viewed = true;
        HWND numbers = GetDlgItem(box, IDC_FC_BYTES);
        numbersShown = IsWindowVisible(numbers) && EditorDriver::TextOf(numbers).rfind("66,77,58,", 0) == 0;
        clearDisabled = !IsWindowEnabled(GetDlgItem(box, IDC_FC_CLEAR));
        PostMessageA(box, WM_COMMAND, IDC_FC_CLEAR, 0);
        EndContent(d, box, IDCANCEL);
      }
    });
    EXPECT_TRUE(viewed) << c.flags;
    EXPECT_EQ(numbersShown, c.numbers) << c.flags;
    EXPECT_TRUE(clearDisabled) << c.flags;
    EXPECT_EQ(Files(Path("")), files) << c.flags;
    EXPECT_EQ(FieldAt(1, 2), bmp) << c.flags;
  }
}

// Opened from the condition of a command that walks the table, the editor
// only views: the walk would write its own copy of the records over a save,
// and purging would rebuild the file under it. The walk then goes on at the
// record it examines, so the rest of its condition reads that record.
TEST_F(RecordEditorTest, OnlyViewingUnderARunningWalk) {
  Make("w", {{"id", DBF_INT}}, 3);
  const std::vector<uint8_t> before = Bytes(path_);
  Routines r;
  const auto edit = r.CallThen(kEdit, {kobuild::Slot::Text(r.ConstText("W"))}, 1, TYPE_BOOL);
  const auto isTwo = r.FieldCompare("id", Cmp::eq, 2);
  const auto condition = r.Either(edit, isTwo, isTwo);
  r.Load();
  std::atomic<bool> done{false};
  std::vector<std::string> shown;
  bool greyed = false;
  std::string typed;
  std::thread driver([&, thread = GetCurrentThreadId()] {
    EditorDriver d(thread);
    while (!done) {
      if (!d.WaitDialog(nullptr, "W", 200) || !d.Open("W")) continue;
      shown.push_back(EditorDriver::TextOf(d.Control(1)));
      if (shown.size() == 1) {
        greyed = Greyed(d.Editor(), ID_RECORD_PURGE) && Greyed(d.Editor(), ID_RECORD_EMPTY);
        d.Type("7");
        typed = EditorDriver::TextOf(d.Control(1));
      }
      HWND editor = d.Editor();
      d.Close();
      for (int i = 0; i < 500 && IsWindow(editor); ++i) Sleep(10);
    }
  });
  const bool found = Ok(Call(kLocate, {r.Lazy(condition)}));
  const int at = Current().m_currentRecord;
  done = true;
  driver.join();
  EXPECT_TRUE(found);
  EXPECT_EQ(at, 1) << "the condition read the walked record after the editor";
  EXPECT_EQ(shown, (std::vector<std::string>{"1", "2"}));
  EXPECT_TRUE(greyed);
  EXPECT_EQ(typed, "1");
  EXPECT_EQ(Bytes(path_), before);
}

// Passing through a record whose values show as texts that do not store
// back to the same bytes writes nothing.
TEST_F(RecordEditorTest, PassingThroughKeepsTheBytes) {
  Make("b", {{"id", DBF_INT}, {"d", DBF_DOUBLE}, {"f", DBF_FLOAT}, {"when", DBF_DATETIME}, {"flag", DBF_BOOL},
             {"odd", DBF_DOUBLE}}, 2);
  const double third = 1.0 / 3, when = 40000.123456789, nan = std::nan("");
  const float thirdF = 1.0f / 3;
  Current().m_currentRecord = 0;
  ASSERT_EQ(0, Current().WriteField(1, &third, 8));
  ASSERT_EQ(0, Current().WriteField(2, &thirdF, 4));
  ASSERT_EQ(0, Current().WriteField(3, &when, 8));
  ASSERT_EQ(0, Current().WriteField(5, &nan, 8));
  CCipherFile& file = *Current().GetMainFile();
  const uint8_t ff = 0xFF;
  file.Seek(static_cast<LONG>(Current().FieldOffset(0, 4)), CFile::begin);
  file.Write(&ff, 1);
  const std::vector<uint8_t> before = Bytes(path_);
  ASSERT_EQ(before.at(static_cast<size_t>(Current().FieldOffset(0, 4))), 0xFF);
  Edit({Text("B")}, "B", [&](EditorDriver& d) {
    for (int i = 0; i < 6; ++i) d.Key(VK_TAB);  // through every row, the NaN's too
    d.Key(VK_DOWN, true);
    d.Key(VK_UP, true);
  });
  EXPECT_EQ(Bytes(path_), before);
}

// A save that fails part way (a block of the second memo's chain locked by
// another handle) keeps every edit; its retry reuses the chain the first
// attempt wrote for the first memo instead of leaking it.
TEST_F(RecordEditorTest, FailedSaveRetriedReusesItsChains) {
  Make("r", {{"id", DBF_INT}, {"a", DBF_MEMO}, {"b", DBF_MEMO}}, 2);
  Current().m_currentRecord = 0;
  ASSERT_EQ(0, Current().WriteField(2, "old", 3));  // block 1
  const std::string aux = Path("r.VDT");
  HANDLE other = CreateFileA(aux.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  std::string failed, retried;
  Edit({Text("R")}, "R", [&](EditorDriver& d) {
    const std::pair<int, const char*> edits[] = {{2, "备注字段编辑 - [数据尺寸: 0]"}, {3, "备注字段编辑 - [数据尺寸: 3]"}};
    for (auto [row, caption] : edits)
      if (HWND box = OpenContent(d, row, caption)) {
        SetWindowTextA(GetDlgItem(box, IDC_FC_TEXT), row == 2 ? "new a" : "new b");
        EndContent(d, box, IDOK);
      }
    LockFile(other, kAuxBlockSize, 0, 1, 0);
    d.Key(VK_DOWN, true);
    failed = d.Title();
    UnlockFile(other, kAuxBlockSize, 0, 1, 0);
    d.Key(VK_DOWN, true);
    retried = d.Title();
  });
  CloseHandle(other);
  EXPECT_EQ(failed.rfind("R - [1 / 2] - ", 0), 0u) << failed;
  EXPECT_EQ(retried, "R - [2 / 2]");
  EXPECT_EQ(TextAt(0, 1), "new a");
  EXPECT_EQ(TextAt(0, 2), "new b");
  EXPECT_EQ(Bytes(aux).size(), 3u * kAuxBlockSize) << "block 0, the chain of each memo, none lost";
}

// Another handle changes the key and empties the memo of the shown record;
// the editor's save of another field takes the old keys and the live chain
// from the record as the file holds it.
TEST_F(RecordEditorTest, SaveAfterAnotherHandleChangedTheRecord) {
  Make("o", {{"id", DBF_INT}, {"key", DBF_TEXT, 8}, {"note", DBF_MEMO}}, 2);
  for (int i = 0; i < 2; ++i) {
    Current().m_currentRecord = i;
    const std::string key = "k" + std::to_string(i + 1), note = "note " + std::to_string(i + 1);
    ASSERT_EQ(0, Current().WriteField(1, key.c_str(), static_cast<int>(key.size())));
    ASSERT_EQ(0, Current().WriteField(2, note.c_str(), static_cast<int>(note.size())));
  }
  CStringArray byKey;
  byKey.Add("key");
  ASSERT_EQ(0, Current().CreateIndex(Path("bykey").c_str(), byKey, 0, 0, 1));
  Current().m_currentRecord = 0;
  int changed = -1;
  Edit({Text("O")}, "O", [&](EditorDriver& d) {
    CDbTable other;
    CStringArray indexes;
    indexes.Add(Path("bykey.VNX").c_str());
    changed = other.Open(path_.c_str(), nullptr, 0, DBSHARE_DENY_NONE, nullptr, &indexes);
    if (changed == 0) changed = other.WriteField(1, "zz", 2);
    if (changed == 0) changed = other.WriteField(2, nullptr, 0);
    other.Close();
    d.Type("5");
    d.Key(VK_DOWN, true);
  });
  ASSERT_EQ(changed, 0);
  EXPECT_EQ(IntAt(0, 0), 5);
  EXPECT_EQ(TextAt(0, 1), "k1") << "the record as the editor showed it";
  EXPECT_EQ(TextAt(0, 2), "") << "the memo as the other handle left it";
  dbwrite::ExpectIndexesMatchRebuild(Current(), "the editor's save");
  // The freed chain goes to new values, no longer reached from record 0.
  ASSERT_TRUE(Ok(Call(kAppendBlank, {})));
  ASSERT_EQ(0, Current().WriteField(2, "third", 5));
  EXPECT_EQ(TextAt(0, 2), "");
  EXPECT_EQ(TextAt(1, 2), "note 2");
  EXPECT_EQ(TextAt(2, 2), "third");
}

// Program code that runs inside the editor's loop moves the current record;
// the editor goes on from the record it shows.

TEST_F(RecordEditorTest, ProgramMovingTheCurrentRecordMeanwhile) {
  Make("g", {{"id", DBF_INT}}, 3);
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, CommandFromProgram<kGoBottom>);
  std::string title;
  Edit({Text("G")}, "G", [&](EditorDriver& d) {
    Sleep(300);
    d.Key(VK_DOWN, true);
    title = d.Title();
  });
  KillTimer(nullptr, timer);
  EXPECT_EQ(title, "G - [2 / 3]");
}

// A refused emptying (another handle holds a record lock) changes nothing:
// the shown record keeps its edit, which the close saves.
TEST_F(RecordEditorTest, RefusedEmptyingKeepsTheEdits) {
  Make("q", {{"id", DBF_INT}}, 2);
  std::string title, shown;
  Edit({Text("Q")}, "Q", [&](EditorDriver& d) {
    CDbTable other;
    if (other.Open(path_.c_str(), nullptr, 0, DBSHARE_DENY_NONE, nullptr, nullptr) == 0) other.LockRecord(1, 1);
    d.Type("9");
    d.Menu(ID_RECORD_EMPTY);
    d.Answer(kAsk, IDYES);
    title = d.Title();
    shown = EditorDriver::TextOf(d.Control(1));
    other.Close();
  });
  EXPECT_EQ(title.rfind("Q - [1 / 2] - ", 0), 0u) << title;
  EXPECT_EQ(shown, "9");
  ASSERT_EQ(2, Current().GetRecordCount());
  EXPECT_EQ(IntAt(0, 0), 9);
  EXPECT_EQ(IntAt(1, 0), 2);
}

// The owner is enabled again while the editor still exists, so that the
// activation can go back to it when the editor goes.
HWND g_editorShown = nullptr;
bool g_editorAliveAtEnable = false;
LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ENABLE && wParam) g_editorAliveAtEnable = IsWindow(g_editorShown) != FALSE;
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(RecordEditorTest, OwnerEnabledBeforeTheEditorGoes) {
  Make("n", {{"id", DBF_INT}}, 1);
  WNDCLASSA wc{};
  wc.lpfnWndProc = OwnerProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "RecordEditorOwner";
  RegisterClassA(&wc);
  HWND owner = CreateWindowExA(0, wc.lpszClassName, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                               nullptr, nullptr, wc.hInstance, nullptr);
  ASSERT_TRUE(owner);
  SetForegroundWindow(owner);
  SetActiveWindow(owner);
  bool disabled = false;
  Edit({Text("N")}, "N", [&](EditorDriver& d) {
    g_editorShown = d.Editor();
    disabled = !IsWindowEnabled(owner);
  });
  EXPECT_TRUE(disabled);
  EXPECT_TRUE(g_editorAliveAtEnable);
  EXPECT_TRUE(IsWindowEnabled(owner));
  DestroyWindow(owner);
}

}  // namespace
