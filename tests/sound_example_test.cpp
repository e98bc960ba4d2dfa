// The sound example as a user starts it: korun.exe with the real kovert.dll.
// Its buttons, pressed with the pointer, play the chime (the device gets its
// samples exactly), play the tune as background music (the MIDI device gets
// its notes), and stop; closing the window ends the program with exit code 0.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "child_process.h"
#include "gallery_windows.h"
#include "midi_capture/midi_log.h"
#include "pointer_input.h"
#include "wave_capture.h"

namespace {
struct Seen {
  bool shown = false, found = false;
  std::string chimeStatus, tuneStatus, stopStatus;
  bool chimeCaptured = false, notesHeard = false, notesStopped = false;
  kotest::CapturedWave chime;
  kotest::SoundCaptures* captures = nullptr;
  kotest::MidiLog* midi = nullptr;
};

int NoteOns(const std::vector<kotest::MidiLine>& lines) {
  int count = 0;
  for (const kotest::MidiLine& line : lines)
    if (line.kind == "data" && line.arg.size() == 8 && line.arg.compare(6, 1, "9") == 0 &&
        line.arg.compare(2, 2, "00") != 0)
      ++count;
  return count;
}

void Drive(DWORD pid, void* context) {
  auto* seen = static_cast<Seen*>(context);
  HWND form = kotest::WaitForProcessWindow(pid, "声音示例", 20000);
  if (!form) return;
  seen->shown = true;
  HWND status = kotest::FindPlacedWindow(form, "_OV_Label", 10, 10);
  HWND chime = kotest::FindPlacedWindow(form, "Button", 10, 46);
  HWND tune = kotest::FindPlacedWindow(form, "Button", 140, 46);
  HWND stop = kotest::FindPlacedWindow(form, "Button", 270, 46);
  seen->found = status && chime && tune && stop;
  if (!seen->found) {
    PostMessageA(form, WM_CLOSE, 0, 0);
    return;
  }
  kotest::ClickPointer(chime, {40, 14});
  seen->chimeStatus = kotest::WaitForStatus(status, "正在播放声音", 5000);
  std::vector<kotest::CapturedWave> closed = seen->captures->WaitForClosed(1, 20000);
  seen->chimeCaptured = closed.size() == 1;
  if (seen->chimeCaptured) seen->chime = closed[0];

  kotest::ClickPointer(tune, {40, 14});
  seen->tuneStatus = kotest::WaitForStatus(status, "正在播放乐曲", 5000);
  seen->notesHeard = seen->midi->WaitFor([](const auto& lines) { return NoteOns(lines) >= 3; }, 10000);
  kotest::ClickPointer(stop, {40, 14});
  seen->stopStatus = kotest::WaitForStatus(status, "已停止", 5000);
  // Stopped: no new note within a second (the tune's notes come every 250 ms).
  int heard = NoteOns(seen->midi->Lines());
  Sleep(1000);
  seen->notesStopped = NoteOns(seen->midi->Lines()) == heard;
  PostMessageA(form, WM_CLOSE, 0, 0);
}

// The sample bytes of a WAV file with the plain 44-byte header our script writes.
std::string WaveFileSamples(const std::string& path) {
  std::string bytes = kotest::ReadWholeFile(path);
  return bytes.size() > 44 ? bytes.substr(44) : std::string();
}
}  // namespace

TEST(SoundExample, PlaysTheChimeAndTheTuneAndStops) {
  kotest::SoundCaptures captures;
  ASSERT_TRUE(captures.Available()) << "the test runs with a capture folder of its own";
  std::string bin = kotest::FolderOfSelf();
  kotest::MidiLog midi(captures.Folder() + "\\sound_example_midi.log");
  Seen seen;
  seen.captures = &captures;
  seen.midi = &midi;
  kotest::ChildResult r = kotest::RunExample("sound", &Drive, &seen);
  ASSERT_TRUE(r.started);
  ASSERT_TRUE(seen.shown) << r.output;
  ASSERT_TRUE(seen.found) << "the label and buttons where the description puts them";
  EXPECT_EQ(seen.chimeStatus, "正在播放声音");
  ASSERT_TRUE(seen.chimeCaptured);
  EXPECT_EQ(seen.chime.rate, 22050u);
  EXPECT_EQ(seen.chime.channels, 1u);
  std::string samples = WaveFileSamples(bin + "\\examples\\chime.wav");
  ASSERT_FALSE(samples.empty());
  EXPECT_EQ(seen.chime.data.substr(0, samples.size()), samples) << "the chime's samples, exactly";
  EXPECT_EQ(seen.tuneStatus, "正在播放乐曲");
  EXPECT_TRUE(seen.notesHeard) << "the tune's notes reach the MIDI device";
  EXPECT_EQ(seen.stopStatus, "已停止");
  EXPECT_TRUE(seen.notesStopped);
  EXPECT_EQ(r.exitCode, 0u) << r.output;
}
