// The background-music command: a list of MIDI pieces (files or data)
// handed to the application's music thread.
#include <cstring>
#include <vector>

#include "byte_buffer.h"
#include "command_args.h"
#include "command_functions.h"
#include "runtime_app.h"
#include "runtime_values.h"
#include "value_services.h"

using namespace cmdargs;

namespace {

struct MusicList {
  CByteBuffer data;
  std::vector<MusicItem> items;

  // A file name, kept with its NUL; empty names add nothing.
  void AddFile(const char* name) {
    if (!name || !*name) return;
    int offset = data.GetSize();
    if (data.AppendTextZ(name)) items.push_back({offset, -1});
  }
  // MIDI data; anything else adds nothing.
  void AddSong(const uint8_t* set) {
    int length = ByteSetLength(set);
    if (!IsMidiData(ByteSetData(set), length)) return;
    int offset = data.GetSize();
    if (data.Append(ByteSetData(set), length)) items.push_back({offset, length});
  }
  void Add(const ValueSlot& piece) {
    TypeCode type = piece.type & ~TYPE_ARRAY_FLAG;
    if (type != TYPE_TEXT && type != TYPE_BYTES) return;
    if (!(piece.type & TYPE_ARRAY_FLAG)) return AddElement(type, SlotValue<const void*>(piece));
    int count = 0;
    auto* elements = static_cast<const void* const*>(GetArrayElements(SlotValue<const void*>(piece), &count));
    for (int i = 0; elements && i < count; ++i) AddElement(type, elements[i]);
  }
  void AddElement(TypeCode type, const void* value) {
    if (type == TYPE_TEXT)
      AddFile(static_cast<const char*>(value));
    else
      AddSong(static_cast<const uint8_t*>(value));
  }
};

}  // namespace

// Arguments: repeat count (omitted 1, 0 nothing at all, negative without
// end), pause between pieces in tenths of a second, then the pieces.
extern "C" void __cdecl CmdPlayMidi(ValueSlot*, int argc, ValueSlot* args) {
  int repeat = ArgInt(argc, args, 0, 1);
  if (repeat == 0) return;
  int pause = ArgInt(argc, args, 1, 0);
  MusicList list;
  for (int i = 2; i < argc; ++i) list.Add(ArgSlot(argc, args, i));
  if (list.items.empty()) return;
  theApp.StartMusic(repeat, pause < 0 ? 0 : pause, list.data, std::move(list.items));
}
