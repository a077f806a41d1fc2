// The text-mode help: the keys of the editor, the player and the drums.
#include <string>
#include <string_view>

#include "drumkit/drumkit.h"
#include "pc/cp866.h"

namespace drumkit {

namespace {

using namespace pc;  // the _cp866 literal

// The picture record sits so that its byte 7 is the first byte of screen memory: the saved span
// starts 7 bytes before B800:0000.
constexpr FarPtr kScreenImageStart{0xB7FF, 0x0009};

void setColours(Crt& crt, int text, int background) {
  crt.textColor(text);
  crt.textBackground(background);
}

void writeAt(Crt& crt, int column, int row, std::string_view text) {
  crt.window(1, 1, 80, 25);
  crt.gotoXY(column, row);
  crt.write(text);
}

// A single-line frame: corners 218, 191, 192, 217, horizontal 196, vertical 179.
void drawBox(Crt& crt, int x1, int y1, int x2, int y2, int text, int background) {
  setColours(crt, text, background);
  const std::string horizontal(static_cast<std::size_t>(x2 - x1 - 1), '\xC4');
  writeAt(crt, x1, y1, "\xDA" + horizontal + "\xBF");
  for (int y = y1 + 1; y < y2; ++y) {
    writeAt(crt, x1, y, "\xB3");
    writeAt(crt, x2, y, "\xB3");
  }
  writeAt(crt, x1, y2, "\xC0" + horizontal + "\xD9");
}

// Texts one per line from the top of a window whose upper left is (column, row).
template <std::size_t N>
void writeColumn(Crt& crt, int column, int row, int text, int background, const std::string_view (&lines)[N]) {
  setColours(crt, text, background);
  crt.window(column, row, 80, 25);
  for (std::string_view line : lines) crt.writeLn(line);
  crt.window(1, 1, 80, 25);
}

void drawHelp(Crt& crt) {
  drawBox(crt, 1, 1, 47, 8, 14, 7);
  setColours(crt, 5, 4);
  writeAt(crt, 17, 1, "Редактирование"_cp866);
  writeColumn(crt, 2, 3, 5, 0,
              {"Маркер  вправо"_cp866, "Маркер  влево "_cp866, "Выбор   фигуры"_cp866, "Конец   такта "_cp866,
               "Удалить ноту  "_cp866});
  writeColumn(crt, 20, 3, 15, 1,
              {std::string_view("\x20\xC4\xF6\x20"), std::string_view("\x20\xF7\xC4\x20"), "0..9"_cp866, "Ввод"_cp866,
               "Удл "_cp866});
  writeColumn(crt, 26, 3, 5, 0,
              {"Начало  блока"_cp866, "Конец   блока"_cp866, "Копировать   "_cp866, "Переместить  "_cp866,
               "Удалить      "_cp866});
  writeColumn(crt, 42, 3, 15, 1, {" Ф7  "_cp866, " Ф8  "_cp866, "ДОП С"_cp866, "ДОП M"_cp866, "ДОП D"_cp866});

  drawBox(crt, 51, 1, 73, 8, 14, 7);
  setColours(crt, 2, 4);
  writeAt(crt, 55, 1, "Воспроизведение"_cp866);
  writeColumn(crt, 52, 3, 2, 0,
              {"Старт        "_cp866, "Темр + (-) 5 "_cp866, "Выбор  фигуры"_cp866, "Стоп         "_cp866});
  writeColumn(crt, 68, 3, 15, 1,
              {" Ф9  "_cp866, std::string_view("\xF9\x20\x28\xF8\x29"), "0..9 "_cp866, " Ф10 "_cp866});

  drawBox(crt, 17, 10, 62, 19, 14, 7);
  setColours(crt, 14, 4);
  writeAt(crt, 28, 10, "Как назначена клавиатура"_cp866);
  writeColumn(crt, 18, 12, 14, 0,
              {"Тарелка     "_cp866, "Хет открытый"_cp866, "Хет закрытый"_cp866, "Хлопки      "_cp866,
               "Бонг малый  "_cp866, "Бонг средний"_cp866, "Бонг большой"_cp866});
  writeColumn(
      crt, 33, 12, 15, 1,
      {"пробел"_cp866, " Q W  "_cp866, " F G  "_cp866, "P { } "_cp866, "  Y   "_cp866, "  T   "_cp866, "  R   "_cp866});
  writeColumn(crt, 43, 12, 14, 0,
              {"Малый      "_cp866, "Срелний    "_cp866, "Том малый  "_cp866, "Том средний"_cp866, "Том большой"_cp866,
               "Большой    "_cp866});
  writeColumn(crt, 57, 12, 15, 1,
              {"Z X N"_cp866, "A S H"_cp866, "U I O"_cp866, "J K L"_cp866, " M ~ "_cp866, "E D C"_cp866});

  // The two mode keys: a label with an empty line under it, and a two-line caption.
  writeColumn(crt, 5, 13, 15, 1, {"  Ф3  "_cp866, std::string_view()});
  writeColumn(crt, 1, 15, 15, 0, {"Вкл/Выкл режим"_cp866, "\"Запись нот\""_cp866});
  setColours(crt, 15, 1);
  crt.window(65, 13, 80, 25);
  crt.gotoXY(4, 1);
  crt.writeLn("  Ф4  "_cp866);
  crt.writeLn();
  crt.window(1, 1, 80, 25);
  writeColumn(crt, 65, 15, 15, 0, {"Вкл/Выкл режим"_cp866, "\"Показать удар\""_cp866});

  setColours(crt, 1, 0);
  writeAt(crt, 20, 23, "В Ы Х О Д   ИЗ  ПРОГРАММЫ   -   ДОП + Q"_cp866);
  setColours(crt, 15, 0);
  writeAt(crt, 22, 21, "Вызов  настоящей подсказки  -  КЛЮЧ"_cp866);
}

}  // namespace

void showHelpScreen(Drumkit& d) {
  for (std::uint16_t i = 0; i < kPictureBytes; ++i) d.screenBuffer[i] = d.pc.peek(kScreenImageStart + i);

  d.graph.closeGraph();  // 80x25 colour text
  d.crt.window(1, 1, 80, 25);
  d.crt.highVideo();
  pc::Regs hide;
  hide.ax = 0x0100;
  hide.cx = 0x2000;  // video BIOS 01h with CH = 20h: no cursor
  d.pc.intr(0x10, hide);
  drawHelp(d.crt);

  // DOS direct console input until it yields a non-zero character: a two-byte key takes two
  // reads (0, then its scan code).
  for (;;) {
    const auto c = d.pc.dos.directConsoleInput();
    if (c && *c != 0) break;
  }

  int driver = pc::graph::CGA;
  int mode = pc::graph::CGAC0;
  d.graph.initGraph(driver, mode);
  for (std::uint16_t i = 0; i < kPictureBytes; ++i) d.pc.poke(kScreenImageStart + i, d.screenBuffer[i]);
}

}  // namespace drumkit
