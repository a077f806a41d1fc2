// Standard MIDI Files: the chunks, tracks and events the conversions need, written and read
// here rather than through a library, because the piece's round trip depends on two things a
// library hides: the order of events at one tick (note-offs before note-ons, note-ons in the
// piece's order) and which note-off ends which note-on (the earliest sounding one of its track,
// channel and key). The reader checks every length before it reads and refuses a damaged file
// with one line.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fileconv::smf {

struct Event {
  std::uint32_t tick = 0;          // absolute, from the track's start
  std::uint8_t status = 0;         // 80h..EFh channel message, F0h/F7h sysex, FFh meta
  std::uint8_t metaType = 0;       // for FFh
  std::vector<std::uint8_t> data;  // channel message: 1 or 2 data bytes; meta/sysex: its bytes
};

struct Track {
  std::vector<Event> events;  // in file order (ticks never fall)
};

struct File {
  std::uint16_t format = 0;
  // Ticks per quarter note (bit 15 clear), or SMPTE: -frames per second in the high byte, ticks
  // per frame in the low byte.
  std::uint16_t division = 96;
  std::vector<Track> tracks;
};

inline constexpr std::uint8_t kMetaTempo = 0x51;
inline constexpr std::uint8_t kMetaTrackName = 0x03;
inline constexpr std::uint8_t kMetaMarker = 0x06;
inline constexpr std::uint8_t kMetaTimeSignature = 0x58;
inline constexpr std::uint8_t kMetaEndOfTrack = 0x2F;

Event noteOn(std::uint32_t tick, int channel, int key, int velocity);
Event noteOff(std::uint32_t tick, int channel, int key);
Event tempo(std::uint32_t tick, std::uint32_t microsecondsPerQuarter);
Event meta(std::uint32_t tick, std::uint8_t type, std::vector<std::uint8_t> data);

// The file's bytes; every track ends with an end-of-track event (added where missing).
std::vector<std::uint8_t> write(const File& file);

struct ReadResult {
  File file;
  std::string error;  // empty when read
  bool ok() const { return error.empty(); }
};
ReadResult read(std::span<const std::uint8_t> bytes);

// A played note: from note-on to its note-off (or to the track's end when none comes).
struct Note {
  double startSeconds = 0;
  double endSeconds = 0;
  std::uint32_t startTick = 0, endTick = 0;
  int track = 0, channel = 0, key = 0, velocity = 0;
};
// Every note of the file in the order of the note-ons (tracks merged by time, an earlier track
// first at one tick), with times from the tempo map (tempo events of every track; 120 beats a
// minute before the first).
std::vector<Note> notes(const File& file);

}  // namespace fileconv::smf
