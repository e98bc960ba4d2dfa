// Opening and closing files by number: disk files, enciphered disk files and
// memory files, registered with the runtime's file registry under their kind.
#include <memory>

#include "cipher_file.h"
#include "command_functions.h"
#include "file_number_disk.h"
#include "file_numbers.h"
#include "mem_file.h"
#include "request_codes.h"
#include "runtime_values.h"

using namespace cmdargs;
using namespace filenum;

namespace {

// Open modes 1-6 and share modes 1-4 as the framework's open flags.
constexpr UINT kOpenModes[] = {
    CFile::modeRead,
    CFile::modeWrite,
    CFile::modeReadWrite,
    CFile::modeWrite | CFile::modeCreate,
    CFile::modeWrite | CFile::modeCreate | CFile::modeNoTruncate,
    CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate,
};
constexpr UINT kShareModes[] = {
    CFile::shareDenyNone,   // others may read and write
    CFile::shareDenyRead,   // others may write only
    CFile::shareDenyWrite,  // others may read only
    CFile::shareExclusive,
};

int Register(CFile* file, FileKind kind) {
  SendRequest(REQ_REGISTER_FILE, static_cast<int>(reinterpret_cast<uintptr_t>(file)), kind);
  return static_cast<int>(reinterpret_cast<uintptr_t>(file));
}

// Arguments 0-2 as ko_Open takes them; a password makes it an enciphered file.
int OpenFile(int argc, const ValueSlot* args, const char* password, int startOffset) {
  const char* name = ArgText(argc, args, 0);
  int mode = ArgInt(argc, args, 1, 3);
  int share = ArgInt(argc, args, 2, 1);
  if (!*name || mode < 1 || mode > 6 || share < 1 || share > 4) return 0;
  UINT flags = kOpenModes[mode - 1] | kShareModes[share - 1] | CFile::typeBinary;
  bool enciphered = password && *password;
  std::unique_ptr<CFile> file;
  if (enciphered)
    file = std::make_unique<CCipherFile>(password, startOffset);
  else
    file = std::make_unique<CNumberedDiskFile>();
  if (!file->Open(name, flags)) return 0;
  return Register(file.release(), enciphered ? kCipherFile : kDiskFile);
}

}  // namespace

extern "C" void __cdecl CmdOpen(ValueSlot* result, int argc, ValueSlot* args) {
  SetResultInt(result, OpenFile(argc, args, nullptr, 0));
}

extern "C" void __cdecl CmdCryptOpen(ValueSlot* result, int argc, ValueSlot* args) {
  const char* password = ArgType(argc, args, 3) == TYPE_TEXT ? ArgText(argc, args, 3) : "";
  int startOffset = ArgType(argc, args, 4) == TYPE_INT ? ArgInt(argc, args, 4) : 0;
  SetResultInt(result, OpenFile(argc, args, password, startOffset));
}

extern "C" void __cdecl CmdOpenMemFile(ValueSlot* result, int, ValueSlot*) {
  SetResultInt(result, Register(new CMemFile(1024), kMemFile));
}

extern "C" void __cdecl CmdClose(ValueSlot*, int argc, ValueSlot* args) {
  auto* file = reinterpret_cast<CFile*>(static_cast<uintptr_t>(ArgInt(argc, args, 0)));
  if (!file || !SendRequest(REQ_UNREGISTER_FILE, static_cast<int>(reinterpret_cast<uintptr_t>(file)), 0)) return;
  Guarded([&] { file->Close(); });
  Guarded([&] { delete file; });
}

extern "C" void __cdecl CmdReset(ValueSlot*, int, ValueSlot*) { SendRequest(REQ_CLOSE_ALL_FILES, 0, 0); }
