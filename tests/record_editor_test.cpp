// The record editor through ko_Edit on real database files, driven from a
// second thread by keys, characters, clicks and menu commands posted to the
// dialog; the files are checked after it closes.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "db_command_fixture.h"
#include "index_file.h"
#include "record_editor_driver.h"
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

}  // namespace
