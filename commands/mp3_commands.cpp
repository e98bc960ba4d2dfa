// The MP3 commands: they hand play lists to the application's one player in
// the "mp3" helper module and pause, resume and ask it. Without the module
// or one of its exports they do nothing and answer 0.
#include <windows.h>

#include <cstring>
#include <string>

#include "afxwin.h"
#include "command_args.h"
#include "command_functions.h"
#include "mp3_module_contract.h"
#include "mp3_player_services.h"
#include "runtime_app.h"
#include "value_services.h"

using namespace cmdargs;

namespace {
template <class Fn>
Fn Mp3Export(const char* name) {
  return reinterpret_cast<Fn>(Mp3ModuleProc(name));
}

void AppendName(std::string& list, const char* name) {
  if (!name || !*name) return;
  list += name;
  list += '\0';
}

// Creates the current player for the list (names each with their NUL, the
// closing NUL still to come) and starts it.
void CreateAndPlay(std::string list, int repeat, HWND window, const char* text, int value) {
  if (list.empty()) return;
  list += '\0';
  auto create = Mp3Export<mp3module::CreatePlayerFn>("CreatePlayer");
  if (!create) return;
  theApp.m_mp3Player = create(list.data(), repeat);
  if (!theApp.m_mp3Player) return;
  if (auto play = Mp3Export<mp3module::NewPlayFn>("NewPlay")) play(theApp.m_mp3Player, window, text, value);
}

void SetMp3Pause(int pause) {
  if (!theApp.m_mp3Player) return;
  if (auto set = Mp3Export<mp3module::SetPauseStateFn>("SetPauseState")) set(theApp.m_mp3Player, pause);
}
}  // namespace

// Repeat count (1 when omitted, 0 stops without playing, below 0 without
// end), then file names and arrays of them; empty names are left out.
extern "C" void __cdecl CmdPlayMP3(ValueSlot*, int argc, ValueSlot* args) {
  RemoveMp3Player();
  int repeat = ArgInt(argc, args, 0, 1);
  if (repeat == 0) return;
  if (repeat < 0) repeat = 0;
  std::string list;
  for (int i = 1; i < argc; ++i) {
    const ValueSlot& arg = ArgSlot(argc, args, i);
    if (arg.type == TYPE_TEXT) {
      AppendName(list, SlotValue<const char*>(arg));
    } else if (arg.type == (TYPE_TEXT | TYPE_ARRAY_FLAG)) {
      int count = 0;
      auto* names = static_cast<const char* const*>(GetArrayElements(SlotValue<const void*>(arg), &count));
      for (int k = 0; names && k < count; ++k) AppendName(list, names[k]);
    }
  }
  CreateAndPlay(std::move(list), repeat, nullptr, nullptr, 0);
}

// File name; integer; unit; text. The last three go to the module as they are.
extern "C" void __cdecl CmdSyncPlayMP3(ValueSlot*, int argc, ValueSlot* args) {
  RemoveMp3Player();
  std::string list;
  AppendName(list, ArgText(argc, args, 0));
  if (list.empty()) return;
  HWND window = ArgGiven(argc, args, 2) ? ArgUnit(argc, args, 2)->GetSafeHwnd() : nullptr;
  const char* text = ArgGiven(argc, args, 3) ? ArgText(argc, args, 3) : nullptr;
  CreateAndPlay(std::move(list), 1, window, text, ArgInt(argc, args, 1, 0));
}

extern "C" void __cdecl CmdPausePlayMP3(ValueSlot*, int, ValueSlot*) { SetMp3Pause(1); }
extern "C" void __cdecl CmdUnPausePlayMP3(ValueSlot*, int, ValueSlot*) { SetMp3Pause(0); }

extern "C" void __cdecl CmdGetMP3PlayState(ValueSlot* result, int, ValueSlot*) {
  if (!theApp.m_mp3Player) return SetResultInt(result, 0);
  auto state = Mp3Export<mp3module::GetPlayStateFn>("GetPlayState");
  SetResultInt(result, state ? state(theApp.m_mp3Player) : 0);
}
