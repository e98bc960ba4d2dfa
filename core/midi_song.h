// Reading a standard MIDI file held in memory: the header, one cursor per
// track, and the events of a track one at a time. No device and no window
// here; the MIDI player (midi_player.h) merges the tracks and writes stream
// events from what this layer reads.
//
// The file is untrusted: every count and length is checked against the end
// of its track or of the data, and a damaged file answers false.
#pragma once
#include <cstdint>
#include <vector>

// Header: "MThd", a 32-bit length that must be 6, format, track count and
// division (ticks per quarter note), all big-endian. The "MTrk" chunks
// follow directly, each right after the previous one.
struct MidiSongHeader {
  uint16_t format = 0;
  uint16_t trackCount = 0;
  uint16_t division = 0;
};

struct MidiTrackCursor {
  const uint8_t* start = nullptr;  // the track's first event
  uint32_t length = 0;
  const uint8_t* pos = nullptr;
  uint32_t nextTime = 0;    // absolute ticks of the next event
  uint8_t runningStatus = 0;  // 0: none yet
  bool finished = false;
};

constexpr uint8_t kMidiMeta = 0xFF;
constexpr uint8_t kMetaEndOfTrack = 0x2F;
constexpr uint8_t kMetaTempo = 0x51;

// One event as read: a channel message (length 2 or 3 with its status byte),
// a system-exclusive message (0xF0/0xF7, data copied) or a meta event (0xFF,
// data1 = its type, data copied).
struct MidiEvent {
  uint32_t time = 0;
  uint8_t status = 0;
  uint8_t data1 = 0;
  uint8_t data2 = 0;
  int32_t length = 0;
  std::vector<uint8_t> data;

  bool IsMeta(uint8_t type) const { return status == kMidiMeta && data1 == type; }
};

// 1 when the bytes are a standard MIDI file (more than 4 bytes, "MThd" first).
int IsMidiData(const void* bytes, int length);

// Reads the header and sets up one cursor per track, each at its first
// event; false when the header or a track chunk is malformed or lies past
// the data.
bool ParseMidiSong(const uint8_t* data, int size, MidiSongHeader& header, std::vector<MidiTrackCursor>& tracks);

// Back to the track's start, its first delta time read again; false when that
// delta time cannot be read.
bool RewindTrack(MidiTrackCursor& track);

// The track's next event; false at its end or on a read error (a byte
// missing, a data byte before any status, a status byte the format does not
// allow, a delta time longer than four bytes).
bool ReadTrackEvent(MidiTrackCursor& track, MidiEvent& event);
