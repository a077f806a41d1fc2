// The parameter-table menu: the listing, the set-up dialog, and PARAM.TAB.
#include "wavelab/param_table.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/ui/number_input.h"
#include "pc/cp866.h"
#include "pc/pc.h"
#include "wavelab/param_table_format.h"

namespace wavelab {

using pc::operator""_cp866;

void parameterMenu(Wavelab& w) {
  int choice = 1;
  while (choice != 0) {
    clearScreen(w);
    writeAt(w, 12, 3, " # # # Программы установки параметров таблиц # # #"_cp866);
    choice = menuSelect(w, choice, 13, 5, 18, 4, 0);
    switch (choice) {
      case 1: listParameters(w); break;
      case 2: editParameters(w); break;
      case 3: readParameterFile(w); break;
      case 4: writeParameterFile(w); break;
      default: break;
    }
  }
}

void listParameters(Wavelab& w) {
  int first = 1;
  for (;;) {
    clearScreen(w);
    showStatus(w, "      Выход - \"Ключ\"   "_cp866);
    // Pages of 21 rows start at 1, 21, 41, 61, 81: each repeats the last row of the one before.
    const int last = std::min(first + 20, kParameterRows);
    writeAt(w, 8, 2, "Номер строки    Номер таблицы     Частота (Гц)     Время звучания  (сек)"_cp866);
    for (int j = first; j <= last; ++j) {
      const ParameterRow& row = w.ParameterTable[static_cast<std::size_t>(j - 1)];
      const int line = j - first + 3;
      writeAt(w, 13, line, intText(j, 2));
      writeAt(w, 29, line, intText(row.TableNumber, 2));
      writeAt(w, 44, line, fixedText(row.Frequency, 5, 3));
      writeAt(w, 63, line, fixedText(row.Duration, 1, 4));
    }
    showStatus(w, "Нужен новый вывод (Y/N) ?"_cp866);
    if (readCommandCode(w) != 'y') return;  // only the lower-case y goes on
    first = last == kParameterRows ? 1 : last;
  }
}

namespace {

// The four lines of the row; `cover` pads the unit texts so that a longer old text is covered.
void showSelectedRow(Wavelab& w, bool cover) {
  const ParameterRow& row = w.ParameterTable[static_cast<std::size_t>(w.SelectedRow - 1)];
  writeAt(w, 8, 5, "Строка таблицы параметров номер : "_cp866.str() + intText(w.SelectedRow));
  writeAt(w, 8, 6, "Волновая таблица номер          : "_cp866.str() + intText(row.TableNumber));
  writeAt(w, 8, 7,
          "Частота генерации               : "_cp866.str() + fixedText(row.Frequency, 5, 3) +
              (cover ? "    Гц"_cp866.str() : " Гц"_cp866.str()));
  writeAt(w, 8, 8,
          "Время звучания таблицы          : "_cp866.str() + fixedText(row.Duration, 1, 4) +
              (cover ? "   сек"_cp866.str() : " сек"_cp866.str()));
}

// Clears the entry field and leaves the text cursor at its start.
void openEntryField(Wavelab& w, int row) {
  writeAt(w, 42, row, std::string(15, ' '));
  writeAt(w, 42, row, "");
}

// A refused answer: its message, the pause, and the dialog ends with the row unchanged.
void refuse(Wavelab& w, std::string_view message) {
  showStatus(w, message);
  pauseUnits(w, 300);
}

}  // namespace

void editParameters(Wavelab& w) {
  clearScreen(w);
  w.SelectedRow = 1;
  showStatus(w, "Введите новые параметры с помощью ключей установки "_cp866);
  showSelectedRow(w, false);
  writeAt(w, 8, 22, "Установка : Номера строки - \"s\", Номера таблицы -\"n\", "_cp866);
  writeAt(w, 8, 23, "            Частоты -\"f\", Времени -\"t\".  Выход -\"Ключ\""_cp866);
  for (;;) {
    const std::uint16_t c = readCommandCode(w);
    ParameterRow& row = w.ParameterTable[static_cast<std::size_t>(w.SelectedRow - 1)];
    // An answer that is not a number is refused like one out of range: same message, same exit.
    if (c == code::kEsc) return;
    if (c == 'n' || c == 'N') {
      showStatus(w, "Введите номер волновой таблицы (1..96)"_cp866);
      openEntryField(w, 6);
      long v = 0;
      if (!ui::readInteger(*w.crt, v) || v < 1 || v > kWaveTableCount)
        return refuse(w, "Недопустимый номер таблицы !"_cp866);
      row.TableNumber = static_cast<std::int16_t>(v);
      writeAt(w, 42, 6, intText(v));
      showStatus(w, "");
    } else if (c == 'f' || c == 'F') {
      showStatus(w, "Укажите частоту генерации (0.16..5000) Гц"_cp866);
      openEntryField(w, 7);
      double v = 0;
      if (!ui::readReal(*w.crt, v) || !(v >= kMinFrequencyHz && v <= kMaxFrequencyHz))
        return refuse(w, "Недопустимое значение частоты !"_cp866);
      row.Frequency = roundToReal48(v);  // compared as typed, kept as the file holds it
      writeAt(w, 42, 7, fixedText(v, 5, 3) + " Гц"_cp866.str());
      showStatus(w, "");
    } else if (c == 's' || c == 'S') {
      showStatus(w, "Введите номер строки таблицы параметров (1..96)"_cp866);
      openEntryField(w, 5);
      long v = 0;
      if (!ui::readInteger(*w.crt, v) || v < 1 || v > kParameterRows)
        return refuse(w, "Недопустимый строки таблицы параметров !"_cp866);
      w.SelectedRow = static_cast<int>(v);
      showSelectedRow(w, true);
      showStatus(w, "");
    } else if (c == 't' || c == 'T') {
      showStatus(w, "Укажите время звучания таблицы (0..2.4575) сек"_cp866);
      openEntryField(w, 8);
      double v = 0;
      // The limit is 2.4576 s although the prompt says 2.4575.
      if (!ui::readReal(*w.crt, v) || !(v >= 0.0 && v <= kMaxDurationSeconds))
        return refuse(w, "Недопустимое время звучания !"_cp866);
      row.Duration = roundToReal48(v);
      writeAt(w, 42, 8, fixedText(v, 1, 4) + " сек"_cp866.str());
      showStatus(w, "");
    }
  }
}

void readParameterFile(Wavelab& w) {
  showStatus(w, " Чтение файла PARAM.TAB"_cp866);
  auto opened = w.pc.dos.open("Param.TAB", pc::OpenMode::Read);
  if (!opened.ok()) return refuse(w, "Файл PARAM.TAB не найден ! Таблица не изменена"_cp866);
  // The whole file into a buffer first: a failed or short read leaves the table as it was.
  std::vector<std::uint8_t> bytes(kParameterFileBytes);
  const auto got = w.pc.dos.read(opened.value, std::span<std::uint8_t>(bytes));
  const auto size = w.pc.dos.size(opened.value);
  w.pc.dos.close(opened.value);
  if (!got.ok()) return refuse(w, "Ошибка чтения PARAM.TAB ! Таблица не изменена"_cp866);
  // Fewer than 1,344 bytes cannot hold the 96 rows: nothing is taken from such a file.
  if (got.value < kParameterRowsBytes) return refuse(w, "Файл PARAM.TAB короче 1344 байт ! Таблица не изменена"_cp866);
  decodeParameterRows(std::span<const std::uint8_t, kParameterRowsBytes>(bytes.data(), kParameterRowsBytes),
                      w.ParameterTable);
  // All rows were there; a missing or extra tail (filler or more) is only pointed out.
  if (!size.ok() || size.value != kParameterFileBytes)
    refuse(w, "Длина PARAM.TAB не 1536 байт; 96 строк прочитаны"_cp866);
}

void writeParameterFile(Wavelab& w) {
  showStatus(w, " Запись файла PARAM.TAB"_cp866);
  ParameterFileImage image;
  const ParameterEncodeResult encoded = encodeParameterFile(w.ParameterTable, image);
  // A value the 6-byte real cannot hold would be written as some other number: nothing is
  // written and the old file stays.
  if (encoded.badRow != 0)
    return refuse(w, "Строка "_cp866.str() + intText(encoded.badRow) +
                         ": число вне формата файла ! Файл не записан"_cp866.str());
  auto created = w.pc.dos.create("Param.tab");
  if (!created.ok()) return refuse(w, "Ошибка записи PARAM.TAB ! Прежний файл сохранён"_cp866);
  const auto wrote = w.pc.dos.write(created.value, std::span<const std::uint8_t>(image));
  // A replaced file is put in place only by a close after a complete write.
  const pc::DosError closed = w.pc.dos.close(created.value);
  if (!wrote.ok() || wrote.value != kParameterFileBytes || closed != pc::DosError::None)
    refuse(w, "Ошибка записи PARAM.TAB ! Прежний файл сохранён"_cp866);
}

}  // namespace wavelab
