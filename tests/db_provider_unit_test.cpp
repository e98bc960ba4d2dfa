// The database provider unit: its record's bytes in both versions it reads,
// a newer one refused, its services; in a loaded program, the data source
// naming it shows the file opened at creation, and each of its three
// properties reopens the file and rebuilds the bound data source's table;
// the data source lets go when the unit goes.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder_names.h"
#include "core_data_types.h"
#include "data_src_unit.h"
#include "db_provider_unit.h"
#include "db_table.h"
#include "loaded_units.h"
#include "program_code.h"
#include "resource_ids.h"
#include "runtime_app.h"
#include "scenario.h"
#include "temp_dir.h"
#include "unit_archive_bytes.h"
#include "unit_entries.h"

namespace {
using Bytes = std::vector<uint8_t>;
using kotest::Layout;

Bytes ProviderBytes(const std::string& file, int mode, const std::string& password = "") {
  CDBProviderProps props;
  props.m_fileName = file.c_str();
  props.m_byteSetMode = mode;
  props.m_password = password.c_str();
  return kotest::SaveRecord(props);
}

// A database of `records` records with the fields id (int) and photo (byte set).
std::string MakeDatabase(kotest::TempDir& dir, const std::string& name, int records,
                         const char* password = nullptr) {
  const std::string path = dir.Path(name);
  const DbFieldDef fields[] = {{"id", DBF_INT, 0}, {"photo", DBF_BYTES, 0}};
  EXPECT_EQ(0, CreateDatabase(path.c_str(), 2, fields));
  CDbTable t;
  EXPECT_EQ(0, t.Open(path.c_str(), nullptr, 0, DBSHARE_DENY_NONE, nullptr, nullptr));
  for (int r = 0; r < records; ++r) {
    EXPECT_EQ(0, t.AppendBlank());
    const int32_t id = 10 * (r + 1);
    EXPECT_EQ(0, t.WriteField(0, &id, 4));
  }
  if (password) EXPECT_EQ(0, t.ChangePassword(password));
  return path;
}

struct ResetCounter : CDataLink {
  int OnNotify(int kind, int code, intptr_t) override {
    if (kind == TABLE_NOTIFY_CHANGED && code == TABLE_CHANGE_RESET) ++resets;
    return 0;
  }
  int resets = 0;
};

void __stdcall CollectText(char* text, int, uint32_t user) {
  reinterpret_cast<std::vector<std::string>*>(user)->push_back(text);
}
}  // namespace

TEST(DBProviderRecords, BothVersionsReadNewerRefusedAndServices) {
  EXPECT_EQ(ProviderBytes("", 0), Layout().Word(2).Word(0).Run("").Run("").bytes);
  const Bytes saved = ProviderBytes("货物.vdb", 1, "口令");
  EXPECT_EQ(saved, Layout().Word(2).Word(1).Run("货物.vdb").Run("口令").bytes);
  CDBProviderProps back;
  ASSERT_EQ(LoadUnitProps(&back, saved.data(), static_cast<int>(saved.size())), 1);
  EXPECT_EQ(back.m_fileName, CString("货物.vdb"));
  EXPECT_EQ(back.m_byteSetMode, 1);
  EXPECT_EQ(back.m_password, CString("口令"));

  const Bytes first = Layout().Word(1).Word(2).Run("旧.vdb").bytes;  // no password yet
  back.m_password = "left over";
  ASSERT_EQ(LoadUnitProps(&back, first.data(), static_cast<int>(first.size())), 1);
  EXPECT_EQ(back.m_fileName, CString("旧.vdb"));
  EXPECT_EQ(back.m_byteSetMode, 2);
  EXPECT_EQ(back.m_password, CString(""));

  const Bytes newer = Layout().Word(3).Word(0).Run("x.vdb").Run("").bytes;
  EXPECT_EQ(LoadUnitProps(&back, newer.data(), static_cast<int>(newer.size())), 0);
  HWND host = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  auto create = UnitEntry<UnitCreateFn>(DBProviderGetInterface, UNIT_CREATE);
  EXPECT_EQ(create(newer.data(), static_cast<int>(newer.size()), 0, host, 1, nullptr, 0, 0, 10, 10, 1, 1, nullptr, 0),
            nullptr);
  DestroyWindow(host);

  EXPECT_EQ(DBProviderGetInterface(UNIT_GET_ALL_DATA), reinterpret_cast<void*>(&GetHiddenUnitAllData));
  HBITMAP design = LoadBitmapA(RuntimeModule(), MAKEINTRESOURCEA(IDB_DB_PROVIDER_DESIGN));
  EXPECT_NE(design, nullptr) << "the design-time picture";
  DeleteObject(design);
  auto convert = UnitEntry<UnitConvertTextsFn>(DBProviderGetInterface, UNIT_CONVERT_TEXTS);
  ASSERT_NE(convert, nullptr);
  std::vector<std::string> texts;
  int length = static_cast<int>(saved.size());
  HGLOBAL converted = convert(saved.data(), &length, &CollectText, reinterpret_cast<uint32_t>(&texts));
  ASSERT_NE(converted, nullptr);
  GlobalFree(converted);
  EXPECT_EQ(texts, (std::vector<std::string>{"货物.vdb", "口令"})) << "file name, then password";
  EXPECT_EQ(length, static_cast<int>(saved.size()));
}

namespace loaded {
constexpr uint32_t kWindow = WindowId(1);
constexpr uint32_t kProvider = UnitId(3);
constexpr uint32_t kSource = UnitId(4);
constexpr uint32_t kMissing = UnitId(5);  // names a file that is not there

void LoadProgram(const std::string& file, const std::string& missing) {
  kobuild::ImageBuilder b = kotest::NewProgram(0);
  kobuild::Label entry = b.code().bindNew();
  b.code().ret();
  b.setEntry(entry);
  kobuild::TemplateWriter t;
  kobuild::WindowTemplate& w = t.addWindow(kWindow);
  w.records.addUnit(WindowRecordId(2), kotest::HiddenFormRecord("数据库提供者", 40, 40, 300, 200));
  w.records.addUnit(kProvider, kotest::UnitRecord(CORE_DB_PROVIDER, "库1", 10, 10, 28, 28, ProviderBytes(file, 0)));
  CDataSrcProps source;
  source.m_providerName = "库1";
  w.records.addUnit(kSource, kotest::UnitRecord(CORE_DATA_SOURCE, "数据源1", 10, 60, 132, 22, kotest::SaveRecord(source)));
  w.records.addUnit(kMissing, kotest::UnitRecord(CORE_DB_PROVIDER, "库2", 50, 10, 28, 28, ProviderBytes(missing, 1)));
  b.setTemplates(t.bytes());
  theApp.LoadImage(kotest::Place(b.build()), 0, nullptr);
  ASSERT_EQ(theApp.CreateWindowAndUnits(kotest::LoadedWindow(kWindow), 0, nullptr), 1);
}

void SetText(int own, const std::string& text) {
  kotest::SetOwnWord(kWindow, kProvider, own, reinterpret_cast<uint32_t>(text.c_str()));
}
std::string GetText(int own) { return reinterpret_cast<const char*>(kotest::GetOwnWord(kWindow, kProvider, own)); }
}  // namespace loaded

// The file opened at creation is the data source's table; each property set
// reopens it (the mode shows the byte-set column, a new file its records, a
// password the enciphered file) and the model hears of the rebuilt table;
// the mode is kept to 0..2. Without the unit the data source has no table.
SCENARIO(DBProviderUnit, OpensAtCreationAndReopensOnEachProperty) {
  using namespace loaded;
  kotest::TempDir dir;
  const std::string first = MakeDatabase(dir, "first.vdb", 2);
  const std::string second = MakeDatabase(dir, "second.vdb", 4, "秘密");
  LoadProgram(first, dir.Path("none.vdb"));
  auto* provider = kotest::UnitObjectAs<CDBProviderUnit>(kWindow, kProvider);
  auto* source = kotest::UnitObjectAs<CDataSrcUnit>(kWindow, kSource);
  auto* missing = kotest::UnitObjectAs<CDBProviderUnit>(kWindow, kMissing);
  ASSERT_TRUE(provider && source && missing);
  EXPECT_FALSE(missing->m_database.IsOpen());
  EXPECT_EQ(missing->m_database.GetColCount(), 0);
  EXPECT_EQ(missing->m_database.GetByteSetMode(), 1) << "the record's mode reached its provider";

  CTableModel& model = source->m_model;
  ASSERT_EQ(model.GetProvider(), provider->Provider());
  EXPECT_EQ(model.GetRowCount(), 2);
  EXPECT_EQ(model.GetColCount(), 1) << "mode 0 hides the byte set";
  CString text;
  model.GetCellText(1, 0, text);
  EXPECT_STREQ(text, "20");
  ASSERT_EQ(model.SetCurrentRow(1), 1);

  ResetCounter counter;
  counter.Attach(&model);
  const struct {
    int mode, stored, cols;
  } modes[] = {{2, 2, 2}, {5, 2, 2}, {-1, 0, 1}, {1, 1, 2}};
  for (const auto& m : modes) {
    SCOPED_TRACE(m.mode);
    const int resets = counter.resets;
    kotest::SetOwnWord(kWindow, kProvider, DBPROVIDER_BYTE_SET_MODE, static_cast<uint32_t>(m.mode));
    EXPECT_EQ(kotest::GetOwnWord(kWindow, kProvider, DBPROVIDER_BYTE_SET_MODE), m.stored);
    EXPECT_EQ(model.GetColCount(), m.cols);
    EXPECT_EQ(counter.resets, resets + 1);
  }
  EXPECT_EQ(model.GetCellFlags(0, 1), 0x800Bu) << "pictures in mode 1";

  SetText(DBPROVIDER_FILE, second);
  EXPECT_EQ(GetText(DBPROVIDER_FILE), second);
  EXPECT_EQ(model.GetRowCount(), 0) << "enciphered, and no password yet";
  EXPECT_EQ(model.GetColCount(), 0);
  SetText(DBPROVIDER_PASSWORD, "秘密");
  EXPECT_EQ(GetText(DBPROVIDER_PASSWORD), "秘密");
  EXPECT_EQ(model.GetRowCount(), 4);
  model.GetCellText(3, 0, text);
  EXPECT_STREQ(text, "40");
  EXPECT_EQ(counter.resets, 6);
  counter.Attach(nullptr);

  DestroyWindow(kotest::UnitWindowOf(kWindow, kProvider));
  EXPECT_EQ(model.GetProvider(), nullptr);
  EXPECT_EQ(model.GetRowCount(), 0);
}
