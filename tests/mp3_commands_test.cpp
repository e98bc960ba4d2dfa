// The MP3 commands with the real mp3 helper module beside the test: what the
// device plays is captured (wave_capture.h) and measured, the play state is
// read through ko_GetMP3PlayState, and every wait has a bound. Each scenario
// is a fresh runtime with a program whose hidden form is the unit argument.
#include <windows.h>

#include <string>
#include <vector>

#include "builder_names.h"
#include "command_slots.h"
#include "core_data_types.h"
#include "helper_table.h"
#include "host_processes.h"
#include "loaded_units.h"
#include "mp3_module_contract.h"
#include "program_code.h"
#include "runtime_app.h"
#include "runtime_values.h"
#include "scenario.h"
#include "temp_dir.h"
#include "wave_capture.h"

namespace {
using namespace kotest::slots;
using namespace mp3module;

constexpr int kPlayMP3 = 431, kSyncPlayMP3 = 643, kPausePlayMP3 = 644, kUnPausePlayMP3 = 645, kGetMP3PlayState = 646;
constexpr uint32_t kWindow = WindowId(1);
constexpr uint32_t kOwn = WindowRecordId(2);

const std::string kTone1k = std::string(KOVERT_MP3_FIXTURES) + "/tone_1k_500ms.mp3";  // a 100 KB ID3v2 tag first
const std::string kTone1kUntagged = std::string(KOVERT_MP3_FIXTURES) + "/untagged.mp3";
const std::string kTone6s = std::string(KOVERT_MP3_FIXTURES) + "/tone_440_6s.mp3";
const std::string kNotSound = std::string(KOVERT_MP3_FIXTURES) + "/not_sound.mp3";
const std::string kMissing = std::string(KOVERT_MP3_FIXTURES) + "/missing.mp3";

// A program with one hidden form, loaded, its window created.
void LoadProgram() {
  kobuild::ImageBuilder b = kotest::NewProgram(0);
  kobuild::X86Emitter& code = b.code();
  kobuild::Label entry = code.bindNew();
  code.ret();
  b.setEntry(entry);
  kobuild::TemplateWriter t;
  t.addWindow(kWindow).records.addUnit(kOwn, kotest::HiddenFormRecord("音乐", 40, 40, 200, 100));
  b.setTemplates(t.bytes());
  theApp.LoadImage(Place(b.build()), 0, nullptr);
  ASSERT_EQ(theApp.CreateWindowAndUnits(kotest::LoadedWindow(kWindow), 0, nullptr), 1);
}

ValueSlot Name(const std::string& name) { return Text(AllocText(name.c_str())); }
// A one-dimensional text array on the runtime heap.
ValueSlot Names(const std::vector<std::string>& names) {
  auto* array = static_cast<int32_t*>(HelperAlloc(static_cast<int>(8 + 4 * names.size())));
  array[0] = 1;
  array[1] = static_cast<int32_t>(names.size());
  for (size_t i = 0; i < names.size(); ++i) reinterpret_cast<char**>(array + 2)[i] = AllocText(names[i].c_str());
  return Of(TYPE_TEXT | TYPE_ARRAY_FLAG, array);
}

int State() { return AsInt(Call(kGetMP3PlayState, {})); }
bool WaitForState(int state, DWORD ms = 20000) {
  return kotest::WaitUntil(ms, [&] { return State() == state; });
}

// The tone's length in seconds and its frequency, measured between its
// first and last loud samples.
struct Tone {
  double seconds = 0;
  double frequency = 0;
};
Tone MeasureTone(const kotest::CapturedWave& wave) {
  size_t from = kotest::FirstSoundFrame(wave), to = kotest::SoundEndFrame(wave);
  if (to <= from || wave.rate == 0) return {};
  return {static_cast<double>(to - from) / wave.rate, kotest::ZeroCrossingFrequency(wave, from, to)};
}
void ExpectTone1k(const kotest::CapturedWave& wave) {
  Tone tone = MeasureTone(wave);
  EXPECT_NEAR(tone.frequency, 1000, 10) << wave.path;
  EXPECT_NEAR(tone.seconds, 0.5, 0.030) << wave.path;
}

}  // namespace

// The tone plays once, as encoded: 1 kHz for half a second, the codec's
// silence around it. ko_SyncPlayMP3 with and without its window, text and
// integer plays the same.
SCENARIO(Mp3Commands, ToneIsCapturedAtItsFrequencyAndLength) {
  kotest::SoundCaptures captures;
  ASSERT_TRUE(captures.Available()) << "KOVERT_SOUND_DIR is not set";
  LoadProgram();
  Call(kSyncPlayMP3, {Name(kTone1k)});
  EXPECT_NE(theApp.m_mp3Player, 0u);
  ASSERT_TRUE(WaitForState(kStateFinished));
  Call(kSyncPlayMP3, {Name(kTone1k), Int(7), UnitRef(kWindow, 0, CORE_WINDOW), Name("标题")});
  ASSERT_TRUE(WaitForState(kStateFinished));
  auto closed = captures.WaitForClosed(2);
  ASSERT_EQ(closed.size(), 2u);
  for (const kotest::CapturedWave& wave : closed) {
    EXPECT_EQ(wave.rate, 44100u);
    EXPECT_EQ(wave.channels, 1u);
    ExpectTone1k(wave);
  }
}

// Repeat counts: omitted plays once, 2 twice, 0 nothing (and removes the
// player that was playing), any count below 0 without end.
SCENARIO(Mp3Commands, RepeatCountsAsThePlayerCountsThem) {
  kotest::SoundCaptures captures;
  LoadProgram();
  struct Case {
    std::vector<ValueSlot> repeat;  // the first argument, or none
    size_t plays;
  } finite[] = {{{Omitted()}, 1}, {{Int(1)}, 1}, {{Int(2)}, 2}};
  for (const Case& c : finite) {
    captures.Clear();
    std::vector<ValueSlot> args = c.repeat;
    args.push_back(Name(kTone1k));
    Call(kPlayMP3, args);
    ASSERT_TRUE(WaitForState(kStateFinished));
    auto closed = captures.WaitForClosed(c.plays, 3000);
    EXPECT_EQ(closed.size(), c.plays) << "plays with " << c.plays;
    for (const kotest::CapturedWave& wave : closed) ExpectTone1k(wave);
  }
  for (int endless : {-1, -7}) {
    captures.Clear();
    Call(kPlayMP3, {Int(endless), Name(kTone1k)});
    EXPECT_EQ(captures.WaitForClosed(4).size(), 4u) << endless;
    EXPECT_EQ(State(), kStatePlaying) << endless;
    Call(kPlayMP3, {Int(0), Name(kTone1k)});
    EXPECT_EQ(theApp.m_mp3Player, 0u);
    EXPECT_EQ(State(), kStateNone);
  }
  captures.Clear();
  Call(kPlayMP3, {Int(0), Name(kTone1k)});
  Sleep(500);
  EXPECT_TRUE(captures.Files().empty()) << "a repeat count of 0 plays nothing";
}

// A pause holds the device: the capture stops growing until the play goes
// on. Removing a paused player is quick and leaves no thread behind.
SCENARIO(Mp3Commands, PauseHoldsTheCapture) {
  kotest::SoundCaptures captures;
  LoadProgram();
  // Wine's own sound threads start with the first device: count after them.
  Call(kSyncPlayMP3, {Name(kTone1k)});
  ASSERT_TRUE(WaitForState(kStateFinished));
  ASSERT_EQ(captures.WaitForClosed(1).size(), 1u);
  Call(kPlayMP3, {});
  const int threadsBefore = kotest::ThreadsOfThisProcess();
  captures.Clear();

  Call(kPlayMP3, {Int(1), Name(kTone6s)});
  ASSERT_TRUE(kotest::WaitUntil(5000, [&] { return captures.NewestBytes() > 44 + 20000; }));
  Call(kPausePlayMP3, {});
  EXPECT_EQ(State(), kStatePaused);
  Sleep(300);  // what the device had taken before the pause
  uint64_t held = captures.NewestBytes();
  Sleep(700);
  EXPECT_EQ(captures.NewestBytes(), held) << "the capture grew during the pause";
  Call(kUnPausePlayMP3, {});
  EXPECT_EQ(State(), kStatePlaying);
  EXPECT_TRUE(kotest::WaitUntil(3000, [&] { return captures.NewestBytes() > held + 20000; }));

  Call(kPausePlayMP3, {});
  DWORD start = GetTickCount();
  Call(kPlayMP3, {Int(0)});
  EXPECT_LT(GetTickCount() - start, 1000u) << "removing a paused player";
  auto closed = captures.WaitForClosed(1);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_LT(MeasureTone(closed[0]).seconds, 5.5) << "the play went on after its removal";
  EXPECT_TRUE(kotest::WaitUntil(3000, [&] { return kotest::ThreadsOfThisProcess() <= threadsBefore; }))
      << kotest::ThreadsOfThisProcess() << " threads, " << threadsBefore << " before the play";
}

// Every play removes the one before it: the long tone ends early when the
// short one starts; only empty names stop it and start nothing.
SCENARIO(Mp3Commands, ANewPlayRemovesTheOldPlayerFirst) {
  kotest::SoundCaptures captures;
  LoadProgram();
  Call(kPlayMP3, {Int(1), Name(kTone6s)});
  ASSERT_TRUE(kotest::WaitUntil(5000, [&] { return captures.NewestBytes() > 44 + 44100; }));  // half a second
  uint32_t first = theApp.m_mp3Player;
  Call(kSyncPlayMP3, {Name(kTone1k)});
  EXPECT_NE(theApp.m_mp3Player, first);
  ASSERT_TRUE(WaitForState(kStateFinished));
  auto closed = captures.WaitForClosed(2);
  ASSERT_EQ(closed.size(), 2u);
  EXPECT_LT(MeasureTone(closed[0]).seconds, 5.0) << "the first play was not cut short";
  EXPECT_NEAR(MeasureTone(closed[0]).frequency, 440, 4.4);
  ExpectTone1k(closed[1]);

  Call(kPlayMP3, {Int(1), Name(kTone6s)});
  ASSERT_EQ(State(), kStatePlaying);
  Call(kPlayMP3, {Int(1), Name(""), Names({"", ""})});
  EXPECT_EQ(theApp.m_mp3Player, 0u);
  EXPECT_EQ(State(), kStateNone);
  Call(kSyncPlayMP3, {Name("")});
  EXPECT_EQ(theApp.m_mp3Player, 0u);
}

// A missing file and a file that is no MP3 are skipped, in a plain name and
// in an array; the list plays what it can. A list of nothing playable ends
// at once, even without end.
SCENARIO(Mp3Commands, UnplayableFilesAreSkipped) {
  kotest::SoundCaptures captures;
  LoadProgram();
  Call(kPlayMP3, {Int(1), Name(kMissing), Names({kNotSound, "", kTone1k}), Of(TYPE_INT, 5)});
  ASSERT_TRUE(WaitForState(kStateFinished));
  auto closed = captures.WaitForClosed(1, 3000);
  ASSERT_EQ(closed.size(), 1u);
  ExpectTone1k(closed[0]);

  captures.Clear();
  Call(kPlayMP3, {Int(-1), Name(kMissing), Name(kNotSound)});
  EXPECT_NE(theApp.m_mp3Player, 0u);
  EXPECT_TRUE(WaitForState(kStateFinished, 3000)) << "an endless list of unplayable files";
  EXPECT_TRUE(captures.Files().empty());
}

// Damaged files play what they hold: a file cut in the middle of a frame
// plays its first part; a tag that claims more than the file holds, or a
// frame header with nothing after it, leaves nothing to play.
SCENARIO(Mp3Commands, DamagedFilesPlayWhatTheyHold) {
  kotest::SoundCaptures captures;
  LoadProgram();
  kotest::TempDir dir;
  auto write = [&](const char* leaf, const std::string& bytes) {
    std::string path = dir.Path(leaf);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return path;
  };
  std::string tone = kotest::ReadWholeFile(kTone1kUntagged);
  ASSERT_GT(tone.size(), 4000u);
  std::string tagPastTheEnd = kotest::ReadWholeFile(kTone1k);
  tagPastTheEnd.replace(6, 4, "\x7f\x7f\x7f\x7f");
  std::string lone = std::string("\xff\xfb\x90\xc4", 4);  // a 128 kbit/s 44.1 kHz frame header, no frame
  Call(kPlayMP3, {Int(1), Name(write("tag.mp3", tagPastTheEnd)), Name(write("lone.mp3", lone)),
                  Name(write("half.mp3", tone.substr(0, tone.size() / 2 + 7)))});
  ASSERT_TRUE(WaitForState(kStateFinished));
  auto closed = captures.WaitForClosed(1, 3000);
  ASSERT_EQ(closed.size(), 1u);
  Tone half = MeasureTone(closed[0]);
  EXPECT_NEAR(half.frequency, 1000, 10);
  EXPECT_GT(half.seconds, 0.1);
  EXPECT_LT(half.seconds, 0.4);
}

// Without the module (here: looked for under another name) the commands do
// nothing, answer 0, and the player handle is still forgotten.
SCENARIO(Mp3Commands, WithoutTheModuleTheCommandsDoNothing) {
  kotest::SoundCaptures captures;
  LoadProgram();
  theApp.m_mp3Module.SetPath(RuntimeModule(), "mp3-renamed");
  Call(kPlayMP3, {Int(1), Name(kTone1k)});
  Call(kSyncPlayMP3, {Name(kTone1k)});
  EXPECT_EQ(theApp.m_mp3Player, 0u);
  Call(kPausePlayMP3, {});
  Call(kUnPausePlayMP3, {});
  EXPECT_EQ(State(), kStateNone);
  theApp.m_mp3Player = 1234;  // as if the module had gone after a play
  EXPECT_EQ(State(), kStateNone);
  Call(kPlayMP3, {Int(0)});
  EXPECT_EQ(theApp.m_mp3Player, 0u);
  Sleep(300);
  EXPECT_TRUE(captures.Files().empty());
}
