// Reading and writing a whole file as byte sets.
#include "byte_buffer.h"
#include "command_args.h"
#include "command_functions.h"
#include "exceptions.h"
#include "file.h"

using namespace cmdargs;

extern "C" void __cdecl CmdReadFile(ValueSlot* result, int argc, ValueSlot* args) {
  const char* name = ArgText(argc, args, 0);
  if (!*name) return;
  CByteBuffer bytes;
  if (bytes.ReadFile(name, -1) > 0) SetResultBytesCopy(result, bytes.GetData(), bytes.GetSize());
}

// The byte sets after the name go into the file in argument order; what was
// written before a failure stays in the file.
extern "C" void __cdecl CmdWriteFile(ValueSlot* result, int argc, ValueSlot* args) {
  const char* name = ArgText(argc, args, 0);
  if (!*name) return;
  CFile file;
  if (!file.Open(name, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive)) return;
  try {
    for (int i = 1; i < argc; ++i) {
      Bytes set = ArgBytes(argc, args, i);
      if (set.size > 0) file.Write(set.data, static_cast<UINT>(set.size));
    }
    file.Close();
  } catch (CException* e) {
    e->Delete();
    return;
  }
  SetResultBool(result, true);
}
