// A drum machine on a headless machine in a temporary work folder holding the generated data
// files, with every output block the board receives recorded and the hits found in them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drumkit/drumkit.h"
#include "pc/pc.h"
#include "tests/support/scripted_machine.h"

namespace drumkit_test {

// One interrupt's eight output slots, in the order written.
struct SlotBlock {
  pc::Nanos at;
  std::array<std::uint8_t, 8> bytes;
};

struct Hit {
  pc::Nanos at;
  char letter;
  std::size_t block;  // index of its first block
};

class DrumkitMachine {
 public:
  // `files`: which data files to put into the work folder (both by default).
  explicit DrumkitMachine(const std::string& script, bool withPicture = true, bool withBank = true)
      : machine_("drumkit_test", support::ScriptedMachine::quietConfig(), dataFiles(withPicture, withBank),
                 DEFAULT_DATA_DIR),
        pc(&machine_.pc) {
    bank = support::readFileBytes(std::filesystem::path(DEFAULT_DATA_DIR) / "kubex.dat");
    std::string error;
    EXPECT_TRUE(machine_.keys(script, &error)) << error;
    pc->board.setBusTrace([this](pc::Nanos t, std::uint32_t a, std::uint8_t v, bool write) {
      if (!write || a < 0xEA000 || a > 0xEA00E || (a & 1)) return;
      const std::size_t slot = (a - 0xEA000) / 2;
      if (slot == 0) blocks.push_back({t, {}});
      if (!blocks.empty()) blocks.back().bytes[slot] = v;
    });
  }
  ~DrumkitMachine() { pc->board.setBusTrace({}); }

  const std::filesystem::path& dir() const { return machine_.dir(); }

  // The whole program; the exit code, or the code of a run ended from outside.
  int runProgram() { return machine_.run(drumkitMain).code; }

  // Runs `body` and treats the end of the key script as the end of the run.
  template <typename F>
  void run(F&& body) {
    try {
      body();
    } catch (const pc::RunEnded&) {
    }
  }

  // The bank's first block of voice `letter`.
  std::array<std::uint8_t, 8> firstBlock(char letter) const {
    const auto* v = drumkit::voiceOfLetter(letter);
    std::array<std::uint8_t, 8> b{};
    for (std::size_t i = 0; i < 8; ++i) b[i] = bank[2u * v->sampleFirst + i];
    return b;
  }

  // Hits are the blocks that are the first block of a voice.
  std::vector<Hit> hits() const {
    std::vector<Hit> found;
    for (std::size_t i = 0; i < blocks.size(); ++i)
      for (const auto& v : drumkit::kDrumVoices)
        if (blocks[i].bytes == firstBlock(v.letter)) {
          found.push_back({blocks[i].at, v.letter, i});
          break;
        }
    return found;
  }

  // Each hit's blocks are its voice's bytes in order, up to the next hit or the end of the
  // voice, after which come silent blocks. Returns a description of the first mismatch.
  std::string checkHitsPlayBankBytes() const {
    const auto found = hits();
    for (std::size_t h = 0; h < found.size(); ++h) {
      const auto* v = drumkit::voiceOfLetter(found[h].letter);
      const std::size_t end = h + 1 < found.size() ? found[h + 1].block : blocks.size();
      const std::size_t dataBlocks = (2u * (v->sampleLast - v->sampleFirst) + 7) / 8;
      for (std::size_t b = found[h].block; b < end; ++b) {
        const std::size_t j = b - found[h].block;
        for (std::size_t i = 0; i < 8; ++i) {
          const std::uint8_t want = j < dataBlocks ? bank[2u * v->sampleFirst + 8 * j + i] : 0;
          if (blocks[b].bytes[i] != want)
            return "hit " + std::to_string(h) + " (" + found[h].letter + ") block " + std::to_string(j) + " byte " +
                   std::to_string(i);
        }
      }
    }
    return {};
  }

 private:
  static std::vector<std::string> dataFiles(bool withPicture, bool withBank) {
    std::vector<std::string> files;
    if (withPicture) files.push_back("kubex.gfx");
    if (withBank) files.push_back("kubex.dat");
    return files;
  }
  support::ScriptedMachine machine_;

 public:
  pc::Pc* pc;
  std::vector<std::uint8_t> bank;
  std::vector<SlotBlock> blocks;
};

// Counts the loudspeaker's starts (the error buzz starts it up to a hundred times).
struct SpeakerCounter : pc::SpeakerObserver {
  explicit SpeakerCounter(pc::Pc& machine) : pc(machine) { pc.speaker.setObserver(this); }
  ~SpeakerCounter() override { pc.speaker.setObserver(nullptr); }
  void speakerChanged() override {
    if (pc.speaker.on()) ++starts;
  }
  pc::Pc& pc;
  int starts = 0;
};

}  // namespace drumkit_test
