// The datagram unit: in a loaded program whose event handler reads each
// datagram with the receive command, bytes go out through the send command
// to a peer on loopback and come back exact; the port property, the
// broadcast on a private loopback, and, outside a program, the record's
// archive, design mode and the host-name and ping commands.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "builder_names.h"
#include "command_slots.h"
#include "core_data_types.h"
#include "host_peer.h"
#include "loaded_units.h"
#include "program_code.h"
#include "resource_ids.h"
#include "runtime_app.h"
#include "runtime_values.h"
#include "scenario.h"
#include "socket_port_props.h"
#include "udp_unit.h"
#include "unit_archive_bytes.h"
#include "unit_entries.h"
#include "word_unit_records.h"

namespace {
using namespace kotest::slots;
using kotest::Place;

constexpr uint32_t kWindow = WindowId(1);
constexpr uint32_t kOwn = WindowRecordId(2);
constexpr uint32_t kUdp = UnitId(3);
enum : int { kGetHostName = 434, kPing, kUDPSend, kUDPRecv, kIPToHostName = 445, kHostNameToIP };

const auto UDPCreate = UnitEntry<UnitCreateFn>(UDPGetInterface, UNIT_CREATE);
const auto UDPSetProperty = UnitEntry<UnitSetPropertyFn>(UDPGetInterface, UNIT_SET_PROPERTY);
const auto UDPGetProperty = UnitEntry<UnitGetPropertyFn>(UDPGetInterface, UNIT_GET_PROPERTY);

Bytes TextBytes(const char* text) { return Bytes(text, text + std::strlen(text)); }

// What the program's receive handler read, datagram by datagram.
std::vector<Bytes>& Datagrams() {
  static std::vector<Bytes> datagrams;
  return datagrams;
}
void __stdcall RecordDatagram(const uint8_t* set) {
  const uint8_t* data = ByteSetData(set);
  Datagrams().emplace_back(data, data + ByteSetLength(set));
}

struct WinSock {
  WinSock() {
    WSADATA data;
    WSAStartup(MAKEWORD(1, 1), &data);
  }
  ~WinSock() { WSACleanup(); }
};

// A plain datagram socket of the test on 127.0.0.1 (port 0: any free one).
struct PlainSocket {
  explicit PlainSocket(int port = 0) {
    sockaddr_in local = Loopback(port);
    bound = ::bind(socket, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0;
    DWORD limitMs = 3000;  // no read waits longer
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&limitMs), sizeof limitMs);
  }
  ~PlainSocket() { closesocket(socket); }
  static sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = inet_addr("127.0.0.1");
    a.sin_port = htons(static_cast<u_short>(port));
    return a;
  }
  int Port() const {
    sockaddr_in a{};
    int size = sizeof a;
    getsockname(socket, reinterpret_cast<sockaddr*>(&a), &size);
    return ntohs(a.sin_port);
  }
  void SendTo(int port, const Bytes& data) const {
    sockaddr_in to = Loopback(port);
    sendto(socket, reinterpret_cast<const char*>(data.data()), static_cast<int>(data.size()), 0,
           reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
  std::optional<Bytes> Receive() const {
    Bytes data(65536);
    int n = recv(socket, reinterpret_cast<char*>(data.data()), static_cast<int>(data.size()), 0);
    if (n < 0) return std::nullopt;
    data.resize(n);
    return data;
  }
  SOCKET socket = ::socket(AF_INET, SOCK_DGRAM, 0);
  bool bound = false;
};

// A port no socket holds at the moment.
int FreePort() { return PlainSocket().Port(); }

// A program with one hidden form holding a datagram unit on port whose
// event 0 hands the receive command's answer to RecordDatagram.
void LoadProgram(int port) {
  kobuild::ImageBuilder b = kotest::NewProgram(0);
  kobuild::X86Emitter& code = b.code();
  code.ret();
  auto handler = static_cast<int32_t>(code.offset());
  code.callCoreCommand(kUDPRecv, {Slot::Raw(kWindow, kUdp, CORE_DATAGRAM)});
  code.push(Reg::eax);
  kotest::EmitCallOf(code, &RecordDatagram);
  code.handlerReturn(false);
  kobuild::Label entry = code.bindNew();
  code.ret();
  b.setEntry(entry);

  kobuild::TemplateWriter t;
  kobuild::WindowTemplate& w = t.addWindow(kWindow);
  w.records.addUnit(kOwn, kotest::HiddenFormRecord("数据报", 40, 40, 300, 200));
  w.records.addUnit(kUdp, kotest::UnitRecord(CORE_DATAGRAM, "数据报1", 10, 10, 28, 28,
                                             kobuild::WordRecordBytes({port}), {{EVENT_DATAGRAM_RECEIVED, handler}}));
  b.setTemplates(t.bytes());
  theApp.LoadImage(Place(b.build()), 0, nullptr);
  ASSERT_EQ(theApp.CreateWindowAndUnits(kotest::LoadedWindow(kWindow), 0, nullptr), 1);
}

CUDPUnit* Unit() { return dynamic_cast<CUDPUnit*>(static_cast<CWnd*>(kotest::UnitObjectOf(kWindow, kUdp))); }
int BoundPort(SOCKET socket) {
  sockaddr_in a{};
  int size = sizeof a;
  if (getsockname(socket, reinterpret_cast<sockaddr*>(&a), &size) != 0) return -1;
  return ntohs(a.sin_port);
}

// Pumps the program's messages until the handler has read count datagrams
// or ms have passed.
bool WaitForDatagrams(size_t count, DWORD ms = 5000) {
  for (DWORD start = GetTickCount(); Datagrams().size() < count && GetTickCount() - start < ms;) {
    theApp.PumpPendingMessages();
    Sleep(2);
  }
  return Datagrams().size() >= count;
}

ValueSlot ByteSet(const Bytes& bytes) {
  return Of(TYPE_BYTES, AllocByteSet(bytes.data(), static_cast<int>(bytes.size())));
}
ValueSlot UdpUnitArg() { return UnitRef(kWindow, kUdp, CORE_DATAGRAM); }
int32_t Send(ValueSlot host, int port, ValueSlot data) {
  return AsInt(Call(kUDPSend, {UdpUnitArg(), host, Int(port), data}));
}
}  // namespace

// Every value the send command takes, out to an echoing peer and back
// through the program's handler: the bytes exact, a largest datagram whole,
// and values that give no bytes refused without sending.
SCENARIO(UdpUnit, SendsAndReceivesExactBytesThroughTheProgram) {
  WinSock winsock;
  kotest::HostPeer peer("udp_echo.py", "127.0.0.1");
  ASSERT_TRUE(peer.Ready());
  LoadProgram(FreePort());
  ASSERT_TRUE(Unit() && Unit()->HasSocket());

  Bytes everyByte(256), largest(65507);
  for (int i = 0; i < 256; ++i) everyByte[i] = static_cast<uint8_t>(i);
  for (size_t i = 0; i < largest.size(); ++i) largest[i] = static_cast<uint8_t>(i * 31 + (i >> 8));
  struct Case {
    const char* what;
    ValueSlot data;
    std::optional<Bytes> arrives;  // none: the command answers false and sends nothing
  } cases[] = {
      {"every byte value", ByteSet(everyByte), everyByte},
      {"the largest datagram", ByteSet(largest), largest},
      {"a text, without its NUL", Text("abc"), TextBytes("abc")},
      {"an int, little-endian", Int(0x04030201), Bytes{1, 2, 3, 4}},
      {"a bool", Bool(true), Bytes{1, 0, 0, 0}},
      {"a double", Double(1.0), Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
      {"the empty byte set", ByteSet({}), std::nullopt},
      {"the empty text", Text(""), std::nullopt},
      {"a unit value", UdpUnitArg(), std::nullopt},
  };
  for (const Case& c : cases) {
    Datagrams().clear();
    EXPECT_EQ(Send(Text("127.0.0.1"), peer.Port(), c.data), c.arrives ? 1 : 0) << c.what;
    if (c.arrives) {
      ASSERT_TRUE(WaitForDatagrams(1)) << c.what;
      EXPECT_TRUE(Datagrams()[0] == *c.arrives) << c.what << ": " << Datagrams()[0].size() << " bytes back";
    } else {
      kotest::PumpAppFor(200);
      EXPECT_TRUE(Datagrams().empty()) << c.what;
    }
  }
  EXPECT_EQ(AsInt(Call(kUDPRecv, {UdpUnitArg()})), 0) << "outside the event: the empty byte set";

  // Port 0 and below send to port 1.
  PlainSocket portOne(1);
  ASSERT_TRUE(portOne.bound);
  for (int port : {0, -5}) {
    EXPECT_EQ(Send(Text("127.0.0.1"), port, Text("one")), 1);
    EXPECT_EQ(portOne.Receive(), TextBytes("one")) << port;
  }
  EXPECT_EQ(Send(Text("no-such-host.invalid"), peer.Port(), Text("x")), 0);
}

// The port property: 0 stores 1, a new port moves the socket, the same port
// keeps it (with a datagram already waiting on it).
SCENARIO(UdpUnit, PortChangesMoveTheSocketOnlyWhenTheyChange) {
  WinSock winsock;
  int first = FreePort();
  LoadProgram(first);
  ASSERT_TRUE(Unit() && Unit()->HasSocket());
  EXPECT_EQ(BoundPort(Unit()->m_socket), first);

  kotest::SetOwnWord(kWindow, kUdp, SOCKET_PORT, 0);
  EXPECT_EQ(kotest::GetOwnWord(kWindow, kUdp, SOCKET_PORT), 1);
  EXPECT_EQ(BoundPort(Unit()->m_socket), 1);

  int second = FreePort();
  kotest::SetOwnWord(kWindow, kUdp, SOCKET_PORT, static_cast<uint32_t>(second));
  EXPECT_EQ(BoundPort(Unit()->m_socket), second);
  PlainSocket sender;
  sender.SendTo(second, TextBytes("moved"));
  ASSERT_TRUE(WaitForDatagrams(1));
  EXPECT_EQ(Datagrams()[0], TextBytes("moved"));

  Datagrams().clear();
  SOCKET before = Unit()->m_socket;
  sender.SendTo(second, TextBytes("waiting"));
  Sleep(50);  // it waits on the socket: nothing is pumped yet
  kotest::SetOwnWord(kWindow, kUdp, SOCKET_PORT, static_cast<uint32_t>(second));
  EXPECT_EQ(Unit()->m_socket, before);
  ASSERT_TRUE(WaitForDatagrams(1)) << "the datagram waiting on the socket was lost";
  EXPECT_EQ(Datagrams()[0], TextBytes("waiting"));
}

// A send without a host broadcasts on the private loopback of the test run
// (scripts/test.sh), where the peer, bound to every local address, hears it;
// the socket stays the same, so a datagram waiting on it is still read.
TEST(UdpUnit, BroadcastReachesTheLoopbackPeerAndKeepsTheSocket) {
  if (!std::getenv("KOVERT_PRIVATE_NET")) GTEST_SKIP() << "a broadcast needs the private loopback of scripts/test.sh";
  kotest::ExpectScenarioPasses("BroadcastReachesTheLoopbackPeerAndKeepsTheSocket");
}
TEST(Scenario, BroadcastReachesTheLoopbackPeerAndKeepsTheSocket) {
  WinSock winsock;
  kotest::HostPeer peer("udp_echo.py", "0.0.0.0");
  ASSERT_TRUE(peer.Ready());
  int port = FreePort();
  LoadProgram(port);
  ASSERT_TRUE(Unit() && Unit()->HasSocket());
  SOCKET before = Unit()->m_socket;
  PlainSocket sender;
  sender.SendTo(port, TextBytes("waiting"));
  Sleep(50);
  EXPECT_EQ(Send(Omitted(), peer.Port(), Text("to all")), 1);
  EXPECT_EQ(Unit()->m_socket, before);
  BOOL broadcast = TRUE;
  int size = sizeof broadcast;
  getsockopt(before, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<char*>(&broadcast), &size);
  EXPECT_FALSE(broadcast) << "the option is off again";
  ASSERT_TRUE(WaitForDatagrams(2));
  EXPECT_EQ(Datagrams()[0], TextBytes("waiting"));
  EXPECT_EQ(Datagrams()[1], TextBytes("to all")) << "the peer's echo of the broadcast";
}

TEST(UdpUnit, RecordArchivesRoundTripsAndRefusesANewerVersion) {
  CSocketPortProps props;
  EXPECT_EQ(kotest::SaveRecord(props), kotest::Layout().Word(1).Word(19730).bytes);
  props.m_port = 5000;
  Bytes bytes = kotest::SaveRecord(props);
  EXPECT_EQ(bytes, kotest::Layout().Word(1).Word(5000).bytes);
  CSocketPortProps back;
  ASSERT_EQ(LoadUnitProps(&back, bytes.data(), static_cast<int>(bytes.size())), 1);
  EXPECT_EQ(back.m_port, 5000);

  HWND host = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  Bytes newer = kotest::Layout().Word(2).Word(5000).bytes;
  EXPECT_EQ(UDPCreate(newer.data(), static_cast<int>(newer.size()), 0, host, 1, nullptr, 0, 0, 28, 28, 1, 1, nullptr,
                      0),
            nullptr);
  DestroyWindow(host);
}

// Both datagram types answer through the same entries; the record comes
// back through the shared get-all-data entry.
TEST(UdpUnit, BothDatagramTypesShareTheirEntries) {
  for (int service = 0; service <= 12; ++service)
    EXPECT_EQ(UDP2GetInterface(service), UDPGetInterface(service)) << service;
  EXPECT_EQ(CoreUnitInterfaces[CoreTypeNumber(CORE_DATAGRAM) - 1], &UDPGetInterface);
  EXPECT_EQ(CoreUnitInterfaces[CoreTypeNumber(CORE_DATAGRAM2) - 1], &UDP2GetInterface);
}

// In the form designer the unit is a bordered picture that opens no socket,
// not even when its port changes.
TEST(UdpUnit, DesignModeOpensNoSocket) {
  HWND host = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  CSocketPortProps props;
  Bytes data = kotest::SaveRecord(props);
  auto* unit = static_cast<CUDPUnit*>(static_cast<CWnd*>(
      UDPCreate(data.data(), static_cast<int>(data.size()), 0, host, 1, nullptr, 0, 0, 28, 28, 1, 1, nullptr, 1)));
  ASSERT_NE(unit, nullptr);
  EXPECT_FALSE(unit->HasSocket());
  EXPECT_TRUE(GetWindowLongA(unit->m_hWnd, GWL_STYLE) & WS_BORDER);
  EXPECT_NE(FindResourceA(nullptr, MAKEINTRESOURCEA(IDB_UDP_DESIGN), MAKEINTRESOURCEA(2)), nullptr)
      << "the picture it paints";
  PropertyValue port{5001, 0};
  EXPECT_EQ(UDPSetProperty(unit, SOCKET_PORT, &port, nullptr), 0);
  EXPECT_FALSE(unit->HasSocket());
  PropertyValue read{};
  EXPECT_EQ(UDPGetProperty(unit, SOCKET_PORT, &read), 1);
  EXPECT_EQ(read.value, 5001u);
  auto getAll = UnitEntry<UnitGetAllDataFn>(UDPGetInterface, UNIT_GET_ALL_DATA);
  HGLOBAL all = getAll(unit);
  ASSERT_NE(all, nullptr);
  auto* locked = static_cast<uint8_t*>(GlobalLock(all));
  Bytes saved(locked, locked + GlobalSize(all));
  GlobalUnlock(all);
  GlobalFree(all);
  EXPECT_EQ(Bytes(saved.begin(), saved.begin() + 8), kotest::Layout().Word(1).Word(5001).bytes);
  DestroyWindow(host);
}

TEST(HostNames, NamesAddressesAndPing) {
  EXPECT_FALSE(AsText(Call(kGetHostName, {})).empty());
  EXPECT_EQ(AsText(Call(kHostNameToIP, {Text("localhost")})), "127.0.0.1");
  EXPECT_FALSE(AsText(Call(kIPToHostName, {Text("127.0.0.1")})).empty());
  EXPECT_EQ(AsText(Call(kIPToHostName, {Text("not an address")})), "");
  EXPECT_EQ(AsText(Call(kHostNameToIP, {Text("no-such-host.invalid")})), "");
  EXPECT_GE(AsInt(Call(kPing, {Text("127.0.0.1"), Int(3000)})), 0);
  EXPECT_EQ(AsInt(Call(kPing, {Text("no-such-host.invalid"), Int(3000)})), -1);
}
