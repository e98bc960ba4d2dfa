// The cipher file, the password verifier, the error table, the block-lock
// lists and the auxiliary value store of the database engine.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "cipher_file.h"
#include "db_aux_store.h"
#include "raw_files.h"
#include "db_errors.h"
#include "db_locks.h"
#include "db_main_file.h"
#include "md5.h"
#include "temp_dir.h"

namespace {
using Bytes = std::vector<uint8_t>;

// Two lower-case digits per byte in memory order, so an int32 of 4 shows as "04000000". The
// expected strings in these tests are written that way.
std::string Hex(const void* data, size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  const uint8_t* b = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < n; ++i) {
    out += kDigits[b[i] >> 4];
    out += kDigits[b[i] & 15];
  }
  return out;
}
std::string Hex(const Bytes& b) { return Hex(b.data(), b.size()); }

// Reads the file past CCipherFile, so the tests see the enciphered bytes as they lie on disk.
Bytes ReadRaw(const std::string& path) { return ReadRawFile(path); }
void WriteRaw(const std::string& path, const Bytes& bytes) { WriteRawFile(path, bytes); }

// i * 7 alone repeats after 256 bytes, and then exchanged 512-byte blocks would look the same.
// Adding i >> 8 shifts each stretch: with seed 1, byte 0 is 1 and byte 256 is 2. Different seeds
// keep values in one file apart.
Bytes Pattern(int n, int seed = 1) {
  Bytes b(n);
  for (int i = 0; i < n; ++i) b[i] = uint8_t(i * 7 + seed + (i >> 8));
  return b;
}

// Sharing is left open in these modes, because the tests read the raw file or open a second handle
// while the first is still open.
constexpr UINT kCreate = CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone;
constexpr UINT kUpdate = CFile::modeReadWrite | CFile::shareDenyNone;
constexpr UINT kReadOnly = CFile::modeRead | CFile::shareDenyNone;

// --- RC4 and the verifier -------------------------------------------------

TEST(Rc4, PublishedVectors) {
  struct Case {
    const char* key;
    int keyLength;
    const char* plain;
    const char* cipher;
  } cases[] = {
      {"Key", 3, "Plaintext", "bbf316e8d940af0ad3"},
      {"Wiki", 4, "pedia", "1021bf0420"},
      {"Secret", 6, "Attack at dawn", "4543cb48deea40ac797757fb1333"},
      // The first 32 keystream bytes of the 40-bit key 0102030405.
      {"\x01\x02\x03\x04\x05", 5, nullptr, "b2396305f03dc027ccc3524a0a1118a86982944f18fc82d589c403a47a0d0919"},
  };
  for (const Case& c : cases) {
    CipherState state;
    SetCipherKey(c.key, c.keyLength, &state);
    // With no plain text the data are 32 zero bytes. XOR with zero gives the keystream itself,
    // which is what the expected value lists.
    Bytes data = c.plain ? Bytes(c.plain, c.plain + std::strlen(c.plain)) : Bytes(32, 0);
    XorCipherStream(data.data(), int(data.size()), &state);
    EXPECT_EQ(Hex(data), c.cipher) << c.key;
  }
}

TEST(Rc4, SkipMatchesDrawnStreamAndEmptyKeyIsIdentity) {
  CipherState a, b;
  SetCipherKey("\x01\x02\x03\x04\x05", 5, &a);
  // The copy must be taken before the skip. One state then jumps over 16 bytes while the other
  // draws all 32, and the second halves have to agree, as must the counters i and j.
  b = a;
  SkipCipherStream(16, &a);
  uint8_t tail[16] = {}, both[32] = {};
  XorCipherStream(tail, 16, &a);
  XorCipherStream(both, 32, &b);
  EXPECT_EQ(Hex(tail, 16), Hex(both + 16, 16));
  EXPECT_EQ(a.i, b.i);
  EXPECT_EQ(a.j, b.j);

  CipherState identity;
  // A key of length 0 must leave the table in its starting order, s[n] = n, with both counters at
  // 0.
  SetCipherKey("", 0, &identity);
  for (int n = 0; n < 256; ++n) ASSERT_EQ(identity.s[n], n);
  EXPECT_EQ(identity.i, 0);
  EXPECT_EQ(identity.j, 0);
}

TEST(PasswordDigest, GoldenVerifiers) {
  // Computed independently: MD5 hex, characters swapped in pairs, reversed.
  struct Case {
    std::string password;
    const char* verifier;
  } cases[] = {
      {"abc", "7269577a5a1776cfb121f55e3dc4078e"},
      {"ABC", "32e92535d2a5b4704f0cdfb1d2bd2f90"},
      {"", "7e42f8ec980980e904b2008fd98c1dd4"},
      {"mima密码", "547239de0c436aaf3d3edcf43f1c14cf"},  // GBK bytes
      {std::string(300, 'x'), "28af96b79dd51ed9a598d955ea76488a"},
  };
  // The last four digits of the MD5 of "abc" are 7f72. Swapped in pairs they are f727, and
  // reversed 727f, which is how the verifier begins.
  for (const Case& c : cases) {
    // 32 digits and the closing NUL.
    char out[33];
    DigestDbPassword(c.password.data(), int(c.password.size()), out);
    EXPECT_STREQ(out, c.verifier) << c.password.size();
  }
  char md5[33];
  ComputeMd5Hex("abc", 3, md5);
  EXPECT_STREQ(md5, "900150983cd24fb0d6963f7d28e17f72");
  // 80 characters are more than the 64 bytes MD5 takes at a time, so this covers a message that
  // needs more than one round of input.
  ComputeMd5Hex("12345678901234567890123456789012345678901234567890123456789012345678901234567890", 80, md5);
  EXPECT_STREQ(md5, "57edf4a22be3c955ac49da2e2107b67a");
}

TEST(PasswordDigest, ComparedIgnoringCaseButPasswordsAreCaseSensitive) {
  EXPECT_TRUE(SameDbPasswordDigest("720D22A4B66A9374174BA045F3343A99", "7269577a5a1776cfb121f55e3dc4078e"));
  EXPECT_FALSE(SameDbPasswordDigest("7230208db7a08e986822bd6706e19b6b", "7269577a5a1776cfb121f55e3dc4078e"));
  CipherKey lower, upper;
  // The verifier may be compared without regard to case because its letters are hex digits. The
  // password itself may not: other case gives another key and another cipher state.
  MakeCipherKey("abc", &lower);
  MakeCipherKey("ABC", &upper);
  EXPECT_FALSE(lower == upper);
  EXPECT_NE(std::memcmp(&lower.state, &upper.state, sizeof lower.state), 0);
}

TEST(PasswordDigest, OnlyFirst256BytesShapeTheState) {
  std::string a(256, '\0'), b;
  // The password is passed as a C string, so a NUL among the first 256 bytes would end it early.
  // Byte 0 is therefore 1 in place of 0.
  for (int n = 0; n < 256; ++n) a[n] = char(n == 0 ? 1 : n);
  b = a + "TAIL_B";
  a += "TAIL_A";
  CipherKey ka, kb;
  MakeCipherKey(a.c_str(), &ka);
  MakeCipherKey(b.c_str(), &kb);
  EXPECT_EQ(std::memcmp(&ka.state, &kb.state, sizeof ka.state), 0);
  // The digest is taken over the whole password, tail included. Two passwords alike in their first
  // 256 bytes thus share the keystream and still differ in the verifier.
  EXPECT_STRNE(ka.digest, kb.digest);
}

// --- The cipher file ------------------------------------------------------

// Keystream bytes of the password "secret" at given file positions, from an
// independent implementation of the block scheme.
struct StreamCase {
  DWORD position;
  const char* keystream;
};
const StreamCase kSecretStream[] = {
    {4, "9641a3999cb50c469e753d160a8fedeb"},
    {4090, "2e1e7f8c773fba110f102fc4"},  // crosses the block boundary at 4096
    {8190, "22c05912"},
    {1000000, "fe1bc30fa576c753"},
};

TEST(CipherFile, KeystreamMatchesGoldenAtBlockBoundaries) {
  CCipherFile file("secret", 4);
  for (const StreamCase& c : kSecretStream) {
    // Two hex digits stand for one byte, hence half the length. The buffer is zero, so what
    // CryptRange leaves in it is the keystream.
    Bytes buffer(std::strlen(c.keystream) / 2, 0);
    file.CryptRange(c.position, buffer.data(), int(buffer.size()), true);
    EXPECT_EQ(Hex(buffer), c.keystream) << c.position;
    // Piece by piece, every split gives the same bytes.
    for (size_t split = 1; split < buffer.size(); ++split) {
      // The second call starts at its own position and must not rely on where the first one
      // stopped. For position 4090 a split of 6 puts its start exactly on the block boundary at
      // 4096.
      Bytes left(split, 0), right(buffer.size() - split, 0);
      file.CryptRange(c.position, left.data(), int(left.size()), true);
      file.CryptRange(c.position + DWORD(split), right.data(), int(right.size()), true);
      left.insert(left.end(), right.begin(), right.end());
      ASSERT_EQ(Hex(left), c.keystream) << c.position << " split " << split;
    }
  }
}

TEST(CipherFile, BelowStartOffsetStaysPlain) {
  CCipherFile file("secret", 4);
  Bytes buffer(8, 0);
  // Bytes 0 to 3 lie below the start offset and stay zero. Bytes 4 to 7 take the first four bytes
  // listed for position 4, 9641a399.
  file.CryptRange(0, buffer.data(), 8, true);
  EXPECT_EQ(Hex(buffer), "000000009641a399");
  Bytes below(4, 0);
  file.CryptRange(0, below.data(), 4, true);  // ends at the start offset
  EXPECT_EQ(Hex(below), "00000000");
  // A start offset away from the block start: block keys still follow the
  // absolute position.
  CCipherFile shifted("secret", 4094);
  Bytes across(6, 0);
  shifted.CryptRange(4090, across.data(), 6, true);
  // The stream at 4090 begins 2e 1e 7f 8c 77 3f. Positions 4090 to 4093 are below the start offset
  // and stay plain, so just 77 and 3f appear. Counting the stream from the offset instead would
  // give other bytes here.
  EXPECT_EQ(Hex(across), "0000000077" "3f");
}

TEST(CipherFile, FileRoundTripAndRawBytes) {
  kotest::TempDir dir;
  std::string path = dir.Path("c.bin");
  // 9000 bytes reach over the block boundaries at 4096 and 8192, so a single write and a single
  // read have to change block keys on the way.
  Bytes plain = Pattern(9000);
  {
    CCipherFile file("secret", 4);
    ASSERT_TRUE(file.Open(path.c_str(), kCreate));
    Bytes copy = plain;
    file.Write(copy.data(), UINT(copy.size()));
    EXPECT_EQ(copy, plain);  // the caller's buffer stays plain
  }
  Bytes raw = ReadRaw(path);
  ASSERT_EQ(raw.size(), plain.size());
  EXPECT_EQ(std::memcmp(raw.data(), plain.data(), 4), 0);
  Bytes stream(raw.size(), 0);
  // This object is not opened on a file: CryptRange needs the key and the start offset alone. Over
  // zeros it yields the stream that must lie between the plain and the raw bytes.
  CCipherFile keyOnly("secret", 4);
  keyOnly.CryptRange(0, stream.data(), int(stream.size()), true);
  for (size_t n = 0; n < raw.size(); ++n) ASSERT_EQ(raw[n], uint8_t(plain[n] ^ stream[n])) << n;

  CCipherFile file("secret", 4);
  ASSERT_TRUE(file.Open(path.c_str(), kReadOnly));
  Bytes whole(plain.size());
  ASSERT_EQ(file.Read(whole.data(), UINT(whole.size())), whole.size());
  EXPECT_EQ(whole, plain);
  // Two calls over the same range, and a short read at the end.
  Bytes a(3000), b(6000);
  // The read starts below the start offset, so one call covers plain bytes 2 and 3 and enciphered
  // ones after them. It ends at 3002, which leaves 9000 - 3002 = 5998 bytes for the second.
  file.Seek(2, CFile::begin);
  ASSERT_EQ(file.Read(a.data(), 3000), 3000u);
  ASSERT_EQ(file.Read(b.data(), 6000), 5998u);
  EXPECT_EQ(std::memcmp(a.data(), plain.data() + 2, 3000), 0);
  EXPECT_EQ(std::memcmp(b.data(), plain.data() + 3002, 5998), 0);
}

TEST(CipherFile, EmptyOrNullPasswordIsPlain) {
  kotest::TempDir dir;
  // A null and an empty password both mean no encryption. The digest is then empty, not the
  // verifier of the empty text, and the bytes on disk equal those written.
  for (const char* password : {static_cast<const char*>(nullptr), ""}) {
    std::string path = dir.Path("p.bin");
    Bytes plain = Pattern(5000);
    CCipherFile file(password, 4);
    EXPECT_EQ(file.IsEncrypted(), 0);
    EXPECT_EQ(file.GetDigest(), CString(""));
    ASSERT_TRUE(file.Open(path.c_str(), kCreate));
    file.Write(plain.data(), UINT(plain.size()));
    file.Close();
    EXPECT_EQ(ReadRaw(path), plain);
  }
}

TEST(CipherFile, RekeyChangesPasswordAndBackToPlain) {
  kotest::TempDir dir;
  std::string path = dir.Path("r.bin");
  Bytes plain = Pattern(25000);  // more than two 10240-byte chunks
  CCipherFile file("old", 4);
  ASSERT_TRUE(file.Open(path.c_str(), kCreate));
  file.Write(plain.data(), UINT(plain.size()));
  // A position inside the file is set first, because the re-key moves through the whole file and
  // has to come back to it.
  file.Seek(123, CFile::begin);
  ASSERT_EQ(file.ChangePassword("new"), 1);
  EXPECT_EQ(file.GetPosition(), 123u);
  // The file has one key for reading and one for writing. They must be equal once the re-key is
  // done, or later reads would not understand later writes.
  EXPECT_EQ(file.GetReadKey(), file.GetWriteKey());
  char digest[33];
  DigestDbPassword("new", 3, digest);
  EXPECT_EQ(file.GetDigest(), CString(digest));

  // A second object with the new password reads the file from scratch, so the result does not
  // depend on any state kept in the first.
  CCipherFile other("new", 4);
  ASSERT_TRUE(other.Open(path.c_str(), kReadOnly));
  Bytes back(plain.size());
  ASSERT_EQ(other.Read(back.data(), UINT(back.size())), back.size());
  EXPECT_EQ(back, plain);
  other.Close();

  // A null password takes the encryption off, and the raw file must equal the plain bytes again.
  ASSERT_EQ(file.ChangePassword(nullptr), 1);
  EXPECT_EQ(file.IsEncrypted(), 0);
  file.Close();
  EXPECT_EQ(ReadRaw(path), plain);
}

TEST(CipherFile, RekeyWithoutWrites) {
  kotest::TempDir dir;
  std::string path = dir.Path("k.bin");
  {
    CCipherFile file("pw", 4);
    ASSERT_TRUE(file.Open(path.c_str(), kCreate));
    file.Write("KVDBabcdefgh", 12);
  }
  Bytes before = ReadRaw(path);
  // A read-only handle: any write would fail the re-key.
  CCipherFile same("pw", 4);
  ASSERT_TRUE(same.Open(path.c_str(), kReadOnly));
  CipherKey key;
  MakeCipherKey("pw", &key);
  // With an equal key there is nothing to convert, so the call succeeds on a read-only handle and
  // leaves the file as it was.
  EXPECT_EQ(same.Rekey(key), 1);
  EXPECT_EQ(ReadRaw(path), before);

  // A different key on a read-only file fails and keeps the old key.
  MakeCipherKey("other", &key);
  EXPECT_EQ(same.Rekey(key), 0);
  // After the failure reading and writing use one key again, and the next check shows that it is
  // not the new one. The file still holds bytes of the old key, so a half-taken change would make
  // it unreadable.
  EXPECT_EQ(same.GetReadKey(), same.GetWriteKey());
  EXPECT_EQ(same.GetDigest().Compare(CString(key.digest)) != 0, true);
  same.Close();

  // A file no longer than its start offset is re-keyed without writing.
  WriteRaw(path, Bytes{'K', 'V', 'D', 'B'});
  CCipherFile tiny("pw", 4);
  ASSERT_TRUE(tiny.Open(path.c_str(), kReadOnly));
  // The handle is read-only and the key is the "other" one that failed above. It succeeds here
  // because all 4 bytes lie below the start offset and none needs enciphering.
  EXPECT_EQ(tiny.Rekey(key), 1);
  EXPECT_EQ(tiny.GetReadKey(), key);
}

TEST(CipherFile, AssignAndCopyKey) {
  kotest::TempDir dir;
  std::string path = dir.Path("a.bin");
  Bytes plain = Pattern(600);
  CCipherFile source("from", 4);
  // The target begins without a password and with start offset 0, while the source has offset 4,
  // so the test can tell which offset is in force afterwards.
  CCipherFile target(nullptr, 0);
  ASSERT_TRUE(target.Open(path.c_str(), kCreate));
  target.Write(plain.data(), UINT(plain.size()));
  ASSERT_EQ(target.CopyKeyFrom(source), 1);
  EXPECT_EQ(target.GetWriteKey(), source.GetWriteKey());
  // CopyKeyFrom keeps the target's start offset (0): byte 0 is enciphered.
  Bytes raw = ReadRaw(path);
  EXPECT_NE(raw[0], plain[0]);

  CCipherFile assigned;
  // AssignKey takes the start offset along with the key, where CopyKeyFrom keeps the target's own
  // and re-enciphers its content. The object here has no file open, so nothing is converted.
  assigned.AssignKey(source);
  EXPECT_EQ(assigned.GetStartOffset(), 4);
  EXPECT_EQ(assigned.GetReadKey(), source.GetReadKey());
}

// --- Error codes ----------------------------------------------------------

// Held writes reach the file as the same writes made at once would leave
// it: runs a few bytes apart (record fields written without their prefix)
// go out as one span with the bytes between them read back, a run past the
// end leaves zeros before it, and the header's words go alone.
TEST(MainFile, HeldWritesLeaveTheFileAsDirectWrites) {
  for (const char* password : {"", "secret"}) {
    kotest::TempDir dir;
    const Bytes base = Pattern(20000);
    struct Run {
      DWORD at;
      int size;
    };
    std::vector<Run> runs = {{16, 8}, {40, 4}};
    // Runs of 32 bytes start every 36 bytes, the first at 304 and the next at 340, which leaves
    // 336 to 339 between them untouched.
    for (DWORD at = 304; at < 19000; at += 36) runs.push_back({at, 32});  // 4-byte gaps
    // The base file has 20000 bytes and this run ends at 20020, so it begins inside the file and
    // makes it longer.
    runs.push_back({19990, 30});                                            // past the end
    runs.push_back({24000, 10});                                            // a hole before it
    auto write = [&](const std::string& path, bool held) {
      // The base is written raw in both cases. With a password the bytes between two runs are
      // deciphered when read back and enciphered when written, and have to come out unchanged.
      ASSERT_TRUE(WriteRawFile(path, base));
      CDbMainFile file(password, 4);
      ASSERT_TRUE(file.Open(path.c_str(), CFile::modeReadWrite));
      if (held) file.Hold();
      for (size_t i = 0; i < runs.size(); ++i) {
        // Each run gets its own fill byte, repeating after 50 runs, so runs put in the wrong order
        // or place show up. The first run is filled with 0xA0, the value looked for below.
        Bytes bytes(static_cast<size_t>(runs[i].size), static_cast<uint8_t>(0xA0 + i % 50));
        file.Seek(static_cast<LONG>(runs[i].at), CFile::begin);
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
      }
      // The header's words read back as written, held or not, before and
      // after the waiting writes go out.
      for (int pass = 0; pass < 2; ++pass) {
        // Pass 0 reads while the writes are still held, and pass 1 after WriteBack sent them out.
        // A reader must see its own writes in both states.
        Bytes words(8);
        file.Seek(16, CFile::begin);
        ASSERT_EQ(file.Read(words.data(), 8), 8u);
        EXPECT_EQ(words, Bytes(8, 0xA0)) << held << pass;
        if (held) file.WriteBack();
      }
      // Release gives the result of the last writes and has to be called before the file is
      // closed.
      if (held) EXPECT_EQ(file.Release(), 0);
      file.Close();
    };
    write(dir.Path("direct.bin"), false);
    write(dir.Path("held.bin"), true);
    EXPECT_EQ(ReadRaw(dir.Path("held.bin")), ReadRaw(dir.Path("direct.bin"))) << "password \"" << password << "\"";
  }
}

TEST(DbErrors, TextsAndUnknownCodes) {
  EXPECT_STREQ(GetDbErrorText(0), "");
  EXPECT_STREQ(GetDbErrorText(DBERR_LOCK_VIOLATION), "加锁文件失败");
  EXPECT_STREQ(GetDbErrorText(DBERR_NOT_EXCLUSIVE), "数据库的共享打开方式不是“#禁止读写”");
  EXPECT_STREQ(GetDbErrorText(DBERR_BAD_PASSWORD_TEXT), "无效的密码文本");
  for (int code : {-77, -81, 5, 1000})
    EXPECT_STREQ(GetDbErrorText(code), "未知错误") << code;
  // Every code once, in order from 0 down.
  int expected = 0;
  for (const DbErrorEntry& entry : DbErrorTable) {
    // The codes go down by one without a gap except at -77, which has no entry: after -76 the next
    // one expected is -78.
    if (expected == -77) --expected;
    EXPECT_EQ(entry.code, expected);
    --expected;
  }
}

TEST(DbErrors, FileExceptionCauses) {
  // Indexed by the cause. From cause 2 on the code is -(cause + 1), for example -3 for 2 and -15
  // for 14. Code -2 comes from no cause.
  const int expected[] = {0, -1, -3, -4, -5, -6, -7, -8, -9, -10, -11, -12, -13, -14, -15};
  for (int cause = 0; cause <= 14; ++cause) {
    CFileException e(cause);
    EXPECT_EQ(MapFileExceptionToDbError(e), expected[cause]) << cause;
  }
  CFileException odd(99);
  EXPECT_EQ(MapFileExceptionToDbError(odd), DBERR_UNKNOWN);
}

TEST(DbErrors, AccessBracketMapsExceptions) {
  EXPECT_EQ(RunDbAccess(DBERR_AUX_ACCESS, [] { return 0; }), 0);
  // MFC throws its exceptions as pointers, so the bracket has to catch the pointer type. A file
  // exception is mapped by its cause and a memory exception has a code of its own.
  EXPECT_EQ(RunDbAccess(DBERR_AUX_ACCESS, []() -> int { throw new CFileException(CFileException::diskFull); }),
            DBERR_DISK_FULL);
  EXPECT_EQ(RunDbAccess(DBERR_AUX_ACCESS, []() -> int { AfxThrowMemoryException(); }), DBERR_NO_MEMORY);
  // Anything else that is thrown turns into the code passed as the first argument, so a caller
  // names its own fallback.
  EXPECT_EQ(RunDbAccess(DBERR_AUX_ACCESS, []() -> int { throw 5; }), DBERR_AUX_ACCESS);
}

// --- Opens and locks within one process (a second handle sees the locks) ---

struct TwoHandles {
  // Declared first because path is built from it. Members are destroyed in reverse order, so both
  // handles are closed before the directory is removed.
  kotest::TempDir dir;
  std::string path = dir.Path("l.bin");
  CFile a, b;
  TwoHandles() {
    WriteRaw(path, Bytes(4096, 0));
    EXPECT_EQ(OpenDbFile(a, path.c_str(), kUpdate), 0);
    EXPECT_EQ(OpenDbFile(b, path.c_str(), kUpdate), 0);
    // With no waiting time a taken lock is reported at once, and the tests do not stall on the
    // conflicts they cause.
    SetDbLockTimeout(0);
  }
  // Whether handle a holds the byte: b cannot take it.
  bool Held(int offset) {
    int rc = LockFileRegion(b, offset, 1);
    // The probe gives back a lock it obtained. Otherwise handle b would keep the byte, and the
    // next lock through a would fail.
    if (rc == 0) LockFileRegion(b, offset, 0);
    return rc == DBERR_LOCK_VIOLATION;
  }
};

TEST(DbLocks, OpenFailuresMapToCodes) {
  kotest::TempDir dir;
  CFile f;
  EXPECT_EQ(OpenDbFile(f, dir.Path("missing.vdb").c_str(), kReadOnly), DBERR_FILE_NOT_FOUND);
  std::string path = dir.Path("x.vdb");
  WriteRaw(path, Bytes(10, 0));
  CFile exclusive;
  ASSERT_EQ(OpenDbFile(exclusive, path.c_str(), CFile::modeReadWrite | CFile::shareExclusive), 0);
  // The file is held exclusively for the whole test, so waiting could not help and the time is set
  // to 0.
  SetDbLockTimeout(0);
  EXPECT_EQ(OpenDbFile(f, path.c_str(), kReadOnly), DBERR_SHARING_VIOLATION);
}

TEST(DbLocks, BlockLockLists) {
  TwoHandles h;
  CByteBuffer list;
  EXPECT_EQ(LockBlockOnce(h.a, 512, list), 0);
  // The list is asked before the system is: Windows refuses a second exclusive lock on a byte even
  // through the same handle, so a plain retry would report a violation.
  EXPECT_EQ(LockBlockOnce(h.a, 512, list), 0);  // once only
  EXPECT_EQ(list.GetDwordCount(), 1);
  EXPECT_EQ(LockBlockOnce(h.a, 1024, list), 0);
  EXPECT_EQ(LockBlockOnce(h.a, 1536, list), 0);
  EXPECT_TRUE(h.Held(512));
  // A block missing from the list is no error for UnlockBlock, so callers need not track whether
  // they hold it.
  EXPECT_EQ(UnlockBlock(h.a, 2048, list), 0);  // not held
  EXPECT_EQ(UnlockBlock(h.a, 1024, list), 0);
  EXPECT_FALSE(h.Held(1024));
  EXPECT_EQ(list.GetDwordCount(), 2);
  // The last argument is the number of locks to keep, counted from the end. The list holds 512 and
  // 1536 here, so 1 releases 512 and keeps 1536, and 0 later releases the rest.
  EXPECT_EQ(ReleaseBlockLocks(h.a, list, 1), 0);  // all but the last
  EXPECT_FALSE(h.Held(512));
  EXPECT_TRUE(h.Held(1536));
  EXPECT_EQ(ReleaseBlockLocks(h.a, list, 0), 0);
  EXPECT_FALSE(h.Held(1536));
  EXPECT_EQ(list.GetDwordCount(), 0);

  CByteBuffer one;
  EXPECT_EQ(MoveBlockLock(h.a, 512, one), 0);
  EXPECT_EQ(MoveBlockLock(h.a, 512, one), 0);  // the byte it holds: no self-wait
  // A move leaves just one lock: 1024 is taken and 512 given back.
  EXPECT_EQ(MoveBlockLock(h.a, 1024, one), 0);
  EXPECT_FALSE(h.Held(512));
  EXPECT_TRUE(h.Held(1024));
  // The new byte is taken elsewhere: the old lock stays.
  ASSERT_EQ(LockFileRegion(h.b, 2048, 1), 0);
  // The new byte must be locked before the old one is released. If that fails, the caller still
  // holds 1024 and the list still names it.
  EXPECT_EQ(MoveBlockLock(h.a, 2048, one), DBERR_LOCK_VIOLATION);
  EXPECT_EQ(int(one.DwordRef(0)), 1024);
  LockFileRegion(h.b, 2048, 0);
  EXPECT_EQ(ReleaseBlockLocks(h.a, one, 0), 0);
}

TEST(DbLocks, WholeFileAndBadOffsets) {
  TwoHandles h;
  EXPECT_EQ(LockFileRegion(h.a, kDbWholeFile, 1), 0);
  EXPECT_TRUE(h.Held(0));
  // The file is 4096 bytes long, so the lock reaches past its end and also covers space the file
  // may grow into.
  EXPECT_TRUE(h.Held(100000));
  EXPECT_EQ(LockFileRegion(h.a, kDbWholeFile, 0), 0);
  EXPECT_FALSE(h.Held(100000));
  EXPECT_LT(LockFileRegion(h.a, 7, 0), 0);  // unlock of a byte not held
  // A negative offset is refused with a separate code for locking and for unlocking.
  EXPECT_EQ(LockFileRegion(h.a, -5, 1), DBERR_LOCK_FAILED);
  EXPECT_EQ(LockFileRegion(h.a, -5, 0), DBERR_UNLOCK_FAILED);
}

// --- The auxiliary value store ------------------------------------------

constexpr double kCreated = 45000.5;

// A fresh auxiliary file and the means to read and damage it by hand. Block 0 is the header, and a
// value is a chain of blocks, each with a head naming the previous block, the next one and the
// bytes used. Access goes through the cipher file, so the helpers work with a password too.
struct AuxFile {
  kotest::TempDir dir;
  std::string path = dir.Path("t.vdt");
  CCipherFile file;
  explicit AuxFile(const char* password = nullptr) : file(password, 4) {
    SetDbLockTimeout(0);
    EXPECT_EQ(OpenDbFile(file, path.c_str(), kCreate), 0);
    EXPECT_EQ(CreateDbAuxFile(file, kDbFileVersion, kCreated), 0);
  }
  DbAuxHeader Header() {
    DbAuxHeader h;
    file.SeekToBegin();
    file.Read(&h, sizeof h);
    return h;
  }
  DbAuxBlockHead Head(int block) {
    DbAuxBlockHead h;
    file.Seek(block * kAuxBlockSize, CFile::begin);
    file.Read(&h, sizeof h);
    return h;
  }
  // Writes the head alone and leaves the block's data as they are, which is how the tests build
  // broken chains.
  void SetHead(int block, int previous, int next, int used) {
    DbAuxBlockHead h{previous, next, used};
    file.Seek(block * kAuxBlockSize, CFile::begin);
    file.Write(&h, sizeof h);
  }
  void SetHeader(const DbAuxHeader& h) {
    file.SeekToBegin();
    file.Write(&h, sizeof h);
  }
  void SetFreeList(int32_t count, int32_t first) {
    DbAuxHeader h = Header();
    h.freeCount = count;
    h.firstFree = first;
    SetHeader(h);
  }
  // An old value of 0 means there is no chain to replace. The result starts at -1, which is no
  // block number, so a store that did not set it would be noticed.
  int32_t Put(const Bytes& value, int32_t old = 0) {
    int32_t first = -1;
    EXPECT_EQ(CDbAuxStore(&file).Write(value.data(), int(value.size()), old, &first), 0);
    return first;
  }
  Bytes Get(int32_t first) {
    CByteBuffer out;
    EXPECT_EQ(CDbAuxStore(&file).Read(first, out), 0);
    return Bytes(out.GetData(), out.GetData() + out.GetSize());
  }
  std::vector<int> Chain(int32_t first) {
    std::vector<int> blocks;
    // Block 0 is the header, so 0 can serve as the end of a chain. The limit of 100 ends the walk
    // if the links form a loop.
    for (int b = first; b > 0 && blocks.size() < 100; b = Head(b).next) blocks.push_back(b);
    return blocks;
  }
};

TEST(AuxStore, GoldenHeaderAndChain) {
  AuxFile aux;
  Bytes raw = ReadRaw(aux.path);
  ASSERT_EQ(raw.size(), 512u);
  EXPECT_EQ(Hex(raw.data(), 32), "4b564454000001000000000010f9e54001000000000000000000000000000000");
  EXPECT_EQ(Hex(Bytes(raw.begin() + 32, raw.end())), std::string(960, '0'));

  Bytes value = Pattern(1001);
  EXPECT_EQ(aux.Put(value), 1);
  raw = ReadRaw(aux.path);
  ASSERT_EQ(raw.size(), 4u * 512);
  // The words at offset 16 are the block count, the free count and the first free block. The count
  // of 4 is the header and three blocks of value.
  EXPECT_EQ(Hex(raw.data() + 16, 16), "04000000000000000000000000000000");
  // The value of 1001 bytes is split 500 + 500 + 1. Block 1 has no previous block, 2 as its next
  // and f4010000, which is 500 with the low byte first, as bytes used.
  EXPECT_EQ(Hex(raw.data() + 512, 12), "0000000002000000f4010000");
  EXPECT_EQ(Hex(raw.data() + 1024, 12), "010000000300000" "0f4010000");
  EXPECT_EQ(Hex(raw.data() + 1536, 12), "020000000000000001000000");
  EXPECT_EQ(std::memcmp(raw.data() + 512 + 12, value.data(), 500), 0);
  EXPECT_EQ(std::memcmp(raw.data() + 1024 + 12, value.data() + 500, 500), 0);
  EXPECT_EQ(raw[1536 + 12], value[1000]);
  // The last block holds 12 bytes of head and 1 of value. The other 499 bytes must be zero, so no
  // leftover data reach the disk.
  EXPECT_EQ(Hex(raw.data() + 1536 + 13, 499), std::string(998, '0'));
  EXPECT_EQ(aux.Get(1), value);
}

TEST(AuxStore, EncipheredHeaderGoldenAndRoundTrip) {
  AuxFile aux("secret");
  Bytes raw = ReadRaw(aux.path);
  // The first four bytes stay plain. Byte 6 of the plain header is 01 and the keystream there is
  // a3, which gives the a2 seen here.
  EXPECT_EQ(Hex(raw.data(), 32), "4b5644549641a2999cb50c468e8cd8560b8fedebe0cd3606fb873a99fb222020");
  Bytes value = Pattern(1700, 9);
  int32_t first = aux.Put(value);
  EXPECT_EQ(aux.Get(first), value);
  raw = ReadRaw(aux.path);
  EXPECT_NE(std::memcmp(raw.data() + 512 + 12, value.data(), 500), 0);
}

TEST(AuxStore, BlockCountsOfTheEdges) {
  AuxFile aux;
  struct Case {
    int length;
    std::vector<int> used;
  } cases[] = {{1, {1}}, {500, {500}}, {1000, {500, 500}}, {1001, {500, 500, 1}}};
  for (const Case& c : cases) {
    int32_t first = aux.Put(Pattern(c.length));
    std::vector<int> used;
    for (int b : aux.Chain(first)) used.push_back(aux.Head(b).used);
    EXPECT_EQ(used, c.used) << c.length;
    EXPECT_EQ(aux.Get(first), Pattern(c.length));
    // The chain is given back before the next case, so each starts on an empty store, and the file
    // must be down to its header at the end.
    ASSERT_EQ(CDbAuxStore(&aux.file).Free(first), 0);
  }
  EXPECT_EQ(aux.file.GetLength(), 512u);  // all trimmed again
  EXPECT_EQ(aux.Header().blockCount, 1);
  EXPECT_EQ(aux.Header().freeCount, 0);
}

TEST(AuxStore, RewriteShorterReusesAndTrims) {
  AuxFile aux;
  int32_t first = aux.Put(Pattern(1300));  // blocks 1, 2, 3
  ASSERT_EQ(aux.Chain(first), (std::vector<int>{1, 2, 3}));
  // 600 bytes need two blocks, so 1 and 2 are kept and written over. Block 3 is at the end of the
  // file and is cut off, not put on the free list. The first block stays the same, so the record
  // naming it needs no change.
  EXPECT_EQ(aux.Put(Pattern(600, 4), first), first);
  EXPECT_EQ(aux.Chain(first), (std::vector<int>{1, 2}));
  EXPECT_EQ(aux.file.GetLength(), 3u * 512);
  EXPECT_EQ(aux.Header().blockCount, 3);
  EXPECT_EQ(aux.Header().freeCount, 0);
  EXPECT_EQ(aux.Get(first), Pattern(600, 4));

  int32_t none = -1;
  // A value of length 0 has no chain: the old blocks are given back and the answer is 0, which in
  // turn reads as an empty value.
  ASSERT_EQ(CDbAuxStore(&aux.file).Write(nullptr, 0, first, &none), 0);
  EXPECT_EQ(none, 0);
  EXPECT_EQ(aux.file.GetLength(), 512u);
  EXPECT_EQ(aux.Get(0), Bytes());
}

TEST(AuxStore, FreeListReusesMostRecentlyFreedFirst) {
  AuxFile aux;
  int32_t a = aux.Put(Pattern(900, 1));   // 1, 2
  int32_t b = aux.Put(Pattern(900, 2));   // 3, 4
  int32_t c = aux.Put(Pattern(100, 3));   // 5 (keeps the end in use)
  ASSERT_EQ(CDbAuxStore(&aux.file).Free(a), 0);
  ASSERT_EQ(CDbAuxStore(&aux.file).Free(b), 0);
  EXPECT_EQ(aux.file.GetLength(), 6u * 512);  // nothing trimmed
  DbAuxHeader h = aux.Header();
  EXPECT_EQ(h.freeCount, 4);
  EXPECT_EQ(h.firstFree, 3);
  // The list: 3, 4, then 1, 2; linked both ways; free blocks zeroed.
  EXPECT_EQ(aux.Chain(3), (std::vector<int>{3, 4, 1, 2}));
  EXPECT_EQ(aux.Head(3).previous, 0);
  EXPECT_EQ(aux.Head(1).previous, 4);
  Bytes raw = ReadRaw(aux.path);
  // The first 8 bytes of a free block are its links. The bytes-used word and all 500 bytes of data
  // behind them are wiped, so an old value does not stay in the file.
  EXPECT_EQ(Hex(raw.data() + 3 * 512 + 8, 504), std::string(1008, '0'));

  int32_t d = aux.Put(Pattern(1400, 5));  // three blocks: 3, 4, 1
  // Blocks are taken from the front of the list 3, 4, 1, 2. Block 2 is left over as its new first
  // entry.
  EXPECT_EQ(aux.Chain(d), (std::vector<int>{3, 4, 1}));
  h = aux.Header();
  EXPECT_EQ(h.freeCount, 1);
  EXPECT_EQ(h.firstFree, 2);
  EXPECT_EQ(aux.Get(d), Pattern(1400, 5));
  EXPECT_EQ(aux.Get(c), Pattern(100, 3));
  int32_t e = aux.Put(Pattern(700, 6));  // 2, then a new block 6
  // The list is used up before the file grows: 700 bytes take the free block 2 and then a new one
  // at the end, number 6, which makes seven blocks with the header.
  EXPECT_EQ(aux.Chain(e), (std::vector<int>{2, 6}));
  EXPECT_EQ(aux.Header().freeCount, 0);
  EXPECT_EQ(aux.Header().blockCount, 7);
}

TEST(AuxStore, TrimUnlinksFreeBlocksInTheMiddleOfTheList) {
  AuxFile aux;
  int32_t a = aux.Put(Pattern(100, 1));  // 1
  int32_t b = aux.Put(Pattern(100, 2));  // 2
  int32_t c = aux.Put(Pattern(100, 3));  // 3
  int32_t d = aux.Put(Pattern(100, 4));  // 4
  ASSERT_EQ(CDbAuxStore(&aux.file).Free(c), 0);  // list: 3
  ASSERT_EQ(CDbAuxStore(&aux.file).Free(a), 0);  // list: 1, 3
  ASSERT_EQ(CDbAuxStore(&aux.file).Free(d), 0);  // 4 freed, then 4 and 3 trimmed
  // Freeing 4 made the list 4, 1, 3. The end of the file is cut while its last block is free, so 4
  // and 3 go and the used block 2 stops it. Block 1 stays free and must no longer point to 3.
  DbAuxHeader h = aux.Header();
  EXPECT_EQ(h.blockCount, 3);
  EXPECT_EQ(h.freeCount, 1);
  EXPECT_EQ(h.firstFree, 1);
  EXPECT_EQ(aux.Head(1).next, 0);
  EXPECT_EQ(aux.file.GetLength(), 3u * 512);
  EXPECT_EQ(aux.Get(b), Pattern(100, 2));
}

TEST(AuxStore, AppendFillsLastBlockThenAddsBlocks) {
  AuxFile aux;
  int32_t first = aux.Put(Pattern(950));  // 500 + 450
  int32_t out = 0;
  Bytes more = Pattern(100, 7);
  ASSERT_EQ(CDbAuxStore(&aux.file).Append(more.data(), 100, first, &out), 0);
  EXPECT_EQ(out, first);
  std::vector<int> chain = aux.Chain(first);
  ASSERT_EQ(chain.size(), 3u);
  // Of the 100 bytes added, 50 fill the second block from 450 to 500 and the other 50 go into a
  // new third one, which links back to it.
  EXPECT_EQ(aux.Head(chain[1]).used, 500);
  EXPECT_EQ(aux.Head(chain[2]).used, 50);
  EXPECT_EQ(aux.Head(chain[2]).previous, chain[1]);
  Bytes expected = Pattern(950);
  expected.insert(expected.end(), more.begin(), more.end());
  EXPECT_EQ(aux.Get(first), expected);

  ASSERT_EQ(CDbAuxStore(&aux.file).Append("xy", 2, first, &out), 0);  // room in the last block
  EXPECT_EQ(aux.Chain(first).size(), 3u);
  expected.push_back('x');
  expected.push_back('y');
  EXPECT_EQ(aux.Get(first), expected);

  // A first block of 0 means there is nothing to append to, so the call works like writing a new
  // value and answers its first block.
  ASSERT_EQ(CDbAuxStore(&aux.file).Append("new", 3, 0, &out), 0);  // no chain yet: a new one
  EXPECT_GT(out, 0);
  EXPECT_EQ(aux.Get(out), (Bytes{'n', 'e', 'w'}));
}

TEST(AuxStore, ClosedFileAnswersAuxAccess) {
  CCipherFile closed;
  CByteBuffer out;
  EXPECT_EQ(CDbAuxStore(&closed).Read(1, out), DBERR_AUX_ACCESS);
  EXPECT_EQ(CDbAuxStore(nullptr).Free(1), DBERR_AUX_ACCESS);
  // Freeing the empty value succeeds before the file is looked at, so it needs no file at all.
  EXPECT_EQ(CDbAuxStore(nullptr).Free(0), 0);
}

// Damaged files: every case answers a code, never crashes, and an operation
// that meets the damage changes nothing.
TEST(AuxStore, DamagedFiles) {
  struct Case {
    const char* what;
    void (*damage)(AuxFile&);  // on a file with chains 1-2-3 (1300 bytes) and 4 (100 bytes)
    // kFreeLast frees block 4, which ends the file. The store then tries to cut the end off and
    // goes on to look at block 3.
    enum { kRead, kRewrite, kFree, kFreeLast, kNewValue, kAppend } op;
    int expected;
  } cases[] = {
      {"chain loops to itself", [](AuxFile& a) { a.SetHead(2, 1, 2, 500); }, Case::kRead, DBERR_NOT_AUX},
      {"chain loops back", [](AuxFile& a) { a.SetHead(3, 2, 1, 300); }, Case::kRead, DBERR_NOT_AUX},
      {"loop met by a rewrite", [](AuxFile& a) { a.SetHead(3, 2, 1, 300); }, Case::kRewrite, DBERR_NOT_AUX},
      {"loop met by freeing", [](AuxFile& a) { a.SetHead(3, 2, 1, 300); }, Case::kFree, DBERR_NOT_AUX},
      {"loop met by appending", [](AuxFile& a) { a.SetHead(3, 2, 2, 300); }, Case::kAppend, DBERR_NOT_AUX},
      {"501 bytes used", [](AuxFile& a) { a.SetHead(2, 1, 3, 501); }, Case::kRead, DBERR_NOT_AUX},
      {"negative bytes used", [](AuxFile& a) { a.SetHead(2, 1, 3, -1); }, Case::kRead, DBERR_NOT_AUX},
      {"huge bytes used", [](AuxFile& a) { a.SetHead(1, 0, 2, 0x7FFFFFFF); }, Case::kRewrite, DBERR_NOT_AUX},
      {"next past the file", [](AuxFile& a) { a.SetHead(2, 1, 99, 500); }, Case::kRead, DBERR_NOT_AUX},
      {"next far past the end", [](AuxFile& a) { a.SetHead(2, 1, 0x40000000, 500); }, Case::kRead, DBERR_NOT_AUX},
      {"free count without a first free block", [](AuxFile& a) { a.SetFreeList(1, 0); },
       Case::kNewValue, DBERR_NOT_AUX},
      {"live block on the free list", [](AuxFile& a) { a.SetFreeList(1, 4); },
       Case::kNewValue, DBERR_NOT_AUX},
      {"free list points into the chain being freed", [](AuxFile& a) { a.SetFreeList(1, 2); },
       Case::kFree, DBERR_NOT_AUX},
      // Damage found after the first block was written: the rewrite and
      // the freeing hold their writes back until every check passed.
      {"free list points into the rest of a shortened value", [](AuxFile& a) { a.SetFreeList(1, 2); },
       Case::kRewrite, DBERR_NOT_AUX},
      {"trimming meets a free block linked to itself", [](AuxFile& a) { a.SetHead(3, 3, 0, 0); }, Case::kFreeLast,
       DBERR_NOT_AUX},
      {"header magic", [](AuxFile& a) { a.file.SeekToBegin(); a.file.Write("XXXX", 4); }, Case::kNewValue,
       DBERR_NOT_AUX},
      {"header block count too large",
       [](AuxFile& a) {
         DbAuxHeader h = a.Header();
         h.blockCount = 0x7FFFFFFF;
         a.SetHeader(h);
       },
       Case::kNewValue, DBERR_NOT_AUX},
      {"file cut inside a chain", [](AuxFile& a) { a.file.SetLength(2 * 512 + 100); }, Case::kRead, DBERR_NOT_AUX},
  };
  for (const Case& c : cases) {
    AuxFile aux;
    ASSERT_EQ(aux.Put(Pattern(1300)), 1);
    ASSERT_EQ(aux.Put(Pattern(100)), 4);
    c.damage(aux);
    // The image is taken after the damage was done, so the comparison at the end shows what the
    // operation itself changed.
    Bytes before = ReadRaw(aux.path);
    CDbAuxStore store(&aux.file);
    CByteBuffer out;
    int32_t first = 0;
    int rc = 0;
    switch (c.op) {
      case Case::kRead: rc = store.Read(1, out); break;
      case Case::kRewrite: rc = store.Write("abc", 3, 1, &first); break;
      case Case::kFree: rc = store.Free(1); break;
      case Case::kFreeLast: rc = store.Free(4); break;
      case Case::kNewValue: rc = store.Write("abc", 3, 0, &first); break;
      case Case::kAppend: rc = store.Append(Pattern(700).data(), 700, 1, &first); break;
    }
    EXPECT_EQ(rc, c.expected) << c.what;
    // Several cases have a readable first block before the damage. The output must still be empty,
    // so callers do not get half a value.
    EXPECT_EQ(out.GetSize(), 0) << c.what;
    EXPECT_EQ(ReadRaw(aux.path), before) << c.what;
    // Nothing stays locked after the failure.
    CFile other;
    ASSERT_EQ(OpenDbFile(other, aux.path.c_str(), kReadOnly), 0);
    // The offsets are the first bytes of the header and of the four blocks. The second handle
    // could not lock one that the failed call had left locked.
    for (int offset : {0, 512, 1024, 1536, 2048}) EXPECT_EQ(LockFileRegion(other, offset, 1), 0) << c.what;
  }
}

TEST(AuxStore, OpenCheckOfTheFile) {
  struct Case {
    const char* what;
    Bytes (*make)();
    bool writable;
    int expected;
    int blockCountAfter;  // 0: not looked at
  } cases[] = {
      {"sound", [] { return Bytes(); }, true, 0, 1},
      {"short header", [] { return Bytes(20, 0); }, true, DBERR_AUX_READ_FAILED, 0},
      {"magic", [] { Bytes b; b.push_back('X'); return b; }, true, DBERR_AUX_READ_FAILED, 0},
      {"block count 0", [] { Bytes b; b.push_back(16); b.push_back(0); return b; }, true, DBERR_AUX_READ_FAILED, 0},
      {"free count = block count", [] { Bytes b; b.push_back(20); b.push_back(1); return b; }, true,
       DBERR_AUX_READ_FAILED, 0},
      {"first free past the end", [] { Bytes b; b.push_back(24); b.push_back(1); return b; }, true,
       DBERR_AUX_READ_FAILED, 0},
      {"version", [] { Bytes b; b.push_back(4); b.push_back(2); return b; }, true, DBERR_AUX_VERSION, 0},
      {"short, read-only", [] { Bytes b; b.push_back(16); b.push_back(3); return b; }, false, DBERR_NOT_AUX, 0},
      {"short, writable", [] { Bytes b; b.push_back(16); b.push_back(3); return b; }, true, 0, 1},
  };
  for (const Case& c : cases) {
    kotest::TempDir dir;
    std::string path = dir.Path("o.vdt");
    Bytes file(512, 0);
    DbAuxHeader h;
    InitDbAuxHeader(&h, kDbFileVersion, kCreated);
    std::memcpy(file.data(), &h, sizeof h);
    // The size of the result says what to do. No bytes leave the file sound, one replaces byte 0,
    // two are an offset and its new value, and 20 cut the file to 20 bytes, whatever their
    // content.
    Bytes edit = c.make();  // {offset, byte} pairs, or a whole short file
    if (edit.size() == 20)
      file.resize(20);
    else if (edit.size() == 1)
      file[0] = edit[0];
    else if (edit.size() == 2)
      file[edit[0]] = edit[1];
    WriteRaw(path, file);
    CCipherFile f;
    ASSERT_EQ(OpenDbFile(f, path.c_str(), c.writable ? kUpdate : kReadOnly), 0);
    // The file is a single block of 512 bytes. With the block count set to 3 it is shorter than
    // its header says: a writable file has the count set back to 1 and is accepted, a read-only
    // one cannot be corrected and is refused.
    EXPECT_EQ(CheckDbAuxFile(f, kDbFileVersion, c.writable), c.expected) << c.what;
    if (c.blockCountAfter) {
      DbAuxHeader after;
      // The header is read again from the file, so the corrected count must have been written and
      // not just kept in memory.
      f.SeekToBegin();
      f.Read(&after, sizeof after);
      EXPECT_EQ(after.blockCount, c.blockCountAfter) << c.what;
    }
  }
}
}  // namespace
