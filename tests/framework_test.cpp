// The framework's non-GUI classes: the archive byte format, memory and disk
// files, the exceptions they throw, and the multibyte text object.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "afx.h"
#include "temp_dir.h"

namespace {
// Two-byte GBK characters whose trail byte looks like ASCII.
constexpr char kTrailLowerA[] = "癮";   // B0 61
constexpr char kTrailUpperA[] = "癆";   // B0 41
constexpr char kTrailBackslash[] = "誠";  // D5 5C
// GBK stores each character in two bytes, so the array with its terminator is three bytes. A UTF-8
// build would need more and stop here, instead of failing the text tests below in confusing ways.
static_assert(sizeof(kTrailLowerA) == 3 && kTrailLowerA[1] == 'a', "sources must be built as GBK");
static_assert(kTrailUpperA[1] == 'A' && kTrailBackslash[1] == '\\');

using Bytes = std::vector<unsigned char>;

// Rewinds before reading, so the result covers the whole file wherever the position was. The
// position ends up after the last byte, and later seeks in a test start from there.
Bytes Contents(CMemFile& file) {
  Bytes out(file.GetLength());
  file.SeekToBegin();
  // An empty vector may hand out a null data pointer, so no read is attempted for an empty file.
  if (!out.empty()) {
    EXPECT_EQ(file.Read(out.data(), static_cast<UINT>(out.size())), out.size());
  }
  return out;
}

// Taking ints lets a table mix character literals with values above 0x7F and needs no casts; each
// value is cut down to one byte.
Bytes Hex(std::initializer_list<int> values) { return Bytes(values.begin(), values.end()); }

// Passes the length explicitly so that embedded NULs take part in comparisons instead of ending
// the text.
std::string Str(const CString& s) { return std::string(static_cast<const char*>(s), s.GetLength()); }

// Runs fn, which must throw a CException of type E; answers its cause (or 0).
template <typename E, typename Fn>
int CauseOf(Fn fn) {
  // The results are distinct: the cause itself, 0 for a matching type without a cause, -1 for
  // another CException type, and -2 when nothing was thrown. The last two also record a test
  // failure, so callers that ignore the result still notice them.
  try {
    fn();
  } catch (CException* e) {
    // The pointer form of dynamic_cast gives null on a mismatch, which leaves cause at -1.
    auto* typed = dynamic_cast<E*>(e);
    int cause = -1;
    // Decided at compile time for each E. CMemoryException and CNotSupportedException take the
    // else branch, which is why their tests expect 0.
    if constexpr (requires(E* p) { p->m_cause; }) {
      if (typed) cause = typed->m_cause;
    } else {
      if (typed) cause = 0;
    }
    // The cause was copied out beforehand because Delete ends the exception's life. After this,
    // typed is only compared with null and not dereferenced.
    e->Delete();
    EXPECT_NE(typed, nullptr) << "another exception type";
    return cause;
  }
  ADD_FAILURE() << "nothing thrown";
  return -2;
}

// Runs fn on a storing archive over an empty memory file and returns the bytes that reached the
// file.
template <typename Fn>
Bytes Store(Fn fn) {
  CMemFile file;
  {
    // The inner scope matters: small writes stay in the archive's buffer until its destructor
    // flushes them, so the archive has to be gone before Contents looks at the file.
    CArchive ar(&file, CArchive::store);
    fn(ar);
  }
  return Contents(file);
}
}  // namespace

// ---- archive byte format ----

TEST(Archive, ScalarsAreLittleEndianWithoutPadding) {
  Bytes bytes = Store([](CArchive& ar) {
    ar << static_cast<BYTE>(0x12) << static_cast<WORD>(0x3456) << static_cast<LONG>(-2)
       << static_cast<DWORD>(0x89ABCDEF) << -1 << static_cast<short>(-3) << 'A' << 7u << 1.5f << 1.0;
  });
  // The widths add up to 34 bytes: 1+2+4+4+4+2+1+4+4+8. The float 1.5 is 0x3FC00000 and appears as
  // 00 00 C0 3F; the double 1.0 ends in F0 3F.
  Bytes expected = Hex({0x12, 0x56, 0x34, 0xFE, 0xFF, 0xFF, 0xFF, 0xEF, 0xCD, 0xAB, 0x89, 0xFF, 0xFF, 0xFF, 0xFF,
                        0xFD, 0xFF, 0x41, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x3F, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F});
  EXPECT_EQ(bytes, expected);

  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  BYTE b; WORD w; LONG l; DWORD d; int i; short s; char c; unsigned u; float f; double g;
  // The stream holds no type tags, so extraction has to name the same types in the same order as
  // the insertion above.
  ar >> b >> w >> l >> d >> i >> s >> c >> u >> f >> g;
  EXPECT_EQ(b, 0x12);
  EXPECT_EQ(w, 0x3456);
  EXPECT_EQ(l, -2);
  EXPECT_EQ(d, 0x89ABCDEFu);
  EXPECT_EQ(i, -1);
  EXPECT_EQ(s, -3);
  EXPECT_EQ(c, 'A');
  EXPECT_EQ(u, 7u);
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(g, 1.0);
}

// Lengths below 0xFF take one byte. From 0xFF on, an FF byte announces a WORD, and from 0xFFFF on,
// a further FFFF announces a DWORD. So 0xFE is FE, 0xFF is FF FF 00, and 0x12345 is FF FF FF 45 23
// 01 00. The marker values themselves cannot serve as lengths at their own level, hence the cases
// on both sides of each step.
TEST(Archive, StringLengthPrefixAtEachBoundary) {
  struct Case { int length; Bytes prefix; } cases[] = {
      {0, Hex({0x00})},
      {1, Hex({0x01})},
      {0xFE, Hex({0xFE})},
      {0xFF, Hex({0xFF, 0xFF, 0x00})},
      {0x100, Hex({0xFF, 0x00, 0x01})},
      {0xFFFE, Hex({0xFF, 0xFE, 0xFF})},
      {0xFFFF, Hex({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00})},
      {0x12345, Hex({0xFF, 0xFF, 0xFF, 0x45, 0x23, 0x01, 0x00})},
  };
  for (const auto& c : cases) {
    std::string text(c.length, 'x');
    for (int i = 0; i < c.length; ++i) text[i] = static_cast<char>('a' + i % 26);
    if (c.length > 0) text[c.length / 2] = '\0';  // embedded NULs survive
    CString s(text.data(), c.length);
    Bytes bytes = Store([&](CArchive& ar) { ar << s; });
    ASSERT_EQ(bytes.size(), c.prefix.size() + c.length) << c.length;
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + c.prefix.size()), c.prefix) << c.length;
    EXPECT_EQ(std::string(bytes.begin() + c.prefix.size(), bytes.end()), text) << c.length;

    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    // A 64-byte buffer is smaller than most of these texts, so loading them cannot be satisfied by
    // a single buffer fill.
    CArchive ar(&file, CArchive::load, 64);
    // Starts with other text so that the zero-length case proves the old value is replaced.
    CString back("stale");
    ar >> back;
    EXPECT_EQ(Str(back), text) << c.length;
  }
}

// Counts lack the one-byte form that string lengths have: even 0 takes two bytes. 0xFFFF is the
// escape to a DWORD, so 0xFFFE is the largest count that fits in the short form.
TEST(Archive, CountsUseAWordUntilFFFF) {
  struct Case { DWORD count; Bytes bytes; } cases[] = {
      {0, Hex({0x00, 0x00})},
      {0xFFFE, Hex({0xFE, 0xFF})},
      {0xFFFF, Hex({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00})},
      {0x10000, Hex({0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00})},
  };
  for (auto& c : cases) {
    Bytes bytes = Store([&](CArchive& ar) { ar.WriteCount(c.count); });
    EXPECT_EQ(bytes, c.bytes) << c.count;
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    EXPECT_EQ(ar.ReadCount(), c.count);
  }
}

TEST(Archive, TruncatedInputThrowsEndOfFileAtEveryCut) {
  Bytes full = Store([](CArchive& ar) {
    ar << static_cast<LONG>(5) << CString("hello") << 2.5 << CString(nullptr);
    ar.WriteCount(0x20000);
  });
  // LONG 4, "hello" with its length byte 6, double 8, the null string stored as a single zero
  // length byte, and the count 2+4 because 0x20000 exceeds a WORD: 25 bytes.
  ASSERT_EQ(full.size(), 4u + 6 + 8 + 1 + 6);
  // Stops one short of the full size, so each pass lacks at least the last byte. The cut falls
  // inside scalars, inside prefixes, inside text and exactly between items, and the outcome has to
  // be the same.
  for (size_t cut = 0; cut < full.size(); ++cut) {
    Bytes part(full.begin(), full.begin() + cut);
    CMemFile file(part.data(), static_cast<UINT>(part.size()));
    // With 16 bytes of buffer, cuts beyond that point are met only after a refill, while shorter
    // ones are met on the first fill.
    CArchive ar(&file, CArchive::load, 16);
    EXPECT_EQ(CauseOf<CArchiveException>([&] {
                LONG n; CString s; double d; CString e;
                ar >> n >> s >> d >> e;
                ar.ReadCount();
              }),
              CArchiveException::endOfFile)
        << "cut at " << cut;
  }
}

// The first prefix decodes to 0x3FFFFFF0 with two bytes of text behind it; the last announces 10
// characters and supplies 3. The length comes from the input, so it must not be believed before
// the bytes have arrived.
TEST(Archive, ALyingStringLengthEndsInEndOfFileNotAHugeAllocation) {
  struct Case { Bytes bytes; } cases[] = {
      {Hex({0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0x3F, 'a', 'b'})},  // about 1 GB announced
      {Hex({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},            // 4 GB announced
      {Hex({0x0A, 'a', 'b', 'c'})},
  };
  for (auto& c : cases) {
    CMemFile file(c.bytes.data(), static_cast<UINT>(c.bytes.size()));
    CArchive ar(&file, CArchive::load);
    CString s("kept");
    EXPECT_EQ(CauseOf<CArchiveException>([&] { ar >> s; }), CArchiveException::endOfFile);
    // A failed extraction leaves the target as it was, so the text has to be assembled elsewhere
    // and assigned only once it is complete.
    EXPECT_EQ(Str(s), "kept");
  }
}

TEST(Archive, ReadAnswersAShortCountAndLargeTransfersBypassTheBuffer) {
  kotest::TempDir dir;
  std::string path = dir.Path("big.bin");
  Bytes data(10000);
  // Multiplying by 7 and keeping the low byte gives a pattern that repeats only after 256 bytes,
  // so lost, doubled or shifted chunks show up in the comparison.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 7);
  {
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    // Declared after the file, so it is destroyed first and can still flush into an open file at
    // the end of the scope.
    CArchive ar(&file, CArchive::store, 16);
    // This byte is still buffered when the large write comes. It has to reach the file before the
    // 5000 bytes do, otherwise the order would be swapped.
    ar << static_cast<BYTE>(1);
    ar.Write(data.data(), 5000);   // larger than the buffer
    ar.Write(data.data() + 5000, 5000);
    ar << static_cast<BYTE>(2);
  }
  CFile file(path.c_str(), CFile::modeRead);
  ASSERT_EQ(file.GetLength(), 10002u);
  CArchive ar(&file, CArchive::load, 16);
  BYTE first;
  ar >> first;
  Bytes back(10000);
  // A short read first leaves unread bytes in the buffer; the next call has to hand those over
  // before it takes the rest from the file.
  EXPECT_EQ(ar.Read(back.data(), 3), 3u);
  EXPECT_EQ(ar.Read(back.data() + 3, 9997), 9997u);
  EXPECT_EQ(back, data);
  BYTE last = 0;
  ar >> last;
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 2);
  // At the end of the data Read reports 0 bytes, whereas the extraction operators throw endOfFile.
  EXPECT_EQ(ar.Read(back.data(), 10), 0u);
}

// The direction is checked for operators, raw transfers, strings and counts alike. Once an archive
// is closed the cause is genericException, even for an operation that suits its direction.
TEST(Archive, WrongDirectionAndClosedArchivesThrow) {
  CMemFile file;
  CArchive loading(&file, CArchive::load);
  EXPECT_EQ(CauseOf<CArchiveException>([&] { loading << 1; }), CArchiveException::readOnly);
  EXPECT_EQ(CauseOf<CArchiveException>([&] { loading.Write("x", 1); }), CArchiveException::readOnly);
  EXPECT_EQ(CauseOf<CArchiveException>([&] { loading << CString("x"); }), CArchiveException::readOnly);

  CArchive storing(&file, CArchive::store);
  int i;
  char c;
  // The uninitialised i is harmless here because the exception comes before any value is assigned.
  EXPECT_EQ(CauseOf<CArchiveException>([&] { storing >> i; }), CArchiveException::writeOnly);
  EXPECT_EQ(CauseOf<CArchiveException>([&] { storing.Read(&c, 1); }), CArchiveException::writeOnly);
  EXPECT_EQ(CauseOf<CArchiveException>([&] { storing.ReadCount(); }), CArchiveException::writeOnly);
  storing.Close();
  EXPECT_EQ(CauseOf<CArchiveException>([&] { storing << 1; }), CArchiveException::genericException);
}

// Four ways for buffered bytes to end: the destructor writes them, Abort drops them,
// bNoFlushOnDelete makes the destructor drop them, and Flush writes them while the archive stays
// usable.
TEST(Archive, DestructorFlushesUnlessAbortedOrAskedNotTo) {
  CMemFile kept;
  { CArchive ar(&kept, CArchive::store); ar << static_cast<DWORD>(1); }
  EXPECT_EQ(kept.GetLength(), 4u);

  CMemFile aborted;
  { CArchive ar(&aborted, CArchive::store); ar << static_cast<DWORD>(1); ar.Abort(); }
  EXPECT_EQ(aborted.GetLength(), 0u);

  CMemFile noFlush;
  { CArchive ar(&noFlush, CArchive::store | CArchive::bNoFlushOnDelete); ar << static_cast<DWORD>(1); }
  EXPECT_EQ(noFlush.GetLength(), 0u);

  CMemFile explicitFlush;
  CArchive ar(&explicitFlush, CArchive::store);
  ar << static_cast<WORD>(1);
  EXPECT_EQ(explicitFlush.GetLength(), 0u);  // still buffered
  ar.Flush();
  EXPECT_EQ(explicitFlush.GetLength(), 2u);
}

// A loading archive reads ahead, so the file position runs in front of what the caller has taken.
// Closing moves it back by the unread remainder: 20 read, 4+1 taken, so 15 back to 5. Code that
// goes on using the file directly depends on this.
TEST(Archive, ClosingALoadingArchiveLeavesTheFileAfterTheLastByteTaken) {
  BYTE data[20] = {1, 0, 0, 0, 9};
  CMemFile file(data, sizeof(data));
  {
    CArchive ar(&file, CArchive::load);
    LONG n;
    BYTE b;
    ar >> n >> b;
    EXPECT_EQ(file.GetPosition(), 20u);  // the buffer took everything
    ar.Close();
    EXPECT_EQ(file.GetPosition(), 5u);
  }
  {
    // Starts at 5 and takes a WORD. Here the destructor does the repositioning, with no explicit
    // Close, and leaves 7.
    CArchive ar(&file, CArchive::load);
    WORD w;
    ar >> w;
  }
  EXPECT_EQ(file.GetPosition(), 7u);
}

TEST(Archive, FailuresOfAFullFixedFileReachTheCaller) {
  BYTE block[4];
  CMemFile file(block, sizeof(block));
  // An attached fixed block counts as four bytes of content, so it is emptied first; its capacity
  // remains four.
  file.SetLength(0);
  CArchive ar(&file, CArchive::store);
  ar << static_cast<LONG>(1) << static_cast<LONG>(2);  // buffered, not yet written
  // Eight buffered bytes meet a capacity of four. The insertions above succeed, and the error
  // surfaces only at the flush.
  EXPECT_EQ(CauseOf<CMemoryException>([&] { ar.Flush(); }), 0);
  // Discards the bytes that did not fit, so that the destructor does not try to flush them into
  // the full block again.
  ar.Abort();
}

// ---- memory files ----

namespace {
// Records what the memory file asks of its allocator.
class CountingMemFile : public CMemFile {
public:
  using CMemFile::CMemFile;
  // Requested sizes in call order, with first allocations and reallocations in one list.
  std::vector<DWORD> sizes;
  int frees = 0;
  // Closes here, while the overrides are still in force. In the base class destructor virtual
  // calls no longer reach this class, so the release would bypass Free below.
  ~CountingMemFile() override { Close(); }

protected:
  // The overrides only record the request and then leave the work to the base class, so the file
  // behaves as usual.
  BYTE* Alloc(DWORD bytes) override { sizes.push_back(bytes); return CMemFile::Alloc(bytes); }
  BYTE* Realloc(BYTE* block, DWORD bytes) override { sizes.push_back(bytes); return CMemFile::Realloc(block, bytes); }
  void Free(BYTE* block) override { ++frees; CMemFile::Free(block); }
};
}  // namespace

TEST(MemFile, GrowsInStepsThroughTheVirtualAllocator) {
  CountingMemFile file(256);
  file.Write("a", 1);
  Bytes block(300, 'b');
  file.Write(block.data(), 300);
  file.SetLength(1000);
  // Capacity is rounded up to a multiple of the 256-byte step: 1 byte asks for 256, 301 for 512,
  // and 1000 for 1024. SetLength grows the block but leaves the position at 301.
  EXPECT_EQ(file.sizes, (std::vector<DWORD>{256, 512, 1024}));
  EXPECT_EQ(file.GetLength(), 1000u);
  EXPECT_EQ(file.GetPosition(), 301u);
  file.Close();
  EXPECT_EQ(file.frees, 1);
  EXPECT_EQ(file.GetLength(), 0u);
}

TEST(MemFile, SeekingPastTheEndThenWritingZeroFillsTheGap) {
  CMemFile file;
  file.Write("ab", 2);
  // Position 2 plus 3 is 5, beyond the length of 2. The seek alone does not lengthen the file, so
  // the read below finds nothing; only the write at 5 makes it six bytes long.
  EXPECT_EQ(file.Seek(3, CFile::current), 5);
  char none;
  EXPECT_EQ(file.Read(&none, 1), 0u);
  file.Write("z", 1);
  EXPECT_EQ(Contents(file), Hex({'a', 'b', 0, 0, 0, 'z'}));
  EXPECT_EQ(file.Seek(-1, CFile::end), 5);
  // Six bytes long, so -7 from the end would be position -1, which is refused.
  EXPECT_EQ(CauseOf<CFileException>([&] { file.Seek(-7, CFile::end); }), CFileException::badSeek);
  file.Seek(0, CFile::end);
  file.SetLength(2);
  EXPECT_EQ(file.GetPosition(), 2u);  // a shorter file pulls the position in
  file.SetLength(4);
  EXPECT_EQ(Contents(file), Hex({'a', 'b', 0, 0}));
}

// Without a growth step the block is used as it stands: its whole size is the initial length and
// also the upper limit.
TEST(MemFile, AFixedAttachedBufferIsTheFileAndCannotGrow) {
  BYTE block[4] = {'w', 'x', 'y', 'z'};
  CMemFile file(block, sizeof(block));
  EXPECT_EQ(file.GetLength(), 4u);
  char two[2];
  EXPECT_EQ(file.Read(two, 2), 2u);
  EXPECT_EQ(std::string(two, 2), "wx");
  file.Write("YZ", 2);
  EXPECT_EQ(block[2], 'Y');  // written in place, not copied
  // Two bytes read and two written put the position at 4, the end of the block, so even one more
  // byte fails.
  EXPECT_EQ(CauseOf<CMemoryException>([&] { file.Write("!", 1); }), 0);
  EXPECT_EQ(CauseOf<CMemoryException>([&] { file.SetLength(5); }), 0);
  // Shrinking gives room back. The end is now 1, so 'q' lands in block[1] and the length becomes
  // 2.
  file.SetLength(1);
  file.Seek(0, CFile::end);
  file.Write("q", 1);  // within the block again
  EXPECT_EQ(file.GetLength(), 2u);
  EXPECT_EQ(file.Detach(), block);
  EXPECT_EQ(file.GetLength(), 0u);
  EXPECT_EQ(block[1], 'q');
}

TEST(MemFile, AGrowableAttachedBufferStartsEmptyAndDetachHandsOverTheBlock) {
  // The block comes from malloc because the file may reallocate it, and because the block it
  // returns is released with std::free below. A stack array would not do here.
  BYTE* block = static_cast<BYTE*>(std::malloc(4));
  std::memcpy(block, "old!", 4);
  CMemFile file;
  // The growth step of 16 changes the meaning of the block: it is spare capacity rather than
  // content, so "old!" does not count and the length is 0.
  file.Attach(block, 4, 16);
  EXPECT_EQ(file.GetLength(), 0u);
  file.Write("0123456789", 10);  // reallocates the caller's block
  EXPECT_EQ(file.GetLength(), 10u);
  // After Detach the block belongs to the caller, who has to free it. It may have moved during
  // growth, so the original pointer must not be used any more.
  BYTE* mine = file.Detach();
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(mine), 10), "0123456789");
  std::free(mine);
  EXPECT_EQ(file.GetLength(), 0u);
  EXPECT_EQ(CauseOf<CMemoryException>([&] { file.Write("x", 1); }), 0);  // closed until the next Attach
}

TEST(MemFile, LockingIsNotSupported) {
  CMemFile file;
  EXPECT_EQ(CauseOf<CNotSupportedException>([&] { file.LockRange(0, 1); }), 0);
  EXPECT_EQ(CauseOf<CNotSupportedException>([&] { file.UnlockRange(0, 1); }), 0);
}

// ---- disk files ----

TEST(File, WritesReadsSeeksAndResizes) {
  // Declared before the file objects so that they are destroyed, and their handles closed, before
  // the directory object goes.
  kotest::TempDir dir;
  std::string path = dir.Path("data.bin");
  CFile file;
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
  EXPECT_EQ(file.GetFileName(), "data.bin");
  EXPECT_EQ(file.GetFilePath(), path.c_str());
  file.Write("hello world", 11);
  EXPECT_EQ(file.GetLength(), 11u);
  EXPECT_EQ(file.GetPosition(), 11u);
  // 11 minus 5 is 6, the start of "world". The following read asks for 16 bytes and gets the
  // remaining 5; the zeroed buffer supplies the terminator for the string comparison.
  EXPECT_EQ(file.Seek(-5, CFile::end), 6);
  char buf[16] = {};
  EXPECT_EQ(file.Read(buf, sizeof(buf)), 5u);
  EXPECT_STREQ(buf, "world");
  EXPECT_EQ(file.Read(buf, sizeof(buf)), 0u);
  // The position was 11 and is pulled back to the new end at 5, as with memory files.
  file.SetLength(5);
  EXPECT_EQ(file.GetLength(), 5u);
  EXPECT_EQ(file.GetPosition(), 5u);
  EXPECT_EQ(file.SeekToEnd(), 5u);
  file.SeekToBegin();
  EXPECT_EQ(CauseOf<CFileException>([&] { file.Seek(-1, CFile::begin); }), CFileException::badSeek);
  file.Flush();
  file.Close();
  file.Close();  // closing a closed file does nothing

  // modeNoTruncate keeps the contents; modeCreate alone empties the file.
  CFile keep(path.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeRead);
  EXPECT_EQ(keep.GetLength(), 5u);
  keep.Close();
  CFile empty(path.c_str(), CFile::modeCreate | CFile::modeWrite);
  EXPECT_EQ(empty.GetLength(), 0u);
}

// A missing file and a missing directory are told apart. Open answers FALSE and fills the
// exception object if one is given; a constructor has no result to return, so it throws instead.
TEST(File, OpenFailuresFillTheExceptionAndTheConstructorThrows) {
  kotest::TempDir dir;
  struct Case { std::string path; int cause; LONG osError; } cases[] = {
      {dir.Path("missing.txt"), CFileException::fileNotFound, ERROR_FILE_NOT_FOUND},
      {dir.Path("no\\such\\dir.txt"), CFileException::badPath, ERROR_PATH_NOT_FOUND},
  };
  for (auto& c : cases) {
    CFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(c.path.c_str(), CFile::modeRead, &error));
    EXPECT_EQ(file.m_hFile, CFile::hFileNull);
    EXPECT_EQ(error.m_cause, c.cause) << c.path;
    EXPECT_EQ(error.m_lOsError, c.osError) << c.path;
    EXPECT_EQ(error.m_strFileName, c.path.c_str());
    EXPECT_FALSE(file.Open(c.path.c_str(), CFile::modeRead));  // no exception object wanted
  }
  try {
    CFile file(cases[0].path.c_str(), CFile::modeRead);
    ADD_FAILURE() << "opened a missing file";
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
    EXPECT_EQ(e->m_strFileName, cases[0].path.c_str());
    char text[200];
    EXPECT_TRUE(e->GetErrorMessage(text, sizeof(text)));
    EXPECT_NE(std::strstr(text, "missing.txt"), nullptr) << text;
    // The handler caught a pointer, so it has to dispose of the exception itself once it has read
    // the fields.
    e->Delete();
  }
}

TEST(File, ShareModesAndRangeLocksReportTheirCauses) {
  kotest::TempDir dir;
  std::string path = dir.Path("shared.db");
  CFile first(path.c_str(), CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive);
  first.Write("0123456789", 10);

  CFile second;
  CFileException error;
  // The second open would tolerate any sharing, but the first handle denies it. It must be closed
  // before the next part can open the file twice.
  EXPECT_FALSE(second.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone, &error));
  EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
  first.Close();

  CFile a(path.c_str(), CFile::modeReadWrite | CFile::shareDenyNone);
  CFile b(path.c_str(), CFile::modeReadWrite | CFile::shareDenyNone);
  a.LockRange(3, 1);
  // Locks belong to a handle, not to the process, so two CFile objects in one test can block each
  // other. Byte 3 is refused to b until a unlocks exactly that range.
  EXPECT_EQ(CauseOf<CFileException>([&] { b.LockRange(3, 1); }), CFileException::lockViolation);
  b.LockRange(4, 1);  // the neighbour is free
  a.UnlockRange(3, 1);
  b.LockRange(3, 1);
  b.UnlockRange(3, 1);
  b.UnlockRange(4, 1);
  // The cause is left open, but CauseOf still demands that a CFileException is thrown.
  CauseOf<CFileException>([&] { b.UnlockRange(4, 1); });  // not locked any more
}

TEST(File, ReadingAWriteOnlyFileThrowsAndTheDestructorCloses) {
  kotest::TempDir dir;
  std::string path = dir.Path("w.txt");
  {
    // The handle has write access only, so it is the read that fails, not the open.
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
    char c;
    EXPECT_EQ(CauseOf<CFileException>([&] { file.Read(&c, 1); }), CFileException::accessDenied);
  }
  CFile again;
  EXPECT_TRUE(again.Open(path.c_str(), CFile::modeRead | CFile::shareExclusive));  // the handle was closed
}

// ---- exceptions ----

TEST(Exceptions, OsErrorsMapToCauses) {
  // Several system codes can share one cause, such as both disk-full errors. A code without a
  // cause of its own, here ERROR_NOT_ENOUGH_MEMORY, falls to genericException.
  struct Case { LONG os; int cause; } cases[] = {
      {NO_ERROR, CFileException::none},
      {ERROR_FILE_NOT_FOUND, CFileException::fileNotFound},
      {ERROR_PATH_NOT_FOUND, CFileException::badPath},
      {ERROR_INVALID_NAME, CFileException::badPath},
      {ERROR_TOO_MANY_OPEN_FILES, CFileException::tooManyOpenFiles},
      {ERROR_ACCESS_DENIED, CFileException::accessDenied},
      {ERROR_INVALID_HANDLE, CFileException::invalidFile},
      {ERROR_CURRENT_DIRECTORY, CFileException::removeCurrentDir},
      {ERROR_NEGATIVE_SEEK, CFileException::badSeek},
      {ERROR_CRC, CFileException::hardIO},
      {ERROR_SHARING_VIOLATION, CFileException::sharingViolation},
      {ERROR_LOCK_VIOLATION, CFileException::lockViolation},
      {ERROR_DISK_FULL, CFileException::diskFull},
      {ERROR_HANDLE_DISK_FULL, CFileException::diskFull},
      {ERROR_HANDLE_EOF, CFileException::endOfFile},
      {ERROR_NOT_ENOUGH_MEMORY, CFileException::genericException},
  };
  for (auto& c : cases) EXPECT_EQ(CFileException::OsErrorToException(c.os), c.cause) << c.os;
  // The causes are numbered as stored and mapped elsewhere (0 to 14).
  static_assert(CFileException::endOfFile == 14 && CFileException::lockViolation == 12);
  // Archive causes have their own numbering: endOfFile is 3 here but 14 for files, so a cause
  // means something only together with its exception type.
  static_assert(CArchiveException::endOfFile == 3 && CArchiveException::badSchema == 7);
}

TEST(Exceptions, ThrowHelpersAlwaysThrowAndMessagesAreTruncatedSafely) {
  // Error 0 maps to none in the table above, yet a throw helper must not return to its caller, so
  // it throws genericException.
  EXPECT_EQ(CauseOf<CFileException>([] { CFileException::ThrowOsError(0); }), CFileException::genericException);
  EXPECT_EQ(CauseOf<CFileException>([] { CFileException::ThrowOsError(ERROR_SHARING_VIOLATION, "f"); }),
            CFileException::sharingViolation);
  EXPECT_EQ(CauseOf<CFileException>([] { AfxThrowFileException(CFileException::diskFull); }),
            CFileException::diskFull);
  EXPECT_EQ(CauseOf<CArchiveException>([] { AfxThrowArchiveException(CArchiveException::badClass); }),
            CArchiveException::badClass);
  EXPECT_EQ(CauseOf<CMemoryException>([] { AfxThrowMemoryException(); }), 0);
  EXPECT_EQ(CauseOf<CNotSupportedException>([] { AfxThrowNotSupportedException(); }), 0);

  CArchiveException e(CArchiveException::endOfFile, "name.dat");
  char text[6];
  UINT help = 99;
  EXPECT_TRUE(e.GetErrorMessage(text, sizeof(text), &help));
  // Six bytes hold five characters and the terminator, so "name.dat" at the start of the message
  // is cut after the dot. The help context is set to 0 even though the text was cut.
  EXPECT_STREQ(text, "name.");
  EXPECT_EQ(help, 0u);
  CException plain;
  text[0] = 'x';
  // The base class has no message to give. It returns FALSE but still empties the buffer, so a
  // caller that ignores the result does not show old text.
  EXPECT_FALSE(plain.GetErrorMessage(text, sizeof(text)));
  EXPECT_STREQ(text, "");
}

// ---- CString ----

TEST(CString, NullPointersCountAsEmpty) {
  const char* none = nullptr;
  CString a(none);
  // A null pointer outweighs the stated length of 5; nothing is read from it.
  CString b(none, 5);
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_STREQ(static_cast<const char*>(a), "");
  a = "x";
  a += none;
  a = a + none;
  EXPECT_EQ(Str(a), "x");
  a = none;
  EXPECT_EQ(a.Compare(none), 0);
  EXPECT_TRUE(a == none);
  // Searching for null acts like searching for empty text, which is found at the start position.
  // Replace finds nothing to replace, and Insert returns the unchanged length of 3.
  EXPECT_EQ(CString("abc").Find(none), 0);
  CString c("abc");
  EXPECT_EQ(c.Replace(none, "x"), 0);
  EXPECT_EQ(c.Insert(1, none), 3);
  c.Format(none);
  EXPECT_TRUE(c.IsEmpty());
}

TEST(CString, CaseChangesLeaveTrailBytesAlone) {
  // Treated byte by byte, the 61 in B0 61 would become 41 and turn the character into a different
  // one. The final B0 has no trail byte, so the scan must neither change it nor step past the end.
  CString s = CString("ab") + kTrailLowerA + "cd" + '\xB0';  // a lone lead byte at the end
  s.MakeUpper();
  EXPECT_EQ(Str(s), std::string("AB") + kTrailLowerA + "CD\xB0");
  s.MakeLower();
  EXPECT_EQ(Str(s), std::string("ab") + kTrailLowerA + "cd\xB0");
  CString upperTrail = CString(kTrailUpperA) + "X";
  upperTrail.MakeLower();
  EXPECT_EQ(Str(upperTrail), std::string(kTrailUpperA) + "x");

  EXPECT_EQ(CString("Hello").CompareNoCase("hELLO"), 0);
  // B0 61 and B0 41 differ only in what would be letter case if the trail bytes were taken for
  // ASCII. They are different characters and must not compare equal.
  EXPECT_NE(CString(kTrailLowerA).CompareNoCase(kTrailUpperA), 0);
  EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
  EXPECT_GT(CString("abc").CompareNoCase("AB"), 0);
}

TEST(CString, SearchesSkipTrailBytes) {
  CString path = CString("C:") + kTrailBackslash + "\\x.txt";  // C: D5 5C \ x . t x t
  // Index 3 also holds 5C, but as the second half of a character, so the first real backslash is
  // at 4. Forward and backward searches have to agree on this.
  EXPECT_EQ(path.Find('\\'), 4);
  EXPECT_EQ(path.ReverseFind('\\'), 4);
  EXPECT_EQ(CString(kTrailBackslash).ReverseFind('\\'), -1);
  EXPECT_EQ(path.Find("\\x"), 4);
  EXPECT_EQ(path.Find("\\\\"), -1);  // bytes 3-4 are a trail byte and a backslash
  // Starting at 6 skips the x at 5 and finds the one at 8. A start beyond the end finds nothing, a
  // match may begin right at the start index, and empty text matches there.
  EXPECT_EQ(path.Find('x', 6), 8);
  EXPECT_EQ(path.Find('x', 99), -1);
  EXPECT_EQ(path.Find("txt", 7), 7);
  EXPECT_EQ(path.Find("", 3), 3);
  EXPECT_EQ(path.Find("zz"), -1);
  EXPECT_EQ(path.ReverseFind('.'), 6);

  CString s = CString(kTrailBackslash) + "\\";
  // The bytes are D5 5C 5C. Only the last one is a backslash in its own right, so one replacement
  // is counted.
  EXPECT_EQ(s.Replace('\\', '/'), 1);
  EXPECT_EQ(Str(s), std::string(kTrailBackslash) + "/");
}

TEST(CString, ExtractionClampsItsArguments) {
  CString s("abcdef");
  // A negative start becomes 0 while the count stays, so Mid(-3, 2) is "ab". Negative counts give
  // empty text, and counts past the end stop at the end.
  struct Case { CString got; const char* want; } cases[] = {
      {s.Mid(2), "cdef"},     {s.Mid(2, 2), "cd"}, {s.Mid(-3, 2), "ab"}, {s.Mid(4, 99), "ef"},
      {s.Mid(6), ""},         {s.Mid(9, 1), ""},   {s.Mid(1, -1), ""},   {s.Left(2), "ab"},
      {s.Left(99), "abcdef"}, {s.Left(-1), ""},    {s.Right(2), "ef"},   {s.Right(99), "abcdef"},
      {s.Right(0), ""},
  };
  for (auto& c : cases) EXPECT_EQ(Str(c.got), c.want);
  EXPECT_EQ(s.GetAt(9), '\0');
  s.SetAt(9, 'z');  // out of range: ignored
  s.SetAt(0, 'A');
  EXPECT_EQ(s[0], 'A');
}

TEST(CString, EditingAndTrimming) {
  CString s("a.b.c");
  // Replace returns the number of replacements, whereas Insert and Delete further down return the
  // new length.
  EXPECT_EQ(s.Replace(".", "::"), 2);
  EXPECT_EQ(Str(s), "a::b::c");
  EXPECT_EQ(s.Replace("::", ""), 2);
  EXPECT_EQ(Str(s), "abc");
  EXPECT_EQ(s.Replace("aa", "x"), 0);
  EXPECT_EQ(s.Insert(1, "XY"), 5);
  // Positions out of range are pulled to the nearest end: 99 appends and -5 prepends.
  EXPECT_EQ(s.Insert(99, '!'), 6);
  EXPECT_EQ(s.Insert(-5, '<'), 7);
  EXPECT_EQ(Str(s), "<aXYbc!");
  // Removes "aXY" and leaves "<bc!". The next call is cut off at the end and takes only the '!',
  // and a start of 9 lies outside, so the length stays 3.
  EXPECT_EQ(s.Delete(1, 3), 4);
  EXPECT_EQ(s.Delete(3, 99), 3);
  EXPECT_EQ(s.Delete(9), 3);
  EXPECT_EQ(Str(s), "<bc");

  // Trimming stops at the first byte that is not white space, so the blank between the character
  // and the x survives.
  CString t = CString(" \t\r\n") + kTrailLowerA + " x \r\n";
  t.TrimLeft();
  t.TrimRight();
  EXPECT_EQ(Str(t), std::string(kTrailLowerA) + " x");
  CString blank("   ");
  blank.TrimRight();
  EXPECT_TRUE(blank.IsEmpty());
}

TEST(CString, BuffersAndSelfReferences) {
  CString s;
  char* p = s.GetBuffer(10);
  std::strcpy(p, "hi");
  EXPECT_EQ(s.GetLength(), 0);  // unchanged until released
  // Without an argument the length is found by looking for the first NUL, which gives 2.
  s.ReleaseBuffer();
  EXPECT_EQ(Str(s), "hi");
  p = s.GetBufferSetLength(4);
  std::memcpy(p, "a\0b", 4);
  EXPECT_EQ(s.GetLength(), 4);
  // Text with an embedded NUL needs the explicit count; measuring would stop after the 'a'.
  s.ReleaseBuffer(3);
  EXPECT_EQ(Str(s), std::string("a\0b", 3));
  CString empty;
  empty.ReleaseBuffer();
  EXPECT_TRUE(empty.IsEmpty());

  CString t("abc");
  // The source lies in the string's own buffer. Appending gives "abcabc", and assigning from
  // offset 2 gives "cabc"; both fail if the old buffer is freed or overwritten before the copy is
  // made.
  t += t;
  t = static_cast<const char*>(t) + 2;
  EXPECT_EQ(Str(t), "cabc");
  t = t;
  // Both arguments point into t itself, so the result has to be finished before t's text is
  // replaced.
  t.Format("%s-%s", static_cast<const char*>(t), static_cast<const char*>(t));
  EXPECT_EQ(Str(t), "cabc-cabc");

  CString grown;
  // Appending one character at a time forces the buffer to grow repeatedly, and the contents must
  // survive each move. Index 1995 holds '5', so the tail is "56789".
  for (int i = 0; i < 2000; ++i) grown += static_cast<char>('0' + i % 10);
  EXPECT_EQ(grown.GetLength(), 2000);
  EXPECT_EQ(grown.Mid(1995), "56789");
}

TEST(CString, FormatComparisonsAndConcatenation) {
  CString s;
  s.Format("%d|%5s|%-3u|%.2f|%c|%x", -12, "ab", 7u, 2.345, 'Z', 255);
  EXPECT_EQ(Str(s), "-12|   ab|7  |2.35|Z|ff");
  CString chinese;
  chinese.Format("%s.%s版", "1", "2");
  EXPECT_EQ(Str(chinese), "1.2\xB0\xE6");
  CString big;
  // The result is wider than a small fixed buffer would hold, so its size has to follow the
  // output.
  big.Format("%0600d", 1);
  EXPECT_EQ(big.GetLength(), 600);

  CString a("abc"), high("\xB0");
  // As a signed char, B0 would be negative and sort before 'a'.
  EXPECT_TRUE(a < high);  // bytes compare unsigned
  EXPECT_TRUE(a == "abc" && "abc" == a && a != "abd" && a <= "abc" && "abd" > a && a >= a);
  EXPECT_EQ(Str('<' + a + '>' + "!" + a), "<abc>!abc");
  EXPECT_EQ(Str(CString('-', 3)), "---");
  EXPECT_TRUE(CString('x', 0).IsEmpty());
  CString moved(std::move(a));
  EXPECT_EQ(Str(moved), "abc");
  // The standard library leaves moved-from strings unspecified, but this class is expected to
  // leave its source empty.
  EXPECT_TRUE(a.IsEmpty());
}
