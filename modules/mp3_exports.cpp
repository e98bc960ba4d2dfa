// The mp3 helper module (mp3.run): the runtime's MP3 commands create one
// player at a time in it and drive it through these cdecl exports (the
// contract is in mp3_module_contract.h). Handles are numbers of ours, so a
// stale or made-up handle finds no player and does nothing.
#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "mp3_module_contract.h"
#include "mp3_player.h"

namespace {
// The live players by handle. Never destroyed: the runtime removes its
// player while it is detached at the end of the process, after this
// module's own static objects may be gone.
struct Players {
  std::mutex lock;
  std::map<uint32_t, std::unique_ptr<Mp3Player>> byHandle;
  uint32_t lastHandle = 0;
};
Players& g_players = *new Players;

// Names up to the empty one; a null list holds none.
std::vector<std::string> SplitPlayList(const char* list) {
  std::vector<std::string> names;
  for (const char* p = list; p && *p; p += names.back().size() + 1) names.emplace_back(p);
  return names;
}

// No exception leaves the module: the caller's frames cannot be unwound.
template <class Fn>
auto Guarded(Fn fn) -> decltype(fn()) {
  try {
    return fn();
  } catch (...) {
    return 0;
  }
}

template <class Fn>
int WithPlayer(uint32_t handle, Fn fn) {
  std::lock_guard<std::mutex> hold(g_players.lock);
  auto found = g_players.byHandle.find(handle);
  return found == g_players.byHandle.end() ? 0 : fn(*found->second);
}
}  // namespace

extern "C" {
uint32_t __cdecl CreatePlayer(const char* playList, int repeat) {
  return Guarded([&]() -> uint32_t {
    std::vector<std::string> files = SplitPlayList(playList);
    if (files.empty()) return 0;
    std::lock_guard<std::mutex> hold(g_players.lock);
    do ++g_players.lastHandle; while (g_players.lastHandle == 0 || g_players.byHandle.count(g_players.lastHandle));
    g_players.byHandle[g_players.lastHandle] = std::make_unique<Mp3Player>(std::move(files), repeat < 0 ? 0 : repeat);
    return g_players.lastHandle;
  });
}

int __cdecl NewPlay(uint32_t player, HWND, const char*, int) {
  return Guarded([&] { return WithPlayer(player, [](Mp3Player& p) { return p.Start() ? 1 : 0; }); });
}

int __cdecl SetPauseState(uint32_t player, int pause) {
  return Guarded([&] {
    return WithPlayer(player, [pause](Mp3Player& p) {
      p.SetPaused(pause != 0);
      return 1;
    });
  });
}

int __cdecl GetPlayState(uint32_t player) {
  return Guarded([&] { return WithPlayer(player, [](Mp3Player& p) { return p.State(); }); });
}

int __cdecl RemovePlayer(uint32_t player) {
  return Guarded([&] {
    std::unique_ptr<Mp3Player> removed;
    {
      std::lock_guard<std::mutex> hold(g_players.lock);
      auto found = g_players.byHandle.find(player);
      if (found == g_players.byHandle.end()) return 0;
      removed = std::move(found->second);
      g_players.byHandle.erase(found);
    }
    // A thread that did not end in time still uses its player: leave it be.
    if (!removed->Stop()) {
      removed.release();
      return 0;
    }
    return 1;
  });
}
}
