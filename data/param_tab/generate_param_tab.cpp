// Turns a parameter-table description (lines of "row table frequency_hz duration_s", '#'
// starts a comment) into the 1,536 bytes of PARAM.TAB. Every value is checked against the
// ranges the set-up dialog accepts, and the rows must fit the 24,576-sample synthesis buffer,
// so that the sample file synthesises as it is.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "wavelab/param_table.h"

namespace {

int fail(const std::string& where, const std::string& what) {
  std::cerr << where << ": " << what << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace wavelab;
  if (argc != 3) return fail("generate_param_tab", "usage: generate_param_tab <description> <PARAM.TAB>");
  std::ifstream in(argv[1]);
  if (!in) return fail(argv[1], "cannot open");
  ParameterTableRows table{};
  std::string line;
  int lineNumber = 0;
  double samples = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    const std::string where = std::string(argv[1]) + ":" + std::to_string(lineNumber);
    line = line.substr(0, line.find('#'));
    std::istringstream fields(line);
    int row = 0, tableNumber = 0;
    double frequency = 0, duration = 0;
    if (!(fields >> row)) continue;  // blank or comment line
    std::string rest;
    if (!(fields >> tableNumber >> frequency >> duration) || (fields >> rest))
      return fail(where, "expected: row table frequency_hz duration_s");
    if (row < 1 || row > kParameterRows) return fail(where, "row outside 1..96");
    if (tableNumber < 1 || tableNumber > kWaveTableCount) return fail(where, "table outside 1..96");
    if (!(frequency >= kMinFrequencyHz && frequency <= kMaxFrequencyHz))
      return fail(where, "frequency outside 0.16..5000");
    if (!(duration >= 0 && duration <= kMaxDurationSeconds)) return fail(where, "duration outside 0..2.4576");
    table[static_cast<std::size_t>(row - 1)] = {static_cast<std::int16_t>(tableNumber), roundToReal48(frequency),
                                                roundToReal48(duration)};
  }
  for (const ParameterRow& r : table) samples += std::trunc(r.Duration * 10000.0);
  if (samples > kArraySamples - 1) return fail(argv[1], "the rows do not fit 24,575 samples");
  ParameterFileImage image;
  if (encodeParameterFile(table, image).badRow != 0) return fail(argv[1], "a value does not fit a 6-byte real");
  const std::string temporary = std::string(argv[2]) + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    if (!out.flush()) return fail(temporary, "cannot write");
  }
  if (std::rename(temporary.c_str(), argv[2]) != 0) return fail(argv[2], "cannot replace");
  return 0;
}
