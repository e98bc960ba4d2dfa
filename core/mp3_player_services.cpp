#include "mp3_player_services.h"

#include "mp3_module_contract.h"
#include "runtime_app.h"

void* Mp3ModuleProc(const char* exportName) {
  return reinterpret_cast<void*>(theApp.m_mp3Module.GetProc(exportName));
}

void RemoveMp3Player() {
  if (!theApp.m_mp3Player) return;
  if (auto remove = reinterpret_cast<mp3module::RemovePlayerFn>(Mp3ModuleProc("RemovePlayer")))
    remove(theApp.m_mp3Player);
  theApp.m_mp3Player = 0;
}
