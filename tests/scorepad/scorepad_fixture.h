// The music editor on a headless machine in a work folder of its own (with the default wave
// "git"), run pass by pass, with the screen's pixels, cells and roll read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/ui/plot.h"
#include "pc/cp866.h"
#include "scorepad/piece_file.h"
#include "scorepad/scorepad.h"
#include "tests/support/scripted_machine.h"

namespace scorepad_test {

inline std::vector<std::string> withWave() { return {"git"}; }

class ScorepadMachine {
 public:
  explicit ScorepadMachine(const std::vector<std::string>& files = withWave())
      : machine("scorepad_test", support::ScriptedMachine::quietConfig(), files, DEFAULT_DATA_DIR), s(machine.pc) {}

  void keys(const std::string& script) {
    std::string error;
    EXPECT_TRUE(machine.keys(script, &error)) << error;
  }

  // Command passes until the key script is spent; `afterPass` runs after each.
  template <typename F>
  void passes(F&& afterPass) {
    try {
      while (commandPass(s)) afterPass();
      afterPass();
    } catch (const pc::RunEnded&) {
    }
  }
  void passes() {
    passes([] {});
  }

  void writePiece(const std::string& name, const scorepad::NoteArray& notes) {
    const auto bytes = scorepad::pieceFileBytes(notes);
    std::ofstream(machine.dir() / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // Plot coordinates: x from the left, y from the bottom.
  bool lit(int x, int y) { return (machine.pc.peek(0xB800, ui::cgaOffset(x, y)) & ui::cgaMask(x)) != 0; }

  // The roll and the keyboard strip: bytes 0..52 (x 0..423) of every screen line, left of the
  // text window.
  std::vector<std::uint8_t> roll() {
    std::vector<std::uint8_t> out;
    for (int row = 0; row < 200; ++row)
      for (int b = 0; b <= 52; ++b)
        out.push_back(machine.pc.peek(0xB800, static_cast<std::uint16_t>(0x2000 * (row % 2) + 80 * (row / 2) + b)));
    return out;
  }

  // `length` characters of screen text row `row` from column `column` (both 1-based), UTF-8.
  std::string textAt(int column, int row, int length) {
    std::istringstream in(machine.screenText());
    std::string line;
    for (int r = 1; r <= row; ++r) std::getline(in, line);
    const std::string cells = pc::utf8ToCp866(line);
    if (static_cast<std::size_t>(column - 1) >= cells.size()) return {};
    return pc::cp866ToUtf8(cells.substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length)));
  }

  support::ScriptedMachine machine;
  scorepad::Scorepad s;
};

}  // namespace scorepad_test
