// The blocking send of the stream sockets on a loopback connection whose
// sending end is non-blocking, as every socket is once its window asks for
// notices: the length rules, the writability wait, and a send far larger
// than the socket buffers that must arrive whole while the reader lags.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "socket_wnd.h"

namespace {
class LoopbackPair : public ::testing::Test {
protected:
  void SetUp() override {
    WSADATA data;
    ASSERT_EQ(::WSAStartup(MAKEWORD(1, 1), &data), 0);
    SOCKET listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = ::inet_addr("127.0.0.1");
    int size = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), size), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);
    sender = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(::connect(sender, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    receiver = ::accept(listener, nullptr, nullptr);
    ::closesocket(listener);
    ASSERT_NE(receiver, INVALID_SOCKET);
    DWORD readLimitMs = 10000;  // a reader never waits longer than this
    ::setsockopt(receiver, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&readLimitMs), sizeof readLimitMs);
    u_long nonBlocking = 1;
    ASSERT_EQ(::ioctlsocket(sender, FIONBIO, &nonBlocking), 0);
  }
  void TearDown() override {
    if (sender != INVALID_SOCKET) ::closesocket(sender);
    if (receiver != INVALID_SOCKET) ::closesocket(receiver);
    ::WSACleanup();
  }
  // Sends until the socket buffers are full (the sender then would block).
  void FillBuffers() {
    std::vector<char> chunk(65536, 'x');
    for (int i = 0; i < 10000; ++i)
      if (::send(sender, chunk.data(), static_cast<int>(chunk.size()), 0) == SOCKET_ERROR) {
        ASSERT_EQ(::WSAGetLastError(), WSAEWOULDBLOCK);
        return;
      }
    FAIL() << "the send buffer never filled";
  }
  SOCKET sender = INVALID_SOCKET;
  SOCKET receiver = INVALID_SOCKET;
};

TEST_F(LoopbackPair, LengthRules) {
  const char byte = 7;
  struct Case {
    const char* what;
    bool validSocket;
    int length;
    int answer;
  } cases[] = {
      {"no socket", false, 1, 0},
      {"no socket, length 0", false, 0, 0},
      {"negative length", true, -1, 0},
      {"length 0 sends nothing", true, 0, 1},
      {"one byte", true, 1, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SendAllBytes(c.validSocket ? sender : INVALID_SOCKET, &byte, c.length, -1), c.answer) << c.what;
  char got[4] = {};
  EXPECT_EQ(::recv(receiver, got, sizeof got, 0), 1) << "only the one-byte case reached the peer";
  EXPECT_EQ(got[0], 7);
}

TEST_F(LoopbackPair, TimeOutZeroOnAFullBufferFailsAtOnce) {
  FillBuffers();
  const char byte = 1;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(SendAllBytes(sender, &byte, 1, 0), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

TEST_F(LoopbackPair, TimeOutBoundsTheWaitOfAReaderThatNeverReads) {
  std::vector<char> data(1 << 20, 'y');
  FillBuffers();
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(SendAllBytes(sender, data.data(), static_cast<int>(data.size()), 1), 0);
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GT(waited, std::chrono::milliseconds(800));
  EXPECT_LT(waited, std::chrono::seconds(5));
}

// 16 MiB into a reader that starts late and reads in small steps: the send
// waits whenever the buffers are full and every byte arrives in order.
TEST_F(LoopbackPair, LargeSendToASlowReaderArrivesWhole) {
  std::vector<uint8_t> data(16 << 20);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + (i >> 16));
  std::vector<uint8_t> got;
  got.reserve(data.size());
  std::thread reader([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::vector<char> chunk(4096);
    while (got.size() < data.size()) {
      int n = ::recv(receiver, chunk.data(), static_cast<int>(chunk.size()), 0);
      if (n <= 0) break;
      got.insert(got.end(), chunk.begin(), chunk.begin() + n);
    }
  });
  EXPECT_EQ(SendAllBytes(sender, data.data(), static_cast<int>(data.size()), -1), 1);
  reader.join();
  ASSERT_EQ(got.size(), data.size());
  EXPECT_TRUE(got == data);
}
}  // namespace
