// The MIDI player and the background music, heard through the MIDI capture
// driver loaded as the MIDI mapper: the messages a song sends, in order and
// on time, its end and restart, looping, the volume notice, damaged songs,
// and the music command's list, pauses, passes and stop.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "command_slots.h"
#include "midi_capture/midi_log.h"
#include "midi_player.h"
#include "request_codes.h"
#include "runtime_app.h"
#include "runtime_values.h"
#include "temp_dir.h"

using namespace kotest::slots;
using kotest::MidiLine;
using kotest::MidiLog;

namespace {

// Command numbers for Call. The play command takes the number of passes, the pause between pieces
// (5 gives at least 500 ms) and then the pieces.
enum : int { kPlayStop = 196, kPlayMidi = 416 };

std::string Fixture(const std::string& name) { return std::string(KOVERT_MIDI_FIXTURES) + "/" + name; }

// Reads the whole file. A missing one gives an empty vector, not an error.
std::vector<uint8_t> Song(const std::string& name) {
  std::ifstream in(Fixture(name + ".mid"), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// One line of an .expected file: milliseconds since the first message, then the message as the
// capture driver logs it, in 8 hex digits.
struct Expected {
  double ms;
  std::string message;
};

std::vector<Expected> ExpectedMessages(const std::string& name) {
  std::vector<Expected> expected;
  std::ifstream in(Fixture(name + ".expected"));
  for (Expected e; in >> e.ms >> e.message;) expected.push_back(e);
  return expected;
}

// Drops the times, for tests where only the messages and their order count.
std::vector<std::string> Messages(const std::vector<MidiLine>& data) {
  std::vector<std::string> messages;
  for (const MidiLine& line : data) messages.push_back(line.arg);
  return messages;
}

// Puts the expected messages into the form of log lines, so that Messages can be applied to both
// sides of a comparison.
std::vector<MidiLine> ExpectedData(const std::string& name) {
  std::vector<MidiLine> lines;
  for (const Expected& e : ExpectedMessages(name)) lines.push_back({e.ms, "data", e.message});
  return lines;
}

size_t Count(const std::vector<MidiLine>& lines, const std::string& kind) {
  size_t n = 0;
  for (const MidiLine& line : lines) n += line.kind == kind;
  return n;
}

size_t DataCount(const std::vector<MidiLine>& lines) { return Count(lines, "data"); }

// Each message at its time from the first one, within 10 ms.
void ExpectOnTime(const std::vector<MidiLine>& data, const std::vector<Expected>& expected) {
  // The sizes must agree before the loop indexes both lists. A failure here leaves only this
  // helper; the calling test goes on.
  ASSERT_EQ(data.size(), expected.size());
  for (size_t i = 0; i < data.size(); ++i) {
    EXPECT_EQ(data[i].arg, expected[i].message) << "message " << i;
    EXPECT_NEAR(data[i].ms - data[0].ms, expected[i].ms, 10.0) << "message " << i << " " << data[i].arg;
  }
}

// The log's constructor names the file in the environment, which the capture driver reads at each
// open, so it must exist before a player opens. dir_ is declared first because log_ takes its path
// from it and must be destroyed before it.
class MidiPlayerTest : public testing::Test {
protected:
  kotest::TempDir dir_;
  MidiLog log_{dir_.Path("midi.log")};
};

TEST_F(MidiPlayerTest, TwoTracksReachTheDeviceMergedOnTimeThenTheSongIsQueuedAgainFromItsStart) {
  std::vector<uint8_t> song = Song("two_track");
  std::vector<Expected> expected = ExpectedMessages("two_track");
  CMidiPlayer player;
  ASSERT_EQ(player.Open(song.data(), static_cast<int>(song.size()), nullptr), 1);
  ASSERT_EQ(player.Play(0), 1);
  // At its end the song's stream closes, and a new one waits for the next Play.
  ASSERT_TRUE(log_.WaitFor([](auto& lines) { return Count(lines, "close") == 1; }, 10000));
  std::vector<MidiLine> lines = log_.Lines();
  ExpectOnTime(log_.Data(), expected);
  EXPECT_EQ(Count(lines, "open"), 2u);
  EXPECT_EQ(player.State(), CMidiPlayer::kNormal);

  size_t first = DataCount(lines);
  ASSERT_EQ(player.Play(0), 1);
  ASSERT_TRUE(log_.WaitFor([](auto& lines) { return Count(lines, "close") == 2; }, 10000));
  std::vector<MidiLine> again = log_.Data();
  // The log keeps growing over both plays. Cutting off the first play's messages lets the second
  // be timed from its own first message.
  again.erase(again.begin(), again.begin() + static_cast<long>(first));
  ExpectOnTime(again, expected);
}

TEST_F(MidiPlayerTest, TheOwnerWindowHearsEachVolumeControllerAsItPlays) {
  std::vector<uint8_t> song = Song("two_track");
  // A message-only window is enough: it is never shown and only receives the player's posted
  // notices.
  HWND owner = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_TRUE(owner);
  CMidiPlayer player;
  ASSERT_EQ(player.Open(song.data(), static_cast<int>(song.size()), owner), 1);
  ASSERT_EQ(player.Play(0), 1);
  std::vector<MSG> notices;
  // Takes only volume notices from the queue, and gives up after 3 s. Between looks it sleeps
  // until a message is posted or 50 ms pass.
  for (DWORD start = GetTickCount(); notices.size() < 2 && GetTickCount() - start < 3000;) {
    MSG msg;
    if (PeekMessageA(&msg, owner, UWM_MIDI_VOLUME, UWM_MIDI_VOLUME, PM_REMOVE))
      notices.push_back(msg);
    else
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_POSTMESSAGE);
  }
  ASSERT_EQ(notices.size(), 2u);
  for (const MSG& msg : notices) EXPECT_EQ(msg.wParam, reinterpret_cast<WPARAM>(&player));
  // Channel 0, volume 100 then 80 of 127 as percents.
  EXPECT_EQ(notices[0].lParam, MAKELPARAM(0, 78));
  EXPECT_EQ(notices[1].lParam, MAKELPARAM(0, 62));
  // The player was given the window as its owner, so it is closed before the window goes.
  player.Close();
  DestroyWindow(owner);
}

TEST_F(MidiPlayerTest, ALoopingSongStartsAgainAtItsEndUntilClosed) {
  std::vector<uint8_t> song = Song("short");  // a 100 ms note
  CMidiPlayer player;
  ASSERT_EQ(player.Open(song.data(), static_cast<int>(song.size()), nullptr), 1);
  ASSERT_EQ(player.Play(1), 1);
  // Each round sends two messages, note on and note off, so six mean that the song has started at
  // least three times.
  ASSERT_TRUE(log_.WaitFor([](auto& lines) { return DataCount(lines) >= 6; }, 3000));
  player.Close();
  std::vector<MidiLine> lines = log_.Lines();
  EXPECT_EQ(Count(lines, "open"), 1u);  // never ended, never queued again
  EXPECT_EQ(lines.back().kind, "close");
  std::vector<MidiLine> data = log_.Data();
  for (size_t i = 0; i + 1 < data.size(); ++i) {
    // Even places hold the note on, odd ones the note off. The off comes 100 ms after its on, and
    // the next round's on follows the off at once.
    EXPECT_EQ(data[i].arg, i % 2 ? "00404880" : "00644890") << i;
    EXPECT_NEAR(data[i + 1].ms - data[i].ms, i % 2 ? 0 : 100, 10) << i;
  }
  size_t after = DataCount(log_.Lines());
  // Long enough for three more rounds, had the loop outlived Close.
  Sleep(300);
  EXPECT_EQ(DataCount(log_.Lines()), after);
}

TEST_F(MidiPlayerTest, ATempoOfZeroIsIgnored) {
  std::vector<uint8_t> song = Song("tempo_zero");
  CMidiPlayer player;
  ASSERT_EQ(player.Open(song.data(), static_cast<int>(song.size()), nullptr), 1);
  ASSERT_EQ(player.Play(0), 1);
  ASSERT_TRUE(log_.WaitFor([](auto& lines) { return Count(lines, "close") == 1; }, 10000));
  ExpectOnTime(log_.Data(), ExpectedMessages("tempo_zero"));
}

TEST_F(MidiPlayerTest, DamagedSongsAreRefusedAndThePlayerOpensTheNext) {
  const char* damaged[] = {"bad_header_length",      "bad_second_chunk",  "bad_track_past_data",
                           "bad_data_before_status", "bad_status_f4",     "bad_delta_5_bytes",
                           "bad_sysex_past_track"};
  // One player takes all the songs in turn, so each refusal must leave it fit for the next Open.
  CMidiPlayer player;
  for (const char* name : damaged) {
    std::vector<uint8_t> song = Song(name);
    // An unreadable fixture would be refused as well, and the test would pass for the wrong
    // reason.
    ASSERT_FALSE(song.empty()) << name;
    EXPECT_EQ(player.Open(song.data(), static_cast<int>(song.size()), nullptr), 0) << name;
  }
  std::vector<uint8_t> good = Song("short");
  EXPECT_EQ(player.Open(good.data(), static_cast<int>(good.size()), nullptr), 1);
  player.Close();
  std::vector<MidiLine> lines = log_.Lines();
  // Opening a song only queues it; nothing sounds before Play.
  EXPECT_EQ(DataCount(lines), 0u);
  EXPECT_EQ(Count(lines, "open"), Count(lines, "close"));  // no stream left behind
}

TEST_F(MidiPlayerTest, AReadErrorMidSongPlaysWhatWasQueued) {
  std::vector<uint8_t> song = Song("late_error");  // 300 notes 1 ms apart, then a bad status byte
  CMidiPlayer player;
  ASSERT_EQ(player.Open(song.data(), static_cast<int>(song.size()), nullptr), 1);
  ASSERT_EQ(player.Play(0), 1);
  size_t seen = 0;
  // Until the messages stop coming.
  log_.WaitFor([&seen](auto& lines) {
    // WaitFor polls about every 10 ms, and seen carries the count from one poll to the next. Two
    // equal counts end the wait, but not two zeros, since the song may not have begun.
    size_t now = DataCount(lines);
    bool still = now > 0 && now == seen;
    seen = now;
    if (still) Sleep(200);
    return still;
  }, 3000);
  Sleep(200);
  std::vector<MidiLine> data = log_.Data();
  EXPECT_GT(data.size(), 170u);  // more than the two buffers Open queued
  // What was queued before the bad byte plays out, but not all 300 notes get that far.
  EXPECT_LT(data.size(), 300u);
  for (size_t i = 0; i < data.size(); ++i) {
    char message[16];
    // Status 90 is the low byte, the note the second and the velocity 40 the third. The notes run
    // from 30 through 32 values and repeat: message 0 is 00403090, message 33 is 00403190.
    wsprintfA(message, "%08X", 0x400090 | (0x30 + static_cast<int>(i) % 32) << 8);
    EXPECT_EQ(data[i].arg, message) << i;
  }
  player.Close();
}

// The music command on the application's player.
class MusicCommandTest : public MidiPlayerTest {
protected:
  // Runs even after a failed assertion. The music must stop before the fixture's log and folder
  // are destroyed, and the request hook must not stay set for later tests.
  void TearDown() override {
    theApp.StopMidi();
    RequestFunction = nullptr;
  }
  // Passes a song as bytes in memory, where a Text slot names a file.
  static ValueSlot Bytes(const std::vector<uint8_t>& song) {
    return Of(TYPE_BYTES, AllocByteSet(song.data(), static_cast<int>(song.size())));
  }
  // The bytes read from the right: status 90, note 3C, velocity 64.
  static constexpr const char* kNoteA = "00643C90";
  static constexpr const char* kNoteB = "00643D90";
};

TEST_F(MusicCommandTest, TwoPiecesTwoPassesPlayInTurnWithTheirPause) {
  std::string fileA = Fixture("piece_a.mid");
  ASSERT_TRUE(!Song("piece_a").empty());
  Call(kPlayMidi, {Int(2), Int(5), Text(fileA.c_str()), Bytes(Song("piece_b"))});
  // Two passes of two pieces with two messages each make 8. The state alone would not do, since it
  // is also 0 when no music has been started.
  ASSERT_TRUE(log_.WaitFor([](auto& lines) { return DataCount(lines) >= 8 && theApp.m_musicState == 0; }, 8000));
  std::vector<MidiLine> data = log_.Data();
  std::vector<std::string> notes;
  // Digits 4 and 5 of a message are its note: 00643C90 gives 3C. Note on and note off both count,
  // so each piece shows up twice.
  for (const MidiLine& line : data)
    if (line.arg.substr(4, 2) == "3C" || line.arg.substr(4, 2) == "3D") notes.push_back(line.arg.substr(4, 2));
  EXPECT_EQ(notes, (std::vector<std::string>{"3C", "3C", "3D", "3D", "3C", "3C", "3D", "3D"}));
  ASSERT_EQ(data.size(), 8u);
  // Places 2, 4 and 6 are the notes on that begin a new piece, so the pause is checked between
  // passes as well as between pieces.
  for (size_t i = 2; i < data.size(); i += 2) EXPECT_GE(data[i].ms - data[i - 1].ms, 500.0) << i;
  // Longer than the 500 ms pause, so a third pass would show.
  Sleep(700);
  EXPECT_EQ(DataCount(log_.Lines()), 8u);  // two passes, then the thread ended
}

TEST_F(MusicCommandTest, ARepeatOfZeroLeavesTheMusicPlayingAndTheStopRequestEndsIt) {
  // The stop command sends its request through this pointer, which leads it to the application
  // object here.
  RequestFunction = [](int code, int p1, int p2) __stdcall { return theApp.HandleRequest(code, p1, p2); };
  // A negative number of passes plays without end.
  Call(kPlayMidi, {Int(-5), Omitted(), Bytes(Song("piece_a"))});
  ASSERT_TRUE(log_.WaitFor([](auto& lines) { return DataCount(lines) >= 2; }, 3000));
  Call(kPlayMidi, {Int(0), Int(0), Bytes(Song("piece_b"))});
  // The total must still grow to six after the command with zero passes, and none of the messages
  // may be the other piece's note on.
  ASSERT_TRUE(log_.WaitFor([](auto& lines) { return DataCount(lines) >= 6; }, 3000));
  for (const std::string& message : Messages(log_.Data())) EXPECT_NE(message, kNoteB);

  DWORD start = GetTickCount();
  Call(kPlayStop, {});
  // The stop has to interrupt the endless music promptly, and the state and the thread handle are
  // already cleared when it returns.
  EXPECT_LT(GetTickCount() - start, 1000u);
  EXPECT_EQ(theApp.m_musicState, 0);
  EXPECT_EQ(theApp.m_musicThread, nullptr);
  size_t stopped = DataCount(log_.Lines());
  Sleep(400);
  EXPECT_EQ(DataCount(log_.Lines()), stopped);
}

TEST_F(MusicCommandTest, AnEndlessListOfOneMissingFileWaitsWithoutSpinningUntilStopped) {
  std::string missing = dir_.Path("missing.mid");
  Call(kPlayMidi, {Int(-1), Int(0), Text(missing.c_str())});
  ASSERT_TRUE(theApp.m_musicThread);
  // A timeout means that the thread is still alive: it neither gave up on the missing file nor
  // ended.
  EXPECT_EQ(WaitForSingleObject(theApp.m_musicThread, 1500), static_cast<DWORD>(WAIT_TIMEOUT));
  FILETIME created, exited, kernel, user;
  ASSERT_TRUE(GetThreadTimes(theApp.m_musicThread, &created, &exited, &kernel, &user));
  // Each time comes as two 32-bit halves counting units of 100 ns, so 1000000 units are 100 ms.
  // Kernel and user time are added, because a busy loop could spend either.
  uint64_t busy100ns = (uint64_t{kernel.dwHighDateTime} << 32 | kernel.dwLowDateTime) +
                       (uint64_t{user.dwHighDateTime} << 32 | user.dwLowDateTime);
  EXPECT_LT(busy100ns, 1000000u);  // under 100 ms of processor time in 1.5 s
  DWORD start = GetTickCount();
  theApp.StopMidi();
  EXPECT_LT(GetTickCount() - start, 1000u);
  EXPECT_EQ(theApp.m_musicState, 0);
}

TEST_F(MusicCommandTest, AnotherPlayersEndDoesNotCutTheBackgroundPieceShort) {
  std::vector<uint8_t> song = Song("two_track");
  Call(kPlayMidi, {Int(1), Int(0), Bytes(song)});
  // The background piece must already be sounding when the other player opens and closes.
  ASSERT_TRUE(log_.WaitFor([](auto& lines) { return DataCount(lines) >= 1; }, 3000));
  {
    std::vector<uint8_t> own = Song("short");  // a form's own sound, opened and closed at once
    CMidiPlayer formPlayer;
    ASSERT_EQ(formPlayer.Open(own.data(), static_cast<int>(own.size()), nullptr), 1);
    formPlayer.Close();
  }
  ASSERT_TRUE(log_.WaitFor([](auto&) { return theApp.m_musicState == 0; }, 3000));
  // The second player is never told to play, so the log holds the background piece's messages
  // alone, and it must hold them to the last one.
  EXPECT_EQ(Messages(log_.Data()), Messages(ExpectedData("two_track")));
}

TEST_F(MusicCommandTest, NothingPlayableStartsNothing) {
  // An empty file name, eight bytes that are no song and a number: with no piece left to play, no
  // thread is started.
  Call(kPlayMidi, {Int(1), Int(0), Text(""), Of(TYPE_BYTES, AllocByteSet("RIFF....", 8)), Int(7)});
  EXPECT_EQ(theApp.m_musicThread, nullptr);
  EXPECT_EQ(theApp.m_musicState, 0);
}

}  // namespace
