// The core command table and the command entry points as their callers meet
// them: slots by number through CoreCommandTable, and names exported by the
// real kovert.dll, called with the argument records pushed by value.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "command_catalog.h"
#include "scenario.h"
#include "value_slot.h"

// Holds CoreCommandTable, its catalog and the exports of kovert.dll against one another. The lists
// at the top state the expected empty and shared slots; the tests compare table pointers, catalog
// rows and exported names with them, so a change to the catalog needs a matching change here. For
// calls through the library, EntryPoint finds the export, CallEntryWithSlots passes the arguments
// and fills an EntryResult, and the same command is then called by number for comparison. Commands
// not implemented yet are called in scenarios of their own, because such a call ends the process.
struct EntryResult {
  uint32_t eax, edx, ecx;
  int32_t stackShift;          // ESP after the return minus ESP before the call
  uint32_t calleeSavedIntact;  // EBX, ESI, EDI kept
};
// CallEntryWithSlots fills the record through a plain pointer, and C linkage checks no types, so
// the five 4-byte fields must keep this order and have no padding.
static_assert(sizeof(EntryResult) == 20);

extern "C" void CallEntryWithSlots(void* entry, int argc, const ValueSlot* args, EntryResult* out);

namespace {
// The numbers compiled code carries out itself.
const std::vector<std::pair<int, int>> kEmptyRanges = {
    {0, 16},    {19, 21},   {38, 43},   {45, 47},   {52, 53},   {55, 62},   {148, 148}, {201, 203},
    {417, 417}, {622, 622}, {656, 656}, {662, 662}, {666, 670}, {672, 673}, {676, 677}, {685, 685}};

// Slots served by one implementation.
const std::vector<std::vector<int>> kSharedSlots = {
    {208, 335, 558, 620}, {336, 572}, {556, 557}, {437, 449}, {663, 664}, {246, 264}, {247, 265}, {248, 266},
    {249, 267},           {250, 268}, {251, 269}, {259, 271}, {260, 272}, {261, 273}, {262, 274}, {263, 275}};

// The exports besides the command entry points.
const char* const kOtherExports[] = {"ko_Init", "ko_CreateWindowFromTemplate", "ko_Init_DLL",
                                     "ko_Exit_DLL", "ko_NotifySys", "GetNewInf"};

// Spreads the ranges into single numbers. Both ends belong to a range: {19, 21} gives 19, 20 and
// 21, and {148, 148} gives one number. Together they make the 57 that the first test asks for.
std::set<int> EmptySlots() {
  std::set<int> slots;
  for (auto [first, last] : kEmptyRanges)
    for (int n = first; n <= last; ++n) slots.insert(n);
  return slots;
}

bool IsShared(int number) {
  for (const auto& group : kSharedSlots)
    for (int n : group)
      if (n == number) return true;
  return false;
}

// Loads the library at the first call and keeps the handle for the life of the process. A failed
// load is kept as null too and is not tried again.
HMODULE Runtime() {
  static HMODULE dll = LoadLibraryA((kotest::FolderOfSelf() + "\\kovert.dll").c_str());
  return dll;
}

// Null means either that the library did not load or that it has no such export. Tests that take
// null as an answer therefore assert Runtime() first; otherwise an absent DLL would look like a
// missing command.
void* EntryPoint(const char* name) {
  return Runtime() ? reinterpret_cast<void*>(GetProcAddress(Runtime(), (std::string("ko_") + name).c_str())) : nullptr;
}

ValueSlot Int(uint32_t value) {
  ValueSlot slot = {};
  std::memcpy(slot.value, &value, 4);
  slot.type = TYPE_INT;
  return slot;
}

// A pointer fits the 4-byte value only in a 32-bit build. The slot holds just the address, so what
// it points to must outlive the call.
ValueSlot Address(const void* p) { return Int(reinterpret_cast<uint32_t>(p)); }

// The first slot not implemented yet, with or without a name of its own; -1 when none is left.
int FirstMissingSlot(bool named) {
  for (int n = 0; n < kCoreCommandCount; ++n) {
    const CommandInfo& c = CoreCommandCatalog[n];
    // Empty slots have no implementation and a null pointer in the table. Without the first
    // condition they would pass as missing commands without a name, and CallMissingSlot would call
    // through null.
    if (c.implementation && !c.implemented && (c.name != nullptr) == named) return n;
  }
  return -1;
}

// Builds the exact text of the error box. Slot 414 gives "命令 414 (RestroeCursor)" in the message
// line. The line breaks count too, since the scenarios compare the whole text.
std::string MissingCommandBox(int number) {
  std::string text = "命令 " + std::to_string(number);
  if (const char* name = CoreCommandCatalog[number].name) text += std::string(" (") + name + ")";
  return "运行时出错!\r\n\r\n错误信息：" + text + " 尚未实现\r\n\r\n0, 0\r\n";
}

// The body of both fatal scenarios. The call is expected to end the process, so the printf is
// reached only when a stub returns, and its line then tells which one did.
void CallMissingSlot(bool named) {
  int number = FirstMissingSlot(named);
  if (number < 0) {
    GTEST_SKIP() << "every such command is implemented";
  }
  ValueSlot result = {};
  ValueSlot arg = Int(0);
  CoreCommandTable[number](&result, 1, &arg);
  std::printf("slot %d returned\n", number);
}
}  // namespace

TEST(CommandTable, HoldsEveryNumberAndLeavesOnlyTheListedSlotsEmpty) {
  ASSERT_EQ(sizeof CoreCommandTable / sizeof CoreCommandTable[0], 688u);
  std::set<int> empty = EmptySlots();
  ASSERT_EQ(empty.size(), 57u);
  int filled = 0, named = 0;
  std::vector<int> byNumberOnly;
  for (int n = 0; n < kCoreCommandCount; ++n) {
    SCOPED_TRACE(n);
    bool isEmpty = empty.count(n) != 0;
    EXPECT_EQ(CoreCommandTable[n] == nullptr, isEmpty);
    EXPECT_EQ(CoreCommandCatalog[n].implementation == nullptr, isEmpty);
    if (isEmpty) continue;
    ++filled;
    if (CoreCommandCatalog[n].name)
      ++named;
    else
      byNumberOnly.push_back(n);
  }
  // 688 slots less the 57 empty ones leave 631; 11 of these have no name, which leaves 620.
  EXPECT_EQ(filled, 631);
  EXPECT_EQ(named, 620) << "one entry point for every filled slot but the checked-list-box ones";
  // These numbers are the second halves of shared pairs such as 246 and 264. 270 is absent
  // although it lies among them, because it has a name of its own, CLBSetItemtext.
  EXPECT_EQ(byNumberOnly, (std::vector<int>{264, 265, 266, 267, 268, 269, 271, 272, 273, 274, 275}));
}

// A name is also the tail of the exported ko_ symbol, so spellings such as RestroeCursor and
// SetErrorManger are pinned as they are; tidying one in the catalog would change the name callers
// must look up.
TEST(CommandTable, NamesKeepTheirOwnSpelling) {
  struct Row {
    int number;
    const char* name;
    const char* implementation;
    const char* area;
  };
  const Row rows[] = {
      {17, "IDiv", "CmdIDiv", "commands"},          {23, "Abs", "CmdAbs", "commands"},
      {216, "Destroy", "CmdDestroy", "units"},      {240, "CBSetItemtext", "CmdCBSetItemtext", "units"},
      {264, nullptr, "CmdLBGetTopIndex", "units"},  {270, "CLBSetItemtext", "CmdCLBSetItemtext", "units"},
      {275, nullptr, "CmdLBSelItem", "units"},      {280, "GetHDC", "CmdGetHDC", "graphics"},
      {337, "GetErrCode", "CmdGetErrCode", "database"}, {414, "RestroeCursor", "CmdRestroeCursor", "commands"},
      {437, "UDPRecv", "CmdSockRecv", "commands"},  {449, "ClientRecv", "CmdSockRecv", "commands"},
      {456, "DSGoTop", "CmdDSGoTop", "tables"},     {554, "ODBCRead", "CmdODBCRead", "tables"},
      {565, "GetSysVer", "CmdGetSysVer", "commands"}, {577, "fputs", "CmdFputs", "commands"},
      {579, "pstr", "CmdPstr", "commands"},         {640, "MAKELONG", "CmdMAKELONG", "commands"},
      {642, "SetErrorManger", "CmdSetErrorManger", "commands"}, {663, "p2int", "CmdP2Int", "core"},
      {664, "p2float", "CmdP2Int", "core"},         {665, "p2double", "CmdP2double", "commands"},
      {687, "UTF16ToStr", "CmdUTF16ToStr", "commands"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.number);
    const CommandInfo& c = CoreCommandCatalog[row.number];
    EXPECT_STREQ(c.name, row.name);
    EXPECT_STREQ(c.implementation, row.implementation);
    EXPECT_STREQ(c.area, row.area);
  }
  // Outside the shared slots an implementation is Cmd and the name with its
  // first letter in upper case.
  for (int n = 0; n < kCoreCommandCount; ++n) {
    const CommandInfo& c = CoreCommandCatalog[n];
    // Shared slots are left out because their implementation need not carry their name: 449 is
    // ClientRecv but is served by CmdSockRecv.
    if (!c.name || IsShared(n)) continue;
    std::string expected = std::string("Cmd") + c.name;
    // Index 3 is the first letter after Cmd: fputs gives Cmdfputs and then CmdFputs, while
    // MAKELONG stays as it is. The inner cast keeps the argument within the range toupper is
    // defined for.
    expected[3] = static_cast<char>(std::toupper(static_cast<unsigned char>(expected[3])));
    EXPECT_EQ(c.implementation, expected) << n;
  }
}

TEST(CommandTable, SharedImplementationsServeTheirSlotsAndNoOthers) {
  for (const auto& group : kSharedSlots) {
    SCOPED_TRACE(group.front());
    const CommandInfo& first = CoreCommandCatalog[group.front()];
    for (int n : group) {
      EXPECT_STREQ(CoreCommandCatalog[n].implementation, first.implementation) << n;
      EXPECT_EQ(CoreCommandCatalog[n].implemented, first.implemented) << n;
      // Only a written implementation gives the group one address. While it is missing, the slots
      // have separate stubs, so their pointers differ.
      if (first.implemented) {
        EXPECT_EQ(CoreCommandTable[n], CoreCommandTable[group.front()]) << n;
      }
    }
  }
  std::set<std::string> implementations, written;
  std::set<CommandFn> bodies;
  int missingSlots = 0;
  for (int n = 0; n < kCoreCommandCount; ++n) {
    const CommandInfo& c = CoreCommandCatalog[n];
    if (!c.implementation) continue;
    implementations.insert(c.implementation);
    bodies.insert(CoreCommandTable[n]);
    if (c.implemented)
      written.insert(c.implementation);
    else
      ++missingSlots;
  }
  // The 16 groups cover 34 slots with 16 implementations, so 18 slots add no new name: 631 - 18 =
  // 613.
  EXPECT_EQ(implementations.size(), 613u);
  // A slot not implemented yet has a stub of its own.
  EXPECT_EQ(bodies.size(), written.size() + missingSlots);
}

TEST(CommandEntries, AnswerTheResultRecordInEaxEdxEcx) {
  ASSERT_NE(Runtime(), nullptr) << "kovert.dll beside the test";
  static const int32_t word = 0x12345678;
  static const int32_t other = 0x0BADF00D;
  // 1.5 is 1.1 in binary with exponent 0, so its bits are 0x3F800000 + 0x00400000 = 0x3FC00000.
  // The p2float case expects these bits in EAX, since it shares its body with p2int and no
  // conversion takes place.
  static const float half = 1.5f;
  struct Case {
    const char* name;
    int number;
    std::vector<ValueSlot> args;
    uint32_t eax;
  };
  const Case cases[] = {
      {"MutiUser", 336, {}, 1},
      {"GetSysLang", 572, {Int(9)}, 1},
      {"CompressBMP", 208, {Int(7), Int(8)}, 0},
      {"IsSubPtr", 335, {Int(0x1234)}, 0},
      {"WritePrg", 558, {}, 0},
      {"GetJPDate", 620, {Int(0xFFFFFFFF)}, 0},
      {"ModiPrg", 556, {Int(5), Int(6), Int(7)}, 0},
      {"ClearRec", 557, {}, 0},
      // Argument 0 is the lowest record: the others hold other addresses.
      {"p2int", 663, {Address(&word), Address(&other), Address(&other)}, 0x12345678},
      {"p2float", 664, {Address(&half), Address(&other)}, 0x3FC00000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    void* entry = EntryPoint(c.name);
    ASSERT_NE(entry, nullptr);
    EntryResult r = {};
    CallEntryWithSlots(entry, static_cast<int>(c.args.size()), c.args.data(), &r);
    EXPECT_EQ(r.eax, c.eax);
    EXPECT_EQ(r.edx, 0u) << "the entry zeroes its result record";
    EXPECT_EQ(r.ecx, 0u) << "these commands write no TypeCode";
    EXPECT_EQ(r.stackShift, 0) << "cdecl: the caller removes the arguments";
    EXPECT_EQ(r.calleeSavedIntact, 1u);

    // By number the same record comes back.
    ValueSlot result = {};
    std::vector<ValueSlot> args = c.args;
    CoreCommandTable[c.number](&result, static_cast<int>(args.size()), args.data());
    // The 12 bytes of the record match the registers in order: bytes 0-3 with EAX, 4-7 with EDX
    // and 8-11 with ECX.
    uint32_t words[3];
    std::memcpy(words, &result, sizeof words);
    EXPECT_EQ(words[0], r.eax);
    EXPECT_EQ(words[1], r.edx);
    EXPECT_EQ(words[2], r.ecx);
  }
}

// The fill value shows what a body leaves alone. 556 writes nothing, so the 0 it gives in the test
// above comes from the zeroed record alone; a caller who skips the zeroing gets whatever was
// there.
TEST(CommandEntries, SharedBodiesWriteOnlyTheirAnswer) {
  const std::pair<int, bool> cases[] = {{208, true}, {336, true}, {556, false}};  // number, writes bytes 0-3
  for (auto [number, writes] : cases) {
    SCOPED_TRACE(number);
    ValueSlot result;
    std::memset(&result, 0xAB, sizeof result);
    ValueSlot arg = Int(3);
    CoreCommandTable[number](&result, 1, &arg);
    int32_t low;
    std::memcpy(&low, result.value, 4);
    if (writes) {
      EXPECT_EQ(low, number == 336 ? 1 : 0);
    } else {
      EXPECT_EQ(static_cast<uint32_t>(low), 0xABABABABu);
    }
    for (int i = 4; i < 12; ++i) EXPECT_EQ(reinterpret_cast<uint8_t*>(&result)[i], 0xAB) << i;
  }
}

TEST(CommandEntries, OnlyImplementedNamedCommandsAreExported) {
  ASSERT_NE(Runtime(), nullptr);
  for (int n = 0; n < kCoreCommandCount; ++n) {
    const CommandInfo& c = CoreCommandCatalog[n];
    if (!c.name) continue;
    EXPECT_EQ(EntryPoint(c.name) != nullptr, c.implemented) << n << " " << c.name;
  }
  EXPECT_EQ(GetProcAddress(Runtime(), "CmdReturnOne"), nullptr) << "implementations are not exports";
}

namespace {
// The names a loaded library exports, from its export directory.
std::vector<std::string> ExportedNames(HMODULE module) {
  // A module handle is the address the image is mapped at, so the relative addresses in its
  // headers become pointers by adding the base. The module must not be null, which the caller
  // asserts.
  auto* base = reinterpret_cast<const uint8_t*>(module);
  auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  std::vector<std::string> out;
  if (directory.Size == 0) return out;
  auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
  auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  // Walks the name table alone, so an export by ordinal without a name does not appear. Repeated
  // names are kept, which lets the caller notice them.
  for (DWORD i = 0; i < exports->NumberOfNames; ++i) out.emplace_back(reinterpret_cast<const char*>(base + names[i]));
  return out;
}

// How much of the command library is still to be written, by area.
void PrintProgress() {
  struct Count {
    int slots = 0, implemented = 0, entries = 0, exported = 0;
  };
  std::map<std::string, Count> areas;
  Count all;
  for (int n = 0; n < kCoreCommandCount; ++n) {
    const CommandInfo& c = CoreCommandCatalog[n];
    if (!c.implementation) continue;
    for (Count* count : {&areas[c.area], &all}) {
      ++count->slots;
      count->implemented += c.implemented;
      if (c.name) {
        ++count->entries;
        count->exported += EntryPoint(c.name) != nullptr;
      }
    }
  }
  int others = 0, othersPresent = 0;
  for (const char* name : kOtherExports) {
    ++others;
    othersPresent += Runtime() && GetProcAddress(Runtime(), name) != nullptr;
  }
  std::printf("command slots: %d of %d implemented, %d missing\n", all.implemented, all.slots,
              all.slots - all.implemented);
  std::printf("exports: %d of %d present, %d missing (%d of %d command entry points, %d of %d others)\n",
              all.exported + othersPresent, all.entries + others, all.entries + others - all.exported - othersPresent,
              all.exported, all.entries, othersPresent, others);
  for (const auto& [area, count] : areas)
    std::printf("  %-9s %3d of %3d slots, %3d of %3d entry points\n", area.c_str(), count.implemented, count.slots,
                count.exported, count.entries);
  std::fflush(stdout);
}
}  // namespace

// The library exports the written named commands of the table and the
// start-up entries, nothing else; then tells how much is still to be written.
TEST(CommandProgress, ExportsAreTheWrittenCommandsAndTheStartUpEntriesOnly) {
  ASSERT_NE(Runtime(), nullptr);
  std::set<std::string> expected(std::begin(kOtherExports), std::end(kOtherExports));
  for (int n = 0; n < kCoreCommandCount; ++n) {
    const CommandInfo& c = CoreCommandCatalog[n];
    if (c.name && c.implemented) expected.insert(std::string("ko_") + c.name);
  }
  std::vector<std::string> names = ExportedNames(Runtime());
  std::set<std::string> exported(names.begin(), names.end());
  EXPECT_EQ(exported.size(), names.size()) << "a name exported twice";
  std::vector<std::string> strays, missing;
  // set_difference needs both ranges sorted, which std::set provides. Keeping the two directions
  // apart makes a failure print the names concerned and not just a count.
  std::set_difference(exported.begin(), exported.end(), expected.begin(), expected.end(), std::back_inserter(strays));
  std::set_difference(expected.begin(), expected.end(), exported.begin(), exported.end(), std::back_inserter(missing));
  EXPECT_EQ(strays, std::vector<std::string>{}) << "exports that are no written command of the table";
  EXPECT_EQ(missing, std::vector<std::string>{}) << "written commands and start-up entries not exported";
  PrintProgress();
}

FATAL_SCENARIO(CommandTable, AMissingCommandEndsTheProgramNamingIt, FirstMissingSlot(true) >= 0,
               [](const kotest::FatalRun& run) {
                 int number = FirstMissingSlot(true);
                 if (number < 0) {
                   GTEST_SKIP() << "every named command is implemented";
                 }
                 EXPECT_EQ(run.result.exitCode, 0xFFFFFFFFu) << run.result.output;
                 EXPECT_EQ(run.box.caption, "错误");
                 EXPECT_EQ(run.box.text, MissingCommandBox(number));
               }) {
  CallMissingSlot(true);
}

FATAL_SCENARIO(CommandTable, AMissingSlotWithoutANameEndsTheProgramNamingTheNumber, FirstMissingSlot(false) >= 0,
               [](const kotest::FatalRun& run) {
                 int number = FirstMissingSlot(false);
                 if (number < 0) {
                   GTEST_SKIP() << "every by-number command is implemented";
                 }
                 EXPECT_EQ(run.result.exitCode, 0xFFFFFFFFu) << run.result.output;
                 // With no name the message stops at the number, for example "命令 264 尚未实现",
                 // without brackets.
                 EXPECT_EQ(run.box.text, MissingCommandBox(number));
               }) {
  CallMissingSlot(false);
}
