// The beep and the background sound: a sound file or byte set handed to the
// runtime's sound request, which plays WAV or MIDI data.
#include <windows.h>

#include <cstdint>

#include "byte_buffer.h"
#include "command_args.h"
#include "command_functions.h"
#include "request_codes.h"
#include "runtime_values.h"

using namespace cmdargs;

extern "C" void __cdecl CmdBeep(ValueSlot*, int, ValueSlot*) { ::MessageBeep(0); }

extern "C" void __cdecl CmdPlayMusic(ValueSlot* result, int argc, ValueSlot* args) {
  CByteBuffer file;
  Bytes sound = FileOrBytesArg(argc, args, 0, file);
  if (!sound.data || sound.size <= 0) return SetResultBool(result, false);
  SoundRecord record{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(sound.data)), sound.size,
                     ArgInt(argc, args, 1, 0)};
  SetResultBool(result, SendRequest(REQ_PLAY_SOUND, static_cast<int>(reinterpret_cast<intptr_t>(&record)), 0) != 0);
}

extern "C" void __cdecl CmdPlayStop(ValueSlot*, int, ValueSlot*) { SendRequest(REQ_STOP_SOUND, 0, 0); }
