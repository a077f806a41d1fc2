/*
 * Turns the bytes of a Standard MIDI File into tracks of events with absolute ticks and back, and
 * works out from those events which notes sound and when. Reading goes from the header through the
 * chunks, and each track chunk is parsed on its own from a bounded span; the first problem found
 * ends the read with one line of text. Writing keeps the events in the order the caller gave them,
 * so the order at one tick is the caller's to arrange. The note list is made from the parsed
 * events alone: tempo events become a table of time segments, then the events of the tracks are
 * merged by tick and ons are paired with offs.
 */
#include "tools/fileconv/smf.h"

#include <algorithm>
#include <array>
#include <deque>
#include <iterator>
#include <map>
#include <tuple>

namespace fileconv::smf {

namespace {

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v >> 16);
  put16(out, v & 0xFFFF);
}
// Variable-length quantity: seven bits a byte, most significant first, bit 7 set on all but the
// last. At most four bytes (0FFFFFFFh).
void putVlq(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // The groups come out lowest first, so they are stored and then sent backwards. 200 is stored as
  // 48h, 01h and written as 81h, 48h. The do-while gives zero its one byte.
  std::array<std::uint8_t, 4> b{};
  int n = 0;
  do {
    b[static_cast<std::size_t>(n++)] = static_cast<std::uint8_t>(v & 0x7F);
    v >>= 7;
  } while (v != 0 && n < 4);
  while (n-- > 0) out.push_back(static_cast<std::uint8_t>(b[static_cast<std::size_t>(n)] | (n > 0 ? 0x80 : 0)));
}

// Channel message data bytes by the high nibble of the status: C0h and D0h take one.
int dataBytes(std::uint8_t status) {
  const int kind = status >> 4;
  return (kind == 0xC || kind == 0xD) ? 1 : 2;
}

// A cursor over borrowed bytes, which must outlive it. Except for vlq(), the reading methods do no
// checking: the caller asks has() first, and that also keeps pos_ from passing the end.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : b_(bytes) {}
  // Subtracting from the size instead of adding to pos_ means a huge n from the file cannot
  // overflow the test; it relies on pos_ never exceeding the size.
  bool has(std::size_t n) const { return b_.size() - pos_ >= n; }
  std::size_t pos() const { return pos_; }
  std::uint8_t u8() { return b_[pos_++]; }
  std::uint32_t u16() {
    const std::uint32_t v = (std::uint32_t{b_[pos_]} << 8) | b_[pos_ + 1];
    pos_ += 2;
    return v;
  }
  std::uint32_t u32() {
    // The high half is read in a statement of its own because the two operands of | may be
    // evaluated in either order.
    const std::uint32_t hi = u16();
    return (hi << 16) | u16();
  }
  // Returns false both when the bytes run out and when the fourth byte still has bit 7 set. 81h,
  // 48h gives (1 << 7) | 48h = 200.
  bool vlq(std::uint32_t& v) {
    v = 0;
    for (int i = 0; i < 4; ++i) {
      if (!has(1)) return false;
      const std::uint8_t c = u8();
      v = (v << 7) | (c & 0x7Fu);
      if ((c & 0x80) == 0) return true;
    }
    return false;  // a fifth byte would be needed
  }
  std::vector<std::uint8_t> take(std::size_t n) {
    std::vector<std::uint8_t> out(b_.begin() + static_cast<std::ptrdiff_t>(pos_),
                                  b_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
    pos_ += n;
    return out;
  }
  void skip(std::size_t n) { pos_ += n; }

 private:
  std::span<const std::uint8_t> b_;
  std::size_t pos_ = 0;
};

// Fills `track` event by event and returns an empty string on success. On an error the events
// parsed so far stay in `track`, so the caller has to look at the result before using it.
std::string readTrack(std::span<const std::uint8_t> chunk, Track& track) {
  Reader r(chunk);
  std::uint32_t tick = 0;
  std::uint8_t running = 0;
  while (r.has(1)) {
    std::uint32_t delta = 0;
    if (!r.vlq(delta)) return "a time in a track is cut off or longer than four bytes";
    // Tested before the addition, since the unsigned sum would wrap to a small tick and break the
    // rule that ticks never fall.
    if (tick > 0xFFFFFFFFu - delta) return "a track is longer than 2^32 ticks";
    tick += delta;
    if (!r.has(1)) return "a track ends inside an event";
    Event e;
    e.tick = tick;
    std::uint8_t status = r.u8();
    if (status < 0x80) {
      if (running == 0) return "a track starts with data bytes and no status";
      // Running status: the byte read is the first data byte.
      status = running;
      e.status = status;
      // This byte was already consumed as the supposed status, so it is fetched again from one
      // position back. It was just found to be below 80h and needs no further check; only a second
      // data byte does.
      e.data.push_back(static_cast<std::uint8_t>(chunk[r.pos() - 1]));
      if (dataBytes(status) == 2) {
        if (!r.has(1)) return "a track ends inside an event";
        const std::uint8_t d = r.u8();
        if (d >= 0x80) return "a channel message has a data byte of 80h or more";
        e.data.push_back(d);
      }
    } else if (status < 0xF0) {
      // Only channel messages set the running status. Sysex and meta events clear it, so data
      // bytes straight after one of those are refused.
      running = status;
      e.status = status;
      const int n = dataBytes(status);
      if (!r.has(static_cast<std::size_t>(n))) return "a track ends inside an event";
      for (int i = 0; i < n; ++i) {
        const std::uint8_t d = r.u8();
        if (d >= 0x80) return "a channel message has a data byte of 80h or more";
        e.data.push_back(d);
      }
    } else if (status == 0xF0 || status == 0xF7) {
      running = 0;
      e.status = status;
      std::uint32_t n = 0;
      // The length is compared with what is left of the track before take() copies, so a false
      // length cannot cause a large allocation or a read past the chunk.
      if (!r.vlq(n) || !r.has(n)) return "a system exclusive message runs past its track";
      e.data = r.take(n);
    } else if (status == 0xFF) {
      running = 0;
      e.status = status;
      if (!r.has(1)) return "a track ends inside an event";
      e.metaType = r.u8();
      std::uint32_t n = 0;
      if (!r.vlq(n) || !r.has(n)) return "a meta event runs past its track";
      e.data = r.take(n);
      // notes() reads three bytes from a tempo event, so any other length is turned away here.
      if (e.metaType == kMetaTempo && e.data.size() != 3) return "a tempo event is not three bytes long";
      if (e.metaType == kMetaEndOfTrack) {
        track.events.push_back(std::move(e));
        return {};  // bytes after the end of the track are not events
      }
    } else {
      return "a track holds a system message (F1h..FEh), which files do not carry";
    }
    track.events.push_back(std::move(e));
  }
  return {};  // a track without its end-of-track event is taken as it is
}

}  // namespace

// The channel is OR'ed into the status byte, so it must be 0 to 15; key and velocity must be 0 to
// 127 to be valid data bytes.
Event noteOn(std::uint32_t tick, int channel, int key, int velocity) {
  return Event{tick,
               static_cast<std::uint8_t>(0x90 | channel),
               0,
               {static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(velocity)}};
}
Event noteOff(std::uint32_t tick, int channel, int key) {
  return Event{tick, static_cast<std::uint8_t>(0x80 | channel), 0, {static_cast<std::uint8_t>(key), 0}};
}
// The tempo is stored in three bytes, highest first, so it has to fit in 24 bits: 500,000 becomes
// 07h, A1h, 20h.
Event tempo(std::uint32_t tick, std::uint32_t microsecondsPerQuarter) {
  const std::uint32_t us = microsecondsPerQuarter;
  return meta(tick, kMetaTempo,
              {static_cast<std::uint8_t>(us >> 16), static_cast<std::uint8_t>(us >> 8), static_cast<std::uint8_t>(us)});
}
Event meta(std::uint32_t tick, std::uint8_t type, std::vector<std::uint8_t> data) {
  return Event{tick, 0xFF, type, std::move(data)};
}

std::vector<std::uint8_t> write(const File& file) {
  std::vector<std::uint8_t> out{'M', 'T', 'h', 'd'};
  put32(out, 6);
  put16(out, file.format);
  put16(out, static_cast<std::uint32_t>(file.tracks.size()));
  put16(out, file.division);
  for (const Track& t : file.tracks) {
    // The track is built apart from the output because its byte length has to stand in front of
    // it.
    std::vector<std::uint8_t> body;
    std::uint32_t last = 0;
    bool ended = false;
    for (const Event& e : t.events) {
      if (ended) break;
      // Times are stored as differences from the previous event, so the events must already be in
      // tick order; a falling tick would wrap to a huge difference.
      putVlq(body, e.tick - last);
      last = e.tick;
      // The status is written out for each event, without running status, so no event depends on
      // the one before it.
      body.push_back(e.status);
      if (e.status == 0xFF) {
        body.push_back(e.metaType);
        putVlq(body, static_cast<std::uint32_t>(e.data.size()));
        ended = e.metaType == kMetaEndOfTrack;
      } else if (e.status == 0xF0 || e.status == 0xF7) {
        putVlq(body, static_cast<std::uint32_t>(e.data.size()));
      }
      body.insert(body.end(), e.data.begin(), e.data.end());
    }
    if (!ended) {
      // A zero delta puts the added end at the tick of the last event, so the track gets no
      // longer.
      body.push_back(0);
      body.insert(body.end(), {0xFF, kMetaEndOfTrack, 0});
    }
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    put32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
  }
  return out;
}

ReadResult read(std::span<const std::uint8_t> bytes) {
  ReadResult result;
  Reader r(bytes);
  // 14 bytes are the id, the length and the six header bytes, so the fixed fields below can be
  // read without more checks.
  if (!r.has(14) || bytes[0] != 'M' || bytes[1] != 'T' || bytes[2] != 'h' || bytes[3] != 'd') {
    result.error = "not a Standard MIDI File (no MThd header)";
    return result;
  }
  r.skip(4);
  const std::uint32_t headerLength = r.u32();
  if (headerLength < 6 || !r.has(headerLength)) {
    result.error = "the MIDI header is shorter than 6 bytes or runs past the file";
    return result;
  }
  result.file.format = static_cast<std::uint16_t>(r.u16());
  const std::uint32_t trackCount = r.u16();
  result.file.division = static_cast<std::uint16_t>(r.u16());
  // A header may announce more than six bytes; the extra ones are passed over so that the next
  // read starts at a chunk.
  r.skip(headerLength - 6);
  if (result.file.format > 2) {
    result.error = "MIDI file format " + std::to_string(result.file.format) + " is not 0, 1 or 2";
    return result;
  }
  if (result.file.division == 0 || ((result.file.division & 0x8000) && (result.file.division & 0xFF) == 0)) {
    result.error = "the MIDI header's time division is 0";
    return result;
  }
  if (result.file.division & 0x8000) {
    // The high byte is a negative frame rate in two's complement: E7h is -25, so 25 frames a
    // second.
    const int fps = -static_cast<std::int8_t>(result.file.division >> 8);
    if (fps != 24 && fps != 25 && fps != 29 && fps != 30) {
      result.error =
          "the MIDI header's SMPTE time division has " + std::to_string(fps) + " frames a second, not 24, 25, 29 or 30";
      return result;
    }
  }
  // Chunks other than MTrk are skipped, as the standard asks.
  while (result.file.tracks.size() < trackCount && r.has(8)) {
    // A braced list evaluates its items from left to right, so the four reads keep the order of
    // the file.
    const std::array<std::uint8_t, 4> id{r.u8(), r.u8(), r.u8(), r.u8()};
    const std::uint32_t length = r.u32();
    if (!r.has(length)) {
      result.error = "a chunk runs past the end of the file (the file is cut off)";
      return result;
    }
    const std::span<const std::uint8_t> chunk = bytes.subspan(r.pos(), length);
    r.skip(length);
    // Skipped chunks do not count towards the announced tracks, nor in the track number of an
    // error message.
    if (id != std::array<std::uint8_t, 4>{'M', 'T', 'r', 'k'}) continue;
    Track t;
    const std::string error = readTrack(chunk, t);
    if (!error.empty()) {
      result.error = "track " + std::to_string(result.file.tracks.size() + 1) + ": " + error;
      return result;
    }
    result.file.tracks.push_back(std::move(t));
  }
  if (result.file.tracks.size() < trackCount) {
    result.error = "the file holds " + std::to_string(result.file.tracks.size()) + " of the " +
                   std::to_string(trackCount) + " tracks its header announces";
  }
  return result;
}

std::vector<Note> notes(const File& file) {
  // The tempo map: (tick, microseconds a quarter) from every track, in tick order.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> tempos;
  for (const Track& t : file.tracks)
    for (const Event& e : t.events)
      if (e.status == 0xFF && e.metaType == kMetaTempo && e.data.size() == 3)
        tempos.emplace_back(e.tick, (std::uint32_t{e.data[0]} << 16) | (std::uint32_t{e.data[1]} << 8) | e.data[2]);
  // A stable sort keeps tempo events at one tick in track and file order, so the last of them is
  // the one that holds from there on.
  std::stable_sort(tempos.begin(), tempos.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const bool smpte = (file.division & 0x8000) != 0;
  double secondsPerTickSmpte = 0;
  if (smpte) {
    const int fps = -static_cast<std::int8_t>(file.division >> 8);
    const double rate = fps == 29 ? 29.97 : fps;
    // With division E728h, 25 frames of 40 ticks make 1,000 ticks a second, so a tick lasts 1 ms.
    // Tempo events have no effect on such a file.
    secondsPerTickSmpte = 1.0 / (rate * (file.division & 0xFF));
  }
  const double ppq = file.division & 0x7FFF;
  // Seconds at each tempo change, so that a tick's time is one search away.
  struct Segment {
    std::uint32_t tick;
    double seconds, usPerQuarter;
  };
  std::vector<Segment> segments{{0, 0.0, 500000.0}};  // 120 beats a minute until the first tempo event
  for (const auto& [t, v] : tempos) {
    const Segment& last = segments.back();
    // At 96 ticks a quarter, a tempo event at tick 192 starts its segment at 192 * 500,000 / 96
    // microseconds = 1.0 s. The new element is computed before the vector can grow, so `last` is
    // still valid while it is read.
    segments.push_back({t, last.seconds + (t - last.tick) * last.usPerQuarter / ppq * 1e-6, static_cast<double>(v)});
  }
  auto seconds = [&](std::uint32_t tick) {
    if (smpte) return tick * secondsPerTickSmpte;
    // Finds the first segment that starts after the tick and steps back one. The segment at tick 0
    // guarantees there is one to step back to. If 250,000 holds from tick 192 (1.0 s), tick 240 is
    // at 1.0 + 48 * 250,000 / 96 microseconds = 1.125 s.
    const auto it = std::upper_bound(segments.begin(), segments.end(), tick,
                                     [](std::uint32_t t, const Segment& s) { return t < s.tick; });
    const Segment& s = *std::prev(it);
    return s.seconds + (tick - s.tick) * s.usPerQuarter / ppq * 1e-6;
  };

  struct Placed {
    std::uint32_t tick;
    std::size_t track, index;
  };
  std::vector<Placed> order;
  std::vector<std::uint32_t> trackEnds;
  for (std::size_t t = 0; t < file.tracks.size(); ++t) {
    // Ticks never fall within a track, so its last event has the highest one; notes left open end
    // there.
    trackEnds.push_back(file.tracks[t].events.empty() ? 0 : file.tracks[t].events.back().tick);
    for (std::size_t i = 0; i < file.tracks[t].events.size(); ++i)
      order.push_back({file.tracks[t].events[i].tick, t, i});
  }
  std::stable_sort(order.begin(), order.end(), [](const Placed& a, const Placed& b) {
    return std::tie(a.tick, a.track, a.index) < std::tie(b.tick, b.track, b.index);
  });

  std::vector<Note> out;
  // Holds positions in `out`, not pointers, because `out` grows. Each queue is first in, first
  // out: with ons of one key at ticks 0 and 10 and offs at 20 and 30, the notes run 0 to 20 and 10
  // to 30.
  std::map<std::tuple<std::size_t, int, int>, std::deque<std::size_t>> sounding;  // (track, channel, key)
  for (const Placed& p : order) {
    const Event& e = file.tracks[p.track].events[p.index];
    const int kind = e.status >> 4;
    if (kind != 0x8 && kind != 0x9) continue;
    const int channel = e.status & 0x0F;
    const int key = e.data[0];
    const int velocity = e.data.size() > 1 ? e.data[1] : 0;
    const auto id = std::make_tuple(p.track, channel, key);
    // A note-on with velocity 0 counts as a note-off and goes to the other branch.
    if (kind == 0x9 && velocity > 0) {
      sounding[id].push_back(out.size());
      Note n;
      n.startSeconds = seconds(e.tick);
      n.endSeconds = -1;
      n.startTick = n.endTick = e.tick;
      n.track = static_cast<int>(p.track);
      n.channel = channel;
      n.key = key;
      n.velocity = velocity;
      out.push_back(n);
    } else {
      auto it = sounding.find(id);
      if (it == sounding.end() || it->second.empty()) continue;  // an off without an on
      out[it->second.front()].endSeconds = seconds(e.tick);
      out[it->second.front()].endTick = e.tick;
      it->second.pop_front();
    }
  }
  // What is still queued had no note-off; this replaces the -1 set at the note-on, so no note
  // leaves with a negative end.
  for (auto& [id, open] : sounding)
    for (std::size_t i : open) {
      out[i].endSeconds = seconds(trackEnds[std::get<0>(id)]);
      out[i].endTick = trackEnds[std::get<0>(id)];
    }
  return out;
}

}  // namespace fileconv::smf
