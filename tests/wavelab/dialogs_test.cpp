// The parameter dialog, PARAM.TAB, synthesis messages, the array-operation and range dialogs and
// the spectrum editor, driven by scripted keys on a headless workbench.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>
#include <vector>

#include "tests/wavelab/wavelab_fixture.h"
#include "wavelab/array_ops.h"
#include "wavelab/param_table.h"
#include "wavelab/param_table_format.h"
#include "wavelab/real48.h"
#include "wavelab/spectrum_editor.h"
#include "wavelab/synthesis.h"
#include "wavelab/user_menu.h"

namespace wavelab {
namespace {

class Dialogs : public WavelabFixture {
 protected:
  // Runs `f` on the keys of `script`; true when it returned by itself, false when it was still
  // reading keys after the last one.
  bool run(const std::string& script, const std::function<void()>& f) {
    keys(script);
    try {
      f();
      return true;
    } catch (const pc::RunEnded&) {
      return false;
    }
  }
  ParameterRow& row(int r) { return w->ParameterTable[static_cast<std::size_t>(r - 1)]; }
  std::vector<char> fileBytes(const std::string& name) {
    std::ifstream in(dir() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void writeFile(const std::string& name, const std::vector<char>& bytes) {
    std::ofstream(dir() / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string line(int n) {  // screen text row n (1-based)
    std::string text = screenText();
    for (int i = 1; i < n; ++i) text = text.substr(text.find('\n') + 1);
    return text.substr(0, text.find('\n'));
  }
};

TEST_F(Dialogs, SetUpAcceptsTheLimitsAndRefusesBeyondThem) {
  const struct {
    const char* keys;
    bool refused;
    std::function<bool(const ParameterRow&)> check;
    const char* message;
  } cases[] = {
      {"f '0.16' Enter Esc", false, [](const ParameterRow& r) { return r.Frequency == roundToReal48(0.16); }, ""},
      {"F '5000' Enter Esc", false, [](const ParameterRow& r) { return r.Frequency == 5000.0; }, ""},
      {"f '0.1599' Enter", true, [](const ParameterRow& r) { return r.Frequency == 0.0; },
       "Недопустимое значение частоты !"},
      {"f '5000.01' Enter", true, [](const ParameterRow& r) { return r.Frequency == 0.0; },
       "Недопустимое значение частоты !"},
      {"t '0' Enter Esc", false, [](const ParameterRow& r) { return r.Duration == 0.0; }, ""},
      {"t '2.4576' Enter Esc", false, [](const ParameterRow& r) { return r.Duration == roundToReal48(2.4576); }, ""},
      {"T '2.5' Enter", true, [](const ParameterRow& r) { return r.Duration == 0.0; }, "Недопустимое время звучания !"},
      {"n '96' Enter Esc", false, [](const ParameterRow& r) { return r.TableNumber == 96; }, ""},
      {"n '0' Enter", true, [](const ParameterRow& r) { return r.TableNumber == 0; }, "Недопустимый номер таблицы !"},
      {"N '97' Enter", true, [](const ParameterRow& r) { return r.TableNumber == 0; }, "Недопустимый номер таблицы !"},
      {"n 'x1' Enter", true, [](const ParameterRow& r) { return r.TableNumber == 0; }, "Недопустимый номер таблицы !"},
      {"s '97' Enter", true, [](const ParameterRow& r) { return r.TableNumber == 0; },
       "Недопустимый строки таблицы параметров !"},
  };
  for (const auto& c : cases) {
    row(1) = {};
    // A refusal leaves the dialog at once: the key after it is never read.
    const bool returned = run(std::string(c.keys) + " n", [&] { editParameters(*w); });
    EXPECT_TRUE(returned) << c.keys;
    EXPECT_TRUE(c.check(row(1))) << c.keys;
    if (c.refused) {
      EXPECT_NE(statusLine().find(c.message), std::string::npos) << c.keys << ": " << statusLine();
    }
  }
  // Another row: s selects it, and the values already stored stay when a later answer is refused.
  ASSERT_TRUE(run("s '2' Enter n '5' Enter f '440' Enter f '9999' Enter Esc", [&] { editParameters(*w); }));
  EXPECT_EQ(row(2).TableNumber, 5);
  EXPECT_EQ(row(2).Frequency, 440.0);
  EXPECT_NE(line(5).find("Строка таблицы параметров номер : 2"), std::string::npos) << line(5);
}

TEST_F(Dialogs, ListingPagesAndWrapsAfterRow96) {
  for (int r = 1; r <= 96; ++r) row(r) = {static_cast<std::int16_t>(r % 96 + 1), 100.0 + r, 0.01 * r};
  const struct {
    int yes;
    int first;
  } cases[] = {{0, 1}, {1, 21}, {2, 41}, {4, 81}, {5, 1}};
  for (const auto& c : cases) {
    std::string script;
    for (int i = 0; i < c.yes; ++i) script += "y ";
    ASSERT_TRUE(run(script + "Y", [&] { listParameters(*w); })) << c.yes;  // capital Y ends it
    EXPECT_EQ(line(3).substr(12, 2), intText(c.first, 2)) << c.yes << ": " << line(3);
  }
  // Row 1's line: number, table, frequency with 3 decimals, duration with 4.
  EXPECT_EQ(line(3), std::string(12, ' ') + " 1" + std::string(14, ' ') + " 2" + std::string(13, ' ') + "101.000" +
                         std::string(12, ' ') + "0.0100" + std::string(12, ' '));
  // Values only a file can hold are listed (wide, wrapping) without harm.
  row(2) = {-300, 1e38, -1e30};
  ASSERT_TRUE(run("Y", [&] { listParameters(*w); }));
  EXPECT_NE(line(4).find("-300"), std::string::npos) << line(4);
  ASSERT_TRUE(run("s '2' Enter Esc", [&] { editParameters(*w); }));
  EXPECT_NE(line(6).find("-300"), std::string::npos) << line(6);
}

TEST_F(Dialogs, ParameterFileWrittenAndReadBack) {
  for (int r = 1; r <= 96; ++r)
    row(r) = {static_cast<std::int16_t>(r), roundToReal48(0.16 + 51.3 * r), roundToReal48(0.0125 * r)};
  const auto table = w->ParameterTable;
  ASSERT_TRUE(run("", [&] { writeParameterFile(*w); }));
  EXPECT_EQ(fileBytes("Param.tab").size(), 1536u);
  w->ParameterTable = {};
  ASSERT_TRUE(run("", [&] { readParameterFile(*w); }));
  for (int r = 1; r <= 96; ++r) {
    EXPECT_EQ(row(r).TableNumber, table[static_cast<std::size_t>(r - 1)].TableNumber);
    EXPECT_EQ(row(r).Frequency, table[static_cast<std::size_t>(r - 1)].Frequency);
    EXPECT_EQ(row(r).Duration, table[static_cast<std::size_t>(r - 1)].Duration);
  }
}

TEST_F(Dialogs, BadParameterFilesLeaveTheTableOrSaySo) {
  ParameterTableRows sample{};
  sample[0] = {7, 300.0, 0.5};
  ParameterFileImage image;
  encodeParameterFile(sample, image);
  const std::vector<char> good(image.begin(), image.end());
  const struct {
    const char* what;
    std::vector<char> bytes;  // empty: no file
    bool rowsTaken;
    const char* message;
  } cases[] = {
      {"missing", {}, false, "Файл PARAM.TAB не найден"},
      {"short", std::vector<char>(good.begin(), good.begin() + 100), false, "короче 1344 байт"},
      {"rows but no filler", std::vector<char>(good.begin(), good.begin() + 1344), true, "не 1536 байт"},
      {"long",
       [&] {
         std::vector<char> b(2000, 'x');
         std::copy(good.begin(), good.end(), b.begin());
         return b;
       }(),
       true, "не 1536 байт"},
      {"exact", good, true, ""},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(dir() / "PARAM.TAB");
    if (!c.bytes.empty()) writeFile("PARAM.TAB", c.bytes);
    row(1) = {1, 50.0, 0.25};
    ASSERT_TRUE(run("Esc", [&] { readParameterFile(*w); })) << c.what;  // a key ends the pause
    EXPECT_EQ(row(1).TableNumber, c.rowsTaken ? 7 : 1) << c.what;
    EXPECT_NE(statusLine().find(c.message), std::string::npos) << c.what << ": " << statusLine();
  }
}

TEST_F(Dialogs, FailedWriteKeepsTheOldFile) {
  std::vector<char> old(1536, '\x11');
  writeFile("PARAM.TAB", old);
  row(1) = {3, 440.0, 1.0};
  pc.dos.limitDiskSpace(700);
  ASSERT_TRUE(run("Esc", [&] { writeParameterFile(*w); }));
  EXPECT_NE(statusLine().find("Ошибка записи PARAM.TAB"), std::string::npos) << statusLine();
  EXPECT_EQ(fileBytes("PARAM.TAB"), old);
  pc.dos.limitDiskSpace(std::nullopt);

  // A value the 6-byte real cannot hold: nothing written, the row named.
  row(9).Frequency = 1e300;
  ASSERT_TRUE(run("Esc", [&] { writeParameterFile(*w); }));
  EXPECT_NE(statusLine().find("Строка 9"), std::string::npos) << statusLine();
  EXPECT_EQ(fileBytes("PARAM.TAB"), old);
}

TEST_F(Dialogs, SynthesisStopsWithTheRowItCannotPlay) {
  row(1) = {1, 440.0, 1.2};
  row(2) = {1, 440.0, roundToReal48(1.2576)};
  ASSERT_TRUE(run("Esc", [&] { synthesise(*w); }));
  EXPECT_NE(statusLine().find("Буфер переполнен ! Проверь время звучания с строке:  2"), std::string::npos)
      << statusLine();
  row(2) = {0, 440.0, 0.1};
  ASSERT_TRUE(run("Esc", [&] { synthesise(*w); }));
  EXPECT_NE(statusLine().find("Недопустимый номер таблицы в строке:  2"), std::string::npos) << statusLine();
}

TEST_F(Dialogs, ArrayMenuAnswers) {
  // Item 1 answered with z: the letter is named and the current array stays.
  const auto shot = dir() / "z.txt";  // taken while the message pauses
  ASSERT_TRUE(run("Enter z shot:" + shot.string() + " Esc", [&] { arrayOperationsMenu(*w); }));
  EXPECT_EQ(w->CurrentArray, &w->ArrayX);
  EXPECT_NE(firstLine(shot).find("Массив Z не существует!"), std::string::npos) << firstLine(shot);
  ASSERT_TRUE(run("Enter y Esc", [&] { arrayOperationsMenu(*w); }));
  EXPECT_EQ(w->CurrentArray, &w->ArrayY);
  EXPECT_EQ(w->ArrayMenuChoice, 1);

  // Item 2 (no question) wraps; item 4 from X to X changes nothing.
  w->ArrayX.set(5, 30000);
  w->ArrayY.set(5, 10000);
  ASSERT_TRUE(run("Down Enter Down Down Enter x x Esc", [&] { arrayOperationsMenu(*w); }));
  EXPECT_EQ(w->ArrayX.get(5), -25536);
  EXPECT_EQ(w->ArrayMenuChoice, 4);
  // Item 6 abandoned with Enter changes nothing.
  ASSERT_TRUE(run("Down Down Enter Enter Esc", [&] { arrayOperationsMenu(*w); }));
  EXPECT_EQ(w->ArrayX.get(5), -25536);
}

TEST_F(Dialogs, RangeOperationKeys) {
  w->Pointers[1] = 100;
  w->Pointers[2] = 102;
  w->PointerCount = 2;
  const auto put = [&](std::vector<int> v) {
    for (std::size_t i = 0; i < v.size(); ++i)
      w->ArrayX.set(static_cast<std::uint32_t>(100 + i), static_cast<std::int16_t>(v[i]));
  };
  const auto got = [&] { return std::vector<int>{w->ArrayX.get(100), w->ArrayX.get(101), w->ArrayX.get(102)}; };
  const struct {
    const char* keys;
    std::vector<int> before, after;
  } cases[] = {
      {"'0'", {1, 2, 3}, {0, 0, 0}},
      {"'-'", {-32768, 2, 3}, {-32768, -2, -3}},
      {"p", {1, 2, 3}, {3, 2, 1}},
      {"'.' '2' Enter n", {100, 20000, -3}, {200, 20000, -6}},              // overflow: N keeps the rest doubled
      {"'.' '2' Enter y '0.5' Enter", {100, 20000, -3}, {100, 10000, -3}},  // again: the whole stretch once more
      {"f '10' Enter", {1000, 1000, 1000}, {1000, 1500, 2000}},
      {"q", {1, 2, 3}, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    put(c.before);
    ASSERT_TRUE(run(c.keys, [&] { rangeOperation(*w); })) << c.keys;
    EXPECT_EQ(got(), c.after) << c.keys;
  }
  for (int i = 0; i <= 99; ++i) w->ArrayX.set(static_cast<std::uint32_t>(i), 32767);
  w->Pointers[1] = 0;
  w->Pointers[2] = 99;
  ASSERT_TRUE(run("e", [&] { rangeOperation(*w); }));
  EXPECT_NE(statusLine().find("Мощность сигнала = 25.2525 ватт"), std::string::npos) << statusLine();
}

TEST_F(Dialogs, EnvelopeIntervalsAndRefusals) {
  for (int i = 100; i < 130; ++i) w->ArrayX.set(static_cast<std::uint32_t>(i), 1000);
  // a0 = 1; 10 samples to 2; a refused interval of 0 is offered again; 10 more to 1; stop.
  ASSERT_TRUE(run("'1' Enter '10 2' Enter y '0 5' Enter y '10 1' Enter n", [&] { amplitudeEnvelope(*w, 100); }));
  EXPECT_EQ(w->ArrayX.get(100), 1000);
  EXPECT_EQ(w->ArrayX.get(105), 1500);
  EXPECT_EQ(w->ArrayX.get(109), 1900);
  EXPECT_EQ(w->ArrayX.get(110), 2000);
  EXPECT_EQ(w->ArrayX.get(115), 1500);
  EXPECT_EQ(w->ArrayX.get(120), 1000);  // not in any interval
}

TEST_F(Dialogs, SpectrumEditorEntersBinsLeftToRight) {
  w->WindowStart = 512;
  w->PageNumber = 2;
  // Step 1, two places right (column 3), level 10, Ins twice; then the imaginary part at 257.
  ASSERT_TRUE(run("'-' Right Right g g g g g g g g g g Ins Ins i b Ins Esc", [&] { spectrumEditor(*w); }));
  EXPECT_EQ(w->ArrayX.get(512 + 2), 3500);
  EXPECT_EQ(w->ArrayX.get(512 + 254), 3500);
  EXPECT_EQ(w->ArrayX.get(512 + 3), 3500);  // the second Ins: column 4
  EXPECT_EQ(w->ArrayX.get(512 + 253), 3500);
  EXPECT_EQ(w->ArrayX.get(512 + 256), 3150);  // bin 0 of the imaginary part, level 9
  EXPECT_EQ(w->CursorColumn, 258);
  // Ins at the last column keeps the cursor in the window.
  w->CursorColumn = 512;
  ASSERT_TRUE(run("Ins Esc", [&] { spectrumEditor(*w); }));
}

TEST_F(Dialogs, TransferNormalisesTheInverseTransform) {
  // Bin 1 real only (and its mirror): one cosine period at +/-32,000.
  enterSpectrumValue(w->ArrayX, 0, 2, SpectrumPart::Real, 10);
  ASSERT_TRUE(run("Esc", [&] { inverseTransform(*w); }));
  ASSERT_TRUE(run("'5' Enter Esc", [&] { transferWaveTable(*w); }));
  const int base = 4 * 256;
  EXPECT_EQ(w->ArrayY.get(base), 32000);
  EXPECT_EQ(w->ArrayY.get(base + 128), -32000);
  EXPECT_NEAR(w->ArrayY.get(base + 64), 0, 1);
  for (int i = 0; i < 256; ++i) ASSERT_LE(std::abs(w->ArrayY.get(static_cast<std::uint32_t>(base + i))), 32000);
  EXPECT_EQ(w->ArrayY.get(base + 256), 0);  // position 6 untouched
  ASSERT_TRUE(run("'97' Enter Esc", [&] { transferWaveTable(*w); }));
  EXPECT_NE(statusLine().find("Недопустимый номер позиции !"), std::string::npos) << statusLine();
}

TEST_F(Dialogs, EvolutionShowsASineAsOneRidge) {
  generateHarmonic(w->ArrayX, 1.0, 1000.0, 0.0);
  for (int f = 0; f < kEvolutionFrames; ++f) {
    const auto bands = evolutionFrame(*w, kWaveTablePageStart + 8 * f);
    EXPECT_EQ(std::max_element(bands.begin(), bands.end()) - bands.begin(), 6) << f;  // band 7: 937.5..1093.75 Hz
  }
  // Silence, and frames reaching past the last sample, draw at height 0 instead of failing.
  for (std::uint32_t i = 24560; i < kArraySamples; ++i) w->ArrayX.set(i, 0);
  const auto silent = evolutionFrame(*w, 24560);
  EXPECT_EQ(*std::max_element(silent.begin(), silent.end()), 0);
  // The picture (keys held back until it is drawn: a key stops the drawing); Esc returns.
  ASSERT_TRUE(run("wait:10 Up Down Down Esc", [&] { spectrumEvolution(*w, kWaveTablePageStart + 1); }));
  EXPECT_EQ(w->DisplayHeights[7], evolutionFrame(*w, kWaveTablePageStart)[6]);
  // A key waiting when the drawing starts stops it before the first frame; that key (Esc) is
  // then the marker loop's first.
  w->DisplayHeights.fill(-1);
  ASSERT_TRUE(run("Esc", [&] { spectrumEvolution(*w, kWaveTablePageStart + 1); }));
  EXPECT_EQ(w->DisplayHeights[7], -1);
}

}  // namespace
}  // namespace wavelab
