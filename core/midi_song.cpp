// Standard MIDI file reading (see midi_song.h).
#include "midi_song.h"

#include <cstring>

namespace {

// The caller has checked that the bytes are there; at most four fit the result. 00 00 01 E0 gives
// 480.
uint32_t BigEndian(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
  return v;
}

// A variable-length quantity: seven bits a byte, the high bit set on all but
// the last; at most four bytes.
bool ReadVarLen(const uint8_t*& p, const uint8_t* end, uint32_t& value) {
  // Four groups of seven bits stay below 2^28, so the shift loses nothing. 81 48 gives 1 * 128 +
  // 72 = 200. p moves on even when the answer is false.
  value = 0;
  for (int i = 0; i < 4; ++i) {
    if (p >= end) return false;
    uint8_t b = *p++;
    value = value << 7 | (b & 0x7F);
    if (!(b & 0x80)) return true;
  }
  return false;
}

const uint8_t* TrackEnd(const MidiTrackCursor& track) { return track.start + track.length; }

// Data bytes of a channel message by its high nibble (0x80..0xE0).
int ChannelDataBytes(uint8_t status) {
  // Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other channel
  // messages two.
  uint8_t kind = status & 0xF0;
  return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

}  // namespace

int IsMidiData(const void* bytes, int length) {
  return bytes && length > 4 && std::memcmp(bytes, "MThd", 4) == 0 ? 1 : 0;
}

bool ParseMidiSong(const uint8_t* data, int size, MidiSongHeader& header, std::vector<MidiTrackCursor>& tracks) {
  // The size test comes before any header field is read, and it also rules out a negative size for
  // the unsigned casts below.
  if (!IsMidiData(data, size) || size < 14 || BigEndian(data + 4, 4) != 6) return false;
  header.format = static_cast<uint16_t>(BigEndian(data + 8, 2));
  header.trackCount = static_cast<uint16_t>(BigEndian(data + 10, 2));
  header.division = static_cast<uint16_t>(BigEndian(data + 12, 2));
  tracks.assign(header.trackCount, MidiTrackCursor{});
  uint32_t offset = 14;
  for (MidiTrackCursor& track : tracks) {
    // offset never passes size, so the subtraction cannot wrap. The eight bytes of the chunk head
    // must be there before its tag and length are read.
    if (static_cast<uint32_t>(size) - offset < 8 || std::memcmp(data + offset, "MTrk", 4) != 0) return false;
    uint32_t length = BigEndian(data + offset + 4, 4);
    // Compared with what is left rather than added to offset, since a huge length would wrap the
    // sum and pass.
    if (length > static_cast<uint32_t>(size) - offset - 8) return false;
    track.start = data + offset + 8;
    track.length = length;
    if (!RewindTrack(track)) return false;
    offset += 8 + length;
  }
  return true;
}

bool RewindTrack(MidiTrackCursor& track) {
  track.pos = track.start;
  track.runningStatus = 0;
  track.nextTime = 0;
  // An empty track has no delta time to read; it counts as finished, not as damaged.
  track.finished = track.length == 0;
  return track.finished || ReadVarLen(track.pos, TrackEnd(track), track.nextTime);
}

bool ReadTrackEvent(MidiTrackCursor& track, MidiEvent& event) {
  event = MidiEvent{};
  const uint8_t* end = TrackEnd(track);
  // A reference into the cursor: each byte read moves the track itself, so after a failure it
  // stands in mid-event and needs RewindTrack before it is used again.
  const uint8_t*& p = track.pos;
  if (track.finished || p >= end) return false;

  uint8_t status = *p;
  if (status & 0x80) {
    ++p;
  } else if (track.runningStatus) {
    // p stays where it is. After 90 3C 40 and a delta time, the bytes 3E 40 are read as 90 3E 40.
    status = track.runningStatus;  // the byte is the first data byte
  } else {
    return false;
  }
  event.status = status;
  if (status < 0xF0) {
    track.runningStatus = status;
    int count = ChannelDataBytes(status);
    if (end - p < count) return false;
    event.data1 = p[0];
    if (count == 2) event.data2 = p[1];
    p += count;
    event.length = count + 1;
  } else if (status == 0xF0 || status == 0xF7 || status == kMidiMeta) {
    if (status == kMidiMeta) {
      if (p >= end) return false;
      event.data1 = *p++;
    }
    uint32_t size = 0;
    if (!ReadVarLen(p, end, size) || size > static_cast<uint32_t>(end - p)) return false;
    event.data.assign(p, p + size);
    // Here length counts the data alone, without status or type byte, unlike the channel messages
    // above.
    event.length = static_cast<int32_t>(size);
    p += size;
    if (event.IsMeta(kMetaEndOfTrack)) track.finished = true;
  } else {
    return false;  // 0xF1-0xF6, 0xF8-0xFE have no place in a file
  }

  // nextTime was read ahead, so it belongs to this event. The delta time that follows is read now,
  // which lets a caller compare tracks by nextTime without reading their events. After the
  // end-of-track event none is expected.
  event.time = track.nextTime;
  if (!track.finished) {
    uint32_t delta = 0;
    if (!ReadVarLen(p, end, delta)) return false;
    track.nextTime += delta;
  }
  return true;
}
