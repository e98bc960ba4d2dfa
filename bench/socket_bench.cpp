// A client socket unit against a plain blocking socket loop, both over
// loopback to a peer thread of this process: 256 MiB received (the unit's
// data events, each reading its bytes with ko_ClientRecv from the program's
// handler) and 256 MiB sent (ko_ClientSend of 1 MiB byte sets). The plain
// loop recv()s into, and send()s from, a 1 MiB buffer. The two take turns
// within each round; the best round of each counts. The ratios are speeds:
// the unit's over the plain loop's.
#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "bench_clock.h"
#include "builder_names.h"
#include "command_slots.h"
#include "core_data_types.h"
#include "helper_table.h"
#include "loaded_units.h"
#include "program_code.h"
#include "runtime_app.h"
#include "runtime_values.h"
#include "word_unit_records.h"

namespace {
// A whole multiple of kChunk, 256 chunks exactly, so loops that step by kChunk end on kTotal and
// main can test the moved bytes for equality.
constexpr long long kTotal = 256LL << 20;
constexpr int kChunk = 1 << 20;
constexpr int kRounds = 3;
constexpr uint32_t kWindow = WindowId(1);
constexpr uint32_t kOwn = WindowRecordId(2);
constexpr uint32_t kClient = UnitId(3);
constexpr int kConnect = 438, kCloseConnect = 439, kClientSend = 440, kClientRecv = 449;

// The program's handlers write these and UnitReceive reads them. The byte count and the closed
// flag are cleared before each connect, the event count after it is printed.
long long g_received = 0;
long long g_events = 0;
bool g_closed = false;

// Takes ownership of the byte set the handler got from the receive command and frees it here. As a
// __stdcall function it pops its own argument, so the generated code does no stack cleanup after
// the call.
void __stdcall Received(uint8_t* bytes) {
  g_received += ByteSetLength(bytes);
  ++g_events;
  if (bytes) HelperFree(bytes);
}
// Ends the message loop in UnitReceive.
void __stdcall Closed() { g_closed = true; }

// Builds an image in memory whose code is two event handlers and an entry that returns at once,
// then loads it and creates its window. The unit runs need this done first, because ClientRef
// names a unit of that window.
void LoadProgram() {
  kobuild::ImageBuilder b = kotest::NewProgram(0);
  kobuild::X86Emitter& code = b.code();
  code.ret();
  // Each handler's offset is taken just before its code is emitted. The unit record below ties
  // event 0 to this one and event 1 to the closed handler.
  auto data = static_cast<int32_t>(code.offset());
  code.callCoreCommand(kClientRecv, {kobuild::Slot::Raw(kWindow, kClient, CORE_CLIENT)});
  // The receive command leaves its byte set in eax, which becomes the single argument of Received.
  code.push(kobuild::Reg::eax);
  kotest::EmitCallOf(code, &Received);
  code.handlerReturn(false);
  auto closed = static_cast<int32_t>(code.offset());
  kotest::EmitCallOf(code, &Closed);
  code.handlerReturn(false);
  kobuild::Label entry = code.bindNew();
  code.ret();
  b.setEntry(entry);
  kobuild::TemplateWriter t;
  kobuild::WindowTemplate& w = t.addWindow(kWindow);
  w.records.addUnit(kOwn, kotest::HiddenFormRecord("套接字", 40, 40, 200, 100));
  w.records.addUnit(kClient, kotest::UnitRecord(CORE_CLIENT, "客户1", 10, 10, 24, 24, kobuild::WordRecordBytes({}),
                                                {{0, data}, {1, closed}}));
  b.setTemplates(t.bytes());
  theApp.LoadImage(Place(b.build()), 0, nullptr);
  theApp.CreateWindowAndUnits(kotest::LoadedWindow(kWindow), 0, nullptr);
}

// The peer: a listener on loopback whose thread serves one connection per
// round, sending kTotal bytes or reading until the other side closes.
class Peer {
public:
  Peer() {
    m_listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in the address is still zero, so the system picks a free one, and getsockname below
    // reads it back.
    bind(m_listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    // Listening starts before any Serve call, so a client may connect before the serving thread
    // reaches accept; the connection waits in the backlog.
    listen(m_listener, 4);
    int size = sizeof a;
    getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &size);
    m_port = ntohs(a.sin_port);
  }
  ~Peer() { closesocket(m_listener); }
  int Port() const { return m_port; }

  // Accepts one connection on a thread and sends or reads on it.
  std::thread Serve(bool sends, long long* read) {
    // The thread keeps the peer and the read pointer, so both must outlive it. The count is
    // written once at the end and may be read only after join.
    return std::thread([this, sends, read] {
      SOCKET s = accept(m_listener, nullptr, nullptr);
      std::vector<char> buffer(kChunk, 'x');
      long long done = 0;
      if (sends) {
        for (; done < kTotal; done += kChunk)
          if (send(s, buffer.data(), kChunk, 0) != kChunk) break;
      } else {
        // recv gives 0 once the other side has closed and a negative value on an error; both end
        // the loop.
        for (int got; (got = recv(s, buffer.data(), kChunk, 0)) > 0;) done += got;
      }
      *read = done;
      // When sending, this close is what tells the receiving side that the data is complete.
      closesocket(s);
    });
  }

private:
  SOCKET m_listener;
  int m_port = 0;
};

SOCKET PlainConnect(int port) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<u_short>(port));
  connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  return s;
}

ValueSlot ClientRef() { return kotest::slots::UnitRef(kWindow, kClient, CORE_CLIENT); }

// The clock starts before the peer thread and the connect, as in PlainReceive, so both receive
// times include the same setup.
double UnitReceive(Peer& peer, long long& got) {
  long long sent = 0;
  g_received = 0;
  g_closed = false;
  double start = bench::Now();
  std::thread serving = peer.Serve(true, &sent);
  kotest::slots::Call(kConnect, {ClientRef(), kotest::slots::Text("127.0.0.1"), kotest::slots::Int(peer.Port())});
  MSG msg;
  while (!g_closed && bench::Now() - start < 120) {
    // The queue is drained before waiting, because the wait wakes only for input that arrived
    // since the last look. Its 50 ms limit lets the loop test the flag and the 120 second cap even
    // when no message comes.
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    else MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
  }
  // Taken before the join and the close, so teardown is not timed.
  double took = bench::Now() - start;
  serving.join();
  kotest::slots::Call(kCloseConnect, {ClientRef()});
  got = g_received;
  std::printf("  %lld data events, %.0f bytes each\n", g_events, g_events ? double(g_received) / g_events : 0.0);
  g_events = 0;
  return took;
}

double PlainReceive(Peer& peer, long long& got) {
  long long sent = 0;
  double start = bench::Now();
  std::thread serving = peer.Serve(true, &sent);
  SOCKET s = PlainConnect(peer.Port());
  std::vector<char> buffer(kChunk);
  got = 0;
  for (int n; (n = recv(s, buffer.data(), kChunk, 0)) > 0;) got += n;
  double took = bench::Now() - start;
  closesocket(s);
  serving.join();
  return took;
}

double UnitSend(Peer& peer, long long& got) {
  // A byte set laid out by hand: an 8-byte head holding 1 and the length, then the data. The
  // vector owns it and must live through all the send calls.
  std::vector<uint8_t> set(8 + kChunk, 'y');
  const int32_t head[2] = {1, kChunk};
  std::memcpy(set.data(), head, 8);
  ValueSlot data = kotest::slots::Of(TYPE_BYTES, set.data());
  double start = bench::Now();
  std::thread serving = peer.Serve(false, &got);
  kotest::slots::Call(kConnect, {ClientRef(), kotest::slots::Text("127.0.0.1"), kotest::slots::Int(peer.Port())});
  for (long long done = 0; done < kTotal; done += kChunk)
    if (kotest::slots::AsInt(kotest::slots::Call(kClientSend, {ClientRef(), data})) != 1) break;
  // The peer reads until the connection closes, so joining before this would wait forever.
  kotest::slots::Call(kCloseConnect, {ClientRef()});
  serving.join();
  // Read after the join, so the time covers the peer taking in the bytes, not merely their being
  // queued for sending.
  return bench::Now() - start;
}

double PlainSend(Peer& peer, long long& got) {
  std::vector<char> buffer(kChunk, 'y');
  double start = bench::Now();
  std::thread serving = peer.Serve(false, &got);
  SOCKET s = PlainConnect(peer.Port());
  for (long long done = 0; done < kTotal; done += kChunk)
    if (send(s, buffer.data(), kChunk, 0) != kChunk) break;
  closesocket(s);
  serving.join();
  return bench::Now() - start;
}
}  // namespace

int main() {
  WSADATA wsa;
  WSAStartup(MAKEWORD(2, 2), &wsa);
  LoadProgram();
  Peer peer;
  double best[4] = {1e30, 1e30, 1e30, 1e30};
  // The order is shared with names and best, and the ratio lines at the end rely on it: 0 and 1
  // receive, 2 and 3 send, the unit first in each pair.
  double (*runs[4])(Peer&, long long&) = {UnitReceive, PlainReceive, UnitSend, PlainSend};
  const char* names[4] = {"unit receive", "plain receive", "unit send", "plain send"};
  for (int round = 0; round < kRounds; ++round) {
    for (int i = 0; i < 4; ++i) {
      long long bytes = 0;
      double took = runs[i](peer, bytes);
      // A short transfer would make the speed meaningless, so the whole run fails.
      if (bytes != kTotal) {
        std::printf("%s moved %lld bytes of %lld\n", names[i], bytes, kTotal);
        return 1;
      }
      std::printf("round %d: %s %.0f MiB/s\n", round + 1, names[i], kTotal / took / (1 << 20));
      best[i] = std::min(best[i], took);
    }
  }
  auto speed = [](double seconds) { return kTotal / seconds / (1 << 20); };
  std::printf("256 MiB over loopback, best of %d rounds\n", kRounds);
  for (int i = 0; i < 4; ++i) std::printf("%-14s %.0f MiB/s\n", names[i], speed(best[i]));
  // Equal byte counts make the speed ratio the inverse of the time ratio: 0.125 s for the unit
  // against 0.100 s plain gives 0.800.
  std::printf("ratio socket_receive: %.3f\n", best[1] / best[0]);
  std::printf("ratio socket_send: %.3f\n", best[3] / best[2]);
  WSACleanup();
  return 0;
}
