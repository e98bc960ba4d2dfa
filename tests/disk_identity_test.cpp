// The disk identity code: its checksum, the command under Wine (which has no
// SMART or miniport device), and the order of the ways with the requests they
// send, through devices the test plays.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "command_slots.h"
#include "disk_identity.h"

using namespace kotest::slots;

namespace {
constexpr int kGetHDiskCode = 433;
constexpr uint32_t kSmartGetVersion = 0x74080, kSmartReceiveDriveData = 0x7C088, kScsiMiniport = 0x4D008;
const char kDrive[] = "\\\\.\\PhysicalDrive0";
const char kScsi[] = "\\\\.\\Scsi0:";

// The geometry of the checksum fixture: cylinders, heads, sectors per track.
std::vector<uint32_t> FixtureWords() {
  std::vector<uint32_t> w(kIdentifyWordCount, 0);
  w[1] = 16383;
  w[3] = 16;
  w[6] = 63;
  return w;
}

void PutWords(uint8_t* out, const std::vector<uint32_t>& words) {
  for (size_t n = 0; n < words.size(); ++n) {
    out[2 * n] = static_cast<uint8_t>(words[n]);
    out[2 * n + 1] = static_cast<uint8_t>(words[n] >> 8);
  }
}

void Scribble() { std::memset(IdentifyWords, 0x5A, sizeof IdentifyWords); }

bool WordsAreZero() {
  for (uint32_t w : IdentifyWords)
    if (w) return false;
  return true;
}

TEST(DiskIdentity, ChecksumOfTheIdentifyWords) {
  EXPECT_EQ(static_cast<uint32_t>(DiskCodeChecksum(FixtureWords().data())), 0x404E0000u);

  struct Case {
    const char* what;
    uint32_t fill;
    std::vector<std::pair<int, uint32_t>> words;
    uint32_t expected;
  };
  const Case cases[] = {
      {"buffer size counts with the geometry", 0, {{21, 2}}, 0x20000},
      {"serial number 10-19", 0, {{10, 1}, {19, 2}}, 3},
      {"firmware 23-26", 0, {{23, 4}, {26, 8}}, 12},
      {"model 27-46", 0, {{27, 0x100}, {46, 0x1000}}, 0x1100},
      {"words outside the fields", 0, {{0, 9}, {2, 9}, {9, 9}, {20, 9}, {22, 9}, {47, 9}, {255, 9}}, 0},
      // All fields full: the geometry shifted out of 32 bits, the sums carry.
      {"wrapping", 0xFFFF, {}, 0x001DFFDEu},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> w(kIdentifyWordCount, c.fill);
    for (auto [n, value] : c.words) w[n] = value;
    EXPECT_EQ(static_cast<uint32_t>(DiskCodeChecksum(w.data())), c.expected) << c.what;
  }
}

// Wine offers neither "\\.\PhysicalDrive0" with SMART nor a miniport.
TEST(DiskIdentity, CommandAnswersZeroUnderWine) {
  Scribble();
  EXPECT_EQ(AsInt(Call(kGetHDiskCode, {})), 0);
  EXPECT_TRUE(WordsAreZero());
  int method = -1;
  EXPECT_EQ(GetDiskIdentityCode(&method), 0);
  EXPECT_EQ(method, DISK_METHOD_NONE);
}

// Devices the test plays: each path answers its requests through a handler;
// a path without one cannot be opened. Every open and request is logged.
struct Request {
  std::string path;
  uint32_t code;
  std::string in;
  uint32_t outSize;
};
using Handler = std::function<bool(const Request&, uint8_t* out)>;

class PlayedDevices : public DiskDevices {
public:
  std::map<std::string, Handler> handlers;
  mutable std::vector<std::string> opened;
  mutable std::vector<Request> requests;

  std::unique_ptr<DiskDevice> Open(const char* path) const override {
    opened.push_back(path);
    auto it = handlers.find(path);
    if (it == handlers.end()) return nullptr;
    return std::make_unique<Device>(*this, path, it->second);
  }

private:
  class Device : public DiskDevice {
  public:
    Device(const PlayedDevices& owner, std::string path, Handler handler)
        : owner_(owner), path_(std::move(path)), handler_(std::move(handler)) {}
    bool Control(uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t outSize) override {
      Request r{path_, code, std::string(static_cast<const char*>(in), in ? inSize : 0), outSize};
      owner_.requests.push_back(r);
      return handler_(r, static_cast<uint8_t*>(out));
    }

  private:
    const PlayedDevices& owner_;
    std::string path_;
    Handler handler_;
  };
};

// A SMART driver with the device map given, answering identify data.
Handler Smart(uint8_t deviceMap, bool identifyWorks, std::vector<uint32_t> words = FixtureWords()) {
  return [=](const Request& r, uint8_t* out) {
    if (r.code == kSmartGetVersion) {
      out[3] = deviceMap;
      return true;
    }
    if (r.code != kSmartReceiveDriveData || !identifyWorks) return false;
    PutWords(out + 16, words);
    return true;
  };
}

// A miniport answering identify data whose model number starts with byte model.
Handler Miniport(uint8_t model) {
  return [=](const Request& r, uint8_t* out) {
    if (r.code != kScsiMiniport) return false;
    std::vector<uint32_t> words = FixtureWords();
    words[27] = model;
    PutWords(out + 44, words);
    return true;
  };
}

TEST(DiskIdentity, SmartGivesTheCodeFirst) {
  struct Case {
    uint8_t deviceMap;
    char command;
  };
  for (Case c : {Case{0x01, '\xEC'}, Case{0x11, '\xA1'}}) {
    PlayedDevices devices;
    devices.handlers[kDrive] = Smart(c.deviceMap, true);
    devices.handlers[kScsi] = Miniport(1);
    int method = -1;
    EXPECT_EQ(static_cast<uint32_t>(GetDiskIdentityCode(&method, devices)), 0x404E0000u);
    EXPECT_EQ(method, DISK_METHOD_SMART);
    EXPECT_EQ(IdentifyWords[1], 16383u);
    EXPECT_EQ(devices.opened, std::vector<std::string>{kDrive});
    ASSERT_EQ(devices.requests.size(), 2u);
    EXPECT_EQ(devices.requests[0].code, kSmartGetVersion);
    EXPECT_EQ(devices.requests[0].outSize, 24u);
    const Request& identify = devices.requests[1];
    EXPECT_EQ(identify.code, kSmartReceiveDriveData);
    EXPECT_EQ(identify.outSize, 528u);
    // Buffer size 512, then the registers: features, count, number, cylinder
    // low and high, drive/head, command; drive number 0.
    std::string expected("\0\2\0\0" "\0\1\1\0\0\xA0" "?" "\0" "\0\0\0\0", 16);
    expected[10] = c.command;
    expected.resize(32, '\0');
    EXPECT_EQ(identify.in, expected);
  }
}

TEST(DiskIdentity, MiniportWhenSmartGivesNothing) {
  struct Case {
    const char* what;
    bool driveOpens;
    uint8_t deviceMap;
    bool identifyWorks;
  };
  const Case cases[] = {
      {"no drive device", false, 0, false},
      {"empty SMART device map", true, 0, true},
      {"SMART identify fails", true, 1, false},
  };
  for (const Case& c : cases) {
    PlayedDevices devices;
    if (c.driveOpens) devices.handlers[kDrive] = Smart(c.deviceMap, c.identifyWorks);
    devices.handlers[kScsi] = Miniport('A');
    int method = -1;
    EXPECT_EQ(static_cast<uint32_t>(GetDiskIdentityCode(&method, devices)), 0x404E0000u + 'A') << c.what;
    EXPECT_EQ(method, DISK_METHOD_MINIPORT) << c.what;
    EXPECT_EQ(devices.opened, (std::vector<std::string>{kDrive, kScsi})) << c.what;
    // The version request, the identify request when the map names a drive, the miniport's.
    size_t expectedRequests = c.driveOpens ? (c.deviceMap ? 3 : 2) : 1;
    EXPECT_EQ(devices.requests.size(), expectedRequests) << c.what;

    const Request& r = devices.requests.back();
    EXPECT_EQ(r.code, kScsiMiniport);
    EXPECT_EQ(r.outSize, 557u);
    // SRB_IO_CONTROL: header length 28, "SCSIDISK", timeout 10000, control
    // code 0x1B0501, return code 0, length 529; then the command 0xEC at 38.
    std::string expected("\x1C\0\0\0" "SCSIDISK" "\x10\x27\0\0" "\x01\x05\x1B\0" "\0\0\0\0" "\x11\x02\0\0", 28);
    expected.resize(60, '\0');
    expected[38] = '\xEC';
    EXPECT_EQ(r.in, expected) << c.what;
  }
}

// A miniport reply without a model number does not count: with SMART's
// device map empty as well, no way works and the words are cleared.
TEST(DiskIdentity, NoWayWorksClearsTheWords) {
  PlayedDevices devices;
  devices.handlers[kDrive] = Smart(0, true);
  devices.handlers[kScsi] = Miniport(0);
  Scribble();
  int method = -1;
  EXPECT_EQ(GetDiskIdentityCode(&method, devices), 0);
  EXPECT_EQ(method, DISK_METHOD_NONE);
  EXPECT_TRUE(WordsAreZero());
  EXPECT_EQ(devices.opened, (std::vector<std::string>{kDrive, kScsi}));
}

}  // namespace
