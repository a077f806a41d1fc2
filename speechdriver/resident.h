// The speech driver as the runner installs it: a resident left out with --no-speech-driver.
#pragma once

#include "pc/resident.h"

namespace speechdriver {

pc::Resident resident();

}  // namespace speechdriver
