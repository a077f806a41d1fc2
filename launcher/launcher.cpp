/*
 * Draws the menu screen and turns key presses into selection moves and program runs. launcherMain
 * builds the item list once, draws the menu and then loops on key reads; the state the functions
 * share travels in the Launcher they are passed. Moving the selection repaints at most two rows,
 * while running a program repaints the whole screen, because the program may have left any video
 * mode behind. A message has to be in Message before drawMenu runs, which prints it, and the next
 * key wipes it.
 */
#include "launcher/launcher.h"

#include <algorithm>
#include <cstring>

#include "pc/cp866.h"

namespace launcher {

using pc::operator""_cp866;

namespace {

struct ProgramInfo {
  std::string_view name;
  std::string_view description;
};

// The descriptions, kept in static storage so the table can point at them.
constexpr auto kWavelabText = "Звуковая лаборатория: запись, спектр и синтез звука"_cp866;
constexpr auto kPhonbaseText = "Редактор фонемной базы для синтеза речи"_cp866;
constexpr auto kDrumkitText = "Ритм-машина: тринадцать ударных, десять тактов"_cp866;
constexpr auto kScorepadText = "Графический музыкальный редактор"_cp866;
constexpr auto kSpeakdemoText = "Демонстрация синтезатора речи"_cp866;
constexpr auto kDicteditText = "Редактор фонетического словаря"_cp866;
constexpr auto kDictaphoneText = "Диктофон: запись и воспроизведение речи"_cp866;

// The order `./run` and the documents use.
constexpr std::array<ProgramInfo, 7> kPrograms = {{
    {"wavelab", kWavelabText},
    {"phonbase", kPhonbaseText},
    {"drumkit", kDrumkitText},
    {"scorepad", kScorepadText},
    {"speakdemo", kSpeakdemoText},
    {"dictedit", kDicteditText},
    {"dictaphone", kDictaphoneText},
}};

// Screen layout (80x25 text): a frame from column 6 to 75, the items on every other row.
constexpr int kLeft = 6, kRight = 75, kTop = 2, kBottom = 23;
// Seven items on every other row take rows 7 to 19, which leaves row 21 free for the message.
constexpr int kFirstItemRow = 7;
constexpr int kMessageRow = 21;
constexpr std::uint8_t kScreenAttr = 0x17;  // light grey on blue
constexpr std::uint8_t kTitleAttr = 0x1F;   // white on blue
constexpr std::uint8_t kItemAttr = 0x1F;
constexpr std::uint8_t kMissingAttr = 0x18;   // dark grey on blue
constexpr std::uint8_t kSelectedAttr = 0x30;  // black on cyan
constexpr std::uint8_t kMessageAttr = 0x1E;   // yellow on blue

constexpr std::uint8_t kUp = 0x48, kDown = 0x50, kHome = 0x47, kEnd = 0x4F;

// Leaves the attribute and the cursor changed, so each caller passes both anew.
void writeAt(Launcher& l, int x, int y, std::string_view text, std::uint8_t attr) {
  l.crt.setTextAttr(attr);
  l.crt.gotoXY(x, y);
  l.crt.write(text);
}

void frame(Launcher& l) {
  // 75 - 6 - 1 = 68 line characters, which with the two corners fill columns 6 to 75 exactly.
  const std::string horizontal(static_cast<std::size_t>(kRight - kLeft - 1), static_cast<char>(0xCD));
  writeAt(l, kLeft, kTop, std::string(1, static_cast<char>(0xC9)) + horizontal + static_cast<char>(0xBB), kScreenAttr);
  for (int y = kTop + 1; y < kBottom; ++y) {
    writeAt(l, kLeft, y, std::string(1, static_cast<char>(0xBA)), kScreenAttr);
    writeAt(l, kRight, y, std::string(1, static_cast<char>(0xBA)), kScreenAttr);
  }
  // The bottom corner is written last at column 75 of row 23, clear of the screen's last cell,
  // so nothing scrolls.
  writeAt(l, kLeft, kBottom, std::string(1, static_cast<char>(0xC8)) + horizontal + static_cast<char>(0xBC),
          kScreenAttr);
}

// Cuts or fills to exactly `width` bytes; CP866 has one byte per character, so bytes are screen
// columns here.
std::string padded(std::string_view text, std::size_t width) {
  std::string s(text.substr(0, width));
  s.resize(width, ' ');
  return s;
}

void drawItem(Launcher& l, int i) {
  const MenuItem& item = l.Items[static_cast<std::size_t>(i)];
  const bool selected = i == l.Selected;
  std::string line(1, ' ');
  line += padded(item.name, 11);
  line += item.main ? std::string(item.description) : ("недоступна: нет в этой сборке"_cp866).str();
  // Selection wins over availability: a missing program can be selected too, and then only its
  // text tells it apart.
  const std::uint8_t attr = selected ? kSelectedAttr : (item.main ? kItemAttr : kMissingAttr);
  // Padded to 75 - 6 - 5 = 64 columns (9 to 72), so the bar has one length on every row and
  // overwrites whatever stood there.
  writeAt(l, kLeft + 3, kFirstItemRow + 2 * i, padded(line, kRight - kLeft - 5), attr);
  if (selected) l.crt.gotoXY(kLeft + 3, kFirstItemRow + 2 * i);
}

}  // namespace

std::vector<MenuItem> menuItems(std::span<const BuiltProgram> built) {
  std::vector<MenuItem> items;
  for (const ProgramInfo& p : kPrograms) {
    // string_view against a C string compares the characters, not the pointers. A built program
    // whose name is not in kPrograms is left out.
    const auto it = std::find_if(built.begin(), built.end(), [&](const BuiltProgram& b) { return p.name == b.name; });
    items.push_back({p.name, p.description, it == built.end() ? nullptr : it->main});
  }
  return items;
}

void drawMenu(Launcher& l) {
  l.pc.videoBios.setMode(3);
  l.crt.window(1, 1, 80, 25);
  l.crt.cursorOff();
  l.crt.setTextAttr(kScreenAttr);
  l.crt.clrScr();
  frame(l);
  const std::string title = ("ПРОГРАММЫ МУЗЫКАЛЬНО-РЕЧЕВОЙ СТАНЦИИ"_cp866).str();
  // Centred on 80 columns: 36 characters start at 41 - 18 = 23 and end at 58, with 22 columns free
  // on each side.
  writeAt(l, 41 - static_cast<int>(title.size()) / 2, 4, title, kTitleAttr);
  for (int i = 0; i < static_cast<int>(l.Items.size()); ++i) drawItem(l, i);
  writeAt(l, kLeft + 3, kMessageRow, padded(l.Message, kRight - kLeft - 5), kMessageAttr);
  writeAt(l, 13, 24, ("\x18\x19 - выбор    Ввод - запуск    Esc - выход"_cp866).view(), kScreenAttr);
}

void moveSelection(Launcher& l, int step) {
  const int n = static_cast<int>(l.Items.size());
  const int before = l.Selected;
  // The second modulo is for negative steps, since % keeps the sign: from 0 by -1 with 7 items, -1
  // + 7 gives 6, the last item. The list must not be empty.
  l.Selected = ((l.Selected + step) % n + n) % n;
  // Drawn after Selected has changed, so the old row comes out unselected.
  drawItem(l, before);
  drawItem(l, l.Selected);
}

void runSelected(Launcher& l) {
  const MenuItem& item = l.Items[static_cast<std::size_t>(l.Selected)];
  if (!item.main) {
    l.Message = std::string(item.name) + ": " + ("программа не собрана"_cp866).str();
    drawMenu(l);
    return;
  }
  const std::vector<std::string> noArgs;
  const int code = host::runOnMachine(l.pc, item.main, noArgs, item.name);
  // Each program leaves the screen as it likes; the menu starts again from a clean text mode.
  l.Message = code == 0 ? std::string()
                        : std::string(item.name) + (": код завершения "_cp866).str() + std::to_string(code);
  drawMenu(l);
}

}  // namespace launcher

int launcherMain(pc::Pc& pc, std::span<const std::string>) {
  using namespace launcher;
  Launcher l(pc);
  const std::vector<BuiltProgram> built = builtPrograms();
  l.Items = menuItems(built);
  drawMenu(l);
  for (;;) {
    const std::uint8_t c = l.crt.readKey();
    // Wiped before the key is acted on; done afterwards, it would erase the message runSelected
    // has just put up.
    if (!l.Message.empty()) {
      l.Message.clear();
      writeAt(l, kLeft + 3, kMessageRow, std::string(static_cast<std::size_t>(kRight - kLeft - 5), ' '), kMessageAttr);
    }
    // A zero byte announces a key without a character; its scan code is the next byte and must be
    // read here, or it would be taken for a key of its own.
    if (c == 0) {
      const std::uint8_t scan = l.crt.readKey();
      if (scan == kUp) moveSelection(l, -1);
      if (scan == kDown) moveSelection(l, 1);
      // Home and End are phrased as steps: from item 4, -4 leads to 0, and 6 - 4 = 2 leads to the
      // last of seven.
      if (scan == kHome) moveSelection(l, -l.Selected);
      if (scan == kEnd) moveSelection(l, static_cast<int>(l.Items.size()) - 1 - l.Selected);
      continue;
    }
    if (c == 0x1B) break;
    if (c == 0x0D) runSelected(l);
    // The digits match the seven rows of kPrograms: '3' with item 5 selected steps by 2 - 5 = -3
    // to index 2, then runs it.
    if (c >= '1' && c <= '7') {
      moveSelection(l, c - '1' - l.Selected);
      runSelected(l);
    }
  }
  pc.videoBios.setMode(3);
  return 0;
}
