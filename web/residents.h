// The residents this build has (generated from the rooms that register one).
#pragma once

#include <vector>

#include "pc/resident.h"

namespace web {
std::vector<pc::Resident> residents();
}
