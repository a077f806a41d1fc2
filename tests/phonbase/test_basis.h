// A small basis written by the tests into the work folder: phonemes 0..count-1 named "P0 ",
// "P1 ", ..., "***" after the last, the others three blanks, length codes n % 8, period n
// filled with 2n, phoneme 1 voiceless (byte 0 odd).
#pragma once

#include <filesystem>
#include <string>

#include "common/speech/names.h"
#include "phonbase_fixture.h"

namespace phonbase_test {

struct TestBasis {
  Bytes names = Bytes(speech::kNamesFileBytes, 0);
  Bytes lengths = Bytes(256, 0);
  Bytes basis;

  explicit TestBasis(int count = 5) {
    auto table = std::span<std::uint8_t, speech::kNamesFileBytes>(names.data(), names.size());
    for (int n = 0; n < 256; ++n) speech::setName(table, n, "   ");
    for (int n = 0; n < count; ++n) speech::setName(table, n, std::string(1, 'P').append(std::to_string(n)));
    speech::setName(table, count, "***");
    for (int n = 0; n < 256; ++n) lengths[static_cast<std::size_t>(n)] = static_cast<std::uint8_t>(n % 8);
    for (int n = 0; n < count; ++n)
      for (int i = 0; i < 128; ++i) basis.push_back(static_cast<std::uint8_t>(2 * n + (n == 1 && i == 0)));
  }
  void writeTo(const std::filesystem::path& dir) const {
    writeFile(dir / "phonema.c7", names);
    writeFile(dir / "phonlen.c7", lengths);
    writeFile(dir / "BASREZ.C7", basis);
  }
};

}  // namespace phonbase_test
