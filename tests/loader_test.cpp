// Loading and running program images built with the image builder: section
// bases and relocations, the helper-table copy, id serials and re-numbering,
// DLL-command and library bases, templates, start-up entries and instances.
// The runtime is one per process, so each scenario runs in a child process.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <iterator>
#include <string>

#include "scenario.h"
#include "helper_table.h"
#include "builder_names.h"
#include "library_info.h"
#include "runtime_app.h"
#include "startup_entries.h"
#include "temp_dir.h"
#include "unit_record.h"
#include "window_ids.h"


namespace {

uint32_t WordAt(const uint8_t* p) { return Get32(p); }
// The cast needs 32-bit pointers: loaded words hold whole addresses in four bytes, so the expected
// addresses are compared as words of that width.
uint32_t Addr(const void* p) { return reinterpret_cast<uint32_t>(p); }

constexpr const char* kCoreSpec = kobuild::kCoreLibrarySpec;

// Joins five fields with carriage returns. The second field is 31 zeros plus the number, so it has
// 32 characters for a one-digit n; a larger n would make it longer.
std::string OtherSpec(int n) {
  return "lib" + std::to_string(n) + ".dll\r" + std::string(31, '0') + std::to_string(n) + "\r1\r0\r库" + std::to_string(n);
}

// Entry code that returns a value.
void ReturnValue(ImageBuilder& b, uint32_t value) {
  // A called routine answers in eax, so loading it and returning is a complete entry routine.
  b.code().movImm(Reg::eax, value);
  b.code().ret();
}

}  // namespace

SCENARIO(Loader, ImageWithEverySectionAbsentLoads) {
  ImageBuilder b;
  // With no code section to count from, the entry is given as an offset from the image start. The
  // scenario compares the returned address and does not call it.
  b.entry = ImageAt(0x58);
  Image img = b.build();
  ASSERT_EQ(Get32(img.bytes, 0x40), kAbsent);
  uint8_t* image = Place(img);
  uint8_t* entry = theApp.LoadImage(image, 0, nullptr);
  EXPECT_EQ(entry, image + 0x58);
  EXPECT_EQ(std::memcmp(image, img.bytes.data(), img.bytes.size()), 0) << "nothing may be written";
  EXPECT_EQ(theApp.m_windows.GetCount(), 0);
  EXPECT_TRUE(theApp.m_libInfos.empty());
  EXPECT_EQ(LibraryCommandTables, nullptr);
  EXPECT_EQ(theApp.m_loadCount, 1);
}

SCENARIO(Loader, HelperSectionReceivesOnlyWhatFits) {
  // Each pair is the section's size and the bytes expected from the table, the smaller of the size
  // and 56. An 80-byte section takes 56 bytes and keeps its filler in the last 24; a 40-byte one
  // takes the first 40.
  struct Case { int size; int copied; } cases[] = {{40, 40}, {56, 56}, {80, 56}, {0, 0}};
  for (auto c : cases) {
    ImageBuilder b;
    b.setHelperSection(c.size, 0xAB);
    ReturnValue(b, 0);
    Image img = b.build();
    uint8_t* image = Place(img);
    theApp.LoadImage(image, 0, nullptr);
    uint8_t* helper = image + img.layout.helper.data;
    EXPECT_EQ(std::memcmp(helper, HelperTable, c.copied), 0) << c.size;
    // The filler behind the copied part must survive, which shows that the copy stops at the
    // table's end and does not read on past it.
    for (int i = c.copied; i < c.size; ++i) ASSERT_EQ(helper[i], 0xAB) << c.size << " byte " << i;
  }
}

// Checks relocation twice: by comparing the patched words with the expected addresses, and by
// running code that works only if the helper call and the store into the zero section were patched
// correctly.
SCENARIO(Loader, RelocationsOfEachBaseLandAndEntryCodeRuns) {
  ImageBuilder b;
  b.setHelperSection(56);
  uint32_t constOffset = b.addConstText("常量");
  b.setZeroSection(64);
  X86Emitter& code = b.code();
  Label start = code.newLabel();
  // The jump skips the three address loads below. They exist for their relocated words, which the
  // test reads from memory after the run.
  code.jmp(start);
  uint32_t constWord = code.movAddress(Reg::eax, RelocBase::constant, constOffset);
  uint32_t zeroWord = code.movAddress(Reg::eax, RelocBase::zero, 8);
  uint32_t codeWord = code.movAddress(Reg::eax, RelocBase::code, 3);
  code.bind(start);
  code.pushImm(24);
  uint32_t helperWord = code.callHelper(kobuild::HelperAlloc);
  // The helper leaves its one argument on the stack, so the caller drops those 4 bytes; without
  // this, ret would take 24 as its return address.
  code.addEsp(4);
  // Keeps the allocated pointer in the first word of the zero section, where the test picks it up
  // after the entry code has returned.
  code.movStore(RelocBase::zero, 0, Reg::eax);
  // A value other than 0, so that an answer of 0 from ko_Init cannot have come from the entry
  // code.
  code.movImm(Reg::eax, 7);
  code.ret();
  b.setEntry(start);
  // A chain section of its own whose words are relocated too.
  Section& extra = b.addSection("extra");
  uint32_t extraWord = extra.addAddress(RelocBase::code, 0x10);
  Image img = b.build();

  uint8_t* image = Place(img);
  EXPECT_EQ(ko_Init(image), 0) << "ko_Init answers 0 whatever the entry code answers";
  uint8_t* codeData = image + img.layout.code.data;
  // The section has moved out of the image, so its address is taken from the loaded header and not
  // from the layout's offset.
  uint8_t* zeroData = LoadedSectionData(image, img.layout.zero.header);
  EXPECT_NE(zeroData, image + img.layout.zero.data) << "the zero-filled section lives in a block of its own";
  EXPECT_EQ(WordAt(codeData + constWord), Addr(image + img.layout.constant.data + constOffset));
  EXPECT_EQ(WordAt(codeData + zeroWord), Addr(zeroData + 8));
  EXPECT_EQ(WordAt(codeData + codeWord), Addr(codeData + 3));
  // The call goes through a table slot: its word holds the slot's address in the image's own
  // helper section, 4 bytes per entry, not the address of the helper itself.
  EXPECT_EQ(WordAt(codeData + helperWord), Addr(image + img.layout.helper.data + 4 * kobuild::HelperAlloc));
  EXPECT_EQ(WordAt(image + img.layout.find("extra")->data + extraWord), Addr(codeData + 0x10));
  // The zero section header now describes the block: stored length = size, flag cleared.
  auto* zeroHeader = image + img.layout.zero.header;
  EXPECT_EQ(WordAt(zeroHeader + 0x28), 64u);
  EXPECT_EQ(WordAt(zeroHeader + 0x08) & SECTION_ZERO_FILL, 0u);
  // The entry code allocated 24 bytes through the helper table and kept the block.
  void* block = reinterpret_cast<void*>(WordAt(zeroData));
  ASSERT_NE(block, nullptr);
  // HeapSize on the process heap confirms both where the helper allocates and that the pushed size
  // of 24 arrived unchanged.
  EXPECT_EQ(HeapSize(GetProcessHeap(), 0, block), 24u);
}

SCENARIO(Loader, GrownSectionKeepsTheStoredBytes) {
  ImageBuilder b;
  ReturnValue(b, 0);
  // Eight bytes are stored but the section asks for 4096, so the loader needs a larger block. The
  // last four stored bytes are the word that the relocation on the next line patches.
  Section& grow = b.addSection("grow", SECTION_ZERO_FILL, Bytes{1, 2, 3, 4, 0, 0, 0, 0}, 4096);
  grow.addReloc(4, RelocBase::code);
  Image img = b.build();
  uint8_t* image = Place(img);
  theApp.LoadImage(image, 0, nullptr);
  // The relocations go to the grown copy; the image's own bytes and header stay.
  uint8_t* stored = image + img.layout.find("grow")->data;
  EXPECT_EQ(WordAt(stored + 4), 0u);
  EXPECT_EQ(WordAt(image + img.layout.find("grow")->header + 0x08), SECTION_ZERO_FILL);
  ASSERT_EQ(theApp.m_images.size(), 1u);
  ASSERT_EQ(theApp.m_images[0]->ownedBlocks.GetDwordCount(), 1);
  // The header still describes the stored bytes, so the grown copy is reached through the image's
  // list of owned blocks, which has this one entry.
  auto* copy = reinterpret_cast<uint8_t*>(theApp.m_images[0]->ownedBlocks.DwordRef(0));
  // The stored bytes 1, 2, 3, 4 read as one little-endian word.
  EXPECT_EQ(WordAt(copy), 0x04030201u);
  EXPECT_EQ(WordAt(copy + 4), Addr(image + img.layout.code.data));
  EXPECT_EQ(HeapSize(GetProcessHeap(), 0, copy), 4096u);
  // The last byte stands for the tail behind the eight stored bytes, which has to be zero.
  EXPECT_EQ(copy[4095], 0);
}

namespace {
// A window with its own record and two units; unit 8's parent is unit 7, the
// window's child list holds a page break and an id nobody owns.
Bytes WindowsOf(uint32_t windowSerial, uint32_t libraryType) {
  // Records are added in a fixed order that the scenarios index by: 0 the window's own record, 1
  // and 2 the units, 3 and 4 the menu items.
  TemplateWriter t;
  WindowTemplate& w = t.addWindow(WindowId(windowSerial));
  UnitRecordSpec own;
  own.name = "窗口";
  own.tag = "主窗口";
  own.children = {UnitId(7), 0, UnitId(8), UnitId(99)};
  own.events = {{0, 0x10}, {3, kNoHandler}};
  // The own record takes the serial after the window's. With a window serial of 5 that is 6, just
  // below the fixed 7 to 10 of the units and menu items; a serial from 6 to 9 would make the own
  // record share a serial with one of them.
  w.records.addUnit(WindowRecordId(windowSerial + 1), own);
  UnitRecordSpec first;
  first.typeCode = libraryType;
  first.name = "按钮1";
  w.records.addUnit(UnitId(7), first);
  UnitRecordSpec second;
  second.name = "按钮2";
  second.parentId = UnitId(7);
  second.events = {{0, 0x20}};
  // Three bytes of property data at the end of the record let a scenario check that rewriting ids
  // leaves the record's length alone.
  second.propertyData = {9, 9, 9};
  w.records.addUnit(UnitId(8), second);
  MenuItemSpec item;
  item.caption = "文件";
  item.handler = 0x30;
  w.records.addMenuItem(MenuItemId(9), item);
  MenuItemSpec none;
  none.caption = "-";
  w.records.addMenuItem(MenuItemId(10), none);
  return t.bytes();
}

// Code that holds the window id and unit ids as the @reloc1 id list names them.
void IdWords(ImageBuilder& b, uint32_t windowSerial) {
  X86Emitter& code = b.code();
  // movImm answers the offset of the instruction's immediate, and that offset goes into the id
  // list so that the loader can find and rewrite the word.
  b.reloc1().ids.push_back(code.movImm(Reg::eax, WindowId(windowSerial)));
  b.reloc1().ids.push_back(code.movImm(Reg::eax, UnitId(7)));
  b.reloc1().ids.push_back(code.movImm(Reg::eax, UnitId(8)));
  b.reloc1().ids.push_back(code.movImm(Reg::eax, UnitId(99)));
  code.ret();
  // Room for the templates' handler offsets (0x10 to 0x30): handlers must lie in the code.
  while (code.offset() < 0x40) code.int3();
}

// Reads the immediate of the n-th instruction: one opcode byte, then four bytes of value, so n = 2
// reads at offset 11. This holds only while the code section starts with such moves and nothing
// stands between them.
uint32_t CodeWordAt(uint8_t* image, const Image& img, int n) {
  return WordAt(image + img.layout.code.data + 1 + 5 * n);  // each mov eax, imm32 is 5 bytes
}
}  // namespace

SCENARIO(Loader, IdSerialsAndRenumberingOfLaterImages) {
  ImageBuilder first;
  // Higher than the serials used in the template, which end at 10. The next serial is therefore
  // 501, taken from this field and not from the ids found.
  first.lastIdSerial = 500;
  IdWords(first, 5);
  first.setTemplates(WindowsOf(5, kWindowTypeCode));
  Image img1 = first.build();
  uint8_t* image1 = Place(img1);
  theApp.LoadImage(image1, 0, nullptr);
  EXPECT_EQ(theApp.m_nextIdSerial, 501u);
  EXPECT_EQ(CodeWordAt(image1, img1, 0), WindowId(5)) << "the first image keeps its ids";
  ASSERT_EQ(theApp.m_windows.GetCount(), 1);
  EXPECT_EQ(theApp.m_windows.Ids()[0], WindowId(5));

  // Handlers became addresses; -1 became 0.
  CUnitRecordList& units1 = theApp.m_windows.RecordAt(0)->units;
  uint8_t* codeBase1 = image1 + img1.layout.code.data;
  UnitRecordView own1(units1.GetAt(0));
  // The handler offset 0x10 from the template has become an absolute address in this image's code
  // section.
  EXPECT_EQ(ReadWord(own1.EventHandlerSlot(0)), Addr(codeBase1 + 0x10));
  EXPECT_EQ(ReadWord(own1.EventHandlerSlot(1)), 0u);
  EXPECT_STREQ(own1.tag, "主窗口");
  int length = 0;
  // Index 3 is the first menu item, behind the three unit records. The view needs the record's
  // length as well as its start, so GetAt returns both.
  uint8_t* item = units1.GetAt(3, &length);
  EXPECT_EQ(ReadWord(MenuItemView(item, length).handler), Addr(codeBase1 + 0x30));
  item = units1.GetAt(4, &length);
  EXPECT_EQ(ReadWord(MenuItemView(item, length).handler), 0u);

  ImageBuilder second;
  second.lastIdSerial = 300;
  // The second image uses the same ids as the first on purpose: without re-numbering, its window
  // and units would collide with those already loaded.
  IdWords(second, 5);
  second.setTemplates(WindowsOf(5, kWindowTypeCode));
  Image img2 = second.build();
  uint8_t* image2 = Place(img2);
  theApp.LoadImage(image2, 0, nullptr);
  // 300 raises the serial to 502; re-numbering then hands out 503 and up:
  // the window id first, then the window's records in order.
  EXPECT_EQ(CodeWordAt(image2, img2, 0), WindowId(503));
  EXPECT_EQ(CodeWordAt(image2, img2, 1), UnitId(505));
  EXPECT_EQ(CodeWordAt(image2, img2, 2), UnitId(506));
  EXPECT_EQ(CodeWordAt(image2, img2, 3), UnitId(99)) << "an id the image does not own stays";
  ASSERT_EQ(theApp.m_windows.GetCount(), 2);
  EXPECT_EQ(theApp.m_windows.Ids()[1], WindowId(503));
  CUnitRecordList& units2 = theApp.m_windows.RecordAt(1)->units;
  EXPECT_EQ(units2.GetIdAt(0), WindowRecordId(504));
  // Menu items draw from the same serial as units: 504 went to the own record, 505 and 506 to the
  // units, so the first item gets 507.
  EXPECT_EQ(units2.GetIdAt(3), MenuItemId(507));
  UnitRecordView own2(units2.GetAt(0));
  EXPECT_EQ(own2.block.ChildId(0), UnitId(505));
  EXPECT_EQ(own2.block.ChildId(1), 0u) << "a page break stays 0";
  EXPECT_EQ(own2.block.ChildId(2), UnitId(506));
  EXPECT_EQ(own2.block.ChildId(3), 0u) << "an unknown child becomes 0";
  UnitRecordView unit8(units2.GetAt(2));
  // The parent reference held the old id 7 and has to follow that unit to its new id, or the link
  // would point at nothing in this image.
  EXPECT_EQ(unit8.block.ParentId(), UnitId(505));
  int propLength = 0;
  uint8_t* record8 = units2.GetAt(2, &propLength);
  // The property data runs from its start to the end of the record, so the difference is its
  // length, still the three bytes of the template.
  EXPECT_EQ(propLength - static_cast<int>(unit8.propertyData - record8), 3);
  // A lookup by the new id has to reach the rewritten record, so the list's ids must change
  // together with the ids inside the records.
  EXPECT_EQ(units2.Find(UnitId(506)), units2.GetAt(2));

  ImageBuilder third;
  // 900 lies above the serials handed out so far, and this image has no templates that would draw
  // more, so the next serial is simply 900 + 1.
  third.lastIdSerial = 900;
  ReturnValue(third, 0);
  Image img3 = third.build();
  theApp.LoadImage(Place(img3), 0, nullptr);
  EXPECT_EQ(theApp.m_nextIdSerial, 901u);
}

// Handler words come from the template archive: one outside the code section
// would be called as an address when its event fires, so it is no handler.
SCENARIO(Loader, HandlersOutsideTheCodeSectionAreNone) {
  ImageBuilder b;
  X86Emitter& code = b.code();
  // 32 filler bytes and the ret make 33 bytes of code, so valid handler offsets run from 0 to 32.
  for (int i = 0; i < 0x20; ++i) code.int3();
  code.ret();
  const uint32_t codeSize = code.offset();
  // The words sit on both sides of the section's end and of the sign change. The last three show
  // that a large or negative word is refused, including 0xFFFFFFFE, which is not the -1 that marks
  // an absent handler.
  const uint32_t words[] = {0, codeSize - 1, codeSize, codeSize + 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFE};
  TemplateWriter t;
  WindowTemplate& w = t.addWindow(WindowId(1));
  UnitRecordSpec own;
  for (int e = 0; e < static_cast<int>(std::size(words)); ++e) own.events.push_back({e, static_cast<int32_t>(words[e])});
  w.records.addUnit(WindowRecordId(2), own);
  for (int i = 0; i < static_cast<int>(std::size(words)); ++i) {
    MenuItemSpec item;
    item.handler = static_cast<int32_t>(words[i]);
    w.records.addMenuItem(MenuItemId(3 + i), item);
  }
  b.setTemplates(t.bytes());
  b.entry = CodeAt(codeSize - 1);
  Image img = b.build();
  uint8_t* image = Place(img);
  theApp.LoadImage(image, 0, nullptr);
  ASSERT_EQ(theApp.m_windows.GetCount(), 1);
  CUnitRecordList& units = theApp.m_windows.RecordAt(0)->units;
  uint8_t* codeBase = image + img.layout.code.data;
  UnitRecordView view(units.GetAt(0));
  for (int i = 0; i < static_cast<int>(std::size(words)); ++i) {
    // The comparison is unsigned: 0x80000000 is a negative number in the template, and a signed
    // test against the code size alone would let it through.
    uint32_t expected = words[i] < codeSize ? Addr(codeBase + words[i]) : 0;
    EXPECT_EQ(ReadWord(view.EventHandlerSlot(i)), expected) << "event handler " << std::hex << words[i];
    int length = 0;
    // Record 0 is the window's own, so the menu item for word i stands at 1 + i.
    uint8_t* item = units.GetAt(1 + i, &length);
    EXPECT_EQ(ReadWord(MenuItemView(item, length).handler), expected) << "menu handler " << std::hex << words[i];
  }
}

SCENARIO(Loader, DllCommandsOfALaterImageMoveByTheBase) {
  ImageBuilder first;
  // Five commands fill numbers 0 to 4, which makes 5 the base for the next image.
  for (int i = 0; i < 5; ++i) first.addDllCommand("first.dll", "f" + std::to_string(i));
  ReturnValue(first, 0);
  Image img1 = first.build();
  theApp.LoadImage(Place(img1), 0, nullptr);

  ImageBuilder second;
  for (int i = 0; i < 3; ++i) {
    second.addDllCommand("second.dll", "#" + std::to_string(10 + i));
    // The code holds the image's own command number, 0 to 2, and its offset is listed so that the
    // loader can add the base: 0, 1, 2 become 5, 6, 7.
    second.reloc1().dllCommands.push_back(second.code().movImm(Reg::eax, i));
  }
  second.code().ret();
  Image img2 = second.build();
  uint8_t* image2 = Place(img2);
  theApp.LoadImage(image2, 0, nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(CodeWordAt(image2, img2, i), 5u + i);
  ASSERT_EQ(theApp.m_dllFileNames.size(), 8u);
  EXPECT_STREQ(theApp.m_dllFileNames[0], "first.dll");
  EXPECT_STREQ(theApp.m_dllFuncNames[4], "f4");
  EXPECT_STREQ(theApp.m_dllFileNames[5], "second.dll");
  EXPECT_STREQ(theApp.m_dllFuncNames[7], "#12");
  EXPECT_EQ(theApp.m_images[1]->dllCommandBase, 5);
  // Loading records the file and function names but does not look the function up, so the address
  // is still 0.
  EXPECT_EQ(theApp.m_dllAddresses[7], 0u);
}

SCENARIO(Loader, LibrariesBindTheCoreAtOnceAndRebaseLaterImages) {
  ImageBuilder first;
  first.addLibrary(kCoreSpec);
  for (int i = 1; i < 4; ++i) first.addLibrary(OtherSpec(i));
  ReturnValue(first, 0);
  Image img1 = first.build();
  theApp.LoadImage(Place(img1), 0, nullptr);
  ASSERT_EQ(theApp.m_libInfos.size(), 4u);
  EXPECT_EQ(theApp.m_libInfos[0], CoreLibraryInfoRecord());
  EXPECT_EQ(theApp.m_libCommandTables[0], CoreCommandTable);
  // The core is bound during loading, so no spec text is kept for it; the libraries still waiting
  // keep theirs.
  EXPECT_TRUE(theApp.m_libSpecs[0].IsEmpty());
  EXPECT_EQ(theApp.m_libModules[0], RuntimeModule());
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(theApp.m_libInfos[i], nullptr) << "libraries other than the core wait for their first use";
    EXPECT_STREQ(theApp.m_libSpecs[i], OtherSpec(i).c_str());
  }
  // The global pointer must follow the vector, whose storage can move when a later image adds
  // libraries. The same check is repeated after the second load for that reason.
  EXPECT_EQ(LibraryCommandTables, theApp.m_libCommandTables.data());

  ImageBuilder second;
  second.addLibrary(kCoreSpec);
  second.addLibrary(OtherSpec(5));
  X86Emitter& code = second.code();
  second.reloc1().libraries.push_back(code.movImm(Reg::eax, 0));
  second.reloc1().libraries.push_back(code.movImm(Reg::eax, 1));
  // Type codes count libraries from 1, unlike the library numbers above, which count from 0.
  // Library 2 here is therefore number 1 of this image, and with a base of 4 it becomes 6; the
  // array flag and the type within the library stay.
  second.reloc1().typeCodes.push_back(code.movImm(Reg::eax, TYPE_ARRAY_FLAG | LibraryTypeCode(2, 3)));
  second.reloc1().typeCodes.push_back(code.movImm(Reg::eax, LibraryTypeCode(1, 5)));
  second.reloc1().typeCodes.push_back(code.movImm(Reg::eax, LibraryTypeCode(2, 1)));
  code.ret();
  second.setTemplates(WindowsOf(5, LibraryTypeCode(2, 4)));
  Image img2 = second.build();
  uint8_t* image2 = Place(img2);
  theApp.LoadImage(image2, 0, nullptr);
  EXPECT_EQ(CodeWordAt(image2, img2, 0), 0u) << "library 0, the core, keeps its number";
  EXPECT_EQ(CodeWordAt(image2, img2, 1), 5u);
  EXPECT_EQ(CodeWordAt(image2, img2, 2), TYPE_ARRAY_FLAG | LibraryTypeCode(6, 3));
  EXPECT_EQ(CodeWordAt(image2, img2, 3), LibraryTypeCode(1, 5));
  EXPECT_EQ(CodeWordAt(image2, img2, 4), LibraryTypeCode(6, 1));
  ASSERT_EQ(theApp.m_libInfos.size(), 6u);
  // The second image's core entry still takes a place in the table although references to it stay
  // at 0. Without that place, the base of 4 would not fit the library behind it.
  EXPECT_EQ(theApp.m_libInfos[4], CoreLibraryInfoRecord());
  EXPECT_STREQ(theApp.m_libSpecs[5], OtherSpec(5).c_str());
  // Template TypeCodes move too; the window type (library 1) stays.
  ASSERT_EQ(theApp.m_windows.GetCount(), 1);
  CUnitRecordList& units = theApp.m_windows.RecordAt(0)->units;
  EXPECT_EQ(ReadWord(units.GetAt(0)), kWindowTypeCode);
  EXPECT_EQ(ReadWord(units.GetAt(1)), LibraryTypeCode(6, 4));
  EXPECT_EQ(LibraryCommandTables, theApp.m_libCommandTables.data());
}

SCENARIO(Loader, ImportsOfALaterImageMoveAndPackagesPublishExports) {
  ImageBuilder first;
  X86Emitter& c1 = first.code();
  // Import words are listed as positions in the code section, here the immediates of the two
  // moves, which hold import numbers 0 and 1.
  first.imports().words.push_back(CodeAt(c1.movImm(Reg::eax, 0)));
  first.imports().words.push_back(CodeAt(c1.movImm(Reg::eax, 1)));
  first.imports().names = {"PKG.sub1", "PKG.sub2"};
  c1.ret();
  Image img1 = first.build();
  uint8_t* image1 = Place(img1);
  theApp.LoadImage(image1, 0, nullptr);
  EXPECT_EQ(CodeWordAt(image1, img1, 1), 1u) << "the first image's imports keep their numbers";

  ImageBuilder package;
  X86Emitter& c2 = package.code();
  package.imports().words.push_back(CodeAt(c2.movImm(Reg::eax, 0)));
  package.imports().names = {"OTHER.x"};
  Label sub = c2.bindNew();
  c2.ret();
  package.exports().add("sub1", CodeAt(c2.offsetOf(sub)));
  package.exports().add("sub2", CodeAt(0));
  Image img2 = package.build();
  uint8_t* entry = theApp.LoadImage(img2.bytes.data(), static_cast<int>(img2.bytes.size()), "pkg");
  // LoadImage answers the entry address, so subtracting the entry's offset gives the start of the
  // copy, from which the other offsets are counted.
  uint8_t* copy = entry - img2.layout.entry;
  EXPECT_NE(copy, img2.bytes.data()) << "a package runs in a copy of its own";
  EXPECT_EQ(CodeWordAt(copy, img2, 0), 2u);
  ASSERT_EQ(theApp.m_importNames.size(), 3u);
  EXPECT_STREQ(theApp.m_importNames[2], "OTHER.x");
  // The first image brought two imports, so this image's number 0 became 2, and its base and count
  // describe the range 2 to 2.
  EXPECT_EQ(theApp.m_images[1]->importBase, 2);
  EXPECT_EQ(theApp.m_images[1]->importCount, 1);
  EXPECT_STREQ(theApp.m_images[1]->packageName, "PKG");
  // Exports are published under the package name in upper case, though it was passed as "pkg", and
  // as absolute addresses in the copy, not in the caller's bytes.
  EXPECT_EQ(theApp.m_exports.at("PKG.sub1"), Addr(copy + img2.layout.code.data + c2.offsetOf(sub)));
  EXPECT_EQ(theApp.m_exports.at("PKG.sub2"), Addr(copy + img2.layout.code.data));
}

namespace {
// Both counters start at 0 for a scenario because it runs in a process of its own.
int g_cleanups = 0;
int g_beforeUnload = 0;
void RecordCleanup() { ++g_cleanups; }
void BeforeUnload() { ++g_beforeUnload; }

// Entry code that answers the instance id stored in the library's DllInstance.
Image ReadsInstanceId(DllInstance* instance) {
  ImageBuilder b;
  // The address is built into the instruction byte by byte, low byte first. It points outside the
  // image and so gets no relocation; the record must stay where it is for as long as the code can
  // run.
  uint32_t a = Addr(instance);
  b.code().bytes({0xA1, static_cast<uint8_t>(a), static_cast<uint8_t>(a >> 8), static_cast<uint8_t>(a >> 16),
                  static_cast<uint8_t>(a >> 24)});  // mov eax, [instance]
  b.code().ret();
  return b.build();
}
}  // namespace

SCENARIO(Loader, LibraryInstancesGetIdsAndAnswers) {
  // Two ordinary programs take the instance ids 1 and 2, so the library loaded next has to get 3.
  for (int i = 0; i < 2; ++i) {
    ImageBuilder b;
    ReturnValue(b, 7);
    ko_Init(Place(b.build()));
  }
  // The runtime keeps the instance record to the end of the process (a
  // library's record lives in its own module), so it cannot be on the stack.
  static DllInstance instance = {};
  int result = -1;
  EXPECT_EQ(ko_Init_DLL(Place(ReadsInstanceId(&instance)), &instance, &result), 0);
  EXPECT_EQ(instance.instanceId, 3);
  EXPECT_EQ(result, 3) << "the id is written before the library's code runs";
  uint64_t next = SelectStartupEntry(ENTRY_RUN_IMAGE_NEXT_ID, nullptr);
  // The answer packs two values into 64 bits: the routine's address in the low half and the id the
  // next image will get in the high half.
  EXPECT_EQ(static_cast<uint32_t>(next), Addr(reinterpret_cast<void*>(&StartProgramImage)));
  EXPECT_EQ(static_cast<int>(next >> 32), 4);
  EXPECT_EQ(static_cast<uint32_t>(SelectStartupEntry(999, nullptr)), 0u);
}

SCENARIO(Loader, ExitDllUnloadsOneInstanceAndTheFirstEndsTheRuntime) {
  // Here the records can live on the stack, because the final ko_Exit_DLL call empties the
  // runtime's instance list before the scenario returns.
  DllInstance a = {}, b = {}, c = {};
  int result = 0;
  ko_Init_DLL(Place(ReadsInstanceId(&a)), &a, &result);
  ko_Init_DLL(Place(ReadsInstanceId(&b)), &b, &result);
  ko_Init_DLL(Place(ReadsInstanceId(&c)), &c, &result);
  a.cleanupRoutine = Addr(reinterpret_cast<void*>(&RecordCleanup));
  a.libraryWords[0] = a.libraryWords[1] = 0x55;
  b.cleanupRoutine = Addr(reinterpret_cast<void*>(&RecordCleanup));
  b.libraryWords[0] = 0x66;
  c.libraryWords[0] = c.libraryWords[1] = 0x77;  // no clean-up routine

  ko_Exit_DLL(2, &BeforeUnload);
  EXPECT_EQ(g_beforeUnload, 1);
  EXPECT_EQ(theApp.FindImageIndex(2), -1);
  EXPECT_EQ(theApp.m_images.size(), 2u);
  // Two instances remain and the list holds two words for each, so the unloaded one has been taken
  // out completely.
  EXPECT_EQ(theApp.m_dllInstances.GetDwordCount(), 4);
  EXPECT_EQ(theApp.m_shuttingDown, 0) << "the runtime stays up";

  // Passing -1 in place of an instance id ends the whole runtime: the remaining clean-up routine
  // runs and the records still listed are cleared.
  ko_Exit_DLL(-1, nullptr);
  EXPECT_EQ(theApp.m_shuttingDown, 1);
  EXPECT_EQ(g_cleanups, 1) << "only instance 1's routine runs; instance 2 was unloaded";
  EXPECT_EQ(a.cleanupRoutine, 0u);
  // The OR is 0 only if both words are.
  EXPECT_EQ(a.libraryWords[0] | a.libraryWords[1], 0u);
  // An unloaded instance's record is left alone when the runtime ends, since its library, and the
  // record with it, may be gone by then.
  EXPECT_EQ(b.libraryWords[0], 0x66u);
  EXPECT_EQ(c.libraryWords[0] | c.libraryWords[1], 0u) << "words are zeroed without a routine too";
  EXPECT_EQ(theApp.m_dllInstances.GetDwordCount(), 0);
}

SCENARIO(Loader, ProgramDirectoryAndCurrentDirectory) {
  kotest::TempDir dir;
  // Set before loading, because the loader takes the program directory of a debug run from the
  // current directory.
  SetCurrentDirectoryA(dir.Path().c_str());
  ImageBuilder debug;
  debug.programType = 2;
  ReturnValue(debug, 0);
  theApp.LoadImage(Place(debug.build()), 0, nullptr);
  char current[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, current);
  EXPECT_STREQ(current, dir.Path().c_str()) << "a debug run keeps the current directory";
  EXPECT_STREQ(theApp.m_exeDir, dir.Path().c_str());
  std::string runtimeDir(theApp.m_runtimeDir);
  // The runtime directory ends in a backslash while the program directory above does not, so code
  // that appends a file name has to treat the two differently.
  EXPECT_EQ(runtimeDir.back(), '\\');
  EXPECT_NE(theApp.m_hideOwner.m_hWnd, nullptr);
  char cls[64] = {};
  GetClassNameA(theApp.m_hideOwner.m_hWnd, cls, sizeof cls);
  EXPECT_STREQ(cls, "_OV_HideOwner");
  EXPECT_EQ(GetWindowLongA(theApp.m_hideOwner.m_hWnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, WS_EX_TOOLWINDOW);
  EXPECT_EQ(theApp.m_mainThreadId, GetCurrentThreadId());
  // Windows does not remove a directory while it is a process's current one, so the process moves
  // out before dir goes out of scope.
  SetCurrentDirectoryA("C:\\");
}

SCENARIO(Loader, AnOrdinaryProgramRunsInItsOwnDirectory) {
  ImageBuilder b;
  ReturnValue(b, 0);
  // Starts somewhere else, so that the directory found afterwards can only have been set by the
  // load.
  SetCurrentDirectoryA("C:\\");
  theApp.LoadImage(Place(b.build()), 0, nullptr);
  char current[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, current);
  EXPECT_STREQ(current, kotest::FolderOfSelf().c_str());
  EXPECT_STREQ(theApp.m_exeDir, kotest::FolderOfSelf().c_str());
  std::string self = kotest::SelfPath();
  // The program name is what follows the last backslash of the full path, with the extension kept.
  EXPECT_STREQ(theApp.m_exeName, self.substr(self.rfind('\\') + 1).c_str());
}
