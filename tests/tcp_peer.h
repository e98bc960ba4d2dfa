// A TCP peer for the socket tests: tests/peers/tcp_peer.py started as a host
// program (Wine runs it beside the test), on 127.0.0.1 only. It writes what
// happens to a report file in the test's own folder; the test waits for a
// line there (every wait bounded) and stops the peer by its process id.
#pragma once
#include <windows.h>
#include <wincrypt.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host_peer.h"  // HostPath, StartHostProgram
#include "temp_dir.h"

namespace kotest {
// The SHA-256 of the bytes in lower-case hex, as the peer reports its
// traffic; empty when the system's provider cannot make one.
inline std::string Sha256Hex(const void* data, size_t size) {
  constexpr ALG_ID kSha256 = ALG_CLASS_HASH | ALG_TYPE_ANY | 12;  // CALG_SHA_256
  HCRYPTPROV provider = 0;
  HCRYPTHASH hash = 0;
  std::string hex;
  if (CryptAcquireContextA(&provider, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT)) {
    BYTE digest[32];
    DWORD length = sizeof digest;
    if (CryptCreateHash(provider, kSha256, 0, 0, &hash) &&
        CryptHashData(hash, static_cast<const BYTE*>(data), static_cast<DWORD>(size), 0) &&
        CryptGetHashParam(hash, HP_HASHVAL, digest, &length, 0)) {
      static const char kDigits[] = "0123456789abcdef";
      for (BYTE b : digest) hex += {kDigits[b >> 4], kDigits[b & 15]};
    }
    if (hash) CryptDestroyHash(hash);
    CryptReleaseContext(provider, 0);
  }
  return hex;
}

class TcpPeer {
public:
  // arguments: "server MODE ..." or "client PORT MODE ..." (see the script).
  explicit TcpPeer(const std::string& arguments) {
    report_ = dir_.Path("report.txt");
    started_ = StartHostProgram("Z:\\usr\\bin\\python3 " KOVERT_PEERS_DIR "/tcp_peer.py " + HostPath(report_) +
                                " " + arguments + " --life 60");
    if (auto pid = WaitFor("pid", 15000)) pid_ = std::stoi(*pid);
  }
  ~TcpPeer() { Stop(); }
  TcpPeer(const TcpPeer&) = delete;
  TcpPeer& operator=(const TcpPeer&) = delete;

  bool Started() const { return started_ && pid_ > 0; }
  // The server's listening port, once it reported it; 0 when it did not.
  int Port() {
    auto port = WaitFor("port", 10000);
    return port ? std::stoi(*port) : 0;
  }
  // The peer's local port of its first connection: a client's peer text is "127.0.0.1:<it>".
  int ConnectedPort(DWORD ms = 10000) {
    auto port = WaitFor("connected", ms);
    return port ? std::stoi(*port) : 0;
  }

  // The rest of the first report line that begins with this word, waiting
  // for it at most `ms` milliseconds; keep pumping is the caller's choice.
  std::optional<std::string> WaitFor(const std::string& word, DWORD ms, void (*whileWaiting)() = nullptr) {
    DWORD until = GetTickCount() + ms;
    for (;;) {
      for (const std::string& line : Lines())
        if (line.compare(0, word.size() + 1, word + " ") == 0) return line.substr(word.size() + 1);
        else if (line == word) return std::string();
      if (static_cast<LONG>(until - GetTickCount()) <= 0) return std::nullopt;
      if (whileWaiting) whileWaiting();
      Sleep(10);
    }
  }
  // "COUNT SHA256" of a "received" or "sent" line, split.
  static std::pair<long long, std::string> CountAndHash(const std::string& rest) {
    std::istringstream in(rest);
    long long count = -1;
    std::string hash;
    in >> count >> hash;
    return {count, hash};
  }

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::ifstream in(report_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // Stops the peer by its process id; its connections close as it ends.
  void Stop() {
    if (pid_ <= 0) return;
    StartHostProgram("Z:\\bin\\kill -TERM " + std::to_string(pid_));
    pid_ = 0;
  }

private:
  TempDir dir_;
  std::string report_;
  bool started_ = false;
  int pid_ = 0;
};
}  // namespace kotest
