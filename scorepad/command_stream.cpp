#include "scorepad/command_stream.h"

#include <array>
#include <cmath>

namespace scorepad {

namespace {
constexpr int kVoices = 5;
constexpr std::uint8_t kWait = 0x00;
constexpr std::uint8_t kOn = 0x01;
constexpr std::uint8_t kOff = 0x00;
constexpr std::uint8_t kEndOfPiece = 0xFF;
constexpr int kLongestWait = 255;
}  // namespace

std::vector<std::uint8_t> buildCommandStream(const NoteArray& a, int pitchOffset) {
  std::vector<std::uint8_t> out;
  std::array<int, kVoices + 1> voiceEnd{};  // [1..5]
  voiceEnd.fill(kEndMarkerTime);
  int n = 1;
  int lastTime = 0;
  for (;;) {
    // The notes after the last one are end markers (slot 2049 too), so n never runs past them.
    int m = a[n].start;
    int stopVoice = 0;
    for (int v = 1; v <= kVoices; ++v)
      if (voiceEnd[static_cast<std::size_t>(v)] <= m) {
        m = voiceEnd[static_cast<std::size_t>(v)];
        stopVoice = v;
      }
    if (m == kEndMarkerTime) break;
    if (m != lastTime) {
      // A wait holds one byte: a longer gap is written as several waits of at most 255 units.
      for (int gap = m - lastTime; gap > 0; gap -= kLongestWait) {
        out.push_back(kWait);
        out.push_back(static_cast<std::uint8_t>(gap > kLongestWait ? kLongestWait : gap));
      }
      lastTime = m;
    }
    if (stopVoice == 0) {
      int voice = kVoices;
      for (int v = kVoices; v >= 1; --v)
        if (voiceEnd[static_cast<std::size_t>(v)] == kEndMarkerTime) voice = v;
      out.push_back(static_cast<std::uint8_t>(voice));
      out.push_back(kOn);
      out.push_back(static_cast<std::uint8_t>(a[n].pitch + pitchOffset));
      voiceEnd[static_cast<std::size_t>(voice)] = a[n].end;
      ++n;
    } else {
      out.push_back(static_cast<std::uint8_t>(stopVoice));
      out.push_back(kOff);
      voiceEnd[static_cast<std::size_t>(stopVoice)] = kEndMarkerTime;
    }
  }
  out.push_back(kEndOfPiece);
  return out;
}

std::uint16_t tempoFactor(int counter, int tempo) {
  const double factor = 781250.0 / counter / tempo;  // first by the counter, then by the tempo
  // std::round takes halves away from zero; the factor is at most 781,250 in size, so the
  // integer holds it and its low 16 bits are kept.
  const long long whole = std::llround(factor);
  return static_cast<std::uint16_t>(static_cast<unsigned long long>(whole) & 0xFFFFu);
}

}  // namespace scorepad
