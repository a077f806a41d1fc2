#include "tools/fileconv/piece_midi.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "scorepad/command_stream.h"
#include "scorepad/piece_file.h"
#include "tools/fileconv/smf.h"

namespace fileconv {

namespace {

constexpr double kScoreTickSeconds = 69 * 6.4e-6;  // the player's interrupt period, 441.6 us
// Ticks a quarter note: the demo piece's beat is 12 units.
constexpr std::uint16_t kTicksPerQuarter = 12;
constexpr int kVelocity = 100;  // the player has one loudness
constexpr int kDrumChannel = 9;
constexpr int kMidiAbove = 12;  // the player's note 57 (440 Hz) is MIDI key 69

std::string plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The tempo event of a file at this unit (whole microseconds: 5,299.2 us a quarter at the
// shortest unit is written as 5,299).
std::uint32_t microsecondsPerQuarter(double unit) {
  return std::min<std::uint32_t>(static_cast<std::uint32_t>(std::llround(unit * 1e6 * kTicksPerQuarter)), 0xFFFFFF);
}

// A file on this playback's clock, as piece-to-midi writes it (12 ticks a quarter, every tempo
// event the unit's): its ticks are units, read one for one, since the tempo event's whole
// microseconds would drift from the unit by up to a unit over a long piece at a high tempo.
bool onUnitClock(const smf::File& file, double unit) {
  if (file.division != kTicksPerQuarter) return false;
  bool any = false;
  for (const smf::Track& t : file.tracks)
    for (const smf::Event& e : t.events)
      if (e.status == 0xFF && e.metaType == smf::kMetaTempo) {
        const std::uint32_t us = (std::uint32_t{e.data[0]} << 16) | (std::uint32_t{e.data[1]} << 8) | e.data[2];
        if (us != microsecondsPerQuarter(unit)) return false;
        any = true;
      }
  return any;
}

}  // namespace

bool unitSeconds(const PiecePlayback& p, double& seconds, std::string& error) {
  if (p.counter == 0 || p.tempo == 0) {
    error = "the counter and the tempo must not be 0";
    return false;
  }
  // The player counts only the factor's low byte (a tempo below 42 at counter 73 passes 255).
  const int ticks = scorepad::tempoFactor(p.counter, p.tempo) & 0xFF;
  if (ticks == 0) {
    error = "at counter " + std::to_string(p.counter) + " and tempo " + std::to_string(p.tempo) +
            " the player's tempo factor has a low byte of 0: every note would sound at once";
    return false;
  }
  seconds = ticks * kScoreTickSeconds;
  return true;
}

PieceToMidi pieceToMidi(std::span<const std::uint8_t> pieceFile, const PiecePlayback& p) {
  PieceToMidi out;
  double unit = 0;
  if (!unitSeconds(p, unit, out.error)) return out;
  const std::vector<scorepad::NoteRecord> records = scorepad::parseRecords(pieceFile);
  if (const std::size_t tail = pieceFile.size() % scorepad::kRecordBytes; tail != 0)
    out.changes.push_back(plural(tail, "byte", "bytes") +
                          " after the last whole record left out (scorepad ignores them too)");

  // What the editor could not hold is left out, by reason.
  auto canBeNote = [](const scorepad::NoteRecord& r) {
    return r.pitch >= 1 && r.pitch <= scorepad::kPitchCount && r.start >= 0 && r.end > r.start &&
           r.end <= scorepad::kLatestNoteEnd;
  };
  std::size_t badPitch = 0, badStart = 0, badLength = 0, badEnd = 0, spare = 0;
  bool sorted = true;
  int lastStart = -1;
  for (const scorepad::NoteRecord& r : records) {
    if (r.pitch < 1 || r.pitch > scorepad::kPitchCount)
      ++badPitch;
    else if (r.start < 0)
      ++badStart;
    else if (r.end <= r.start)
      ++badLength;
    else if (r.end > scorepad::kLatestNoteEnd)
      ++badEnd;
    if (!canBeNote(r)) continue;
    if (r.spare != 0) ++spare;
    if (r.start < lastStart) sorted = false;
    lastStart = r.start;
  }
  const scorepad::PieceFromFile piece = scorepad::pieceFromRecords(records);
  if (badPitch) out.changes.push_back(plural(badPitch, "record", "records") + " with a pitch outside 1..60 left out");
  if (badStart) out.changes.push_back(plural(badStart, "record", "records") + " starting before time 0 left out");
  if (badLength)
    out.changes.push_back(plural(badLength, "record", "records") + " whose end is not after the start left out");
  if (badEnd) out.changes.push_back(plural(badEnd, "record", "records") + " ending after time 32,766 left out");
  if (!sorted) out.changes.push_back("notes not in order of their start: written (and read back) in that order");
  if (piece.cut) out.changes.push_back("notes after the 2,048th left out");
  if (spare)
    out.changes.push_back(plural(spare, "note has", "notes have") +
                          " a spare byte other than 0: MIDI has no place for it (read back as 0)");

  smf::Track track;
  track.events.push_back(smf::meta(0, smf::kMetaTrackName, {'s', 'c', 'o', 'r', 'e', 'p', 'a', 'd'}));
  track.events.push_back(smf::tempo(0, microsecondsPerQuarter(unit)));

  struct Timed {
    std::uint32_t tick;
    int order;  // offs (0) before ons (1) at one tick, each kind in the piece's order
    std::size_t index;
    smf::Event event;
  };
  std::vector<Timed> timed;
  std::map<std::pair<int, int>, int> lastEnd;  // (channel, key) -> the latest end of its notes
  std::size_t outOfKeys = 0;
  for (int i = 1; i <= piece.notes.count; ++i) {
    const scorepad::NoteRecord& n = piece.notes[i];
    const int key = n.pitch + p.pitchOffset + kMidiAbove;
    if (key < 0 || key > 127) {
      ++outOfKeys;
      continue;
    }
    // A channel where the key is silent at the note's start; failing that (more than 15 notes
    // of one key at once), one whose last note of the key ends no later than this one, where
    // pairing each off with the earliest sounding note still holds.
    auto pick = [&](bool silent) {
      for (int c = 0; c < 16; ++c) {
        if (c == kDrumChannel) continue;
        const auto it = lastEnd.find({c, key});
        if (it == lastEnd.end() || it->second <= (silent ? n.start : n.end)) return c;
      }
      return -1;
    };
    int channel = pick(true);
    if (channel < 0) channel = pick(false);
    if (channel < 0) {
      out.error = "more than 15 notes of pitch " + std::to_string(n.pitch) + " sound inside one another at time " +
                  std::to_string(n.start) + ": a MIDI file cannot keep them apart";
      return out;
    }
    int& end = lastEnd[{channel, key}];
    end = std::max<int>(end, n.end);
    const auto index = static_cast<std::size_t>(i);
    timed.push_back({static_cast<std::uint32_t>(n.start), 1, index,
                     smf::noteOn(static_cast<std::uint32_t>(n.start), channel, key, kVelocity)});
    timed.push_back(
        {static_cast<std::uint32_t>(n.end), 0, index, smf::noteOff(static_cast<std::uint32_t>(n.end), channel, key)});
  }
  if (outOfKeys)
    out.changes.push_back(plural(outOfKeys, "note", "notes") + " left out: at pitch offset " +
                          std::to_string(p.pitchOffset) + " they pass MIDI's keys 0..127");
  std::stable_sort(timed.begin(), timed.end(), [](const Timed& a, const Timed& b) {
    if (a.tick != b.tick) return a.tick < b.tick;
    if (a.order != b.order) return a.order < b.order;
    return a.index < b.index;
  });
  for (Timed& t : timed) track.events.push_back(std::move(t.event));

  smf::File file;
  file.format = 0;
  file.division = kTicksPerQuarter;
  file.tracks.push_back(std::move(track));
  out.midi = smf::write(file);
  return out;
}

MidiToPiece midiToPiece(std::span<const std::uint8_t> midiFile, const PiecePlayback& p) {
  MidiToPiece out;
  double unit = 0;
  if (!unitSeconds(p, unit, out.error)) return out;
  const smf::ReadResult read = smf::read(midiFile);
  if (!read.ok()) {
    out.error = read.error;
    return out;
  }
  std::size_t drums = 0, outside = 0, late = 0, lengthened = 0;
  std::vector<scorepad::NoteRecord> records;
  const bool unitTicks = onUnitClock(read.file, unit);
  for (const smf::Note& n : smf::notes(read.file)) {
    if (n.channel == kDrumChannel) {
      ++drums;
      continue;
    }
    const int pitch = n.key - kMidiAbove - p.pitchOffset;
    if (pitch < 1 || pitch > scorepad::kPitchCount) {
      ++outside;
      continue;
    }
    const double start = unitTicks ? n.startTick : std::round(n.startSeconds / unit);
    double end = unitTicks ? n.endTick : std::round(n.endSeconds / unit);
    if (end <= start) {
      end = start + 1;  // a note shorter than half a unit sounds for one
      ++lengthened;
    }
    if (end > scorepad::kLatestNoteEnd || start < 0) {  // (times are never below 0)
      ++late;
      continue;
    }
    records.push_back(
        {static_cast<std::int16_t>(start), static_cast<std::int16_t>(end), static_cast<std::uint8_t>(pitch), 0});
  }
  const std::size_t fitting = records.size();
  const scorepad::PieceFromFile piece = scorepad::pieceFromRecords(std::move(records));
  out.piece = scorepad::pieceFileBytes(piece.notes);

  const scorepad::NoteArray& a = piece.notes;
  std::string kept = "kept " + plural(static_cast<std::size_t>(a.count), "note", "notes");
  if (a.count > 0) {
    int low = 60, high = 1, last = 0;
    for (int i = 1; i <= a.count; ++i) {
      low = std::min<int>(low, a[i].pitch);
      high = std::max<int>(high, a[i].pitch);
      last = std::max<int>(last, a[i].end);
    }
    kept += " (pitches " + std::to_string(low) + ".." + std::to_string(high) + ", time units " +
            std::to_string(a[1].start) + ".." + std::to_string(last) + ")";
  }
  std::vector<std::string> dropped;
  if (outside)
    dropped.push_back(std::to_string(outside) + " outside the five octaves (MIDI keys " +
                      std::to_string(1 + p.pitchOffset + kMidiAbove) + ".." +
                      std::to_string(60 + p.pitchOffset + kMidiAbove) + ")");
  if (fitting > static_cast<std::size_t>(a.count))
    dropped.push_back(std::to_string(fitting - static_cast<std::size_t>(a.count)) + " beyond the 2,048 a piece holds");
  if (late) dropped.push_back(std::to_string(late) + " ending after time unit 32,766");
  if (drums) dropped.push_back(std::to_string(drums) + " on the drum channel 10");
  out.summary = kept;
  if (!dropped.empty()) {
    out.summary += "; dropped ";
    for (std::size_t i = 0; i < dropped.size(); ++i) out.summary += (i ? ", " : "") + dropped[i];
  }
  if (lengthened)
    out.summary += "; " + plural(lengthened, "note", "notes") + " shorter than half a unit made one unit long";
  return out;
}

}  // namespace fileconv
