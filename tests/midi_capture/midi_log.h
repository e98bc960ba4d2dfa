// Reading what the MIDI capture driver (midi_capture.cpp) logged: each test
// names its own log file before the device opens.
#pragma once
#include <windows.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace kotest {

struct MidiLine {
  double ms = 0;
  std::string kind;  // open, data, long, reset, close
  std::string arg;
};

class MidiLog {
public:
  explicit MidiLog(std::string path) : path_(std::move(path)) {
    DeleteFileA(path_.c_str());
    SetEnvironmentVariableA("KOVERT_MIDI_LOG", path_.c_str());
  }
  ~MidiLog() { SetEnvironmentVariableA("KOVERT_MIDI_LOG", nullptr); }

  std::vector<MidiLine> Lines() const {
    std::vector<MidiLine> lines;
    std::ifstream in(path_);
    for (std::string text; std::getline(in, text);) {
      std::istringstream fields(text);
      MidiLine line;
      if (fields >> line.ms >> line.kind) {
        fields >> line.arg;
        lines.push_back(line);
      }
    }
    return lines;
  }
  // The data messages only.
  std::vector<MidiLine> Data() const {
    std::vector<MidiLine> data;
    for (const MidiLine& line : Lines())
      if (line.kind == "data") data.push_back(line);
    return data;
  }

  // Waits up to ms until done holds for the lines, handling this thread's
  // window messages meanwhile; false when it never did.
  bool WaitFor(const std::function<bool(const std::vector<MidiLine>&)>& done, DWORD ms) const {
    for (DWORD start = GetTickCount();; Sleep(10)) {
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      if (done(Lines())) return true;
      if (GetTickCount() - start > ms) return false;
    }
  }

private:
  std::string path_;
};

}  // namespace kotest
