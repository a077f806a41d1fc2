// The resident speech synthesizer driver on interrupt A8h. Calls by AH (AL is not looked at):
//   0  SpeakPhrase     BX = element number of the loaded dictionary      AX = 0, or 1 (none such)
//   1  SpeakText       ES:BX = a description image, CX = its length      AX = 0
//   2  LoadDictionary  ES:BX = zero-terminated file name                 AX = 0 loaded, 1..5 refused
//   other                                                                AX = FFFFh, nothing done
// Every other register comes back as it went in. A speaking call returns when the last block of
// its sound has been handed to the board.
//
// The driver keeps its own memory, outside DOS's: the 64 KiB assembly buffer in upper memory,
// the dictionary and the basis in the resident itself, so a program sees the same free DOS
// memory with and without it. Its jitter index and current phoneme live from call to call for
// the life of the machine, as phonbase keeps them for the life of its run.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "common/board/output_engine.h"
#include "common/speech/assembly.h"
#include "pc/memory.h"
#include "pc/types.h"

namespace pc {
class Pc;
}

namespace speechdriver {

// 64 KiB of upper memory, D000:0000..FFFF: above DOS's arena (segments 1000h..A000h), clear of
// the video memory (A000h..BFFFh) and the board's window (EA00h..EFFFh).
inline constexpr std::uint16_t kBufferSegment = 0xD000;
// Speech is assembled from offset 512, with the room phonbase gives it: from offset 0 the room
// left to the buffer's end would read as 0 and nothing would be laid.
inline constexpr std::uint16_t kPlayStart = 512;
inline constexpr std::uint16_t kOutputPeriod = 125;  // 125 x 6.4 us: 10,000 samples a second

// LoadDictionary's answers.
enum class LoadResult : std::uint16_t {
  Loaded = 0,
  NoSuchFile = 1,
  TableOutsideFile = 2,
  OffsetsOutOfOrder = 3,
  ElementsOutsideFile = 4,
  NameNotEnded = 5,
};

class SpeechDriver {
 public:
  // `defaultBasis`: the basis file used when the current folder has no BASREZ.C7.
  SpeechDriver(pc::Pc& pc, std::filesystem::path defaultBasis);
  SpeechDriver(const SpeechDriver&) = delete;
  SpeechDriver& operator=(const SpeechDriver&) = delete;

  // Enters the driver on vector A8h.
  void install();
  // The A8h handler's work.
  void call(pc::Regs& r);

  std::uint16_t speakPhrase(std::uint16_t phrase);
  void speakText(pc::FarPtr element, std::uint16_t length);
  LoadResult loadDictionary(pc::FarPtr name);

  std::size_t elementCount() const { return elements_.size(); }

 private:
  struct Element {
    std::uint32_t offset;  // in dictionaryFile_
    std::uint16_t length;
  };

  // Assembles an element's entries and plays them; silence for one without entries.
  void speak(std::span<const std::uint8_t> element);
  // Plays buffer[512, 512 + count) at period 125 under the driver's IRQ 7 handler and waits for
  // the last block.
  void play(std::uint16_t count);
  // BASREZ.C7 of the current folder, else the default one: false (and one line on stderr the
  // first time) when neither can be read.
  bool readBasis();
  // One line on stderr, the first time in the run the basis just read is silent.
  void reportSilentBasis(const char* which);

  pc::Pc& pc_;
  pc::SegmentView buffer_;
  std::filesystem::path defaultBasisPath_;
  speech::AssemblyState assembly_;
  board::OutputEngine engine_;
  std::array<std::uint8_t, speech::kBasisBytes> basis_{};
  std::vector<std::uint8_t> defaultBasis_;  // read once, when first needed
  bool defaultBasisRead_ = false;
  bool missingBasisReported_ = false;
  bool silentBasisReported_ = false;
  std::vector<std::uint8_t> dictionaryFile_;
  std::vector<Element> elements_;
};

// The resident as the runner installs it, once per machine before the first program: the default
// basis is the one in the data folder beside the programs.
std::unique_ptr<SpeechDriver> installSpeechDriver(pc::Pc& pc);

}  // namespace speechdriver
