// The serial-port unit on a pseudo-terminal pair: socat joins COM21 (mapped
// by the prefix script) to a peer's end, the modem-line shim preloaded into
// this process answers the modem lines from the peer's state file, and a
// program's form holds the unit, whose handlers record the events.
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "builder_names.h"
#include "command_slots.h"
#include "core_data_types.h"
#include "description.h"
#include "host_processes.h"
#include "kobuild_records.h"
#include "loaded_units.h"
#include "program_code.h"
#include "runtime_app.h"
#include "runtime_values.h"
#include "scenario.h"
#include "serial_port_lines.h"
#include "serial_port_properties.h"
#include "serial_port_unit.h"
#include "unit_archive_bytes.h"

namespace {
using namespace kotest::slots;

constexpr uint32_t kWindow = WindowId(1);
constexpr uint32_t kOwn = WindowRecordId(2);
constexpr uint32_t kSerial = UnitId(3);
constexpr int kStart = 442, kStop = 443, kSend = 444, kSignal = 571;
constexpr int kPort = 21;  // mapped to the pair; COM22 is mapped with nothing behind it

// Modem lines as the shim's state file holds them (TIOCM_ bits).
constexpr uint32_t kLineDtr = 0x002, kLineRts = 0x004, kLineCts = 0x020, kLineCar = 0x040, kLineRing = 0x080,
                   kLineDsr = 0x100;

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}
// The folder beside the prefix where COM21's link lives.
std::string SerialDir() {
  std::string tty = Env("KOVERT_MODEM_TTY");
  return tty.substr(0, tty.rfind('/'));
}

std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (uint8_t b : bytes) hex += {digits[b >> 4], digits[b & 15]};
  return hex;
}
std::vector<uint8_t> AllBytes() {
  std::vector<uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
  return all;
}

// socat's pair and the peer on its far end, ended with the object.
class SerialPair {
public:
  ~SerialPair() { Stop(); }
  bool StartSocat() {
    std::string dir = SerialDir();
    socat_ = kotest::StartHostProcess("socat pty,raw,echo=0,link=" + dir + "/com21 pty,raw,echo=0,link=" + dir +
                                          "/com21.peer",
                                      "[ -e " + dir + "/com21 ] && [ -e " + dir + "/com21.peer ]", dir + "/socat.out");
    return socat_ != 0;
  }
  bool StartPeer() {
    std::string dir = SerialDir();
    mailbox_ = dir + "/mailbox";
    CreateDirectoryA(kotest::HostPath(mailbox_).c_str(), nullptr);
    DeleteFileA(kotest::HostPath(mailbox_ + "/request").c_str());
    DeleteFileA(kotest::HostPath(mailbox_ + "/answer").c_str());
    std::ofstream(kotest::HostPath(Env("KOVERT_MODEM_STATE")), std::ios::binary).write("\0\0\0\0\0\0\0\0", 8);
    peer_ = kotest::StartHostProcess("python3 " KOVERT_PEERS_DIR "/serial_peer.py " + dir + "/com21.peer " + dir +
                                         "/com21 " + Env("KOVERT_MODEM_STATE") + " " + mailbox_,
                                     "true", dir + "/peer.out");
    return peer_ && Ask("program-lines") == "0";
  }
  bool Start() { return StartSocat() && StartPeer(); }
  // One request to the peer and its answer; "" also when none came in 10 s.
  std::string Ask(const std::string& request) {
    std::string answer = kotest::HostPath(mailbox_ + "/answer");
    DeleteFileA(answer.c_str());
    std::string temp = kotest::HostPath(mailbox_ + "/request.tmp");
    std::ofstream(temp) << request;
    MoveFileExA(temp.c_str(), kotest::HostPath(mailbox_ + "/request").c_str(), MOVEFILE_REPLACE_EXISTING);
    std::string text;
    kotest::WaitUntil(10000, [&] {
      std::ifstream in(answer);
      return in && std::getline(in, text) && !text.empty();
    });
    DeleteFileA(answer.c_str());
    return text.empty() ? "" : text.substr(1);  // past the "=" that every answer starts with
  }
  void KillSocat() {
    EXPECT_TRUE(kotest::StopHostProcess(socat_));
    socat_ = 0;
  }
  void Stop() {
    kotest::StopHostProcess(peer_);
    kotest::StopHostProcess(socat_);
    peer_ = socat_ = 0;
  }

private:
  int socat_ = 0, peer_ = 0;
  std::string mailbox_;
};

// A handler of the byte event that destroys the unit on its first call.
uint32_t __stdcall DestroyOnFirstByte(uint32_t label, uint32_t argCount, const uint32_t* args) {
  kotest::RecordHandlerCall(label, argCount, args);
  if (HWND unit = kotest::UnitWindowOf(kWindow, kSerial)) DestroyWindow(unit);
  return 0;
}

// The program: a form with the serial port, its two events recorded (label =
// event index, the argument kept); the byte handler destroys the unit when asked.
void LoadProgram(kobuild::SerialPortProperties props, bool destroyOnByte = false) {
  kotest::HandlerCalls().Clear();
  kobuild::ImageBuilder b = kotest::NewProgram(0);
  kobuild::X86Emitter& code = b.code();
  code.ret();
  int32_t line = kotest::EmitRecordingHandler(code, EVENT_SERIAL_LINE, 1);
  int32_t byte = kotest::EmitRecordingHandler(code, EVENT_SERIAL_BYTE, 1, false,
                                              destroyOnByte ? &DestroyOnFirstByte : &kotest::RecordHandlerCall);
  kobuild::Label entry = code.bindNew();
  code.ret();
  b.setEntry(entry);
  kobuild::TemplateWriter t;
  kobuild::WindowTemplate& w = t.addWindow(kWindow);
  w.records.addUnit(kOwn, kotest::FormRecord("端口", 40, 40, 300, 200));
  w.records.addUnit(kSerial, kotest::UnitRecord(CORE_SERIAL_PORT, "端口1", 10, 10, 24, 24,
                                                kobuild::SerialPortPropertyBytes(props),
                                                {{EVENT_SERIAL_LINE, line}, {EVENT_SERIAL_BYTE, byte}}));
  b.setTemplates(t.bytes());
  theApp.LoadImage(Place(b.build()), 0, nullptr);
  ASSERT_EQ(theApp.CreateWindowAndUnits(kotest::LoadedWindow(kWindow), 0, nullptr), 1);
}

kobuild::SerialPortProperties OnPort(int port) {
  kobuild::SerialPortProperties p;
  p.port = port;
  return p;
}

ValueSlot Unit() { return UnitRef(kWindow, kSerial, CORE_SERIAL_PORT); }
bool Start() { return AsInt(Call(kStart, {Unit()})) != 0; }
bool SendValue(ValueSlot data) { return AsInt(Call(kSend, {Unit(), data})) != 0; }
bool Signal(int state, int line) { return AsInt(Call(kSignal, {Unit(), Int(state), Int(line)})) != 0; }
void SetOwn(int own, uint32_t value) { kotest::SetOwnWord(kWindow, kSerial, own, value); }

// The recorded events of the unit as {event index, argument} pairs.
std::vector<std::pair<uint32_t, uint32_t>> Events() {
  std::vector<std::pair<uint32_t, uint32_t>> events;
  kotest::Sequence mine = kotest::HandlerCalls().From(kWindow, kSerial);
  for (const kotest::Step& s : mine.steps())
    events.push_back({s.what, s.args.empty() ? 0xFFFFFFFFu : s.args[0]});
  return events;
}
// Pumps until `count` events came (at most 10 s).
bool PumpForEvents(size_t count) {
  return kotest::WaitUntil(10000, [&] {
    theApp.PumpPendingMessages();
    return Events().size() >= count;
  });
}
using Ev = std::pair<uint32_t, uint32_t>;
Ev Line(uint32_t number) { return {EVENT_SERIAL_LINE, number}; }
Ev Byte(uint32_t value) { return {EVENT_SERIAL_BYTE, value}; }

ValueSlot ByteSet(const std::vector<uint8_t>& bytes) {
  return Of(TYPE_BYTES, AllocByteSet(bytes.data(), static_cast<int>(bytes.size())));
}
}  // namespace

// Every byte value goes out in order; every byte that comes in is one byte
// event, in order; texts go without their NUL, numbers as their raw bytes.
SCENARIO(SerialPort, EveryByteValueBothWays) {
  ASSERT_FALSE(Env("LD_PRELOAD").empty()) << "the modem-line shim is not preloaded";
  SerialPair pair;
  ASSERT_TRUE(pair.Start());
  LoadProgram(OnPort(kPort));
  ASSERT_TRUE(Start());

  ASSERT_TRUE(SendValue(ByteSet(AllBytes())));
  EXPECT_EQ(pair.Ask("read 256 5000"), Hex(AllBytes()));
  ASSERT_TRUE(SendValue(Text("端口")));
  EXPECT_EQ(pair.Ask("read 5 1000"), Hex({0xB6, 0xCB, 0xBF, 0xDA})) << "the text's GBK bytes, no NUL";
  ASSERT_TRUE(SendValue(Int(0x04030201)));
  ASSERT_TRUE(SendValue(Of(TYPE_SHORT, static_cast<int16_t>(0x0605))));
  EXPECT_EQ(pair.Ask("read 7 1000"), "010203040506");
  EXPECT_FALSE(SendValue(Text(""))) << "no data";
  EXPECT_FALSE(SendValue(ByteSet({})));
  EXPECT_EQ(pair.Ask("read 1 200"), "") << "nothing went out for no data";

  ASSERT_EQ(pair.Ask("write " + Hex(AllBytes())), "ok");
  ASSERT_TRUE(PumpForEvents(256));
  std::vector<Ev> expected;
  for (int i = 0; i < 256; ++i) expected.push_back(Byte(i));
  kotest::PumpAppFor(100);
  EXPECT_EQ(Events(), expected);

  Call(kStop, {Unit()});
  EXPECT_FALSE(SendValue(Text("x"))) << "a closed port sends nothing";
}

// The peer's modem lines become line events 2-10, before the bytes of the
// same change; DTR and RTS from ko_Signal reach the peer; the port's line
// settings show on the pty.
SCENARIO(SerialPort, ModemLinesSignalsAndSettings) {
  SerialPair pair;
  ASSERT_TRUE(pair.Start());
  kobuild::SerialPortProperties props = OnPort(kPort);
  props.baudRate = 9600;
  props.stopBits = SERIAL_TWO_STOP;
  LoadProgram(props);
  ASSERT_TRUE(Start());
  EXPECT_EQ(pair.Ask("termios"), "9600 1");

  struct Change {
    uint32_t lines;
    std::vector<Ev> events;
  };
  const Change changes[] = {
      {kLineCts, {Line(2)}},
      {kLineCts | kLineDsr, {Line(3)}},
      {kLineCts | kLineDsr | kLineCar, {Line(6)}},
      {kLineCts | kLineDsr | kLineCar | kLineRing, {Line(5)}},
      {0, {Line(5), Line(8), Line(9), Line(10)}},  // ring (its change), then CTS, DSR, carrier off
  };
  for (const Change& change : changes) {
    kotest::HandlerCalls().Clear();
    ASSERT_EQ(pair.Ask("lines " + std::to_string(change.lines)), "ok");
    ASSERT_TRUE(PumpForEvents(change.events.size())) << "lines " << change.lines;
    kotest::PumpAppFor(50);
    EXPECT_EQ(Events(), change.events) << "lines " << change.lines;
  }
  // A line change and bytes together: the line event first, then each byte.
  kotest::HandlerCalls().Clear();
  ASSERT_EQ(pair.Ask("lines " + std::to_string(kLineCts)), "ok");
  ASSERT_EQ(pair.Ask("write 0a0b0c"), "ok");
  ASSERT_TRUE(PumpForEvents(4));
  kotest::PumpAppFor(50);
  EXPECT_EQ(Events(), (std::vector<Ev>{Line(2), Byte(0x0A), Byte(0x0B), Byte(0x0C)}));

  struct SignalCase {
    int state, line;
    uint32_t lines;  // what the peer sees afterwards (DTR and RTS); ~0: not looked at
  };
  const SignalCase signals[] = {
      {1, 1, ~0u}, {1, 2, 0}, {2, 1, kLineDtr}, {2, 2, kLineDtr | kLineRts}, {1, 1, kLineRts}, {1, 2, 0},
  };
  for (const SignalCase& s : signals) {
    EXPECT_TRUE(Signal(s.state, s.line)) << s.state << "," << s.line;
    if (s.lines != ~0u) {
      EXPECT_EQ(pair.Ask("program-lines"), std::to_string(s.lines)) << s.state << "," << s.line;
    }
  }
  EXPECT_TRUE(Signal(2, 3)) << "break on";
  EXPECT_TRUE(Signal(1, 3)) << "break off";
  for (auto [state, line] : {std::pair{0, 1}, {3, 1}, {1, 0}, {1, 4}, {-1, 2}})
    EXPECT_FALSE(Signal(state, line)) << state << "," << line;

  // New settings apply at the next start.
  SetOwn(SERIAL_BAUD_RATE, 115200);
  SetOwn(SERIAL_STOP_BITS, SERIAL_ONE_STOP);
  EXPECT_EQ(pair.Ask("termios"), "9600 1") << "the open port keeps its settings";
  ASSERT_TRUE(Start());
  EXPECT_EQ(pair.Ask("termios"), "115200 0");
  Call(kStop, {Unit()});
  EXPECT_FALSE(Signal(2, 1)) << "closed port";
}

// The event character's event (the platform's driver never reports it on a
// pty: the notification is queued as the worker queues it) and a handler
// that destroys the unit, which ends the delivery of what was queued.
SCENARIO(SerialPort, DeliveryOfQueuedEvents) {
  SerialPair pair;
  ASSERT_TRUE(pair.Start());
  LoadProgram(OnPort(kPort), true);
  ASSERT_TRUE(Start());
  auto* unit = static_cast<CSerialPortUnit*>(static_cast<CWnd*>(kotest::UnitObjectOf(kWindow, kSerial)));
  unit->QueueNotification(SERIAL_RX_FLAG, 0);
  ASSERT_TRUE(PumpForEvents(1));
  EXPECT_EQ(Events(), (std::vector<Ev>{Line(7)}));

  kotest::HandlerCalls().Clear();
  ASSERT_EQ(pair.Ask("write 616263"), "ok");
  ASSERT_TRUE(PumpForEvents(1));
  kotest::PumpAppFor(300);
  EXPECT_EQ(Events(), (std::vector<Ev>{Byte('a')})) << "nothing after the unit was destroyed";
  EXPECT_EQ(kotest::UnitWindowOf(kWindow, kSerial), nullptr);
}

// The pair taken away while the port is open: sends fail, one error event,
// the worker rests instead of spinning, and stopping returns.
SCENARIO(SerialPort, PeerGoneWhileOpen) {
  SerialPair pair;
  ASSERT_TRUE(pair.Start());
  LoadProgram(OnPort(kPort));
  ASSERT_TRUE(Start());
  ASSERT_TRUE(SendValue(Text("x")));
  pair.KillSocat();
  EXPECT_TRUE(kotest::WaitUntil(3000, [] { return !SendValue(Text("y")); }));

  FILETIME created, exited, kernel0, user0, kernel1, user1;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel0, &user0);
  kotest::PumpAppFor(2000);
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel1, &user1);
  auto ticks = [](FILETIME t) { return ULARGE_INTEGER{{t.dwLowDateTime, t.dwHighDateTime}}.QuadPart; };
  uint64_t used = ticks(kernel1) - ticks(kernel0) + ticks(user1) - ticks(user0);
  EXPECT_LT(used, 5000000u) << "CPU time in 2 s, 100 ns units: the worker spins";
  EXPECT_EQ(kotest::HandlerCalls().From(kWindow, kSerial).Count(EVENT_SERIAL_LINE, 4), 1);

  DWORD before = GetTickCount();
  Call(kStop, {Unit()});
  EXPECT_LT(GetTickCount() - before, 3000u);
  EXPECT_FALSE(SendValue(Text("z")));
}

// Ports that cannot open: the pair not running, a mapped port with nothing
// behind it, a number the prefix does not map, port 0.
SCENARIO(SerialPort, PortsThatDoNotOpen) {
  std::string prefix = SerialDir().substr(0, SerialDir().rfind(".serial"));
  std::string out = SerialDir() + "/check.out";
  ASSERT_FALSE(kotest::HostCondition("[ -e " + prefix + "/dosdevices/com40 ] || [ -e /dev/ttyS39 ]", out))
      << "COM40 must stay unmapped";
  // A link that a pair killed hard left behind.
  kotest::RunHostShellWaiting("rm -f " + SerialDir() + "/com21 " + SerialDir() + "/com21.peer", out);
  ASSERT_FALSE(kotest::HostCondition("[ -e " + SerialDir() + "/com21 ]", out));
  LoadProgram(OnPort(kPort));
  EXPECT_FALSE(Start()) << "socat not running";
  for (int port : {22, 40}) {
    SetOwn(SERIAL_PORT_NUMBER, port);
    EXPECT_FALSE(Start()) << "COM" << port;
  }
  EXPECT_FALSE(SendValue(Text("x")));
  EXPECT_FALSE(Signal(2, 1));
  auto* unit = static_cast<CSerialPortUnit*>(static_cast<CWnd*>(kotest::UnitObjectOf(kWindow, kSerial)));
  SerialPortSettings none;
  none.port = 0;
  EXPECT_EQ(unit->Open(nullptr, none), 0);
  EXPECT_EQ(unit->Send("x", 0), 0) << "no worker";
}

// With its property set the unit opens the port when it is created.
SCENARIO(SerialPort, OpensWhenCreated) {
  SerialPair pair;
  ASSERT_TRUE(pair.Start());
  kobuild::SerialPortProperties props = OnPort(kPort);
  props.openAtStart = 1;
  LoadProgram(props);
  auto* unit = static_cast<CSerialPortUnit*>(static_cast<CWnd*>(kotest::UnitObjectOf(kWindow, kSerial)));
  ASSERT_NE(unit, nullptr);
  EXPECT_TRUE(unit->IsOpen());
  EXPECT_TRUE(SendValue(Text("ok")));
  EXPECT_EQ(pair.Ask("read 2 1000"), "6f6b");
  EXPECT_EQ(unit->Send("", 0), 1) << "length 0 writes nothing";
  EXPECT_EQ(unit->Send("x", -1), 0);
}

// The setters' rules, read back through the runtime.
SCENARIO(SerialPort, SettersClamp) {
  LoadProgram(OnPort(kPort));
  struct Case {
    int own;
    int32_t given, stored;
  };
  const Case cases[] = {
      {SERIAL_PORT_NUMBER, 0, 1},     {SERIAL_PORT_NUMBER, -5, 1},   {SERIAL_PORT_NUMBER, 7, 7},
      {SERIAL_BAUD_RATE, -1, 0},      {SERIAL_BYTE_SIZE, 5, 5},      {SERIAL_BYTE_SIZE, 99, 99},
      {SERIAL_STOP_BITS, 0, 1},       {SERIAL_STOP_BITS, -3, 1},     {SERIAL_STOP_BITS, 9, 3},
      {SERIAL_STOP_BITS, 2, 2},       {SERIAL_TIME_OUT, -10, 0},     {SERIAL_PARITY, 9, 4},
      {SERIAL_PARITY, -1, 0},         {SERIAL_FLOW_CONTROL, 7, 5},   {SERIAL_RTS_OPTION, 3, 2},
      {SERIAL_DTR_OPTION, -2, 0},     {SERIAL_OPEN_AT_START, 1, 1},
  };
  for (const Case& c : cases) {
    SetOwn(c.own, static_cast<uint32_t>(c.given));
    EXPECT_EQ(kotest::GetOwnWord(kWindow, kSerial, c.own), c.stored) << "property " << c.own << " = " << c.given;
  }
}

// The archive: version 4 as laid out by hand, older versions keep the
// defaults of what they lack, a newer one is refused.
TEST(SerialPortProps, ArchiveLayoutAndVersions) {
  CSerialPortProps props;
  props.m_port = 21;
  props.m_baudRate = 9600;
  props.m_eventChar = "Z";
  props.m_parity = SERIAL_EVEN;
  props.m_flowControl = SERIAL_XON_XOFF;
  props.m_rtsOption = SERIAL_LINE_OFF;
  props.m_dtrOption = SERIAL_LINE_ON;
  auto head = [](uint32_t version) {
    return kotest::Layout().Word(version).Word(21).Word(9600).Word(8).Word(1).Word(0).Word(1000).Word(0).Run("Z");
  };
  EXPECT_EQ(kotest::SaveRecord(props), head(4).Word(2).Word(5).Word(1).Word(2).bytes);

  struct Version {
    kotest::Layout bytes;
    int32_t parity, flow, rts, dtr;
  };
  const Version versions[] = {
      {head(1), 0, 0, 0, 0},
      {head(2).Word(2), 2, 0, 0, 0},
      {head(3).Word(2).Word(5), 2, 5, 0, 0},
      {head(4).Word(2).Word(5).Word(1).Word(2), 2, 5, 1, 2},
  };
  for (const Version& v : versions) {
    CSerialPortProps back;
    back.m_parity = back.m_flowControl = 3;  // loading starts from the defaults
    ASSERT_EQ(LoadUnitProps(&back, v.bytes.bytes.data(), static_cast<int>(v.bytes.bytes.size())), 1);
    EXPECT_EQ(back.m_port, 21);
    EXPECT_EQ(back.m_baudRate, 9600);
    EXPECT_STREQ(back.m_eventChar, "Z");
    EXPECT_EQ((std::vector<int32_t>{back.m_parity, back.m_flowControl, back.m_rtsOption, back.m_dtrOption}),
              (std::vector<int32_t>{v.parity, v.flow, v.rts, v.dtr}));
  }
  std::vector<uint8_t> newer = head(5).Word(2).Word(5).Word(1).Word(2).bytes;
  CSerialPortProps back;
  EXPECT_EQ(LoadUnitProps(&back, newer.data(), static_cast<int>(newer.size())), 0);
  std::vector<uint8_t> cut = head(4).Word(2).bytes;
  EXPECT_EQ(LoadUnitProps(&back, cut.data(), static_cast<int>(cut.size())), 0) << "a record cut short";
}

// kobuild's serialport statement: every key lands in its field.
TEST(SerialPortProps, KobuildWritesTheRecord) {
  kobuild::Bytes image = kotest::DescribedImage(
      "window 1 2 0 0 300 200\nunit 3 39 \"端口\" 0 0 24 24\n"
      "serialport port 21 baud 4800 byte-size 7 stop-bits 3 parity-check 1 event-char \"Z\" time-out 250 "
      "open 1 parity 2 flow 5 rts 1 dtr 2\n");
  CSerialPortProps every;
  every.m_port = 21;
  every.m_baudRate = 4800;
  every.m_byteSize = 7;
  every.m_stopBits = 3;
  every.m_parityCheck = 1;
  every.m_eventChar = "Z";
  every.m_timeOut = 250;
  every.m_openAtStart = 1;
  every.m_parity = 2;
  every.m_flowControl = 5;
  every.m_rtsOption = 1;
  every.m_dtrOption = 2;
  EXPECT_TRUE(kotest::HoldsRecord(image, every));
}

// The DCB a port opens with, per flow-control mode, parity, stop bits and
// line options (the pty keeps 8 bits without parity, so the mapping is read
// here, not from the device).
TEST(SerialPortLines, SettingsBecomeTheDcb) {
  struct Flow {
    int mode;
    DWORD cts, dsr, rts, dtr, outX, inX;
  };
  const Flow flows[] = {
      {0, 0, 0, RTS_CONTROL_ENABLE, DTR_CONTROL_DISABLE, 0, 0},
      {1, 1, 0, RTS_CONTROL_HANDSHAKE, DTR_CONTROL_DISABLE, 0, 0},
      {2, 1, 0, RTS_CONTROL_ENABLE, DTR_CONTROL_HANDSHAKE, 0, 0},
      {3, 0, 1, RTS_CONTROL_HANDSHAKE, DTR_CONTROL_DISABLE, 0, 0},
      {4, 0, 1, RTS_CONTROL_ENABLE, DTR_CONTROL_HANDSHAKE, 0, 0},
      {5, 0, 0, RTS_CONTROL_ENABLE, DTR_CONTROL_DISABLE, 1, 1},
      {7, 0, 0, RTS_CONTROL_ENABLE, DTR_CONTROL_DISABLE, 0, 0},  // unknown: none
  };
  for (const Flow& f : flows) {
    DCB dcb{};
    dcb.fOutxCtsFlow = dcb.fOutxDsrFlow = dcb.fOutX = dcb.fInX = 1;  // the driver's old state
    SerialPortSettings s;
    s.flowControl = f.mode;
    ApplySerialSettings(dcb, s);
    EXPECT_EQ((std::vector<DWORD>{dcb.fOutxCtsFlow, dcb.fOutxDsrFlow, dcb.fRtsControl, dcb.fDtrControl, dcb.fOutX,
                                  dcb.fInX}),
              (std::vector<DWORD>{f.cts, f.dsr, f.rts, f.dtr, f.outX, f.inX}))
        << "flow " << f.mode;
    if (f.mode == 5) {
      EXPECT_EQ((std::vector<int>{dcb.XonChar, dcb.XoffChar, dcb.XonLim, dcb.XoffLim}),
                (std::vector<int>{0x11, 0x13, 100, 100}));
    }
  }

  struct Frame {
    int parity, stopBits, parityCheck;
    BYTE dcbParity, dcbStop;
    DWORD fParity;
  };
  const Frame frames[] = {
      {0, 1, 0, NOPARITY, ONESTOPBIT, 0},      {1, 2, 1, ODDPARITY, ONE5STOPBITS, 1},
      {2, 3, 3, EVENPARITY, TWOSTOPBITS, 1},  {3, 0, 2, MARKPARITY, ONESTOPBIT, 0},
      {4, 9, 0, SPACEPARITY, ONESTOPBIT, 0},  {5, 1, 0, NOPARITY, ONESTOPBIT, 0},
      {-1, 1, 0, NOPARITY, ONESTOPBIT, 0},
  };
  for (const Frame& f : frames) {
    DCB dcb{};
    SerialPortSettings s;
    s.parity = f.parity;
    s.stopBits = f.stopBits;
    s.parityCheck = f.parityCheck;
    s.baudRate = 57600;
    s.byteSize = 7;
    ApplySerialSettings(dcb, s);
    EXPECT_EQ(dcb.Parity, f.dcbParity) << "parity " << f.parity;
    EXPECT_EQ(dcb.StopBits, f.dcbStop) << "stop bits " << f.stopBits;
    EXPECT_EQ(dcb.fParity, f.fParity) << "check " << f.parityCheck;
    EXPECT_EQ(dcb.BaudRate, 57600u);
    EXPECT_EQ(dcb.ByteSize, 7);
    EXPECT_EQ(dcb.fBinary, 1u);
  }

  // Line options: RTS off only for 1; DTR as the driver has it for 0.
  struct Lines {
    int rts, dtr;
    DWORD driverDtr, fRts, fDtr;
  };
  const Lines lines[] = {
      {0, 0, DTR_CONTROL_ENABLE, RTS_CONTROL_ENABLE, DTR_CONTROL_ENABLE},
      {1, 1, DTR_CONTROL_ENABLE, RTS_CONTROL_DISABLE, DTR_CONTROL_DISABLE},
      {2, 2, DTR_CONTROL_DISABLE, RTS_CONTROL_ENABLE, DTR_CONTROL_ENABLE},
      {0, 0, DTR_CONTROL_DISABLE, RTS_CONTROL_ENABLE, DTR_CONTROL_DISABLE},
  };
  for (const Lines& l : lines) {
    DCB dcb{};
    dcb.fDtrControl = l.driverDtr;
    dcb.fDsrSensitivity = 1;
    SerialPortSettings s;
    s.rtsOption = l.rts;
    s.dtrOption = l.dtr;
    s.eventChar = 'Z';
    ApplySerialSettings(dcb, s);
    EXPECT_EQ(dcb.fRtsControl, l.fRts) << "rts " << l.rts;
    EXPECT_EQ(dcb.fDtrControl, l.fDtr) << "dtr " << l.dtr;
    EXPECT_EQ(dcb.fDsrSensitivity, 0u);
    EXPECT_EQ(dcb.EvtChar, 'Z');
  }
  DCB kept{};
  kept.EvtChar = 'q';
  ApplySerialSettings(kept, SerialPortSettings{});
  EXPECT_EQ(kept.EvtChar, 'q') << "no event character leaves the driver's";
}

// A completed wait's mask as notifications, and the mask a port watches.
TEST(SerialPortLines, MaskBecomesNotificationsInOrder) {
  EXPECT_EQ(SerialEventMask(0), 0x1F9u);
  EXPECT_EQ(SerialEventMask('Z'), 0x1FBu);
  struct Case {
    DWORD mask, modem;
    std::vector<int> events;
  };
  const Case cases[] = {
      {EV_RXCHAR, 0, {}},
      {EV_RXFLAG | EV_RXCHAR, 0, {7}},
      {EV_BREAK | EV_ERR | EV_RXFLAG | EV_RING, 0, {1, 4, 7, 5}},
      {EV_CTS | EV_DSR | EV_RLSD, MS_CTS_ON | MS_DSR_ON | MS_RLSD_ON, {2, 3, 6}},
      {EV_CTS | EV_DSR | EV_RLSD | EV_RING, MS_RING_ON, {5, 8, 9, 10}},
      {EV_DSR, MS_CTS_ON, {9}},
  };
  for (const Case& c : cases) {
    std::vector<int> events;
    for (uint32_t code : LineNotifications(c.mask, c.modem)) events.push_back(SerialEventNumber(code));
    EXPECT_EQ(events, c.events) << "mask " << c.mask;
  }
  EXPECT_EQ(SerialEventNumber(SERIAL_RX_BYTE), 0);
}
