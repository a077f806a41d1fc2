// Speech assembly: the waveform of a description, built by laying copies of the phonemes' basis
// periods one after another into a 64 KiB buffer, overlapping and adding them, spaced by the
// pitch period plus a small jitter. phonbase (F10) and the speech driver share it, so a
// description sounds the same from both.
//
// Everything is 8-bit sample arithmetic that wraps (no clipping), shifts are arithmetic, offsets
// are 16-bit and wrap within the buffer's window; nothing is allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "common/speech/description_image.h"
#include "pc/memory.h"

namespace speech {

inline constexpr int kBasisPhonemes = 256;
inline constexpr std::size_t kBasisPeriodBytes = 128;
inline constexpr std::size_t kBasisBytes = kBasisPhonemes * kBasisPeriodBytes;  // 32,768
// The description image and its phoneme codes: common/speech/description_image.h.

// Byte 0 of a basis period: its first sample, and in bit 0 the voiceless flag.
inline constexpr std::uint8_t kVoicelessFlag = 0x01;

// Phoneme n's period: 128 signed bytes at 128n.
using BasisView = std::span<const std::uint8_t, kBasisBytes>;

// What lives from one assembly to the next for the whole run of a program (or of the driver):
// the jitter table's index, never reset, and the current phoneme, none at start and after every
// pause. The current phoneme keeps the length and jitter mask it had when it became current.
struct AssemblyState {
  std::uint8_t jitterIndex = 0;  // 0..63
  bool hasCurrent = false;
  std::uint8_t currentPhoneme = 0;
  std::uint8_t currentLength = 128;    // L: 128 voiced, 64 voiceless
  std::uint8_t currentJitterMask = 3;  // 3 voiced, FFh voiceless
};

// A basis that holds no sound: every period all zero (the voiceless flags aside), as an empty
// or cleared BASREZ.C7 reads. Everything assembled from it is silence.
bool basisIsSilent(BasisView basis);

// The 64 jitter bytes all assemblies of a run use in turn.
extern const std::uint8_t kJitterTable[64];

// The entries an image holds: (size - 1) div 2, at most 256 (0 for an image of 0..2 bytes).
int entryCount(std::span<const std::uint8_t> image);

// The index of the last entry whose phoneme is not a pause, searching down from the image's last
// entry and stopping at 1 (so at least 1): the last entry F10 assembles.
int lastSoundingEntry(std::span<const std::uint8_t> image);

// Assembles entries 0..n of the description image (byte 0 the monotone period, entry k at 1 + 2k)
// into `buffer` from offset `playStart` on and returns the length (PlayCount): (w - playStart)
// modulo 65,536 for the write position w where it ended. Laying stops when a period or a pause
// would reach the buffer's end (offset 65,536); only the second pass of a blend (251) runs on
// past it, wrapping within the window. n is clamped to the image's last entry; an image without
// entries assembles nothing.
std::uint16_t assembleSpeech(pc::SegmentView buffer, std::uint16_t playStart, BasisView basis,
                             std::span<const std::uint8_t> image, int n, AssemblyState& state);

// The same assembly, noting in ends[k] how far the buffer is filled once entry k is laid (from
// playStart, as the returned length counts): where each entry's sound ends. Entries not reached
// (laying stopped at the buffer's end) keep the length where it stopped.
std::uint16_t assembleSpeechNotingEnds(pc::SegmentView buffer, std::uint16_t playStart, BasisView basis,
                                       std::span<const std::uint8_t> image, int n, AssemblyState& state,
                                       std::span<std::uint16_t> ends);

// The same assembly into a shadow of the buffer that holds every sum in full (16 bits: at most
// a few periods overlap, each within -128..127): where the 8-bit buffer would wrap, the shadow
// shows the true value. Measuring a basis with it shows whether any description wraps.
std::uint16_t assembleSpeechWide(std::span<std::int16_t, 65536> sums, std::uint16_t playStart, BasisView basis,
                                 std::span<const std::uint8_t> image, int n, AssemblyState& state);

}  // namespace speech
