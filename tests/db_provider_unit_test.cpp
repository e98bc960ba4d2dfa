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
#include "provider_unit_program.h"
#include "resource_ids.h"
#include "runtime_app.h"
#include "scenario.h"
#include "temp_dir.h"
#include "unit_archive_bytes.h"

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

  kotest::providers::ExpectRecordRefused(DBProviderGetInterface, back,
                                        Layout().Word(3).Word(0).Run("x.vdb").Run("").bytes);

  // The file name, then the password.
  kotest::providers::ExpectProviderServices(DBProviderGetInterface, IDB_DB_PROVIDER_DESIGN, saved,
                                            {"货物.vdb", "口令"});
}

namespace loaded {
using namespace kotest::providers;
constexpr uint32_t kMissing = kSecond;  // names a file that is not there

void LoadProgram(const std::string& file, const std::string& missing) {
  LoadProviderProgram("数据库提供者", {CORE_DB_PROVIDER, "库1", ProviderBytes(file, 0)},
                      {CORE_DB_PROVIDER, "库2", ProviderBytes(missing, 1)});
}
void SetText(int own, const std::string& text) { SetOwnText(kProvider, own, text); }
std::string GetText(int own) { return GetOwnText(kProvider, own); }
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
  auto* provider = UnitAt<CDBProviderUnit>(kProvider);
  auto* source = UnitAt<CDataSrcUnit>(kSource);
  auto* missing = UnitAt<CDBProviderUnit>(kMissing);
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
  CDbTable alone;
  EXPECT_EQ(alone.Open(second.c_str(), "秘密", 0, DBSHARE_EXCLUSIVE, nullptr, nullptr), 0)
      << "the unit let go of its file";
}
