// The client and server socket units in a loaded program, against real TCP
// peers on loopback: the form's handlers read each event's data and client
// with the commands, and the test sends, connects and closes through the
// command table as compiled code does. Also the units' records.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder_names.h"
#include "command_slots.h"
#include "core_data_types.h"
#include "helper_table.h"
#include "loaded_units.h"
#include "program_code.h"
#include "runtime_app.h"
#include "runtime_values.h"
#include "scenario.h"
#include "client_props.h"
#include "socket_port_props.h"
#include "tcp_peer.h"
#include "unit_archive_bytes.h"
#include "word_unit_records.h"

namespace {
using kobuild::Reg;
using kobuild::Slot;
namespace slots = kotest::slots;

constexpr uint32_t kWindow = WindowId(1);
constexpr uint32_t kOwn = WindowRecordId(2);
constexpr uint32_t kClient = UnitId(3);
constexpr uint32_t kServer = UnitId(4);
constexpr uint32_t kTimer = UnitId(5);

constexpr int kConnect = 438, kCloseConnect = 439, kClientSend = 440, kServerRecv = 441, kGetClient = 447,
              kServerSend = 448, kClientRecv = 449, kServerCloseClient = 452;

// What the program's handlers saw, in order.
struct Seen {
  uint32_t label;  // the unit's own id byte * 16 + the event index
  std::string bytes;
  std::string peer;
};
std::vector<Seen> g_seen;
// Run inside the first client data event, before the program reads on.
void (*g_onFirstClientData)() = nullptr;

constexpr uint32_t EventLabel(uint32_t unit, int event) { return (unit & 0xFF) * 16 + static_cast<uint32_t>(event); }

// Called by the handlers with what the commands answered; frees the values as a program would.
void __stdcall HandlerSaw(uint32_t label, char* peer, uint8_t* bytes) {
  if (label == EventLabel(kClient, 0) && g_onFirstClientData) {
    auto once = g_onFirstClientData;
    g_onFirstClientData = nullptr;
    once();
  }
  g_seen.push_back({label, std::string(reinterpret_cast<const char*>(ByteSetData(bytes)), ByteSetLength(bytes)),
                    peer ? peer : ""});
  if (peer) HelperFree(peer);
  if (bytes) HelperFree(bytes);
}

// A handler of `unit`'s event: the received bytes (for event 0) and the
// client (for the server), then HandlerSaw.
int32_t EmitHandler(kobuild::X86Emitter& code, uint32_t unit, uint32_t type, int event, int bytesCommand,
                    bool asksClient) {
  auto at = static_cast<int32_t>(code.offset());
  Slot self = Slot::Raw(kWindow, unit, type);
  if (bytesCommand) code.callCoreCommand(bytesCommand, {self});
  else code.movImm(Reg::eax, 0);
  code.push(Reg::eax);
  if (asksClient) code.callCoreCommand(kGetClient, {self});
  else code.movImm(Reg::eax, 0);
  code.push(Reg::eax);
  code.pushImm(EventLabel(unit, event));
  kotest::EmitCallOf(code, &HandlerSaw);
  code.handlerReturn(false);
  return at;
}

// A port nobody listens on now.
int FreePort() {
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  int size = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &size);
  closesocket(s);
  return ntohs(a.sin_port);
}

struct WinSock {
  WinSock() {
    WSADATA d;
    WSAStartup(MAKEWORD(2, 2), &d);
  }
  ~WinSock() { WSACleanup(); }
};

// A form with a client, a server listening on serverPort and a timer of
// 20 ms, each event with its handler; the form is created.
void LoadProgram(int serverPort) {
  kobuild::ImageBuilder b = kotest::NewProgram(0);
  kobuild::X86Emitter& code = b.code();
  code.ret();
  std::vector<kobuild::EventHandler> client = {
      {0, EmitHandler(code, kClient, CORE_CLIENT, 0, kClientRecv, false)},
      {1, EmitHandler(code, kClient, CORE_CLIENT, 1, 0, false)}};
  std::vector<kobuild::EventHandler> server = {
      {0, EmitHandler(code, kServer, CORE_SERVER, 0, kServerRecv, true)},
      {1, EmitHandler(code, kServer, CORE_SERVER, 1, 0, true)},
      {2, EmitHandler(code, kServer, CORE_SERVER, 2, 0, true)}};
  std::vector<kobuild::EventHandler> timer = {{0, EmitHandler(code, kTimer, CORE_TIMER, 0, 0, false)}};
  kobuild::Label entry = code.bindNew();
  code.ret();
  b.setEntry(entry);

  kobuild::TemplateWriter t;
  kobuild::WindowTemplate& w = t.addWindow(kWindow);
  w.records.addUnit(kOwn, kotest::HiddenFormRecord("套接字", 40, 40, 300, 200));
  w.records.addUnit(kClient, kotest::UnitRecord(CORE_CLIENT, "客户1", 10, 10, 24, 24, kobuild::WordRecordBytes({}),
                                                std::move(client)));
  w.records.addUnit(kServer, kotest::UnitRecord(CORE_SERVER, "服务器1", 40, 10, 24, 24,
                                                kobuild::WordRecordBytes({serverPort}), std::move(server)));
  w.records.addUnit(kTimer, kotest::UnitRecord(CORE_TIMER, "时钟1", 70, 10, 24, 24, kobuild::WordRecordBytes({20}),
                                               std::move(timer)));
  b.setTemplates(t.bytes());
  theApp.LoadImage(Place(b.build()), 0, nullptr);
  ASSERT_EQ(theApp.CreateWindowAndUnits(kotest::LoadedWindow(kWindow), 0, nullptr), 1);
}

ValueSlot ClientRef() { return slots::UnitRef(kWindow, kClient, CORE_CLIENT); }
ValueSlot ServerRef() { return slots::UnitRef(kWindow, kServer, CORE_SERVER); }

// A byte-set value of the bytes (kept alive by the caller).
struct ByteSet {
  std::vector<uint8_t> block;
  explicit ByteSet(const std::string& bytes) : block(8 + bytes.size()) {
    int32_t head[2] = {1, static_cast<int32_t>(bytes.size())};
    memcpy(block.data(), head, 8);
    memcpy(block.data() + 8, bytes.data(), bytes.size());
  }
  ValueSlot Slot() const { return slots::Of(TYPE_BYTES, block.data()); }
};

std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  uint32_t x = 12345;
  for (char& c : bytes) c = static_cast<char>((x = x * 1103515245 + 12345) >> 16);
  return bytes;
}

bool Connect(int port) {
  return slots::AsInt(slots::Call(kConnect, {ClientRef(), slots::Text("127.0.0.1"), slots::Int(port)})) == 1;
}
bool ClientSend(const ValueSlot& data) { return slots::AsInt(slots::Call(kClientSend, {ClientRef(), data})) == 1; }
bool ServerSend(const std::string& peer, const ValueSlot& data, ValueSlot seconds = slots::Omitted()) {
  return slots::AsInt(slots::Call(kServerSend, {ServerRef(), slots::Text(peer.c_str()), data, seconds})) == 1;
}
std::string CurrentClient() { return slots::AsText(slots::Call(kGetClient, {ServerRef()})); }

// Pumps until the handlers saw an event with this label (at most ms).
bool PumpUntilSeen(uint32_t label, DWORD ms, size_t count = 1) {
  DWORD until = GetTickCount() + ms;
  for (;;) {
    size_t n = 0;
    for (const Seen& s : g_seen) n += s.label == label;
    if (n >= count) return true;
    if (static_cast<LONG>(until - GetTickCount()) <= 0) return false;
    kotest::PumpAppFor(5);
  }
}

// The bytes of all data events of a label, in order; the labels of the
// events of that unit.
std::string BytesOf(uint32_t label) {
  std::string all;
  for (const Seen& s : g_seen)
    if (s.label == label) all += s.bytes;
  return all;
}
// The last event of the unit.
const Seen& LastOf(uint32_t unit) {
  static const Seen kNone{};
  for (auto s = g_seen.rbegin(); s != g_seen.rend(); ++s)
    if (s->label / 16 == (unit & 0xFF)) return *s;
  return kNone;
}
std::vector<uint32_t> LabelsOf(uint32_t unit) {
  std::vector<uint32_t> labels;
  for (const Seen& s : g_seen)
    if (s.label / 16 == (unit & 0xFF)) labels.push_back(s.label);
  return labels;
}

// The peer's "sent" or "received" line; the program's messages run meanwhile.
std::pair<long long, std::string> Reported(kotest::TcpPeer& peer, const char* word, DWORD ms = 15000) {
  auto line = peer.WaitFor(word, ms, [] { theApp.PumpPendingMessages(); });
  return line ? kotest::TcpPeer::CountAndHash(*line) : std::make_pair(-1LL, std::string());
}
std::string PeerTextOf(int port) { return "127.0.0.1:" + std::to_string(port); }
}  // namespace

// A peer that closes mid-message, or resets after part of a message: the
// part reaches the program whole as event 0, then the close event follows,
// and nothing more can be sent. A close that finds data still waiting (the
// first handler holds the program until the peer has closed) delivers that
// data first.
SCENARIO(StreamSockets, ClientGetsTheLastBytesThenTheClose) {
  WinSock ws;
  LoadProgram(FreePort());
  struct Case {
    const char* peer;
    bool holdFirst;
  } cases[] = {
      {"server send --count 3145728 --then close", true},
      {"server send --text part-of-a-messa --then reset --pause 0.5", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.peer);
    g_seen.clear();
    kotest::TcpPeer peer(c.peer);
    ASSERT_TRUE(peer.Started());
    static kotest::TcpPeer* closing;
    closing = &peer;
    g_onFirstClientData = nullptr;
    if (c.holdFirst) g_onFirstClientData = [] { closing->WaitFor("closed", 10000); };
    ASSERT_TRUE(Connect(peer.Port()));
    auto [count, hash] = Reported(peer, "sent");
    ASSERT_TRUE(PumpUntilSeen(EventLabel(kClient, 1), 20000)) << "no close event";
    std::string got = BytesOf(EventLabel(kClient, 0));
    EXPECT_EQ(static_cast<long long>(got.size()), count);
    EXPECT_EQ(kotest::Sha256Hex(got.data(), got.size()), hash) << "the bytes, in order";
    std::vector<uint32_t> labels = LabelsOf(kClient);
    EXPECT_EQ(labels.back(), EventLabel(kClient, 1)) << "the close comes last";
    EXPECT_EQ(std::count(labels.begin(), labels.end(), EventLabel(kClient, 1)), 1);
    ByteSet some("more");
    EXPECT_FALSE(ClientSend(some.Slot())) << "no sending after the close";
    EXPECT_EQ(slots::AsText(slots::Call(kClientRecv, {ClientRef()})), "") << "nothing outside the event";
  }
}

// 16 MiB as fast as the peer can send: all bytes in order, and the timer's
// handler still runs while they arrive.
SCENARIO(StreamSockets, BurstArrivesInOrderWhileTheTimerRuns) {
  WinSock ws;
  LoadProgram(FreePort());
  kotest::TcpPeer peer("server send --count 16777216 --then hold");
  ASSERT_TRUE(peer.Started());
  g_seen.clear();
  ASSERT_TRUE(Connect(peer.Port()));
  auto [count, hash] = Reported(peer, "sent", 30000);
  ASSERT_EQ(count, 16777216);
  DWORD until = GetTickCount() + 30000;
  while (BytesOf(EventLabel(kClient, 0)).size() < 16777216u && static_cast<LONG>(until - GetTickCount()) > 0)
    kotest::PumpAppFor(20);
  std::string got = BytesOf(EventLabel(kClient, 0));
  ASSERT_EQ(got.size(), 16777216u);
  EXPECT_EQ(kotest::Sha256Hex(got.data(), got.size()), hash);
  // Timer events between the first and the last share of the data.
  size_t first = g_seen.size(), last = 0, ticks = 0;
  for (size_t i = 0; i < g_seen.size(); ++i)
    if (g_seen[i].label == EventLabel(kClient, 0)) first = std::min(first, i), last = i;
  for (size_t i = first; i < last; ++i) ticks += g_seen[i].label == EventLabel(kTimer, 0);
  EXPECT_GE(ticks, 1u) << "the data held the thread";
  slots::Call(kCloseConnect, {ClientRef()});
}

// 16 MiB to a peer that reads slowly: the send waits for room and answers
// true with every byte delivered. Empty data sends nothing.
SCENARIO(StreamSockets, ClientSendToASlowReader) {
  WinSock ws;
  LoadProgram(FreePort());
  kotest::TcpPeer peer("server slow --rate 33554432");
  ASSERT_TRUE(peer.Started());
  ASSERT_TRUE(Connect(peer.Port()));
  EXPECT_FALSE(ClientSend(ByteSet("").Slot()));
  EXPECT_FALSE(ClientSend(slots::Text(""))) << "empty text";
  std::string data = Pattern(16 << 20);
  ByteSet set(data);
  EXPECT_TRUE(ClientSend(set.Slot()));
  EXPECT_TRUE(ClientSend(slots::Text("tail")));
  slots::Call(kCloseConnect, {ClientRef()});
  data += "tail";
  auto [count, hash] = Reported(peer, "received", 30000);
  EXPECT_EQ(count, static_cast<long long>(data.size()));
  EXPECT_EQ(hash, kotest::Sha256Hex(data.data(), data.size()));
  EXPECT_FALSE(ClientSend(slots::Text("x"))) << "closed by the program";
}

// A closed port and a name that cannot exist fail at once.
SCENARIO(StreamSockets, ConnectFailuresAnswerFalseAtOnce) {
  WinSock ws;
  LoadProgram(FreePort());
  for (const char* host : {"127.0.0.1", "no-such-host.invalid"}) {
    SCOPED_TRACE(host);
    DWORD start = GetTickCount();
    EXPECT_EQ(slots::AsInt(slots::Call(kConnect, {ClientRef(), slots::Text(host), slots::Int(FreePort())})), 0);
    EXPECT_LT(GetTickCount() - start, 3000u);
    EXPECT_FALSE(ClientSend(slots::Text("x")));
  }
}

// Two clients at once: each its own peer text in its events (the port is
// the client's own), ko_GetClient empty outside events; after one leaves
// the other keeps its text and can still be sent to, the departed one not;
// the program's close raises event 2 during the call.
SCENARIO(StreamSockets, ServerNamesEachClient) {
  WinSock ws;
  int port = FreePort();
  LoadProgram(port);
  g_seen.clear();
  kotest::TcpPeer a("client " + std::to_string(port) + " send --text from-A --then hold");
  kotest::TcpPeer b("client " + std::to_string(port) + " send --text from-B --then hold --delay 0.3");
  ASSERT_TRUE(a.Started() && b.Started());
  std::string textA = PeerTextOf(a.ConnectedPort()), textB = PeerTextOf(b.ConnectedPort());
  ASSERT_NE(textA, textB);
  ASSERT_TRUE(PumpUntilSeen(EventLabel(kServer, 0), 10000, 2));
  std::vector<std::string> connected, received;
  for (const Seen& s : g_seen) {
    if (s.label == EventLabel(kServer, 1)) connected.push_back(s.peer);
    if (s.label == EventLabel(kServer, 0)) received.push_back(s.peer + "=" + s.bytes);
  }
  EXPECT_EQ(connected, (std::vector<std::string>{textA, textB}));
  EXPECT_EQ(received, (std::vector<std::string>{textA + "=from-A", textB + "=from-B"}));
  EXPECT_EQ(CurrentClient(), "") << "outside the events";

  g_seen.clear();
  a.Stop();
  ASSERT_TRUE(PumpUntilSeen(EventLabel(kServer, 2), 10000));
  EXPECT_EQ(LastOf(kServer).peer, textA);
  EXPECT_FALSE(ServerSend(textA, slots::Text("gone"))) << "a departed client";
  EXPECT_TRUE(ServerSend(textB, slots::Text("still here")));
  EXPECT_FALSE(ServerSend(textB, slots::Text(""))) << "empty data";

  // The calls run no messages, so every event seen here is the call's own.
  g_seen.clear();
  slots::Call(kServerCloseClient, {ServerRef(), slots::Text("127.0.0.1:1")});
  EXPECT_TRUE(g_seen.empty()) << "no such client: nothing raised";
  slots::Call(kServerCloseClient, {ServerRef(), slots::Text(textB.c_str())});
  ASSERT_EQ(g_seen.size(), 1u) << "raised during the call";
  EXPECT_EQ(g_seen[0].label, EventLabel(kServer, 2));
  EXPECT_EQ(g_seen[0].peer, textB);
  EXPECT_FALSE(ServerSend(textB, slots::Text("x")));
  auto [count, hash] = Reported(b, "received", 5000);
  EXPECT_EQ(count, 10) << "the client got the reply, then saw the close";
}

// Clients that close mid-message or reset: their part arrives whole, then
// event 2 with their text; sending to them afterwards fails.
SCENARIO(StreamSockets, ServerGetsTheLastBytesThenTheClose) {
  WinSock ws;
  int port = FreePort();
  LoadProgram(port);
  for (const char* mode : {"send --count 3145728 --then close", "send --text part-of-a --then reset --pause 0.5"}) {
    SCOPED_TRACE(mode);
    g_seen.clear();
    kotest::TcpPeer peer("client " + std::to_string(port) + " " + mode);
    ASSERT_TRUE(peer.Started());
    std::string text = PeerTextOf(peer.ConnectedPort());
    auto [count, hash] = Reported(peer, "sent");
    ASSERT_TRUE(PumpUntilSeen(EventLabel(kServer, 2), 20000));
    std::string got = BytesOf(EventLabel(kServer, 0));
    EXPECT_EQ(static_cast<long long>(got.size()), count);
    EXPECT_EQ(kotest::Sha256Hex(got.data(), got.size()), hash);
    EXPECT_EQ(LastOf(kServer).label, EventLabel(kServer, 2));
    for (const Seen& s : g_seen)
      if (s.label / 16 == (kServer & 0xFF)) EXPECT_EQ(s.peer, text);
    EXPECT_FALSE(ServerSend(text, slots::Text("x")));
  }
}

// A client that never reads: a send with a time-out of 1 s gives up after
// about that long, once the buffers are full.
SCENARIO(StreamSockets, ServerSendTimesOutOnAClientThatNeverReads) {
  WinSock ws;
  int port = FreePort();
  LoadProgram(port);
  kotest::TcpPeer peer("client " + std::to_string(port) + " never");
  ASSERT_TRUE(peer.Started());
  std::string text = PeerTextOf(peer.ConnectedPort());
  ASSERT_TRUE(PumpUntilSeen(EventLabel(kServer, 1), 10000));
  ByteSet big(Pattern(16 << 20));
  DWORD start = GetTickCount();
  EXPECT_FALSE(ServerSend(text, big.Slot(), slots::Int(1)));
  DWORD took = GetTickCount() - start;
  EXPECT_GE(took, 900u);
  EXPECT_LT(took, 5000u);
}

// The records: the layouts the templates hold, a round trip, and a newer
// version refused.
TEST(StreamSocketRecords, GoldenBytesRoundTripAndNewerVersion) {
  CClientProps client;
  EXPECT_EQ(kotest::SaveRecord(client), kotest::Layout().Word(1).bytes);
  CSocketPortProps server;
  EXPECT_EQ(kotest::SaveRecord(server), kotest::Layout().Word(1).Word(19730).bytes);
  server.m_port = 4242;
  std::vector<uint8_t> saved = kotest::SaveRecord(server);
  CSocketPortProps loaded;
  ASSERT_EQ(LoadUnitProps(&loaded, saved.data(), static_cast<int>(saved.size())), 1);
  EXPECT_EQ(loaded.m_port, 4242);
  std::vector<uint8_t> newer = kotest::Layout().Word(2).Word(80).bytes;
  EXPECT_NE(LoadUnitProps(&loaded, newer.data(), static_cast<int>(newer.size())), 1);
  EXPECT_NE(LoadUnitProps(&client, newer.data(), static_cast<int>(newer.size())), 1);
}
