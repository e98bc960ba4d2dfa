// Loading a program image: package copy, first-load set-up, section bases and
// the HelperTable copy, the section chain with its relocations, DLL commands,
// support libraries, window templates with re-numbering, and the entry address.
// Images come from the compiler, so offsets, counts and relocation targets
// inside them are trusted; the template archive is the exception (its reader
// checks what it indexes, and a failure is a fatal error). A package comes
// from outside: LoadOVKData checks it before it gets here.
#include <ole2.h>
#include <windows.h>

#include <cstring>

#include "archive.h"
#include "common_controls.h"
#include "exceptions.h"
#include "helper_table.h"
#include "image_format.h"
#include "mem_file.h"
#include "runtime_app.h"
#include "runtime_error.h"
#include "unit_record.h"
#include "window_ids.h"

namespace {
constexpr char kTemplateReadError[] = "载入窗口模板数据段出错!";

// The low three bits of a relocation entry index this, hence eight slots; an absent section leaves
// null, so a relocation against it adds nothing.
struct SectionBases {
  uint8_t* base[8] = {};  // by relocation base; 4-7 stay 0
};

// Null for -1 both skips an absent section and ends the walk along the chain.
ProgramSection* SectionAt(uint8_t* image, uint32_t offset) {
  return offset == kNoOffset ? nullptr : reinterpret_cast<ProgramSection*>(image + offset);
}

// Each list is a count followed by that many dwords, packed back to back: counts 2, 0, 1, 0 take
// 12, 4, 8 and 4 bytes. The result points into data, which must outlive it.
Reloc1Lists ReadReloc1(const uint8_t* data) {
  Reloc1Lists lists;
  lists.present = true;
  for (int i = 0; i < 4; ++i) {
    lists.count[i] = static_cast<int>(ReadDwordAt(data));
    lists.list[i] = reinterpret_cast<const uint32_t*>(data + 4);
    data += 4 + 4 * lists.count[i];
  }
  return lists;
}

uint8_t* CodeWord(uint8_t* codeBase, uint32_t offset) { return codeBase + offset; }

uint8_t* AllocZeroed(int size) {
  return static_cast<uint8_t*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size));
}
}  // namespace

// Each id keeps its top byte and takes a new serial below it: 0x05000012 with serial 0x300 becomes
// 0x05000300. Old and new ids are appended in step, so equal positions in the two buffers belong
// together.
void RebaseIds(uint8_t* codeBase, const uint32_t* patches, int patchCount, uint32_t* ids, int count,
               CDwordBuffer& oldIds, CDwordBuffer& newIds) {
  for (int i = 0; i < count; ++i) {
    uint32_t old = ids[i];
    uint32_t renewed = (old & 0xFF000000) | theApp.NextIdSerial();
    ids[i] = renewed;
    oldIds.AppendDword(old);
    newIds.AppendDword(renewed);
    for (int p = 0; p < patchCount; ++p) {
      uint8_t* word = CodeWord(codeBase, patches[p]);
      // The patch list serves all ids at once, so only words still holding this old id are
      // rewritten.
      if (ReadDwordAt(word) == old) WriteDwordAt(word, renewed);
    }
  }
}

void CRuntimeApp::FirstLoadSetUp(const ProgramImageHeader& header) {
  m_firstLoadDone = true;
  m_programType = header.programType;
  m_reservedWord = header.reserved;
  // Starting one past the image's last serial keeps ids handed out later apart from those the
  // image carries.
  m_nextIdSerial = header.lastIdSerial + 1;

  char path[MAX_PATH + 1] = {};
  GetModuleFileNameA(RuntimeModule(), path, MAX_PATH);
  if (char* slash = std::strrchr(path, '\\')) slash[1] = 0;
  // This directory keeps its trailing backslash while m_exeDir has none; code that joins paths
  // relies on the difference.
  m_runtimeDir = path;

  // S_FALSE, the answer when COM is already initialized on this thread, counts as success too,
  // since it also needs a matching OleUninitialize.
  if (!m_oleInitialized) m_oleInitialized = SUCCEEDED(OleInitialize(nullptr));

  char exe[261] = {};
  GetModuleFileNameA(nullptr, exe, 260);
  if (char* slash = std::strrchr(exe, '\\')) {
    m_exeName = slash + 1;
    *slash = 0;
    m_exeDir = exe;
  } else {
    m_exeDir.Empty();
    m_exeName = exe;
  }
  if (header.programType == kProgramTypeDebugRun) {
    char current[MAX_PATH + 1] = {};
    GetCurrentDirectoryA(MAX_PATH, current);
    size_t n = std::strlen(current);
    if (n && current[n - 1] == '\\') current[n - 1] = 0;
    m_exeDir = current;
  } else {
    SetCurrentDirectoryA(m_exeDir);
  }
  // The helper modules lie beside the runtime; each loads on its first use.
  m_mp3Module.SetPath(RuntimeModule(), "mp3");
  m_odbcModule.SetPath(RuntimeModule(), "odbcdb");
  m_cominfModule.SetPath(RuntimeModule(), "cominf");
  RegisterCommonControlClasses();
  CreateHideOwner();
  m_mainThreadId = GetCurrentThreadId();
}

// Relocates and re-numbers the image in place and returns its entry address. The memory must be
// writable and must pass through here only once, since a second pass would add the bases again.
// The section bases come first because every relocation in the chain needs them.
uint8_t* CRuntimeApp::LoadImage(uint8_t* image, int size, const char* packageName) {
  const bool isPackage = packageName && *packageName;
  if (isPackage) {
    // The code section runs where it lies, so the copy needs execute as well as write access.
    auto* copy = static_cast<uint8_t*>(VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
    if (!copy) ReportAllocFailure(size);
    std::memcpy(copy, image, size);
    image = copy;
  }
  auto& header = *reinterpret_cast<ProgramImageHeader*>(image);

  ++m_loadCount;
  m_images.push_back(std::make_unique<LoadedImage>(image, m_loadCount, packageName));
  LoadedImage& record = *m_images.back();

  // The set-up belongs to the first load only: running it again would move the
  // id serial back and hand out ids that are already in use.
  if (!m_firstLoadDone)
    FirstLoadSetUp(header);
  else
    m_nextIdSerial = (m_nextIdSerial > header.lastIdSerial ? m_nextIdSerial : header.lastIdSerial) + 1;

  // Section bases; the helper section receives the HelperTable.
  SectionBases bases;
  if (ProgramSection* s = SectionAt(image, header.helperSection)) {
    bases.base[RELOC_BASE_HELPER] = image + s->dataOffset;
    // The smaller size wins: a short section gets only the leading entries, a longer one keeps its
    // own bytes behind the table.
    int n = s->size < kHelperTableBytes ? s->size : kHelperTableBytes;
    if (n > 0) std::memcpy(bases.base[RELOC_BASE_HELPER], HelperTable, n);
  }
  if (ProgramSection* s = SectionAt(image, header.constSection)) {
    bases.base[RELOC_BASE_CONST] = image + s->dataOffset;
    record.constStart = bases.base[RELOC_BASE_CONST];
    record.constEnd = record.constStart + s->size;
  }
  if (ProgramSection* s = SectionAt(image, header.codeSection)) {
    bases.base[RELOC_BASE_CODE] = image + s->dataOffset;
    record.codeBase = bases.base[RELOC_BASE_CODE];
    record.codeSize = s->size > 0 ? static_cast<uint32_t>(s->size) : 0;
  }
  if (ProgramSection* s = SectionAt(image, header.zeroSection)) {
    // The zero section gets its memory before the chain is walked, because other sections relocate
    // against its base. Its header is rewritten to look fully stored, so the walk does not
    // allocate a second block.
    if (s->size > 0) {
      uint8_t* block = AllocZeroed(s->size);
      if (!block) ReportAllocFailure(s->size);
      record.OwnBlock(block);
      s->initLength = s->size;
      s->flags &= ~SECTION_ZERO_FILL;
      // The block lies outside the image, so this distance may be negative: image 0x400000 and
      // block 0x300000 give -0x100000, and adding it to image leads back to the block.
      s->dataOffset = static_cast<int32_t>(block - image);
    }
    bases.base[RELOC_BASE_ZERO] = image + s->dataOffset;
  }

  // The section chain.
  Reloc1Lists reloc1;
  for (ProgramSection* s = SectionAt(image, header.firstSection); s; s = SectionAt(image, s->next)) {
    uint8_t* data = image + s->dataOffset;
    // The length limit matters because a name filling all 24 bytes has no terminator.
    if (std::strncmp(s->name, "@reloc1", sizeof s->name) == 0) {
      reloc1 = ReadReloc1(data);
    } else if (std::strncmp(s->name, "import", sizeof s->name) == 0) {
      int known = static_cast<int>(m_importNames.size());
      int m = static_cast<int>(ReadDwordAt(data));
      // These are offsets from the image start, unlike the "@reloc1" lists, which count from the
      // code section.
      auto* patches = reinterpret_cast<const uint32_t*>(data + 4);
      record.importBase = known;
      record.importPatches = patches;
      record.importPatchCount = m;
      // An image numbers its imports from 0, so they move behind the names already known: with 5
      // known, import 2 becomes 7. The first image's numbers already fit.
      if (known >= 1)
        for (int i = 0; i < m; ++i) WriteDwordAt(image + patches[i], ReadDwordAt(image + patches[i]) + known);
      for (const char* name = reinterpret_cast<const char*>(patches + m); *name; name += std::strlen(name) + 1) {
        m_importNames.emplace_back(name);
        // Zero marks an address not found yet; ResolveImportedSub fills it on the first call.
        m_importAddresses.push_back(0);
      }
      record.importCount = static_cast<int>(m_importNames.size()) - known;
    } else if (isPackage && std::strncmp(s->name, "export", sizeof s->name) == 0) {
      CString prefix(record.packageName);
      // A record is a name, its terminator and a four-byte image offset. The key "package.name" is
      // the form in which import names are looked up.
      for (const char* name = reinterpret_cast<const char*>(data); *name;) {
        size_t n = std::strlen(name);
        uint32_t offset = ReadDwordAt(name + n + 1);
        try {
          m_exports[std::string(prefix) + "." + name] = reinterpret_cast<uint32_t>(image + offset);
        } catch (...) {
        }
        name += n + 1 + 4;
      }
    }
    // A section larger in memory than in the image moves to a zeroed block with its stored bytes
    // in front; the relocations below then work on the block.
    if ((s->flags & SECTION_ZERO_FILL) && s->size > s->initLength) {
      uint8_t* block = AllocZeroed(s->size);
      if (!block) ReportAllocFailure(s->size);
      if (s->initLength > 0) std::memcpy(block, data, s->initLength);
      record.OwnBlock(block);
      data = block;
    }
    for (int i = 0; i < s->relocCount; ++i) {
      uint32_t entry = s->relocations[i];
      // The upper 29 bits are the byte offset, the low three the base: entry 0x83 adds the code
      // base to the word at offset 16.
      uint8_t* word = data + (entry >> 3);
      WriteDwordAt(word, ReadDwordAt(word) + reinterpret_cast<uint32_t>(bases.base[entry & 7]));
    }
  }

  // DLL commands.
  if (header.dllCommandCount > 0) {
    int n = header.dllCommandCount;
    int known = static_cast<int>(m_dllFileNames.size());
    record.dllCommandBase = known;
    // The table holds n file-name offsets, then n function-name offsets, both into the constant
    // section. The four arrays grow together so that one command number indexes them all.
    auto* table = reinterpret_cast<const uint32_t*>(image + sizeof(ProgramImageHeader));
    uint8_t* constBase = bases.base[RELOC_BASE_CONST];
    for (int i = 0; i < n; ++i) {
      m_dllFileNames.push_back(reinterpret_cast<const char*>(constBase + table[i]));
      m_dllFuncNames.push_back(reinterpret_cast<const char*>(constBase + table[n + i]));
      m_dllModules.push_back(nullptr);
      m_dllAddresses.push_back(0);
    }
    if (reloc1.present) {
      record.dllCommandPatches = reloc1.list[1];
      record.dllCommandPatchCount = reloc1.count[1];
      if (known > 0)
        for (int i = 0; i < reloc1.count[1]; ++i) {
          uint8_t* word = CodeWord(record.codeBase, reloc1.list[1][i]);
          WriteDwordAt(word, ReadDwordAt(word) + known);
        }
    }
  }

  // Support libraries: the list stands behind the DLL-command table.
  const char* specs = reinterpret_cast<const char*>(image + sizeof(ProgramImageHeader) +
                                                    8 * (header.dllCommandCount > 0 ? header.dllCommandCount : 0));
  int k = 0;
  // An empty string ends the list; counting first lets the slots be sized once.
  for (const char* p = specs; *p; p += std::strlen(p) + 1) ++k;
  if (k > 0) {
    int known = static_cast<int>(m_libInfos.size());
    record.libraryBase = known;
    record.libraryCount = k;
    // All slots must exist before BindLibrary runs, because it silently drops a store to an index
    // beyond an array's end.
    m_libInfos.resize(known + k, nullptr);
    m_libWrapperData.resize(known + k, 0);
    m_libCommandTables.resize(known + k, nullptr);
    m_libModules.resize(known + k, nullptr);
    m_libSpecs.resize(known + k);
    int i = 0;
    // Without force only the core library is bound here; the others just leave their spec in the
    // slot.
    for (const char* p = specs; *p; p += std::strlen(p) + 1) BindLibrary(p, known + i++, 0);
    if (known > 0 && reloc1.present) {
      for (int j = 0; j < reloc1.count[2]; ++j) {
        uint8_t* word = CodeWord(record.codeBase, reloc1.list[2][j]);
        // A library number of 0 stays 0.
        if (uint32_t v = ReadDwordAt(word)) WriteDwordAt(word, v + known);
      }
      for (int j = 0; j < reloc1.count[3]; ++j) {
        uint8_t* word = CodeWord(record.codeBase, reloc1.list[3][j]);
        // With 2 libraries known, 0x20030005 becomes 0x20050005: part 3 moves to 5 and the array
        // flag stays.
        WriteDwordAt(word, RebaseLibraryType(ReadDwordAt(word), known, true));
      }
    }
  }

  // Window templates.
  if (ProgramSection* s = SectionAt(image, header.templateSection)) {
    // The templates are read into a registry of their own, so re-numbering touches this image's
    // windows alone before they join the rest.
    CWindowRegistry fresh(this);
    try {
      CMemFile file(image + s->dataOffset, s->initLength);
      CArchive ar(&file, CArchive::load, 4096);
      fresh.Serialize(ar);
    } catch (CException* e) {
      e->Delete();
      ReportRuntimeError(kTemplateReadError, 0, 0, 0);
    }
    ProcessTemplates(fresh, record, reloc1);
    // The base is the count before the append; taken afterwards it would point behind the new
    // windows.
    record.windowBase = m_windows.GetCount();
    record.windowCount = fresh.GetCount();
    m_windows.AppendAll(fresh);
    fresh.Release();
  }

  // Resizing may have moved the array, so the published pointer is renewed after each load.
  LibraryCommandTables = m_libCommandTables.empty() ? nullptr : m_libCommandTables.data();

  if (header.programType == kProgramTypeDebugRun && IsDebuggerPresent()) DebugBreak();
  return image + header.entryOffset;
}
