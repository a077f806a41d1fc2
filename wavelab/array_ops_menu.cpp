// The dialogs of the array operations: the F2 menu, the one-key range operation (F4), the copy
// to the cursor ('m') and the amplitude envelope ('f').
#include <cmath>
#include <random>
#include <string>

#include "common/ui/number_input.h"
#include "pc/cp866.h"
#include "pc/libraries/crt.h"
#include "pc/pc.h"
#include "wavelab/array_ops.h"
#include "wavelab/param_table_format.h"

namespace wavelab {

using pc::operator""_cp866;

char readRawChar(Wavelab& w) { return static_cast<char>(w.crt->readKey()); }

pc::WordArray* arrayOfLetter(Wavelab& w, char c) {
  if (c == 'X' || c == 'x') return &w.ArrayX;
  if (c == 'Y' || c == 'y') return &w.ArrayY;
  return nullptr;
}

// Gives nullptr both for Enter and for an unknown letter, and callers take either as giving the
// item up. The key stays in KeyChar.
pc::WordArray* askArray(Wavelab& w) {
  w.KeyChar = readRawChar(w);
  if (pc::WordArray* a = arrayOfLetter(w, w.KeyChar)) return a;
  if (w.KeyChar == '\r') {
    showStatus(w, "");
  } else {
    showStatus(w, "Массив "_cp866.str() + cp866Upper(w.KeyChar) + " не существует!"_cp866.str());
    // About 0.2 s, cut short as soon as a key waits.
    pauseUnits(w, 100);
  }
  return nullptr;
}

namespace {

// Compares addresses, not contents: whatever isn't ArrayX is called Y, so pass only pointers to
// the two arrays.
std::string letterOf(const Wavelab& w, const pc::WordArray* a) { return a == &w.ArrayX ? "X" : "Y"; }

// Runs one menu item by its number. Items that ask for arrays collect every answer before touching
// a sample, so leaving early changes nothing. The sample work covers the working region only:
// samples 24064..24575 keep their values.
void runArrayItem(Wavelab& w, int item) {
  switch (item) {
    case 1: {
      // The text is eight characters wide and blanks column 80, where the array's letter stands;
      // the letter is written again below whether or not the choice changed.
      writeAt(w, 73, 24, "Массив  "_cp866);
      showStatus(w, "Какой массив  ( X,Y ) назначить ?"_cp866);
      if (pc::WordArray* a = askArray(w)) w.CurrentArray = a;
      writeAt(w, 80, 24, letterOf(w, w.CurrentArray));
      return;
    }
    case 2:
      showStatus(w, "Ведётся суммирование массивов Х + N Ў X"_cp866);
      // The sum goes into X whichever array is current, and wraps: 30,000 + 10,000 becomes
      // -25,536.
      addArrays(w.ArrayX, w.ArrayY);
      return;
    case 3: {
      const std::string ask = "Поменять местами массивы (M,M): "_cp866.str();
      showStatus(w, ask);
      pc::WordArray* first = askArray(w);
      if (!first) return;
      const std::string l1 = letterOf(w, first);
      showStatus(w, ask + l1 + " ўЎ "_cp866.str());
      pc::WordArray* second = askArray(w);
      if (!second) return;
      const std::string l2 = letterOf(w, second);
      showStatus(w, ask + l1 + " ўЎ "_cp866.str() + l2);
      pauseUnits(w, 100);
      showStatus(w, "Меняются местами массивы : "_cp866.str() + l1 + " ўЎ "_cp866.str() + l2);
      if (first != second) exchangeArrays(*first, *second);  // with itself: unchanged
      return;
    }
    case 4: {
      const std::string ask = "Переслать из массива в массив  (M,M):"_cp866.str();
      showStatus(w, ask + " ");
      pc::WordArray* source = askArray(w);
      if (!source) return;
      const std::string l1 = letterOf(w, source);
      showStatus(w, ask + " " + l1 + " Ў "_cp866.str());
      pc::WordArray* target = askArray(w);
      if (!target) return;
      const std::string l2 = letterOf(w, target);
      showStatus(w, ask + l1 + " Ў "_cp866.str() + l2);  // this time without the blank
      pauseUnits(w, 100);
      showStatus(w, "Пересылается массив  "_cp866.str() + l1 + " в массив "_cp866.str() + l2);
      // Naming the same array twice is let through: each sample is written back over itself.
      copyArray(*source, *target);
      return;
    }
    case 5: {
      showStatus(w, "Обнулить массив (X,Y) : "_cp866);
      pc::WordArray* m = askArray(w);
      if (!m) return;
      showStatus(w, "Обнуляется массив  "_cp866.str() + letterOf(w, m) + " := 0");
      // A key pressed here only shortens the pause; the array is cleared all the same.
      pauseUnits(w, 100);
      clearArray(*m);
      return;
    }
    case 6: {
      showStatus(w, "Инвертировать массив (X,Y) : "_cp866);
      pc::WordArray* m = askArray(w);
      if (!m) return;
      const std::string l1 = letterOf(w, m);
      showStatus(w, "Инверсия массива : "_cp866.str() + l1 + "=(-" + l1 + ")");
      negateArray(*m);
      return;
    }
    case 7: {
      showStatus(w, "Зеркально преобразовать массив (X,Y) : "_cp866);
      pc::WordArray* m = askArray(w);
      if (!m) return;
      const std::string l1 = letterOf(w, m);
      showStatus(w, "Зеркало для массива : "_cp866.str() + l1 + "= ўЇ"_cp866.str() + l1 + "ЄЎ"_cp866.str());
      // Sample 0 changes places with 24063, 1 with 24062, and so on to the middle.
      mirrorArray(*m);
      return;
    }
    default: return;
  }
}

}  // namespace

void arrayOperationsMenu(Wavelab& w) {
  int choice = 0;
  do {
    showStatus(w, "Операции с массивами X,Y"_cp866);
    choice = menuSelect(w, w.ArrayMenuChoice, 75, 2, 11, 7, 6);
    if (choice > 0) {
      // Erased before the item runs, while the heights are still those from before the change;
      // they are computed anew only afterwards.
      eraseCurve(w);
      runArrayItem(w, choice);
      computeHeights(w);  // also after an abandoned item
      // Kept for the next menuSelect call, which is handed the last item used; leaving with 0
      // doesn't overwrite it.
      w.ArrayMenuChoice = choice;
    }
  } while (choice != 0);
  showStatus(w, "");
}

namespace {

// A typed integer or real; a line that is not a number gives nothing and the operation is
// abandoned with the samples unchanged.
std::optional<long> askInteger(Wavelab& w) {
  long v = 0;
  if (!ui::readInteger(*w.crt, v)) return std::nullopt;
  return v;
}

std::optional<double> askReal(Wavelab& w) {
  double v = 0;
  if (!ui::readReal(*w.crt, v)) return std::nullopt;
  return v;
}

// Only a Latin N counts as no; every other key, Enter included, means carry on.
bool answeredNo(char c) { return c == 'N' || c == 'n'; }

void multiplyDialog(Wavelab& w, const pc::WordArray& a, int p1, int p2) {
  for (;;) {
    showStatus(w, "Задайте константу:  "_cp866);
    const std::optional<double> c = askReal(w);
    if (!c) break;
    // The progress text is the same for every sample: it is written once per pass.
    showStatus(w, "Производится умножение на константу !  "_cp866);
    // A refusal is per sample: with a constant of 2, 20,000 stays as it is while 100 has already
    // become 200. A repeat therefore multiplies the array as this pass left it, not as it was at
    // first.
    if (multiplyRange(a, p1, p2, *c)) break;
    showStatus(w, "Переполнение ! Повторить (Y/N) ?"_cp866);
    w.KeyChar = readRawChar(w);
    if (answeredNo(w.KeyChar)) break;
  }
  showStatus(w, "");
}

}  // namespace

// Reads one key and applies its operation to the current array between the two pointers, which
// must be in order, first not after second. An unlisted key does nothing.
void rangeOperation(Wavelab& w) {
  const pc::WordArray& a = *w.CurrentArray;
  const int p1 = w.Pointers[1], p2 = w.Pointers[2];
  w.KeyChar = readRawChar(w);
  switch (w.KeyChar) {
    case '0': zeroRange(a, p1, p2); break;
    case '-': negateRange(a, p1, p2); break;
    case 'J':
    case 'j': {
      // Reseeded from the clock: the virtual time, so a scripted run is repeatable.
      std::minstd_rand random(static_cast<std::uint32_t>(w.pc.now() / 1000) | 1u);
      // The remainder gives 0..n-1, so impulses run from -32,000 to 31,998. Unlike the other
      // operations this one stops before p2, and a stretch of one sample gets no impulse.
      randomImpulses(a, p1, p2, [&](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); });
      break;
    }
    case 'P':
    case 'p': reverseRange(a, p1, p2); break;
    case 'D':
    case 'd': {
      showStatus(w, "Укажите приращение индекса: "_cp866);
      // The step is kept modulo 65,536, so -1 becomes 65,535 and walks the table backwards. A step
      // of 256 moves one table sample per sample, about 39 Hz.
      if (const auto step = askInteger(w)) addWave(a, p1, p2, static_cast<std::uint16_t>(*step));
      break;
    }
    case 'E':
    case 'e': {
      showStatus(w, "Вычисляется мощность сигнала"_cp866);
      // Only reads the samples. A steady 32,767 over 101 samples gives 101 * 25 / 100 = 25.25, as
      // the divisor is one short of the count.
      const double power = rangePower(a, p1, p2);
      showStatus(w, "Мощность сигнала = "_cp866.str() + fixedText(power, 2, 4) + " " + "ватт"_cp866.str());
      break;
    }
    case 'C':
    case 'c':
      showStatus(w, "Производится сжатие массива целых в массив байтов"_cp866);
      // Four samples shrink to two at the start of the stretch; the remaining two keep their old
      // values. High bytes 0x12 and 0x56 make 0x5612. With an odd count the last partner is the
      // sample after p2.
      packHighBytes(a, p1, p2);
      showStatus(w, "");
      break;
    case '.': multiplyDialog(w, a, p1, p2); break;
    case 'F':
    case 'f': {
      showStatus(w, "Задайте конечное значение амплитуды (в):  "_cp866);
      // An answer of 2.5 ends at a gain of 0.5; over 101 samples the fiftieth after p1 gets 0.75.
      if (const auto e = askReal(w)) rampRange(a, p1, p2, *e);
      showStatus(w, "");
      break;
    }
    default: break;
  }
}

void copyStretch(Wavelab& w) {
  // Columns count from 1: window start 0 and column 250 mean sample 249. The copy runs forward, so
  // a target inside the stretch reads samples already overwritten: copying 0..9 to 3 repeats the
  // first three samples.
  copyStretchTo(*w.CurrentArray, w.Pointers[1], w.Pointers[2], w.WindowStart + w.CursorColumn - 1);
}

// Scales the current array from `start` on, interval after interval, each beginning at the
// amplitude where the last one ended.
void amplitudeEnvelope(Wavelab& w, int start) {
  const pc::WordArray& a = *w.CurrentArray;
  showStatus(w, "Задайте начальное значение амплитуды : "_cp866);
  std::optional<double> a0 = askReal(w);
  if (!a0) return showStatus(w, " ");
  for (;;) {
    showStatus(w, "Задайте интервал и конечное значение амплитуды : "_cp866);
    const auto numbers = parseNumbers(readLine(w, 40), 2);
    // An interval of 0 (or a negative or fractional one, or an answer that is not two numbers)
    // has no slope to divide by; it is refused, and the same interval is offered again.
    const bool valid = numbers && (*numbers)[0] >= 1 && (*numbers)[0] <= kArraySamples &&
                       std::trunc((*numbers)[0]) == (*numbers)[0];
    // Converted only once the range is checked, since a real too large for a long has no defined
    // conversion.
    const long len = valid ? static_cast<long>((*numbers)[0]) : 0;
    if (!valid) {
      showStatus(w, "Недопустимый интервал ! Повторить (y/n) ?"_cp866);
    } else {
      const double a1 = (*numbers)[1];
      const double slope = (a1 - *a0) / static_cast<double>(len);
      showStatus(w,
                 "Коэффициент наклона = "_cp866.str() + fixedText(slope * 1000, 3, 4) + " " + "мв/отсчёт"_cp866.str());
      pauseUnits(w, 100);
      // The end amplitude itself isn't reached inside the interval: four samples from 0 to 1 get
      // 0, 0.25, 0.5 and 0.75, and the next interval opens with 1.
      if (envelopeInterval(a, start, static_cast<int>(len), *a0, a1)) {
        // Moves on only after success. On overflow the start and amplitude stay, though samples
        // that fitted are already scaled.
        start += static_cast<int>(len);
        a0 = a1;
        showStatus(w, "Требуется следующий интервал  (y/n) ?"_cp866);
      } else {
        showStatus(w, "Переполнение ! Повторить (y/n) ?"_cp866);
      }
    }
    // One answer serves all three questions above: a no ends the envelope, anything else asks for
    // an interval again.
    w.KeyChar = readRawChar(w);
    if (answeredNo(w.KeyChar)) break;
  }
  showStatus(w, " ");
}

}  // namespace wavelab
