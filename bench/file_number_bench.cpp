// Files by number against the C runtime's streams on the same 32 MiB file:
// lines of GBK text written with ko_WriteLine and read with ko_ReadLine
// against fputs and fgets, and 64 KiB blocks written with ko_WriteBin and read
// with ko_ReadBin against fwrite and fread. The streams are opened as their
// users open them (binary, default buffering). Every round runs the commands
// and the reference in turn, the best of the rounds counts, and each result is
// checked against the other: the files written are the same bytes and the
// lines and blocks read are the ones written. The last lines give
// command time / C runtime time for lines and for blocks (writing and reading
// together).
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "command_slots.h"
#include "helper_table.h"
#include "runtime_values.h"
#include "value_slot.h"

namespace {
using bench::Now;
using bench::Timed;

using namespace kotest::slots;

enum : int { kOpen = 156, kClose = 158, kReadBin = 165, kWriteBin = 166, kReadLine = 169, kWriteLine = 170, kFEof = 173 };
constexpr int kModeRead = 1, kModeNew = 4;
// Share modes: others may read and write (the default), nobody else may open the file.
constexpr int kShareAll = 1, kShareNone = 4;
constexpr size_t kFileBytes = 32u << 20;
constexpr int kBlock = 64 << 10;
constexpr int kRounds = 5;

// Lines of 4 to about 120 bytes of mixed GBK and ASCII, CR LF not included.
std::vector<std::string> MakeLines() {
  const char* tokens[] = {"\xD6\xD0\xCE\xC4", "abc", " ", "\xB2\xE2\xCA\xD4", "\xB0\x61", "x=1;", "\x81\x5C", "Hello"};
  std::vector<std::string> lines;
  size_t total = 0;
  uint32_t seed = 2024;
  while (total < kFileBytes) {
    seed = seed * 1103515245u + 12345u;
    int tokensInLine = 1 + (seed >> 16) % 30;  // WriteLine writes nothing for an empty text
    std::string line;
    for (int i = 0; i < tokensInLine; ++i) {
      seed = seed * 1103515245u + 12345u;
      line += tokens[(seed >> 16) % (sizeof tokens / sizeof tokens[0])];
    }
    total += line.size() + 2;
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string ReadWhole(const std::string& path) {
  std::string bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char chunk[1 << 16];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, got);
    std::fclose(f);
  }
  return bytes;
}

int32_t OpenNumber(const std::string& path, int mode, int share = kShareAll) {
  return AsInt(Call(kOpen, {Text(path.c_str()), Int(mode), Int(share)}));
}

struct Figure {
  const char* what;
  double command = 1e9, crt = 1e9;
  bool same = true;
  void Print() const {
    std::printf("%-28s command %8.1f ms  C runtime %8.1f ms  ratio %.3f%s\n", what, command * 1e3, crt * 1e3,
                command / crt, same ? "" : "  RESULTS DIFFER");
    std::fflush(stdout);
  }
};

}  // namespace

int main() {
  RequestFunction = ko_NotifySys;  // as a program that has bound the core library
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::string ours = std::string(temp) + "kovert_fnum_bench_ours.txt";
  const std::string theirs = std::string(temp) + "kovert_fnum_bench_crt.txt";

  const std::vector<std::string> lines = MakeLines();
  std::vector<ValueSlot> lineSlots;
  for (const std::string& line : lines) lineSlots.push_back(Text(line.c_str()));
  std::vector<uint8_t*> blocks;
  {
    std::string all;
    for (const std::string& line : lines) all += line + "\r\n";
    for (size_t at = 0; at < kFileBytes; at += kBlock) blocks.push_back(AllocByteSet(all.data() + at, kBlock));
  }
  std::printf("file: %zu lines, %zu blocks of %d bytes\n", lines.size(), blocks.size(), kBlock);

  struct LineFigures {
    Figure write, read;
  } sharedLines{{"WriteLine / fputs"}, {"ReadLine / fgets"}},
      ownLines{{"WriteLine / fputs (share 4)"}, {"ReadLine / fgets (share 4)"}};
  Figure writeBlocks{"WriteBin / fwrite"}, readBlocks{"ReadBin / fread"};
  for (int round = 0; round < kRounds; ++round) {
    // Lines, under the default share mode and with the file to itself.
    for (LineFigures* figs : {&sharedLines, &ownLines}) {
      int share = figs == &sharedLines ? kShareAll : kShareNone;
      figs->write.command = std::min(figs->write.command, Timed([&] {
        int32_t n = OpenNumber(ours, kModeNew, share);
        for (ValueSlot& line : lineSlots) {
          ValueSlot args[2] = {Int(n), line};
          ValueSlot result{};
          CoreCommandTable[kWriteLine](&result, 2, args);
        }
        Call(kClose, {Int(n)});
      }));
      figs->write.crt = std::min(figs->write.crt, Timed([&] {
        FILE* f = std::fopen(theirs.c_str(), "wb");
        for (const std::string& line : lines) {
          std::fputs(line.c_str(), f);
          std::fputs("\r\n", f);
        }
        std::fclose(f);
      }));
      figs->write.same = figs->write.same && ReadWhole(ours) == ReadWhole(theirs);

      size_t ourLines = 0, crtLines = 0;
      bool ourMatch = true, crtMatch = true;
      figs->read.command = std::min(figs->read.command, Timed([&] {
        int32_t n = OpenNumber(ours, kModeRead, share);
        for (;;) {
          ValueSlot args[1] = {Int(n)};
          ValueSlot eof{};
          CoreCommandTable[kFEof](&eof, 1, args);
          if (AsInt(eof)) break;
          ValueSlot text{};
          CoreCommandTable[kReadLine](&text, 1, args);
          char* got = ValueOf<char*>(text);
          if (ourLines >= lines.size() || lines[ourLines] != (got ? got : "")) ourMatch = false;
          HelperFree(got);
          ++ourLines;
        }
        Call(kClose, {Int(n)});
      }));
      figs->read.crt = std::min(figs->read.crt, Timed([&] {
        FILE* f = std::fopen(theirs.c_str(), "rb");
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, f)) {
          size_t length = std::strlen(buffer);
          if (length && buffer[length - 1] == '\n') buffer[--length] = 0;
          if (length && buffer[length - 1] == '\r') buffer[--length] = 0;
          if (crtLines >= lines.size() || lines[crtLines] != buffer) crtMatch = false;
          ++crtLines;
        }
        std::fclose(f);
      }));
      figs->read.same = figs->read.same && ourMatch && crtMatch && ourLines == lines.size() && crtLines == lines.size();
    }

    // Blocks.
    writeBlocks.command = std::min(writeBlocks.command, Timed([&] {
      int32_t n = OpenNumber(ours, kModeNew);
      for (uint8_t* block : blocks) {
        ValueSlot args[2] = {Int(n), Of(TYPE_BYTES, block)};
        ValueSlot result{};
        CoreCommandTable[kWriteBin](&result, 2, args);
      }
      Call(kClose, {Int(n)});
    }));
    writeBlocks.crt = std::min(writeBlocks.crt, Timed([&] {
      FILE* f = std::fopen(theirs.c_str(), "wb");
      for (uint8_t* block : blocks) std::fwrite(ByteSetData(block), 1, kBlock, f);
      std::fclose(f);
    }));
    writeBlocks.same = writeBlocks.same && ReadWhole(ours) == ReadWhole(theirs);

    bool ourBlocks = true, crtBlocks = true;
    readBlocks.command = std::min(readBlocks.command, Timed([&] {
      int32_t n = OpenNumber(ours, kModeRead);
      for (uint8_t* block : blocks) {
        ValueSlot args[2] = {Int(n), Int(kBlock)};
        ValueSlot result{};
        CoreCommandTable[kReadBin](&result, 2, args);
        auto* got = ValueOf<uint8_t*>(result);
        if (ByteSetLength(got) != kBlock || std::memcmp(ByteSetData(got), ByteSetData(block), kBlock) != 0)
          ourBlocks = false;
        HelperFree(got);
      }
      Call(kClose, {Int(n)});
    }));
    readBlocks.crt = std::min(readBlocks.crt, Timed([&] {
      FILE* f = std::fopen(theirs.c_str(), "rb");
      for (uint8_t* block : blocks) {
        // The reference gets a fresh block per read, as ReadBin hands one out.
        auto* got = static_cast<uint8_t*>(std::malloc(kBlock));
        if (std::fread(got, 1, kBlock, f) != static_cast<size_t>(kBlock) ||
            std::memcmp(got, ByteSetData(block), kBlock) != 0)
          crtBlocks = false;
        std::free(got);
      }
      std::fclose(f);
    }));
    readBlocks.same = readBlocks.same && ourBlocks && crtBlocks;
  }
  for (const Figure* f : {&sharedLines.write, &sharedLines.read, &ownLines.write, &ownLines.read, &writeBlocks, &readBlocks})
    f->Print();
  DeleteFileA(ours.c_str());
  DeleteFileA(theirs.c_str());
  for (uint8_t* block : blocks) HelperFree(block);

  auto ratio = [](const Figure& a, const Figure& b) { return (a.command + b.command) / (a.crt + b.crt); };
  bool same = sharedLines.write.same && sharedLines.read.same && ownLines.write.same && ownLines.read.same &&
              writeBlocks.same && readBlocks.same;
  std::printf("ratio file_lines: %.3f\n", ratio(ownLines.write, ownLines.read));
  std::printf("ratio file_lines_shared: %.3f\n", ratio(sharedLines.write, sharedLines.read));
  std::printf("ratio file_blocks: %.3f\n", ratio(writeBlocks, readBlocks));
  return same ? 0 : 1;
}
