// The data source and the general provider in loaded programs: their
// records' bytes and kobuild's statements for them, binding by name in every order of the unit records,
// unbinding when the provider goes, the form's commit, the button bar's
// events, pictures and refusal boxes, and the column title that only a send
// from the unit's own thread may have written.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <array>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "builder_names.h"
#include "child_process.h"
#include "core_data_types.h"
#include "data_binding.h"
#include "data_src_unit.h"
#include "db_provider_unit.h"
#include "description.h"
#include "description_errors.h"
#include "event_names.h"
#include "grid_unit.h"
#include "loaded_units.h"
#include "message_box.h"
#include "n_provider_unit.h"
#include "program_code.h"
#include "resource_ids.h"
#include "runtime_app.h"
#include "scenario.h"
#include "unit_archive_bytes.h"
#include "unit_entries.h"

namespace {
using Bytes = std::vector<uint8_t>;
using kotest::Layout;
using kotest::Place;

// A link that records every notice and what the model looked like then.
struct RecordingLink : CDataLink {
  // The row count is read while the notice is being delivered, so a check can tell what a listener
  // would have drawn then from what the model holds later. It is -1 when the link has no model at
  // that moment.
  struct Notice {
    int kind, code, rows;
  };
  int OnNotify(int kind, int code, intptr_t) override {
    notices.push_back({kind, code, GetModel() ? GetModel()->GetRowCount() : -1});
    return 0;
  }
  // Answers -1 both when no notice has come and when the last one arrived without a model, so a
  // match with a real count proves that a notice came.
  int SeenRows() const { return notices.empty() ? -1 : notices.back().rows; }
  bool Saw(int kind) const {
    return std::any_of(notices.begin(), notices.end(), [&](const Notice& n) { return n.kind == kind; });
  }
  std::vector<Notice> notices;
};

// Insert and delete allowed keep their defaults, which are both 1, so a data source built from
// these bytes has both buttons usable unless readOnly is set.
kobuild::Bytes DataSrcBytes(const char* provider, int readOnly = 0) {
  CDataSrcProps props;
  props.m_providerName = provider;
  props.m_readOnly = readOnly;
  return kotest::SaveRecord(props);
}
kobuild::Bytes NProviderBytes(int rows, int cols) {
  CNProviderProps props;
  props.m_rows = rows;
  props.m_cols = cols;
  return kotest::SaveRecord(props);
}

template <class Unit>
Unit* UnitAt(uint32_t window, uint32_t unit) {
  return kotest::UnitObjectAs<Unit>(window, unit);
}
}  // namespace

TEST(DataSourceRecords, GoldenBytesAndNewerVersionsRefused) {
  // The record is a version word, then read-only, delete allowed and insert allowed, then the
  // provider's name as a run. The defaults therefore give 1, 0, 1, 1 and an empty run.
  CDataSrcProps source;
  EXPECT_EQ(kotest::SaveRecord(source), Layout().Word(1).Word(0).Word(1).Word(1).Run("").bytes);
  source.m_providerName = "表1";
  source.m_readOnly = 1;
  source.m_insertAllowed = 0;  // stored after delete allowed
  Bytes saved = kotest::SaveRecord(source);
  EXPECT_EQ(saved, Layout().Word(1).Word(1).Word(1).Word(0).Run("表1").bytes);
  // Insert is 0 and delete is 1 here, so a loader that took the two words in declaration order
  // would swap them and fail both checks below.
  CDataSrcProps back;
  ASSERT_EQ(LoadUnitProps(&back, saved.data(), static_cast<int>(saved.size())), 1);
  EXPECT_EQ(back.m_providerName, CString("表1"));
  EXPECT_EQ(back.m_insertAllowed, 0);
  EXPECT_EQ(back.m_deleteAllowed, 1);

  CNProviderProps provider;
  // The provider's record is the version followed by rows and columns, with 0 x 0 as the default.
  EXPECT_EQ(kotest::SaveRecord(provider), Layout().Word(1).Word(0).Word(0).bytes);
  provider.m_rows = 3;
  provider.m_cols = 2;
  EXPECT_EQ(kotest::SaveRecord(provider), Layout().Word(1).Word(3).Word(2).bytes);

  // Both records are well formed for version 1 apart from their first word, so a refusal can come
  // from the version alone.
  Bytes newerSource = Layout().Word(2).Word(0).Word(1).Word(1).Run("").bytes;
  Bytes newerProvider = Layout().Word(2).Word(3).Word(2).bytes;
  EXPECT_EQ(LoadUnitProps(&back, newerSource.data(), static_cast<int>(newerSource.size())), 0);
  EXPECT_EQ(LoadUnitProps(&provider, newerProvider.data(), static_cast<int>(newerProvider.size())), 0);
  // The create entries take a parent window. This popup is not made visible and serves as the
  // parent for both calls.
  HWND host = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  auto sourceCreate = UnitEntry<UnitCreateFn>(DataSrcGetInterface, UNIT_CREATE);
  auto providerCreate = UnitEntry<UnitCreateFn>(NProviderGetInterface, UNIT_CREATE);
  // A record that cannot be loaded must make creation answer null, not a unit running on default
  // properties.
  EXPECT_EQ(sourceCreate(newerSource.data(), static_cast<int>(newerSource.size()), 0, host, 1, nullptr, 0, 0, 10, 10,
                         1, 1, nullptr, 0),
            nullptr);
  EXPECT_EQ(providerCreate(newerProvider.data(), static_cast<int>(newerProvider.size()), 0, host, 2, nullptr, 0, 0,
                           10, 10, 1, 2, nullptr, 0),
            nullptr);
  DestroyWindow(host);
  EXPECT_EQ(NProviderGetInterface(UNIT_GET_ALL_DATA), reinterpret_cast<void*>(&GetHiddenUnitAllData));
  EXPECT_EQ(NProviderGetInterface(UNIT_CONVERT_TEXTS), nullptr) << "the general provider has no texts";
  EXPECT_NE(DataSrcGetInterface(UNIT_CONVERT_TEXTS), nullptr);
}

namespace statements {
// Units 4 and 7 each get two statements, to show how repeats combine. Unit 4 ends as 0 x 2,
// because its second nprovider drops the 9 rows. Unit 7 keeps delete 0 from its first datasource
// and the provider name from its second.
constexpr char kDescription[] = R"(program-type 1
helper 56
library "kovert\r88d0254de8924c6ba1da26f2fef16ae4\r5\r7\r系统核心支持库"
start: ret
entry start
window 1 2 40 40 400 200
unit 3 43 "表1" 300 10 28 28
nprovider rows 3 cols 7
unit 4 43 "表2" 300 50 28 28
nprovider rows 9
nprovider cols 2
unit 5 43 "表3" 300 90 28 28
nprovider
unit 6 42 "源1" 10 10 132 22
datasource provider "表1" read-only 1 insert 0
unit 7 42 "源2" 10 40 132 22
datasource delete 0
datasource provider "表2"
unit 8 42 "源3" 10 70 132 22
datasource provider ""
unit 9 41 "表格1" 150 10 140 100
grid data-source "源1" zoom 150 headers 0
grid line-colour 255 paste-grows 0
unit 10 44 "库1" 300 130 28 28
dbprovider file "不在.vdb" byte-sets 2
dbprovider password "口令"
unit 11 44 "库2" 300 170 28 28
dbprovider byte-sets 1
)";
}  // namespace statements

// kobuild's datasource and nprovider statements write the records the units
// load: insert and delete land in their own fields though the record keeps
// them in the other order; a second nprovider starts again from the
// defaults, a second datasource adds its keys to the first.
SCENARIO(DataSourceRecords, KobuildWritesTheRecordsFieldForField) {
  // The text goes through the parser, the builder and the loader before anything is compared, so
  // the records checked below are those the running units hold.
  theApp.LoadImage(Place(kobuild::ParseDescription(statements::kDescription, "sources.kod").build()), 0, nullptr);
  ASSERT_EQ(theApp.CreateWindowAndUnits(kotest::LoadedWindow(WindowId(1)), 0, nullptr), 1);
  const struct {
    uint32_t unit;
    int rows, cols;
  } providers[] = {{UnitId(3), 3, 7}, {UnitId(4), 0, 2}, {UnitId(5), 0, 0}};
  for (const auto& p : providers) {
    auto* unit = UnitAt<CNProviderUnit>(WindowId(1), p.unit);
    ASSERT_TRUE(unit) << p.unit;
    // Saving the unit's properties again and comparing bytes covers every stored field in one
    // check, including those no statement mentioned.
    EXPECT_EQ(kotest::SaveRecord(unit->m_props), NProviderBytes(p.rows, p.cols)) << p.unit;
  }
  // The columns here run insert, then delete, the reverse of the stored order. Units 6 and 7 each
  // clear a different one of the two, so a mix-up in either direction shows.
  const struct {
    uint32_t unit;
    const char* provider;
    int readOnly, insertAllowed, deleteAllowed;
  } sources[] = {{UnitId(6), "表1", 1, 0, 1}, {UnitId(7), "表2", 0, 1, 0}, {UnitId(8), "", 0, 1, 1}};
  for (const auto& s : sources) {
    auto* unit = UnitAt<CDataSrcUnit>(WindowId(1), s.unit);
    ASSERT_TRUE(unit) << s.unit;
    CDataSrcProps expected;
    expected.m_providerName = s.provider;
    expected.m_readOnly = s.readOnly;
    expected.m_insertAllowed = s.insertAllowed;
    expected.m_deleteAllowed = s.deleteAllowed;
    EXPECT_EQ(kotest::SaveRecord(unit->m_props), kotest::SaveRecord(expected)) << s.unit;
  }
  auto* grid = UnitAt<CGridUnit>(WindowId(1), UnitId(9));
  ASSERT_TRUE(grid);
  // The fields not set here stand at the class defaults, so the comparison also proves that the
  // grid statements changed nothing else.
  CGridProps expected;
  expected.m_dataSourceName = "源1";
  expected.m_zoomPercent = 150;
  expected.m_showHeaders = 0;
  expected.m_lineColour = 255;
  expected.m_pasteGrows = 0;
  EXPECT_EQ(kotest::SaveRecord(grid->m_props), kotest::SaveRecord(expected));
  EXPECT_EQ(grid->m_link.GetModel(), &UnitAt<CDataSrcUnit>(WindowId(1), UnitId(6))->m_model) << "bound by name";

  // Unit 10's password comes from a second dbprovider statement, and its file and byte-sets are
  // expected to survive it. Unit 11 sets byte-sets alone, which leaves the file and the password
  // empty.
  const struct {
    uint32_t unit;
    const char* file;
    int mode;
    const char* password;
  } databases[] = {{UnitId(10), "不在.vdb", 2, "口令"}, {UnitId(11), "", 1, ""}};
  for (const auto& d : databases) {
    auto* unit = UnitAt<CDBProviderUnit>(WindowId(1), d.unit);
    ASSERT_TRUE(unit) << d.unit;
    CDBProviderProps expected;
    expected.m_fileName = d.file;
    expected.m_byteSetMode = d.mode;
    expected.m_password = d.password;
    EXPECT_EQ(kotest::SaveRecord(unit->m_props), kotest::SaveRecord(expected)) << d.unit;
  }
}

// Each case is a valid window and unit followed by one bad statement, paired with the text
// expected in the refusal. A statement must match the type of the unit just before it. A bare
// datasource or dbprovider is refused, while a bare nprovider is accepted, as unit 5 of the
// description above relies on.
TEST(DataSourceRecords, KobuildRefusesBadKeysAndValues) {
  const std::string source = "window 1 2 0 0 300 200\nunit 3 42 \"x\" 0 0 10 10\n";
  const std::string provider = "window 1 2 0 0 300 200\nunit 3 43 \"x\" 0 0 10 10\n";
  const std::string database = "window 1 2 0 0 300 200\nunit 3 44 \"x\" 0 0 10 10\n";
  kotest::ExpectRefused({
      {source + "datasource colour 1\n", "unknown datasource property colour (provider, read-only, insert, delete)"},
      {source + "datasource read-only 2\n", "read-only is 0-1"},
      {source + "datasource insert -1\n", "insert is 0-1"},
      {source + "datasource provider 5\n", "quoted text"},
      {source + "datasource\n", "expected: datasource KEY VALUE"},
      {provider + "nprovider rows 1 depth 2\n", "unknown nprovider property depth (rows, cols)"},
      {provider + "nprovider cols\n", "cols has no value"},
      {provider + "datasource provider \"x\"\n", "datasource describes the datasource unit just written"},
      {source + "nprovider rows 1\n", "nprovider describes the nprovider unit just written"},
      {"window 1 2 0 0 300 200\nunit 3 41 \"x\" 0 0 10 10\ngrid zoom 10\n", "zoom is 20-1000"},
      {database + "dbprovider\n", "expected: dbprovider KEY VALUE"},
      {database + "dbprovider byte-sets 3\n", "byte-sets is 0-2"},
      {database + "dbprovider colour 1\n", "unknown dbprovider property colour (file, byte-sets, password)"},
      {database + "dbprovider file 5\n", "quoted text"},
      {provider + "dbprovider file \"x\"\n", "dbprovider describes the dbprovider unit just written"},
  });
}

namespace binding {
constexpr uint32_t kOwn = WindowRecordId(2);
constexpr uint32_t kProvider = UnitId(3);
constexpr uint32_t kExact = UnitId(4);  // names the provider as it is spelt
constexpr uint32_t kOtherCase = UnitId(5);  // names it in other letter case

// One window per order of the three unit records.
std::vector<std::array<uint32_t, 3>> Orders() {
  // next_permutation starts from the order it is given and stops after the last one, so the ids
  // must begin in ascending order or some orders would be missed. Three ids give six orders.
  std::array<uint32_t, 3> order{kProvider, kExact, kOtherCase};
  std::vector<std::array<uint32_t, 3>> orders;
  // The order is stored before advancing, so the ascending one is included too.
  do orders.push_back(order);
  while (std::next_permutation(order.begin(), order.end()));
  return orders;
}

// Builds one program with six windows, numbered from 1 in the sequence Orders() gives. The unit
// ids repeat from window to window, so the lookups must take the window as well as the unit.
void LoadProgram() {
  kobuild::ImageBuilder b = kotest::NewProgram(0);
  kobuild::Label entry = b.code().bindNew();
  b.code().ret();
  b.setEntry(entry);
  kobuild::TemplateWriter t;
  int n = 0;
  for (const auto& order : Orders()) {
    kobuild::WindowTemplate& w = t.addWindow(WindowId(++n));
    // The form's own record comes first in each window. The order under test is that of the three
    // units after it.
    w.records.addUnit(kOwn, kotest::HiddenFormRecord("绑定", 40, 40, 300, 200));
    for (uint32_t unit : order) {
      if (unit == kProvider)
        w.records.addUnit(unit, kotest::UnitRecord(CORE_GENERIC_PROVIDER, "Table1", 10, 10, 28, 28, NProviderBytes(3, 2)));
      else
        w.records.addUnit(unit, kotest::UnitRecord(CORE_DATA_SOURCE, unit == kExact ? "Source1" : "Source2", 10,
                                                   60, 132, 22, DataSrcBytes(unit == kExact ? "Table1" : "TABLE1")));
    }
  }
  b.setTemplates(t.bytes());
  theApp.LoadImage(Place(b.build()), 0, nullptr);
}
}  // namespace binding

// Whatever the order of the records, both data sources end bound to the
// provider's rebuilt 3 x 2 table, and a link that watched a data source
// bound before the provider rebuilt its table learns of the new table.
// Destroying the provider unbinds both; destroying the form commits first.
SCENARIO(DataSourceUnits, BindingEndsTheSameInEveryOrder) {
  using namespace binding;
  LoadProgram();
  const auto orders = Orders();
  for (size_t i = 0; i < orders.size(); ++i) {
    // Window numbers start at 1 while the orders are indexed from 0, matching the ++n in
    // LoadProgram.
    const uint32_t window = WindowId(static_cast<int>(i) + 1);
    SCOPED_TRACE("order " + std::to_string(i));
    ASSERT_EQ(theApp.CreateWindowAndUnits(kotest::LoadedWindow(window), 0, nullptr), 1);
    auto* provider = UnitAt<CNProviderUnit>(window, kProvider);
    auto* exact = UnitAt<CDataSrcUnit>(window, kExact);
    auto* otherCase = UnitAt<CDataSrcUnit>(window, kOtherCase);
    ASSERT_TRUE(provider && exact && otherCase);
    // The records spell these names Source1 and Table1. Finding them in lower case shows that
    // lookup ignores letter case, which otherCase needs to bind through TABLE1. Earlier windows
    // with an even index are still open under the same names, so the search must also stay within
    // the given window.
    EXPECT_EQ(FindDataSource(window, "source1"), &exact->m_model);
    EXPECT_EQ(FindDataProvider(window, "table1"), provider->Provider());
    for (CDataSrcUnit* source : {exact, otherCase}) {
      // Both data sources must hold the very same provider object, and the 3 x 2 size shows that
      // it had built its table whichever unit was created first.
      EXPECT_EQ(source->m_model.GetProvider(), provider->Provider());
      EXPECT_EQ(source->m_model.GetRowCount(), 3);
      EXPECT_EQ(source->m_model.GetColCount(), 2);
    }

    // Again, as after a unit is re-created, with listeners watching a table
    // that has grown meanwhile.
    RecordingLink links[2];
    // The links are attached before the table changes, so they are already listening when the
    // provider rebuilds it.
    links[0].Attach(&exact->m_model);
    links[1].Attach(&otherCase->m_model);
    // Inserting through one data source changes the table both share, from 3 rows to 5. The return
    // to 3 below can then come only from a rebuild.
    ASSERT_EQ(exact->m_model.InsertRows(0, 2), 1);
    // The bind messages follow the record order, so in some windows a data source is bound while
    // the table still has 5 rows. It then depends on the provider's rebuild to tell its listeners.
    for (uint32_t unit : orders[i]) SendMessageA(kotest::UnitWindowOf(window, unit), UWM_DATA_BIND, 0, 0);
    for (RecordingLink& link : links) {
      // The model is asked for its present count and the link for the count at its last notice.
      // Both are needed: a model could already be back at 3 while its listener had last been told
      // of 5.
      EXPECT_EQ(link.GetModel()->GetRowCount(), 3);
      EXPECT_EQ(link.SeenRows(), 3) << "the listener still shows the table before it was rebuilt";
    }

    // The even indexes have the provider's record first, second and second; the odd ones have it
    // first, last and last. Each way of tearing down is thus tried with the provider both before
    // and after a data source.
    if (i % 2 == 0) {
      // The provider goes: neither data source keeps it.
      DestroyWindow(kotest::UnitWindowOf(window, kProvider));
      EXPECT_EQ(exact->m_model.GetProvider(), nullptr);
      EXPECT_EQ(otherCase->m_model.GetProvider(), nullptr);
      EXPECT_EQ(links[1].notices.back().kind, TABLE_NOTIFY_PROVIDER);
      // The window stays open in this branch, so the models outlive these local links. Attaching
      // null takes the links off before they go out of scope.
      for (RecordingLink& link : links) link.Attach(nullptr);
    } else {
      // The form goes: pending input is stored while still bound, and the
      // data sources let go of the links.
      for (RecordingLink& link : links) link.notices.clear();
      DestroyWindow(kotest::UnitWindowOf(window, kOwn));
      kotest::PumpAppFor(50);
      for (RecordingLink& link : links) {
        ASSERT_FALSE(link.notices.empty());
        EXPECT_EQ(link.notices.front().kind, TABLE_NOTIFY_COMMIT);
        // The links outlive the models here, so each must have been cleared by the data source as
        // it went.
        EXPECT_EQ(link.GetModel(), nullptr);
      }
    }
  }
}

namespace buttons {
constexpr uint32_t kWindow = WindowId(1);
constexpr uint32_t kOwn = WindowRecordId(2);
constexpr uint32_t kProvider = UnitId(3);
constexpr uint32_t kSource = UnitId(4);
constexpr uint32_t kUnbound = UnitId(5);

// Loads one form with a provider, a data source bound to it and one whose provider name matches no
// unit. Both data sources share the same recording handlers, so a recorded call has to be told
// apart by its unit.
void LoadProgram() {
  kotest::HandlerCalls().SetNames(kotest::UnitEventName);
  kobuild::ImageBuilder b = kotest::NewProgram(0);
  kobuild::X86Emitter& code = b.code();
  code.ret();
  std::vector<kobuild::EventHandler> events;
  for (uint32_t event : {DATASRC_EVENT_MOVED, DATASRC_EVENT_INSERTED, DATASRC_EVENT_DELETED})
    events.push_back({static_cast<int>(event), kotest::EmitRecordingHandler(code, event)});
  // The entry is bound after the handlers, so the start code returns at once instead of running
  // into them.
  kobuild::Label entry = code.bindNew();
  code.ret();
  b.setEntry(entry);
  kobuild::TemplateWriter t;
  kobuild::WindowTemplate& w = t.addWindow(kWindow);
  w.records.addUnit(kOwn, kotest::TopmostFormRecord("数据源", 40, 40, 400, 200));
  w.records.addUnit(kProvider, kotest::UnitRecord(CORE_GENERIC_PROVIDER, "提供者1", 300, 10, 28, 28, NProviderBytes(3, 2)));
  // The template asks for 300 x 40, well away from the bar's fixed 132 x 22, so a bar that took
  // its size from the record would be noticed.
  w.records.addUnit(kSource, kotest::UnitRecord(CORE_DATA_SOURCE, "数据源1", 10, 10, 300, 40, DataSrcBytes("提供者1"), events));
  w.records.addUnit(kUnbound, kotest::UnitRecord(CORE_DATA_SOURCE, "数据源2", 10, 80, 132, 22, DataSrcBytes("无"), events));
  b.setTemplates(t.bytes());
  theApp.LoadImage(Place(b.build()), 0, nullptr);
  // A failed ASSERT leaves only this helper, not the scenario that called it. The scenario's own
  // check of the unit pointer is what stops it then.
  ASSERT_EQ(theApp.CreateWindowAndUnits(kotest::LoadedWindow(kWindow), 0, nullptr), 1);
}

HWND Button(uint32_t unit, int id) { return GetDlgItem(kotest::UnitWindowOf(kWindow, unit), id); }

// Pictures are compared by their pixels because two loads of one resource have different handles.
// A null picture leaves info zeroed and gives an empty vector.
std::vector<uint8_t> PictureBits(HBITMAP picture) {
  BITMAP info{};
  GetObjectA(picture, sizeof info, &info);
  std::vector<uint8_t> bits(static_cast<size_t>(info.bmWidthBytes) * info.bmHeight);
  GetBitmapBits(picture, static_cast<LONG>(bits.size()), bits.data());
  return bits;
}
// The bitmap loaded here belongs to this function, which deletes it once the bits are copied.
std::vector<uint8_t> ResourceBits(int id) {
  HBITMAP picture = LoadBitmapA(RuntimeModule(), MAKEINTRESOURCEA(id));
  std::vector<uint8_t> bits = PictureBits(picture);
  DeleteObject(picture);
  return bits;
}
// BM_GETIMAGE hands out the picture the button is still using, so unlike the one in ResourceBits
// it must not be deleted.
std::vector<uint8_t> ShownBits(HWND button) {
  return PictureBits(reinterpret_cast<HBITMAP>(SendMessageA(button, BM_GETIMAGE, IMAGE_BITMAP, 0)));
}

// Clicks the button while a thread of the test waits for the box it may
// show; answers that box's text ("" when none came).
std::string ClickExpectingBox(HWND button) {
  std::string text;
  // The thread has to be running before the click, because the click does not return while a
  // message box is open. It writes text, which is read only after the join.
  std::thread closer([&] { text = kotest::CloseMessageBoxOf(GetCurrentProcessId(), 5000).text; });
  SendMessageA(button, BM_CLICK, 0, 0);
  closer.join();
  return text;
}
}  // namespace buttons

// Each button moves, inserts or deletes and raises its event only for what
// it really did; the bar is 132 x 22 whatever the template says; read-only
// greys insert and delete and clearing it brings them back; the two
// refusals show their boxes and raise nothing.
SCENARIO(DataSourceUnits, ButtonsRaiseEventsForWhatTheyDid) {
  using namespace buttons;
  LoadProgram();
  auto* source = UnitAt<CDataSrcUnit>(kWindow, kSource);
  ASSERT_TRUE(source);
  RECT r;
  GetWindowRect(source->m_hWnd, &r);
  EXPECT_EQ(r.right - r.left, 132);
  EXPECT_EQ(r.bottom - r.top, 22);
  // Six buttons of 22 pixels fill the 132 of the bar exactly.
  for (int id = 1; id <= 6; ++id) {
    GetWindowRect(Button(kSource, id), &r);
    EXPECT_EQ(r.right - r.left, 22) << id;
  }

  // The cases share one model, so each starts where the one before ended and their order matters.
  // From row 0 of 3, next and last reach row 2; deleting it leaves row 1 of 2; inserting lands on
  // row 2 of 3; previous and delete then end at row 1 of 2. Events 0, 1 and 2 are moved, inserted
  // and deleted.
  struct Case {
    int button;
    int event;  // -1: none
    int row, rows;  // afterwards
  } cases[] = {
      {DATASRC_FIRST, -1, 0, 3},   {DATASRC_PREVIOUS, -1, 0, 3}, {DATASRC_NEXT, 0, 1, 3},
      {DATASRC_LAST, 0, 2, 3},     {DATASRC_NEXT, -1, 2, 3},     {DATASRC_DELETE, 2, 1, 2},
      {DATASRC_INSERT, 1, 2, 3},   {DATASRC_PREVIOUS, 0, 1, 3},  {DATASRC_DELETE, 2, 1, 2},
  };
  for (const Case& c : cases) {
    // Cleared before each click, so a case sees the calls of its own click and not those of
    // earlier ones.
    kotest::HandlerCalls().Clear();
    SendMessageA(Button(kSource, c.button), BM_CLICK, 0, 0);
    SCOPED_TRACE("button " + std::to_string(c.button));
    EXPECT_EQ(source->m_model.GetCurrentRow(), c.row);
    EXPECT_EQ(source->m_model.GetRowCount(), c.rows);
    if (c.event < 0) {
      EXPECT_TRUE(kotest::HandlerCalls().empty());
    } else {
      EXPECT_TRUE(kotest::Matches(kotest::EventsOf(static_cast<uint32_t>(c.event), kWindow, {kSource}),
                                  kotest::HandlerCalls()));
    }
  }

  HWND insert = Button(kSource, DATASRC_INSERT), remove = Button(kSource, DATASRC_DELETE);
  // The normal picture is checked first, so the greyed one below is known to be a change.
  EXPECT_EQ(ShownBits(insert), ResourceBits(IDB_DS_INSERT));
  kotest::SetOwnWord(kWindow, kSource, DATASRC_READ_ONLY, 1);
  EXPECT_TRUE(source->m_model.IsReadOnly());
  EXPECT_FALSE(IsWindowEnabled(insert));
  EXPECT_FALSE(IsWindowEnabled(remove));
  EXPECT_EQ(ShownBits(insert), ResourceBits(IDB_DS_INSERT_OFF));
  EXPECT_EQ(ShownBits(remove), ResourceBits(IDB_DS_DELETE_OFF));
  // Insert and delete allowed were left at 1 throughout, so clearing read-only is enough to enable
  // both buttons and restore their pictures.
  kotest::SetOwnWord(kWindow, kSource, DATASRC_READ_ONLY, 0);
  EXPECT_FALSE(source->m_model.IsReadOnly());
  EXPECT_TRUE(IsWindowEnabled(insert));
  EXPECT_TRUE(IsWindowEnabled(remove));
  EXPECT_EQ(ShownBits(insert), ResourceBits(IDB_DS_INSERT));
  EXPECT_EQ(ShownBits(remove), ResourceBits(IDB_DS_DELETE));
  // Delete allowed acts on its own button alone, while read-only acted on both.
  kotest::SetOwnWord(kWindow, kSource, DATASRC_DELETE_ALLOWED, 0);
  EXPECT_FALSE(IsWindowEnabled(remove));
  EXPECT_TRUE(IsWindowEnabled(insert));

  // Without a provider nothing moves and inserting or deleting is refused.
  kotest::HandlerCalls().Clear();
  // These are plain clicks because moving without a provider is expected to stay silent. No thread
  // waits to close a box, so one appearing here would hold the scenario up.
  for (int id : {DATASRC_FIRST, DATASRC_NEXT, DATASRC_LAST}) SendMessageA(Button(kUnbound, id), BM_CLICK, 0, 0);
  EXPECT_EQ(ClickExpectingBox(Button(kUnbound, DATASRC_INSERT)), "插入新记录失败!");
  EXPECT_EQ(ClickExpectingBox(Button(kUnbound, DATASRC_DELETE)), "删除记录失败!");
  // The calls were last cleared before the moves, so this covers the three moves as well as both
  // refusals.
  EXPECT_TRUE(kotest::HandlerCalls().empty());
}

namespace titles {
// A table whose first column has a 40-byte title.
struct TitledTable : CMemDataProvider {
  // The title is longer than the 32 bytes the unit copies, so cutting it is exercised. Other
  // columns have an empty title.
  void GetColTitle(int col, CString& title) override {
    title = col == 0 ? "0123456789abcdefghijABCDEFGHIJ0123456789" : "";
  }
};

// Creates the unit straight through its create entry, with no program loaded. The empty provider
// name leaves the scenario to attach its own table.
CDataSrcUnit* CreateSource(HWND host) {
  Bytes data = DataSrcBytes("");
  auto create = UnitEntry<UnitCreateFn>(DataSrcGetInterface, UNIT_CREATE);
  return static_cast<CDataSrcUnit*>(static_cast<CWnd*>(
      create(data.data(), static_cast<int>(data.size()), 0, host, 1, nullptr, 0, 0, 300, 40, 1, 1, nullptr, 0)));
}

// The buffer is filled with a marker so that a write shows. Its 64 bytes would hold even the uncut
// title with its NUL, 41 bytes, so a failure to cut would be seen inside the buffer and not
// overrun it.
struct Buffer {
  Buffer() { bytes.fill(0xCC); }
  bool Untouched() const {
    return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0xCC; });
  }
  LPARAM Address() { return reinterpret_cast<LPARAM>(bytes.data()); }
  std::array<uint8_t, 64> bytes;
};
}  // namespace titles

// The title is cut to 32 bytes and a NUL for a send from the unit's own
// thread; a posted copy, a send from another thread and one from another
// process (which also posts it) write nothing, though the process's other
// send is answered.
SCENARIO(DataSourceUnits, ColumnTitleOnlyForSendsFromItsOwnThread) {
  using namespace titles;
  HWND host = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 400, 100, nullptr, nullptr, nullptr, nullptr);
  CDataSrcUnit* source = CreateSource(host);
  ASSERT_NE(source, nullptr);
  HWND window = source->m_hWnd;
  RECT r;
  GetWindowRect(window, &r);
  EXPECT_EQ(r.right - r.left, 132) << "from a 300 x 40 template";
  EXPECT_EQ(r.bottom - r.top, 22);
  TitledTable table;
  table.Reset(2, 1);
  // The table is a local handed over directly, not found by name. It has to outlive the unit,
  // which is why the host is destroyed before the scenario ends.
  source->m_model.SetProvider(&table);
  // The count comes back as the message's result and needs no buffer. The second process later
  // receives this same 1.
  EXPECT_EQ(SendMessageA(window, UWM_DS_GET_COL_COUNT, 0, 0), 1);

  Buffer own;
  EXPECT_EQ(SendMessageA(window, UWM_DS_GET_COL_TITLE, 0, own.Address()), 0);
  // The expected text is the first 32 bytes, so its NUL sits at index 32 and index 33 is the first
  // byte that must keep the marker.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(own.bytes.data())), "0123456789abcdefghijABCDEFGHIJ01");
  EXPECT_EQ(own.bytes[33], 0xCC) << "nothing past the NUL";
  Buffer invalid;
  // The table has one column, so 5 is out of range. The buffer is still written, with a NUL at its
  // start, so a caller does not read stale text.
  SendMessageA(window, UWM_DS_GET_COL_TITLE, 5, invalid.Address());
  EXPECT_EQ(invalid.bytes[0], 0) << "an invalid column: the empty text";

  Buffer posted;
  // This post comes from the unit's own thread, so it is the posting and not the thread that must
  // keep the unit from writing.
  ASSERT_TRUE(PostMessageA(window, UWM_DS_GET_COL_TITLE, 0, posted.Address()));
  kotest::PumpAppFor(100);
  EXPECT_TRUE(posted.Untouched()) << "a posted copy wrote";

  Buffer otherThread;
  std::atomic<bool> sent{false};
  // A send from another thread is delivered only when the window's thread handles messages, so
  // this thread keeps pumping until the flag is set. Joining straight away would leave both
  // threads waiting for each other.
  std::thread sender([&] {
    SendMessageA(window, UWM_DS_GET_COL_TITLE, 0, otherThread.Address());
    sent = true;
  });
  while (!sent) theApp.PumpPendingMessages();
  sender.join();
  EXPECT_TRUE(otherThread.Untouched()) << "another thread's send wrote";

  // The address belongs to this process, not to the sender. If the unit trusted the number it was
  // given, the write would land here.
  Buffer otherProcess;
  char line[256];
  std::snprintf(line, sizeof line, "\"%s\\title_sender.exe\" 0x%lx 0x%lx", kotest::FolderOfSelf().c_str(),
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(window)),
                static_cast<unsigned long>(otherProcess.Address()));
  STARTUPINFOA start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process));
  // Waits in slices of 5 ms and pumps in between, because the second process's sends need this
  // thread to answer them. After about 20 seconds it gives up, and a process still running then
  // fails the exit code check.
  for (DWORD waited = 0; WaitForSingleObject(process.hProcess, 5) == WAIT_TIMEOUT && waited < 20000; waited += 5)
    theApp.PumpPendingMessages();
  // A message the second process posted may still be queued after it has ended, so the queue is
  // worked through before the buffer is judged.
  kotest::PumpAppFor(100);
  DWORD exitCode = 0;
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  EXPECT_EQ(exitCode, 1u) << "the column count the second process was answered";
  EXPECT_TRUE(otherProcess.Untouched()) << "the second process's send or post wrote";

  DestroyWindow(host);
  // The table still has its 2 rows after the unit is gone: a provider that was handed over is
  // released, not emptied.
  EXPECT_EQ(table.GetRowCount(), 2);
}
