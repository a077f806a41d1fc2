// Placeholder until the window front end lands.
#include "host/window.h"

namespace host {
std::unique_ptr<pc::Host> makeWindowHost(pc::Pc&, const Options&, KeyScript, const std::string&, std::string& error) {
  error = "the window front end is not available yet; use --headless";
  return nullptr;
}
}  // namespace host
