// The wave-capture peer itself: a tone played through waveOut, by the test
// and by a scenario child, is found in the test's capture folder sample for
// sample, with its start and frequency measurable.
#include <gtest/gtest.h>

#include <windows.h>
#include <mmsystem.h>

#include <cmath>
#include <numbers>

#include "child_process.h"
#include "wave_capture.h"

namespace {
constexpr unsigned kRate = 22050;
constexpr double kTone = 1000;

std::string Tone(size_t frames) {
  std::string data(frames * 2, '\0');
  for (size_t i = 0; i < frames; ++i) {
    auto sample = static_cast<int16_t>(std::lround(12000 * std::sin(2 * std::numbers::pi * kTone * i / kRate)));
    std::memcpy(&data[i * 2], &sample, 2);
  }
  return data;
}

// Plays 16-bit mono data to the end on the default device; the waveOut result.
MMRESULT PlayThroughWaveOut(const std::string& data) {
  WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, kRate, kRate * 2, 2, 16, 0};
  HANDLE done = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HWAVEOUT device = nullptr;
  MMRESULT result = waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(done), 0, CALLBACK_EVENT);
  if (result == MMSYSERR_NOERROR) {
    WAVEHDR header{};
    header.lpData = const_cast<char*>(data.data());
    header.dwBufferLength = static_cast<DWORD>(data.size());
    waveOutPrepareHeader(device, &header, sizeof header);
    waveOutWrite(device, &header, sizeof header);
    for (int waits = 0; !(header.dwFlags & WHDR_DONE) && waits < 100; ++waits) WaitForSingleObject(done, 100);
    waveOutUnprepareHeader(device, &header, sizeof header);
    waveOutClose(device);
  }
  CloseHandle(done);
  return result;
}

void ExpectToneCaptured(const kotest::SoundCaptures& captures, const std::string& tone) {
  auto closed = captures.WaitForClosed(1);
  ASSERT_EQ(closed.size(), 1u);
  const kotest::CapturedWave& wave = closed[0];
  EXPECT_EQ(wave.channels, 1u);
  EXPECT_EQ(wave.rate, kRate);
  EXPECT_EQ(wave.bits, 16u);
  // A loaded machine may let the mixer run dry before the tone ends or after
  // it: silence around the tone is the mixer's, every sample of it must be ours.
  size_t at = wave.data.find(tone);
  ASSERT_NE(at, std::string::npos) << "captured " << wave.data.size() << " bytes of " << tone.size();
  EXPECT_EQ(wave.data.find_first_not_of('\0'), wave.data.find_first_not_of('\0', at)) << "sound before the tone";
  EXPECT_EQ(wave.data.find_first_not_of('\0', at + tone.size()), std::string::npos) << "sound after the tone";
  size_t start = kotest::FirstSoundFrame(wave);
  EXPECT_LE(start, at / 2 + 2);  // sin(0) is silent: the first loud sample comes a frame later
  EXPECT_NEAR(kotest::ZeroCrossingFrequency(wave, start, kotest::SoundEndFrame(wave)), kTone, kTone * 0.01);
}
}  // namespace

TEST(WaveCapture, ToneFromTheTestIsCapturedExactly) {
  kotest::SoundCaptures captures;
  ASSERT_TRUE(captures.Available()) << "KOVERT_SOUND_DIR is not set";
  std::string tone = Tone(kRate / 4);
  ASSERT_EQ(PlayThroughWaveOut(tone), MMSYSERR_NOERROR);
  ExpectToneCaptured(captures, tone);
}

// The children a test starts inherit its capture folder.
TEST(WaveCapture, ToneFromAScenarioChildLandsInTheTestsFolder) {
  kotest::SoundCaptures captures;
  ASSERT_TRUE(captures.Available());
  auto child = kotest::RunScenario("Scenario.PlayTone");
  ASSERT_EQ(child.exitCode, 0u) << child.output;
  ExpectToneCaptured(captures, Tone(kRate / 8));
}

TEST(Scenario, PlayTone) { ASSERT_EQ(PlayThroughWaveOut(Tone(kRate / 8)), MMSYSERR_NOERROR); }
