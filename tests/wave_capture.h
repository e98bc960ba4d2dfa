// The sound tests' view of what the wave-out device played. ALSA's file plug
// (peers/asound.conf) writes each opened stream into its own WAV file in the
// folder named by KOVERT_SOUND_DIR, which CTest gives each sound test
// (kovert_capture_sound in tests.cmake): the Unix environment of a Wine process is fixed when
// it starts, so a test cannot move its own output, and its scenario children
// write into the same folder. A capture's header carries its sizes only once
// the stream is closed.
#pragma once
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace kotest {
// One closed capture: its format and sample bytes as the device received them.
struct CapturedWave {
  std::string path;
  unsigned channels = 0;
  unsigned rate = 0;
  unsigned bits = 0;
  std::string data;

  size_t FrameBytes() const { return channels * bits / 8; }
  size_t Frames() const { return FrameBytes() ? data.size() / FrameBytes() : 0; }
  // 16-bit sample of one channel at a frame.
  int Sample(size_t frame, unsigned channel = 0) const {
    int16_t value;
    std::memcpy(&value, data.data() + frame * FrameBytes() + channel * 2, 2);
    return value;
  }
};

inline uint32_t LittleWord32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

inline std::string ReadWholeFile(const std::string& path) {
  std::string bytes;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  char chunk[65536];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got) bytes.append(chunk, got);
  CloseHandle(file);
  return bytes;
}

// The file plug's layout: a 44-byte header (RIFF, "fmt " of 16 bytes, "data")
// whose sizes are written when the stream closes. False while the stream is
// open (the sizes do not yet match the file) or the file is not a capture;
// a stream that got no samples looks closed from the start.
inline bool ReadCapture(const std::string& path, CapturedWave& wave) {
  std::string bytes = ReadWholeFile(path);
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") || bytes.compare(8, 8, "WAVEfmt ") ||
      bytes.compare(36, 4, "data"))
    return false;
  uint32_t size = LittleWord32(bytes, 40);
  if (size != bytes.size() - 44 || LittleWord32(bytes, 4) != bytes.size() - 8) return false;
  wave.path = path;
  wave.channels = static_cast<unsigned char>(bytes[22]) | static_cast<unsigned char>(bytes[23]) << 8;
  wave.rate = LittleWord32(bytes, 24);
  wave.bits = static_cast<unsigned char>(bytes[34]) | static_cast<unsigned char>(bytes[35]) << 8;
  wave.data = bytes.substr(44, size);
  return true;
}

class SoundCaptures {
public:
  // The test's capture folder, emptied of earlier captures.
  SoundCaptures() {
    const char* unix = std::getenv("KOVERT_SOUND_DIR");
    if (unix && *unix) {
      folder_ = std::string("Z:") + unix;
      std::replace(folder_.begin(), folder_.end(), '/', '\\');
    }
    Clear();
  }

  bool Available() const { return !folder_.empty(); }
  const std::string& Folder() const { return folder_; }

  void Clear() const {
    for (const std::string& path : Files()) DeleteFileA(path.c_str());
  }

  // Every capture file, in the order the streams were opened within each
  // format (snd-R-C.wav before snd-R-C.wav.0001 ...).
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    if (folder_.empty()) return names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder_ + "\\snd-*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    for (std::string& name : names) name = folder_ + "\\" + name;
    return names;
  }

  // Waits, at most timeoutMs, until count captures are closed; answers the
  // closed ones (fewer when the time ran out). The device writes the files
  // from inside Wine, which offers no notice of it, so this looks again
  // every 20 ms.
  std::vector<CapturedWave> WaitForClosed(size_t count, DWORD timeoutMs = 20000) const {
    std::vector<CapturedWave> closed;
    DWORD start = GetTickCount();
    for (;;) {
      closed.clear();
      for (const std::string& path : Files()) {
        CapturedWave wave;
        if (ReadCapture(path, wave)) closed.push_back(wave);
      }
      if (closed.size() >= count || GetTickCount() - start >= timeoutMs) return closed;
      Sleep(20);
    }
  }

  // Waits, at most timeoutMs, until one capture, open or closed, holds at
  // least this many sample bytes; false when none came to hold them.
  bool WaitForBytes(size_t bytes, DWORD timeoutMs = 20000) const {
    DWORD start = GetTickCount();
    for (;;) {
      for (const std::string& path : Files())
        if (FileBytes(path) >= 44 + bytes) return true;
      if (GetTickCount() - start >= timeoutMs) return false;
      Sleep(20);
    }
  }

  // Bytes the device has written into the newest capture so far (the
  // header counted), whether or not its stream is closed.
  uint64_t NewestBytes() const {
    std::vector<std::string> files = Files();
    return files.empty() ? 0 : FileBytes(files.back());
  }

private:
  static uint64_t FileBytes(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  }
  std::string folder_;
};

// What the capture holds of 8-bit samples: the plug widens each unsigned
// byte to a signed 16-bit sample.
inline std::string Widened8Bit(const std::string& samples) {
  std::string widened;
  widened.reserve(samples.size() * 2);
  for (unsigned char byte : samples) {
    widened.push_back('\0');
    widened.push_back(static_cast<char>(byte ^ 0x80));
  }
  return widened;
}

// The first frame whose first-channel sample is louder than the threshold;
// Frames() when none is.
inline size_t FirstSoundFrame(const CapturedWave& wave, int threshold = 64) {
  for (size_t i = 0; i < wave.Frames(); ++i)
    if (std::abs(wave.Sample(i)) > threshold) return i;
  return wave.Frames();
}

// The frame after the last one louder than the threshold (0 when none is).
inline size_t SoundEndFrame(const CapturedWave& wave, int threshold = 64) {
  for (size_t i = wave.Frames(); i > 0; --i)
    if (std::abs(wave.Sample(i - 1)) > threshold) return i;
  return 0;
}

// The tone's frequency in [from, to) of the first channel, by its rising zero
// crossings, interpolated between samples; 0 without two crossings.
inline double ZeroCrossingFrequency(const CapturedWave& wave, size_t from, size_t to) {
  double first = -1, last = -1;
  int crossings = 0;
  for (size_t i = from + 1; i < to && i < wave.Frames(); ++i) {
    int a = wave.Sample(i - 1), b = wave.Sample(i);
    if (a < 0 && b >= 0) {
      double at = static_cast<double>(i - 1) + static_cast<double>(-a) / (b - a);
      if (first < 0) first = at;
      last = at;
      ++crossings;
    }
  }
  if (crossings < 2) return 0;
  return (crossings - 1) * static_cast<double>(wave.rate) / (last - first);
}
}  // namespace kotest
