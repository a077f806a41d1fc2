#include "host/screenshot.h"

namespace host {
std::string writeShot(pc::Pc&, const std::string&) { return "screenshots are not available yet"; }
}  // namespace host
