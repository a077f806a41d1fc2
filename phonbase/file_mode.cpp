// Main-menu mode 3: read or write one of the three basis files.
#include <array>

#include "pc/cp866.h"
#include "phonbase/phonbase.h"

namespace phonbase {

using pc::operator""_cp866;

// Two menus in turn pick the action and the file; a 0 from either returns before anything is read
// or written.
void fileMode(Phonbase& p) {
  static constexpr auto kRead = "Чтение"_cp866;
  static constexpr auto kWrite = "Запись"_cp866;
  const std::array<std::string_view, 2> actions{kRead.view(), kWrite.view()};
  const std::array<std::string_view, 3> files{"PHONEMA.C7", "BASREZ.C7 ", "PHONLEN.C7"};

  clearScreen(p);
  const int action = menuSelect(p, actions, 6, 1, 13, 5);
  if (action == 0) return;
  showStatus(p, actions[static_cast<std::size_t>(action - 1)]);
  const int file = menuSelect(p, files, 10, 1, 13, 5);
  if (file == 0) return;
  using Operation = void (*)(Phonbase&);
  // Rows follow the order of actions and columns that of files, so reordering either list means
  // reordering this table. Action 2 with file 3 picks [1][2], saveLengths.
  static constexpr Operation kOperations[2][3] = {{loadNames, loadBasis, loadLengths},
                                                  {saveNames, saveBasis, saveLengths}};
  kOperations[action - 1][file - 1](p);
}

}  // namespace phonbase
