// Starting a program: options, the machine, the front end, and the end of the run.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/options.h"
#include "pc/pc.h"
#include "pc/resident.h"

namespace host {

using ProgramMain = int (*)(pc::Pc&, std::span<const std::string>);

// The whole life of one program as its executable runs it: parses the command line, builds
// the machine and the front end, installs the residents (before the program's vector table is
// saved, so that they stay when it ends), runs the program and returns the process's exit code.
// `residents` come from the executable's generated main, and so does `keysTable`, the
// program's key table (keys_help.txt of its folder) that --help shows after the options.
int runProgram(std::string_view name, ProgramMain main, int argc, char** argv,
               std::span<const pc::Resident> residents = {}, std::string_view keysTable = {});

// Installs, in order, the residents the machine's configuration wants (without the speech
// driver when it is off). The residents live as long as the returned handles.
std::vector<std::shared_ptr<void>> installResidents(pc::Pc& pc, std::span<const pc::Resident> residents);

// Runs a program on a machine that is already up (the launcher's way, as DOS starts a
// program): its exit code, or the code of a run ended from outside, which is rethrown after
// the program's files are closed so that the caller stops as well. A `name` is handed to the
// front end for as long as the program runs (the window's title names it).
int runOnMachine(pc::Pc& pc, ProgramMain main, std::span<const std::string> args, std::string_view name = {});

// The machine's configuration from the options (work folder: the current directory).
pc::PcConfig configFor(const Options& options);

}  // namespace host
