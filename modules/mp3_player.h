// One player of the mp3 module: a play list and a repeat count, played on a
// thread of its own, one file after another, each through its own decoder
// and wave-out device. Files that cannot be read, hold no layer III frames,
// or that no codec or device takes are skipped. A pass over the list in
// which nothing played ends the play, so an endless list of bad files does
// not spin.
#pragma once
#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

class PcmOutput;

class Mp3Player {
public:
  // repeat: passes over the list, 0 without end.
  Mp3Player(std::vector<std::string> files, int repeat);
  ~Mp3Player();
  Mp3Player(const Mp3Player&) = delete;
  Mp3Player& operator=(const Mp3Player&) = delete;

  // Plays the list from its first file, after stopping a play in progress.
  bool Start();
  void SetPaused(bool paused);
  int State() const;  // an mp3module::PlayState
  // Ends the play; false when the thread did not end within the bound (the
  // player must then be left alive, the thread still uses it).
  bool Stop();

private:
  static DWORD WINAPI ThreadMain(void* self);
  void Run();
  // True when some of the file reached the device.
  bool PlayFile(const std::string& name);
  // Waits for the device, a pause change or the stop; false when the play
  // must end (stop, or a device that stopped handing buffers back).
  bool WaitForDevice(PcmOutput& output);

  std::vector<std::string> m_files;
  int m_repeat;
  HANDLE m_stop = nullptr;     // manual reset: the thread must end
  HANDLE m_control = nullptr;  // auto reset: the pause state changed
  HANDLE m_done = nullptr;     // manual reset: the thread is past its last use of this object
  HANDLE m_thread = nullptr;
  std::atomic<bool> m_paused{false};
  std::atomic<bool> m_running{false};
};
