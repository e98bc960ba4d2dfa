// The runtime's growable byte buffer: growth and shrink rules, editing in
// place, files and archives.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "archive.h"
#include "byte_buffer.h"
#include "mem_file.h"
#include "temp_dir.h"

namespace {
// GetData answers null for an empty buffer, so that case is turned into an empty string first. The
// explicit size keeps zero bytes inside the data.
std::string Bytes(const CByteBuffer& b) {
  return b.GetData() ? std::string(reinterpret_cast<char*>(b.GetData()), b.GetSize()) : std::string();
}

void Fill(CByteBuffer& b, const std::string& s) {
  // Free drops any block left from earlier use, so the capacity afterwards depends on the new text
  // alone.
  b.Free();
  b.Append(s.data(), static_cast<int>(s.size()));
}
}  // namespace

TEST(ByteBuffer, AllocZeroOnEmptyAnswersNullAndStaysEmpty) {
  CByteBuffer b;
  EXPECT_EQ(b.Alloc(0), nullptr);
  EXPECT_EQ(b.GetCapacity(), 0);
  ASSERT_NE(b.Alloc(10), nullptr);
  // A new block gets 128 bytes of slack: 10 + 128 = 138. Resizing to 0 gives the block back,
  // whereas Clear, tested further down, keeps it.
  EXPECT_EQ(b.GetCapacity(), 138);
  EXPECT_EQ(b.Resize(0), nullptr);
  EXPECT_EQ(b.GetCapacity(), 0);
  EXPECT_EQ(b.GetSize(), 0);
}

TEST(ByteBuffer, KeepsItsBlockWithinTheSlackWindow) {
  // The block of 1128 is kept for sizes from 1128 - 256 = 872 up to 1128. One step outside on
  // either side reallocates with fresh slack: 871 gives 999 and 1129 gives 1257.
  struct Case { int newSize; bool keeps; } cases[] = {{872, true}, {1128, true}, {1000, true}, {871, false}, {1129, false}};
  for (auto c : cases) {
    CByteBuffer b;
    ASSERT_NE(b.Alloc(1000), nullptr);
    ASSERT_EQ(b.GetCapacity(), 1128);
    b.Resize(c.newSize);
    EXPECT_EQ(b.GetSize(), c.newSize);
    EXPECT_EQ(b.GetCapacity(), c.keeps ? 1128 : c.newSize + 128) << c.newSize;
  }
}

TEST(ByteBuffer, ByteByByteAppendsGrowLinearly) {
  CByteBuffer b;
  int reallocations = 0, capacity = 0;
  for (int i = 0; i < 1000; ++i) {
    ASSERT_TRUE(b.AppendByte(static_cast<uint8_t>(i)));
    if (b.GetCapacity() != capacity) ++reallocations, capacity = b.GetCapacity();
  }
  EXPECT_EQ(b.GetSize(), 1000);
  // With 128 bytes of slack a new block is needed at sizes 1, 130, 259 and so on up to 904. That
  // makes 8 reallocations, exactly the bound 1000 / 128 + 1.
  EXPECT_LE(reallocations, 1000 / 128 + 1);
  EXPECT_EQ(b.GetData()[999], static_cast<uint8_t>(999));
}

TEST(ByteBuffer, TypedAppendsAreLittleEndianAndTextsFollowTheNulRules) {
  CByteBuffer b;
  b.AppendDword(0x04030201);
  b.AppendWord(0x0605);
  b.AppendByte(7);
  b.AppendTextZ(nullptr);
  b.AppendText(nullptr);
  b.AppendText("");
  b.AppendTextZ("ab");
  b.AppendText("中");
  // Thirteen bytes: seven from the numbers, one terminator for the null AppendTextZ, three for
  // "ab" with its terminator, and two for the last character. AppendText adds nothing for null or
  // empty text. D6 D0 is that character in code page 936, so the test must be compiled with that
  // character set.
  EXPECT_EQ(Bytes(b), std::string("\x01\x02\x03\x04\x05\x06\x07\0ab\0\xD6\xD0", 13));
}

TEST(ByteBuffer, GetDataIsNullForAnEmptyBufferThatHoldsABlock) {
  CByteBuffer b;
  Fill(b, "abc");
  // Clear sets the size to zero but keeps the block for reuse, so a null GetData does not mean
  // that no memory is held.
  b.Clear();
  EXPECT_EQ(b.GetData(), nullptr);
  EXPECT_GT(b.GetCapacity(), 0);
  EXPECT_TRUE(b.IsEmpty());
}

TEST(ByteBuffer, EditsInPlace) {
  struct Case {
    const char* name;
    int (*edit)(CByteBuffer&);
    int answer;
    std::string after;
  };
  // Position -1 in Remove counts from the end, so removing 2 leaves "abc". Counts that run past
  // the end are clipped, and removing nothing succeeds at any position tried here, even 9.
  // Removing a byte at position 5, just behind the last one, answers 0 and changes nothing.
  std::vector<Case> cases = {
      {"insert middle", [](CByteBuffer& b) { return b.Insert(2, "XY", 2); }, 1, "abXYcde"},
      {"insert at end", [](CByteBuffer& b) { return b.Insert(5, "XY", 2); }, 1, "abcdeXY"},
      {"insert zeros", [](CByteBuffer& b) { return b.Insert(0, nullptr, 2); }, 1, std::string("\0\0abcde", 7)},
      {"replace removes first three", [](CByteBuffer& b) { return b.Replace(0, 3, "zz", 0); }, 1, "de"},
      {"replace grows", [](CByteBuffer& b) { return b.Replace(1, 2, "1234", 4); }, 1, "a1234de"},
      {"replace shrinks", [](CByteBuffer& b) { return b.Replace(1, 3, "9", 1); }, 1, "a9e"},
      {"replace clips count", [](CByteBuffer& b) { return b.Replace(3, 99, "Q", 1); }, 1, "abcQ"},
      {"replace past end inserts", [](CByteBuffer& b) { return b.Replace(5, 2, "!", 1); }, 1, "abcde!"},
      {"remove middle", [](CByteBuffer& b) { return b.Remove(1, 2); }, 1, "ade"},
      {"remove clips", [](CByteBuffer& b) { return b.Remove(3, 50); }, 1, "abc"},
      {"remove from end", [](CByteBuffer& b) { return b.Remove(-1, 2); }, 1, "abc"},
      {"remove past size", [](CByteBuffer& b) { return b.Remove(5, 1); }, 0, "abcde"},
      {"remove nothing", [](CByteBuffer& b) { return b.Remove(9, 0); }, 1, "abcde"},
  };
  for (auto& c : cases) {
    CByteBuffer b;
    Fill(b, "abcde");
    int answer = c.edit(b);
    EXPECT_EQ(Bytes(b), c.after) << c.name;
    EXPECT_EQ(answer, c.answer) << c.name;
  }
}

TEST(ByteBuffer, RemovingEverythingFromTheEndFreesTheBlock) {
  CByteBuffer b;
  Fill(b, "abcde");
  EXPECT_EQ(b.Remove(-1, 5), 1);
  EXPECT_EQ(b.GetCapacity(), 0);
  CByteBuffer empty;
  EXPECT_EQ(empty.Remove(0, 3), 0);
}

TEST(ByteBuffer, SwapExchangesBlocksAndDwordAccessIsBounded) {
  CByteBuffer a, b;
  Fill(a, "1234");
  Fill(b, "abcdefgh");
  a.Swap(b);
  EXPECT_EQ(Bytes(a), "abcdefgh");
  EXPECT_EQ(Bytes(b), "1234");
  EXPECT_EQ(a.GetDwordCount(), 2);
  // Stored little-endian, 0x34333231 becomes the bytes "1234". The buffer holds two dwords, so
  // index 1 is the last valid one and index 2 would start right behind the data.
  a.SetDwordAt(1, 0x34333231);
  a.SetDwordAt(2, 0xFFFFFFFF);  // outside: ignored
  a.SetDwordAt(-1, 0xFFFFFFFF);
  EXPECT_EQ(Bytes(a), "abcd1234");
  a.RemoveDwords(0, 1);
  EXPECT_EQ(Bytes(a), "1234");
}

TEST(ByteBuffer, ReadsAndWritesFiles) {
  kotest::TempDir dir;
  std::string path = dir.Path("data.bin");
  std::string emptyPath = dir.Path("empty.bin");
  CByteBuffer b;
  Fill(b, "hello world");
  EXPECT_EQ(b.WriteFile(path.c_str(), 5, 0), 1);
  EXPECT_EQ(b.WriteFile(emptyPath.c_str(), -7, 0), 1);  // creates the file, writes nothing

  CByteBuffer r;
  // A count of -1 reads the whole file and the answer is the number of bytes read. An empty file
  // therefore answers 0 and a missing one -1, so callers can tell them apart.
  EXPECT_EQ(r.ReadFile(path.c_str(), -1), 5);
  EXPECT_EQ(Bytes(r), "hello");
  EXPECT_EQ(r.ReadFile(path.c_str(), 100), 5);  // short read shrinks
  EXPECT_EQ(r.GetSize(), 5);
  EXPECT_EQ(r.ReadFile(emptyPath.c_str(), -1), 0);
  EXPECT_TRUE(r.IsEmpty());
  EXPECT_EQ(r.ReadFile(dir.Path("missing.bin").c_str(), -1), -1);
  EXPECT_EQ(r.GetCapacity(), 0);
  EXPECT_EQ(b.WriteFile(dir.Path("no\\such\\dir\\x").c_str(), -1, 0), 0);
}

TEST(ByteBuffer, SerializesAsCountAndBytes) {
  CMemFile file;
  {
    // The storing archive sits in its own scope so that its destructor flushes the buffered bytes
    // into the file before they are read back.
    CArchive ar(&file, CArchive::store);
    CByteBuffer empty, three;
    Fill(three, "xyz");
    empty.Serialize(ar);
    three.Serialize(ar);
    ar << static_cast<LONG>(-5);
  }
  file.SeekToBegin();
  std::string raw(static_cast<size_t>(file.GetLength()), '\0');
  file.Read(raw.data(), static_cast<UINT>(raw.size()));
  // Fifteen bytes: a zero count, the count 3 with "xyz", and the four bytes of -5, which the third
  // buffer later reads as its count.
  EXPECT_EQ(raw, std::string("\0\0\0\0\3\0\0\0xyz\xFB\xFF\xFF\xFF", 15));

  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  CByteBuffer a, b, c;
  a.Serialize(ar);
  b.Serialize(ar);
  c.Serialize(ar);
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(Bytes(b), "xyz");
  EXPECT_TRUE(c.IsEmpty());  // a negative count loads as empty
}

// A size taken from the archive is checked against the bytes still to come
// before the block is asked for: a size the heap could not give would answer
// genericException, a size past the end answers endOfFile and holds nothing.
TEST(ByteBuffer, ASizePastTheArchivesEndIsEndOfFileBeforeAnyBlock) {
  kotest::TempDir dir;
  const std::string path = dir.Path("sizes.bin");
  // The size word and 40 bytes behind it; a small archive buffer so that the
  // bytes lie partly in the buffer and partly in the file.
  auto stream = [](uint32_t size) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(size >> (8 * i));
    return s + std::string(40, 'q');
  };
  // Adding the 128 bytes of slack to 0x7FFFFF80 gives 0x80000000, past the largest int, so the
  // check must come before that sum. 41 is one more than the 40 bytes present, 40 fits exactly,
  // and 17 leaves bytes unread.
  struct Case {
    uint32_t size;
    bool loads;
  } cases[] = {{0x7FFFFFFF, false}, {0x7FFFFF80, false}, {0x10000000, false}, {41, false}, {40, true}, {17, true}};
  for (const Case& c : cases) {
    std::string raw = stream(c.size);
    for (bool onDisk : {false, true}) {
      // The memory file is given raw's own bytes, so raw must stay alive and unchanged while the
      // archive reads. The disk run gets the same stream through a file.
      CMemFile memory(reinterpret_cast<BYTE*>(raw.data()), static_cast<UINT>(raw.size()));
      CFile disk;
      if (onDisk) {
        CByteBuffer content;
        Fill(content, raw);
        ASSERT_EQ(content.WriteFile(path.c_str(), -1, 0), 1);
        ASSERT_TRUE(disk.Open(path.c_str(), CFile::modeRead));
      }
      CArchive ar(onDisk ? static_cast<CFile*>(&disk) : &memory, CArchive::load, 16);
      CByteBuffer b;
      int cause = CArchiveException::none;
      try {
        b.Serialize(ar);
      } catch (CArchiveException* e) {
        // The exception arrives as a pointer, so its cause is copied out before Delete releases
        // it.
        cause = e->m_cause;
        e->Delete();
      }
      if (c.loads) {
        EXPECT_EQ(cause, CArchiveException::none) << c.size;
        EXPECT_EQ(Bytes(b), std::string(c.size, 'q'));
      } else {
        EXPECT_EQ(cause, CArchiveException::endOfFile) << std::hex << c.size << (onDisk ? " on disk" : " in memory");
        EXPECT_TRUE(b.IsEmpty());
      }
    }
  }
}
