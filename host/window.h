// The interactive front end: an SDL window with real sound out and in.
#pragma once

#include <memory>
#include <string>

#include "host/key_script.h"
#include "host/options.h"
#include "pc/pc.h"

namespace host {

// Opens the window and the sound devices for `pc`. nullptr and a one-line message when there
// is no display. Without a sound device it runs silent and says so on standard error.
std::unique_ptr<pc::Host> makeWindowHost(pc::Pc& pc, const Options& options, KeyScript script,
                                         const std::string& title, std::string& error);

}  // namespace host
