// The WAV player against the capture peer: what the device received equals
// the sound's samples, for each layout and format; loops, stops and waits;
// malformed input plays nothing; the sound requests and a form's background
// sound reach the player.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "library_info.h"
#include "request_codes.h"
#include "runtime_values.h"
#include "unit_contract.h"
#include "unit_props.h"
#include "wave_capture.h"
#include "wave_player.h"
#include "win_form_props.h"
#include "win_form_unit.h"

namespace {
// One WAV file to build: its format, its samples and how its chunks lie.
struct WaveSpec {
  unsigned channels = 1;
  unsigned rate = 22050;
  unsigned bits = 16;
  std::string samples;
  bool dataFirst = false;
  std::string before;        // a chunk ahead of the two (its size may be odd, with a pad byte)
  uint32_t formatSize = 16;  // the "fmt " chunk's size; its bytes past 16 are zero
  uint16_t formatTag = 1;
  uint32_t claimedData = 0;  // when not 0, the "data" size the header claims
};

void Put32(std::string& bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
}
void Put16(std::string& bytes, unsigned value) {
  bytes.push_back(static_cast<char>(value));
  bytes.push_back(static_cast<char>(value >> 8));
}

std::string Chunk(const char* id, const std::string& data, uint32_t claimed = 0) {
  std::string chunk(id, 4);
  Put32(chunk, claimed ? claimed : static_cast<uint32_t>(data.size()));
  return chunk + data;
}

// A chunk of odd size followed by its pad byte, as standard RIFF writers put it.
std::string PaddedChunk(const char* id, const std::string& data) {
  return Chunk(id, data) + (data.size() % 2 ? std::string(1, '\0') : "");
}

std::string WaveFile(const WaveSpec& spec) {
  std::string format;
  unsigned align = spec.channels * spec.bits / 8;
  Put16(format, spec.formatTag);
  Put16(format, spec.channels);
  Put32(format, spec.rate);
  Put32(format, spec.rate * align);
  Put16(format, align);
  Put16(format, spec.bits);
  format.resize(spec.formatSize, '\0');
  std::string fmt = Chunk("fmt ", format);
  std::string data = Chunk("data", spec.samples, spec.claimedData);
  std::string body = "WAVE" + spec.before + (spec.dataFirst ? data + fmt : fmt + data);
  std::string file = "RIFF";
  Put32(file, static_cast<uint32_t>(body.size()));
  return file + body;
}

// Bytes without a pattern a fault could keep by chance (a sample dropped,
// repeated or moved shows).
std::string Noise(size_t size, uint32_t seed = 1) {
  std::string bytes(size, '\0');
  for (char& byte : bytes) {
    seed = seed * 1103515245 + 12345;
    byte = static_cast<char>(seed >> 16);
  }
  return bytes;
}

// What the capture holds of the spec's samples.
std::string Expected(const WaveSpec& spec, size_t held) {
  std::string samples = spec.samples.substr(0, held);
  return spec.bits == 8 ? kotest::Widened8Bit(samples) : samples;
}

int Play(const std::string& file, int repeat = 0) {
  return PlayWave(file.data(), static_cast<int>(file.size()), repeat);
}

// A capture read as passes of the samples: each whole pass, and the last one
// perhaps cut short, may be followed by silence (the device plays silence
// while it has nothing queued, and after a stop).
struct Passes {
  bool matched = false;  // nothing but passes and silence
  int whole = 0;
  size_t longestGap = 0;   // bytes of silence between two passes
  size_t shortestGap = 0;
};

size_t ZerosAt(const std::string& bytes, size_t at) {
  size_t end = at;
  while (end < bytes.size() && bytes[end] == '\0') ++end;
  return end - at;
}

Passes ReadPasses(const std::string& capture, const std::string& samples) {
  Passes passes;
  const size_t lead = ZerosAt(samples, 0);  // a pass may begin with zero bytes of its own
  size_t at = 0;
  for (;;) {
    size_t common = 0;
    while (common < samples.size() && at + common < capture.size() && capture[at + common] == samples[common])
      ++common;
    if (common < samples.size()) {  // a pass cut short: only silence may follow
      passes.matched = ZerosAt(capture, at + common) == capture.size() - at - common;
      return passes;
    }
    ++passes.whole;
    at += common;
    size_t silence = ZerosAt(capture, at);
    if (at + silence == capture.size()) {
      passes.matched = true;
      return passes;
    }
    if (silence < lead) return passes;
    size_t gap = silence - lead;
    passes.shortestGap = passes.whole == 1 ? gap : std::min(passes.shortestGap, gap);
    passes.longestGap = std::max(passes.longestGap, gap);
    at += gap;
  }
}

// The runtime's requests, except that no program is loaded to run events.
int __stdcall WithoutEvents(int code, int p1, int p2) {
  return code == REQ_RAISE_EVENT ? 0 : ko_NotifySys(code, p1, p2);
}

class WavPlayer : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(m_captures.Available()) << "KOVERT_SOUND_DIR is not set"; }
  void TearDown() override { StopAllWaves(1); }
  kotest::SoundCaptures m_captures;
};
}  // namespace

TEST_F(WavPlayer, CaptureEqualsTheSamplesInEachLayoutAndFormat) {
  struct Case {
    const char* name;
    WaveSpec spec;
    size_t held;  // samples the input holds
  };
  auto spec = [](unsigned channels, unsigned rate, unsigned bits, size_t size) {
    WaveSpec s;
    s.channels = channels;
    s.rate = rate;
    s.bits = bits;
    s.samples = Noise(size, static_cast<uint32_t>(size));
    return s;
  };
  std::vector<Case> cases;
  cases.push_back({"one full buffer, 16-bit mono", spec(1, 22050, 16, 15360), 15360});
  cases.push_back({"a second buffer of one byte, 8-bit mono", spec(1, 11025, 8, 15361), 15361});
  Case dataFirst{"data before fmt, 16-bit stereo", spec(2, 44100, 16, 40000), 40000};
  dataFirst.spec.dataFirst = true;
  cases.push_back(dataFirst);
  // More than 20 buffers: each comes back to be filled again.
  cases.push_back({"buffers reused, 8-bit stereo", spec(2, 22050, 8, 21 * 15360 + 2), 21 * 15360 + 2});
  Case padded{"an odd chunk with its pad byte first", spec(1, 22050, 16, 9000), 9000};
  padded.spec.before = PaddedChunk("LIST", "odd");
  cases.push_back(padded);
  Case extended{"fmt of 18 bytes", spec(1, 22050, 16, 6000), 6000};
  extended.spec.formatSize = 18;
  cases.push_back(extended);
  Case cut{"data longer than the input", spec(1, 22050, 16, 5000), 5000};
  cut.spec.claimedData = 100000;
  cases.push_back(cut);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_captures.Clear();
    ASSERT_EQ(Play(WaveFile(c.spec)), 1);
    auto closed = m_captures.WaitForClosed(1);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].channels, c.spec.channels);
    EXPECT_EQ(closed[0].rate, c.spec.rate);
    EXPECT_TRUE(closed[0].data == Expected(c.spec, c.held))
        << "captured " << closed[0].data.size() << " bytes, expected " << Expected(c.spec, c.held).size();
  }
}

TEST_F(WavPlayer, TwoSoundsGiveTwoCaptures) {
  WaveSpec a, b;
  a.samples = Noise(30000, 7);
  b.samples = Noise(20000, 8);
  ASSERT_EQ(Play(WaveFile(a)), 1);
  ASSERT_EQ(Play(WaveFile(b)), 1);
  auto closed = m_captures.WaitForClosed(2);
  ASSERT_EQ(closed.size(), 2u);
  // Both streams are open at once, so which opened first is the device's choice.
  bool inOrder = closed[0].data == a.samples && closed[1].data == b.samples;
  bool swapped = closed[0].data == b.samples && closed[1].data == a.samples;
  EXPECT_TRUE(inOrder || swapped);
}

// The loop restarts from the first sample, nothing lost or doubled; it waits
// until every buffer is back, so the device runs dry for a moment between two
// passes and plays silence. The waiting stop returns once the sound is over.
TEST_F(WavPlayer, LoopRepeatsTheSamplesUntilStopped) {
  WaveSpec spec;
  spec.channels = 2;
  spec.rate = 44100;
  spec.samples = Noise(21 * 15360 + 100, 3);  // more than the 20 buffers hold
  ASSERT_EQ(Play(WaveFile(spec), 1), 1);
  EXPECT_TRUE(m_captures.WaitForBytes(3 * spec.samples.size()));
  StopAllWaves(1);
  auto closed = m_captures.WaitForClosed(1, 0);
  ASSERT_EQ(closed.size(), 1u) << "the capture is still open after the waiting stop";
  Passes passes = ReadPasses(closed[0].data, spec.samples);
  EXPECT_TRUE(passes.matched);
  EXPECT_GE(passes.whole, 3);
  EXPECT_GT(passes.shortestGap, 0u);
  EXPECT_LE(passes.longestGap, 44100u * 4 / 20);  // 50 ms
}

TEST_F(WavPlayer, StopRightAfterPlayEndsTheSound) {
  WaveSpec spec;
  spec.samples = Noise(22050 * 2 * 20, 4);  // 20 s
  DWORD start = GetTickCount();
  ASSERT_EQ(Play(WaveFile(spec)), 1);
  StopAllWaves(0);
  auto closed = m_captures.WaitForClosed(1, 5000);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_LT(GetTickCount() - start, 3000u);
  EXPECT_LT(closed[0].data.size(), spec.samples.size() / 4);
  Passes passes = ReadPasses(closed[0].data, spec.samples);
  EXPECT_TRUE(passes.matched);
  EXPECT_EQ(passes.whole, 0);
}

TEST_F(WavPlayer, WaitingStopReturnsWithNoFeederLeft) {
  DWORD start = GetTickCount();
  StopAllWaves(1);  // nothing plays
  EXPECT_LT(GetTickCount() - start, 100u);
  WaveSpec spec;
  spec.samples = Noise(22050 * 2 * 20, 5);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Play(WaveFile(spec), i), 1);
  Sleep(200);
  StopAllWaves(1);
  // Each feeder closes its device before it ends: every capture is closed.
  EXPECT_EQ(m_captures.WaitForClosed(3, 0).size(), 3u);
  EXPECT_EQ(m_captures.Files().size(), 3u);
}

TEST_F(WavPlayer, MalformedInputPlaysNothing) {
  WaveSpec good;
  good.samples = Noise(4000);
  std::string file = WaveFile(good);
  WaveSpec shortFormat = good;
  shortFormat.formatSize = 14;
  WaveSpec refused = good;
  refused.formatTag = 0x7A7A;
  WaveSpec noSamples = good;
  noSamples.samples.clear();
  std::string noFormat = file;
  noFormat.replace(12, 4, "junk");
  // The two bytes after the short chunk would read as 16 bits per sample.
  // The walk ends at 12 plus the RIFF size: here where "data" begins.
  std::string pastRiff = file;
  pastRiff.replace(4, 4, std::string("\x18\0\0\0", 4));
  std::string formatCut = WaveFile(shortFormat);
  formatCut.insert(12 + 8 + 14, std::string("\x10\0pd\0\0\0\0", 8));
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"35 bytes", file.substr(0, 35)},
      {"not RIFF", "RIFX" + file.substr(4)},
      {"no fmt", noFormat},
      {"data past the RIFF size", pastRiff},
      {"fmt under 16 bytes", formatCut},
      {"a format the device refuses", WaveFile(refused)},
      {"empty data", WaveFile(noSamples)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Play(c.bytes), 0);
  }
  EXPECT_EQ(PlayWave(nullptr, 100, 0), 0);
  EXPECT_TRUE(m_captures.Files().empty());
}

// A program's sound request (and a support library's notification) plays the
// record's data; the stop request ends every sound.
TEST_F(WavPlayer, SoundRequestsPlayAndStop) {
  WaveSpec once, looped;
  once.samples = Noise(8000, 9);
  looped.rate = 11025;
  looped.samples = Noise(8000, 10);
  std::string onceFile = WaveFile(once), loopedFile = WaveFile(looped);
  SoundRecord record{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(onceFile.data())),
                     static_cast<int32_t>(onceFile.size()), 0};
  // A support library asks the core library the same way.
  EXPECT_EQ(CoreLibraryInfoRecord()->notify(LIBNOTIFY_PLAY_SOUND, reinterpret_cast<int>(&record), 0), 1);
  SoundRecord loop{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(loopedFile.data())),
                   static_cast<int32_t>(loopedFile.size()), 1};
  EXPECT_EQ(ko_NotifySys(REQ_PLAY_SOUND, reinterpret_cast<int>(&loop), 0), 1);
  SoundRecord empty{record.data, 0, 0};
  EXPECT_EQ(ko_NotifySys(REQ_PLAY_SOUND, reinterpret_cast<int>(&empty), 0), 0);
  Sleep(500);
  EXPECT_EQ(ko_NotifySys(REQ_STOP_SOUND, 0, 0), 0);
  auto closed = m_captures.WaitForClosed(2, 5000);
  ASSERT_EQ(closed.size(), 2u);
  for (const auto& wave : closed) {
    if (wave.rate == 11025) {
      Passes passes = ReadPasses(wave.data, looped.samples);
      EXPECT_TRUE(passes.matched);
      EXPECT_GE(passes.whole, 2);
    } else {
      EXPECT_TRUE(wave.data == once.samples);
    }
  }
}

// The form plays its background sound when it is created (mode 0: again and
// again) and stops it when it goes.
TEST_F(WavPlayer, FormBackgroundSoundPlaysUntilTheFormGoes) {
  RequestFunction = &WithoutEvents;
  WaveSpec spec;
  spec.samples = Noise(6000, 11);
  std::string file = WaveFile(spec);
  CWinFormProps props;
  props.m_music.Append(file.data(), static_cast<int>(file.size()));
  props.m_musicMode = 0;
  int size = 0;
  HGLOBAL data = SaveUnitProps(&props, &size);
  auto create = reinterpret_cast<UnitCreateFn>(WinFormGetInterface(UNIT_CREATE));
  auto* form = static_cast<CWinFormUnit*>(
      create(GlobalLock(data), size, 0, nullptr, 0, nullptr, 0, 0, 200, 100, 0x01000005, 0x02000007, nullptr, 0));
  GlobalUnlock(data);
  GlobalFree(data);
  ASSERT_NE(form, nullptr);
  Sleep(500);
  EXPECT_TRUE(m_captures.WaitForClosed(1, 0).empty()) << "the background sound ended by itself";
  DestroyWindow(form->m_hWnd);
  auto closed = m_captures.WaitForClosed(1, 5000);
  RequestFunction = nullptr;
  ASSERT_EQ(closed.size(), 1u);
  Passes passes = ReadPasses(closed[0].data, spec.samples);
  EXPECT_TRUE(passes.matched);
  EXPECT_GE(passes.whole, 2);
}
