// A resident program (what DOS calls terminate-and-stay-resident): installed on a machine once,
// before the first program starts, and kept for the machine's life, so that every program run on
// that machine finds it (the launcher's second program too). The speech driver is one.
//
// A resident's library provides a function returning its Resident; the program's generated main
// hands the list to host::runProgram, so the front ends never include the residents' rooms.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace pc {

class Pc;

struct Resident {
  std::string name;
  // Left out when the machine is configured without the speech driver (--no-speech-driver).
  bool speechDriver = false;
  // Installs it on the machine (its vector, its own state) and returns what has to live as long
  // as the machine does; the runner keeps that until the machine ends.
  std::function<std::shared_ptr<void>(Pc&)> install;
};

}  // namespace pc
