// Passwords of a database: opening with one, asking for one, changing it, and
// a change that fails part way leaving the old password in force.
#include <gtest/gtest.h>

#include "db_test_support.h"

using namespace dbtest;

namespace {

// Changes passwords on real files and checks both the bytes on disk and what opens afterwards. A
// scripted prompt stands in for the dialog: it takes its replies from one global list and logs
// each request in another, so a test fills the first before opening with "?" and reads the second
// after. The last test installs a write hook that breaks one write, and expects the files to be
// restored.
std::vector<std::string> g_answers;
std::vector<int> g_shownWithTries;

// Logs the request before looking for a reply, so a cancelled showing is counted too. An empty
// list means cancel, answered with 0; otherwise the first reply is used up and the answer is 1.
int ScriptedPrompt(int wrongTries, CString& password) {
  g_shownWithTries.push_back(wrongTries);
  if (g_answers.empty()) return 0;
  password = g_answers.front().c_str();
  g_answers.erase(g_answers.begin());
  return 1;
}

class DbPasswords : public DbFixture {
protected:
  void SetUp() override {
    DbFixture::SetUp();
    SetDbPasswordPrompt(ScriptedPrompt);
    // The lists are global and would otherwise carry over from the test before.
    g_answers.clear();
    g_shownWithTries.clear();
  }
  void TearDown() override { SetDbPasswordPrompt(nullptr); }

  // Records whose memos span several blocks, so both files are larger than
  // one re-enciphering chunk.
  void FillLarge(CDbTable& t) {
    // Thirty memos of 20000 bytes come to about 600000 bytes.
    std::string memo(20000, 'm');
    for (int i = 0; i < 30; ++i) {
      ASSERT_EQ(0, t.AppendBlank());
      ASSERT_EQ(0, t.WriteField(0, &i, 4));
      // Gives each memo its own first letter, so a memo read for the wrong record shows up.
      memo[0] = static_cast<char>('A' + i);
      ASSERT_EQ(0, t.WriteField(3, memo.c_str(), static_cast<int>(memo.size())));
    }
  }

  void ExpectContent(CDbTable& t) {
    // At least 30, because a test may append blank records after these.
    ASSERT_GE(t.GetRecordCount(), 30);
    // Samples records 0, 7, 14, 21 and 28, spread over the length of the files.
    for (int i = 0; i < 30; i += 7) {
      EXPECT_EQ(i, IdAt(t, i));
      std::string memo = TextAt(t, 3);
      ASSERT_EQ(20000u, memo.size());
      EXPECT_EQ('A' + i, memo[0]);
    }
  }
};

TEST_F(DbPasswords, SetChangeAndRemove) {
  CDbTable t;
  ASSERT_EQ(0, OpenShared(t));
  Fill(t, {1, 2}, true);
  ASSERT_EQ(0, t.ChangePassword("abc"));
  EXPECT_EQ("n2", TextAt(t, 1)) << "the open table goes on under the new key";
  t.Close();

  auto b = ReadAll(path_);
  EXPECT_EQ(0, std::memcmp(b.data(), "KCDB", 4));
  EXPECT_NE(1, Get32(b, 16)) << "the header is enciphered from offset 4 on";
  // Reads the file through the cipher with the password as key, leaving the first 4 bytes plain.
  CCipherFile reader("abc", 4);
  ASSERT_TRUE(reader.Open(path_.c_str(), CFile::modeRead | CFile::shareDenyNone));
  // One byte more than is read, so the text is terminated even if all 36 bytes are used.
  char verifier[37] = {};
  reader.Seek(28, CFile::begin);
  ASSERT_EQ(36u, reader.Read(verifier, 36));
  EXPECT_STREQ("727fe1287d3f96d6b04fd23c98500190", verifier);
  reader.Close();

  EXPECT_EQ(DBERR_PASSWORD, OpenShared(t));
  EXPECT_EQ(DBERR_PASSWORD, OpenShared(t, "abd"));
  EXPECT_EQ(DBERR_PASSWORD, OpenShared(t, "ABC")) << "letter case counts in passwords";
  ASSERT_EQ(0, OpenShared(t, "abc"));
  // Positions are 0-based here, so 1 is the second record, the one filled with 2.
  t.m_currentRecord = 1;
  EXPECT_EQ("memo2", TextAt(t, 3));
  // "?" on opening means asking the user, so it cannot be a password itself.
  EXPECT_EQ(DBERR_BAD_PASSWORD_TEXT, t.ChangePassword("?"));
  ASSERT_EQ(0, t.ChangePassword("abc")) << "the same key: only the header";
  // An empty text removes the password and turns the files back into plain ones.
  ASSERT_EQ(0, t.ChangePassword(""));
  t.Close();
  b = ReadAll(path_);
  EXPECT_EQ(0, std::memcmp(b.data(), "KVDB", 4));
  // The 36 bytes from offset 28 to 63, which held the verifier, are zero in a plain file.
  for (int i = 28; i < 64; ++i) ASSERT_EQ(0, b[i]);
  EXPECT_EQ(2, Get32(b, 16));
  EXPECT_EQ(DBERR_PASSWORD, OpenShared(t, "abc")) << "a password for a plain file is refused";
  ASSERT_EQ(0, OpenShared(t));
  t.m_currentRecord = 0;
  EXPECT_EQ("memo1", TextAt(t, 3));
}

TEST_F(DbPasswords, CopyFromAnotherDatabase) {
  const std::string otherPath = dir_.Path("o.vdb");
  ASSERT_EQ(0, CreateDatabase(otherPath.c_str(), 4, kFields));
  CDbTable source, t;
  ASSERT_EQ(0, source.Open(otherPath.c_str(), nullptr, 0, 0, nullptr, nullptr));
  ASSERT_EQ(0, source.ChangePassword("key"));
  ASSERT_EQ(0, OpenShared(t));
  Fill(t, {4}, true);
  // Only the source table is given, not the password's text; the reopening below proves that the
  // same password now applies.
  ASSERT_EQ(0, t.CopyPasswordFrom(source));
  t.Close();
  ASSERT_EQ(0, OpenShared(t, "key"));
  EXPECT_EQ("memo4", TextAt(t, 3));
  // From a database without a password: the password goes.
  CDbTable plain;
  ASSERT_EQ(0, CreateDatabase(dir_.Path("p.vdb").c_str(), 4, kFields));
  ASSERT_EQ(0, plain.Open(dir_.Path("p.vdb").c_str(), nullptr, 0, 0, nullptr, nullptr));
  ASSERT_EQ(0, t.CopyPasswordFrom(plain));
  t.Close();
  ASSERT_EQ(0, OpenShared(t));
  EXPECT_EQ("memo4", TextAt(t, 3));
  // With no replies left, any request would be logged and then cancelled, so both checks below
  // would notice it.
  g_answers.clear();
  t.Close();
  ASSERT_EQ(0, OpenShared(t, "?")) << "a plain file needs no asking";
  EXPECT_TRUE(g_shownWithTries.empty());
}

TEST_F(DbPasswords, AskingWithTheDialog) {
  {
    CDbTable t;
    ASSERT_EQ(0, OpenShared(t));
    ASSERT_EQ(0, t.ChangePassword("pw"));
  }
  CDbTable t;
  // The reply list is empty, so the first request is cancelled and no second one follows.
  EXPECT_EQ(DBERR_PASSWORD, OpenShared(t, "?")) << "cancelled";
  EXPECT_EQ(std::vector<int>{0}, g_shownWithTries);
  g_shownWithTries.clear();
  // The empty reply counts as a wrong try, giving the requests 0, 1 and 2 before the open is
  // refused.
  g_answers = {"a", "", "b"};
  EXPECT_EQ(DBERR_PASSWORD, OpenShared(t, "?"));
  EXPECT_EQ((std::vector<int>{0, 1, 2}), g_shownWithTries);
  g_shownWithTries.clear();
  g_answers = {"x", "pw"};
  EXPECT_EQ(0, OpenShared(t, "?"));
  EXPECT_EQ((std::vector<int>{0, 1}), g_shownWithTries);
}

// One write of the re-encipherment fails half way, in the auxiliary file
// (after the main file was done) or in the main file itself. Either way the
// files go back to their old bytes and the old password still opens them.
struct FaultAt {
  std::string suffix;
  DWORD from;
  bool fired;
};
FaultAt g_fault;

// Answers -1 for a write it leaves alone. The first write to the chosen file at or beyond the
// given position gets half its count instead: 10240 bytes become 5120.
int FailOnce(const CFile& file, DWORD position, int count) {
  std::string name(file.GetFilePath());
  const std::string& s = g_fault.suffix;
  // The length is compared first, because the subtraction below would wrap round for a name
  // shorter than the suffix.
  if (g_fault.fired || position < g_fault.from || name.size() < s.size() ||
      _stricmp(name.c_str() + name.size() - s.size(), s.c_str()) != 0)
    return -1;
  // Set before returning, so the later writes that put the old bytes back are not disturbed.
  g_fault.fired = true;
  return count / 2;
}

TEST_F(DbPasswords, FailedChangeLeavesTheOldPassword) {
  {
    CDbTable t;
    ASSERT_EQ(0, OpenShared(t));
    FillLarge(t);
    // Memos enlarge only the auxiliary file, so the main file needs many records to grow.
    for (int i = 0; i < 1600; ++i) ASSERT_EQ(0, t.AppendBlank());  // a main file of several chunks
    ASSERT_EQ(0, t.ChangePassword("old"));
  }
  const auto mainBefore = ReadAll(path_);
  const auto auxBefore = ReadAll(Aux());
  // More than three chunks, so a fault from the third chunk on has finished chunks before it and
  // data after it.
  ASSERT_GT(mainBefore.size(), 3u * 10240);
  ASSERT_GT(auxBefore.size(), 3u * 10240);
  for (const char* where : {".VDT", ".vdb"}) {
    {
      CDbTable t;
      ASSERT_EQ(0, OpenShared(t, "old"));
      // From position 20480, so two chunks are already rewritten when the write fails and have to
      // be undone.
      g_fault = {where, 2 * 10240, false};
      SetDbRecipherWriteHook(FailOnce);
      EXPECT_EQ(DBERR_PASSWORD_UPDATE, t.ChangePassword("new")) << where;
      SetDbRecipherWriteHook(nullptr);
      // Guards against a fault that never matched a write.
      EXPECT_TRUE(g_fault.fired);
      // The table stayed open through the failed change, so it has to be reading under the old key
      // again.
      ExpectContent(t);
    }
    EXPECT_EQ(mainBefore, ReadAll(path_)) << where;
    EXPECT_EQ(auxBefore, ReadAll(Aux())) << where;
    CDbTable t;
    EXPECT_EQ(DBERR_PASSWORD, OpenShared(t, "new"));
    ASSERT_EQ(0, OpenShared(t, "old"));
    ExpectContent(t);
  }
}

}  // namespace
