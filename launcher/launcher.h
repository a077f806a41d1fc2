// The launcher: a text-mode menu of the workstation's seven programs. Enter runs the chosen
// one on the same machine, as DOS would start it, and the menu comes back when it ends; Esc
// leaves. A program this build does not have is listed as not available.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/runner.h"
#include "pc/libraries/crt.h"
#include "pc/pc.h"

namespace launcher {

struct BuiltProgram {
  const char* name;
  host::ProgramMain main;
};

// The programs linked into this build (generated from the build's list).
std::vector<BuiltProgram> builtPrograms();

struct MenuItem {
  std::string_view name;
  std::string_view description;  // CP866
  host::ProgramMain main;        // null: not in this build
};

struct Launcher {
  explicit Launcher(pc::Pc& pc) : pc(pc), crt(pc) {}
  pc::Pc& pc;
  pc::Crt crt;
  std::vector<MenuItem> Items;
  int Selected = 0;     // index into Items
  std::string Message;  // CP866, shown on the message line until the next key
};

// The seven programs in their fixed order, each with the main of this build or null.
std::vector<MenuItem> menuItems(std::span<const BuiltProgram> built);

void drawMenu(Launcher& l);
// Moves the selection by `step` rows, wrapping round.
void moveSelection(Launcher& l, int step);
// Runs the selected program (or says it is not available) and puts the menu back.
void runSelected(Launcher& l);

}  // namespace launcher

int launcherMain(pc::Pc& pc, std::span<const std::string> args);
