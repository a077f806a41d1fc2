// dictedit on a scripted headless machine: description and dictionary files in its folder, the
// screen read back from text-mode video memory, and a recording stand-in for the speech driver.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/speech/driver_calls.h"
#include "dictedit/dictedit.h"
#include "pc/cp866.h"
#include "pc/pc.h"
#include "tests/support/scripted_machine.h"

namespace dictedit_test {

using Bytes = std::vector<std::uint8_t>;

// Two descriptions of the default basis's phonemes (А О У И Э Ы С are 0 … 6).
inline const Bytes kDescriptionA = {100, 0, 0x60, 1, 0x60, 2, 0x60, 255, 0xE0};  // "АОУ" and a pause
inline const Bytes kDescriptionB = {120, 6, 0x40, 4, 0x80, 5, 0x80};             // "СЭЫ"

// What a call to the driver carried: the registers and the bytes at ES:BX.
struct DriverCall {
  pc::Regs regs;
  Bytes bytes;
  pc::Nanos at = 0;
};

struct DicteditRig {
  support::ScriptedMachine machine;
  std::vector<DriverCall> calls;

  explicit DicteditRig(pc::PcConfig config = support::ScriptedMachine::quietConfig())
      : machine("dictedit_test", config, {"phonema.c7"}, DEFAULT_DATA_DIR) {}

  // A driver on A8h that records each call (SpeakText's element read from ES:BX) and returns at once.
  void installRecordingDriver() {
    const pc::FarPtr handler = machine.pc.installHandler("recording speech driver", [this](pc::Regs& r) {
      DriverCall call{r, {}, machine.pc.now()};
      if (r.ax == speech::kSpeakTextAx)
        for (std::uint16_t i = 0; i < r.cx; ++i) call.bytes.push_back(machine.pc.mem.at(pc::FarPtr{r.es, r.bx} + i));
      calls.push_back(call);
      r.ax = 0;
    });
    machine.pc.machine.setVector(speech::kDriverVector, handler);
  }

  void writeFile(const std::string& name, const Bytes& bytes) {
    std::ofstream out(machine.dir() / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  Bytes file(const std::string& name) const { return support::readFileBytes(machine.dir() / name); }
  bool exists(const std::string& name) const { return std::filesystem::exists(machine.dir() / name); }

  // Runs dictedit with these keys; the run ends when the script is spent (code 0, ended) or the
  // program exits.
  support::ScriptedMachine::Outcome run(const std::string& keys) {
    std::string error;
    EXPECT_TRUE(machine.keys(keys, &error)) << error;
    return machine.run(dicteditMain);
  }

  // Row r (1-based) as UTF-8, trailing blanks removed.
  std::string row(int r) const {
    std::string cp;
    for (int c = 1; c <= 80; ++c) cp += static_cast<char>(cell(c, r));
    cp.erase(cp.find_last_not_of(' ') + 1);
    return pc::cp866ToUtf8(cp);
  }
  std::uint8_t cell(int column, int r) const { return machine.pc.mem.at(cellAddress(column, r)); }
  std::uint8_t attr(int column, int r) const { return machine.pc.mem.at(cellAddress(column, r) + 1); }
  // Row 2's four values: "count N size period" with the blanks between fields kept.
  std::string totals() const { return row(2); }

 private:
  static std::uint32_t cellAddress(int column, int r) {
    return 0xB8000u + static_cast<std::uint32_t>(((r - 1) * 80 + column - 1) * 2);
  }
};

// A dictionary file read the way the format is laid out on paper: n, n + 1 offsets counted from
// byte 2, element i from byte o(i) + 2 to o(i+1) + 1, the file o(n) + 2 bytes long.
inline std::vector<Bytes> elementsOf(const Bytes& file) {
  auto word = [&](std::size_t at) { return static_cast<unsigned>(file.at(at) | (file.at(at + 1) << 8)); };
  const unsigned n = word(0);
  EXPECT_EQ(word(2), 2 * n + 2);
  EXPECT_EQ(file.size(), word(2 + 2 * n) + 2u);
  std::vector<Bytes> elements;
  for (unsigned i = 0; i < n; ++i)
    elements.emplace_back(file.begin() + word(2 + 2 * i) + 2, file.begin() + word(4 + 2 * i) + 2);
  return elements;
}

inline Bytes withPeriod(Bytes description, std::uint8_t period) {
  description.at(0) = period;
  return description;
}

}  // namespace dictedit_test
