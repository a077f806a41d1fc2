// The board's sound of a headless machine recorded into a WAV file (48 kHz, mono, 16-bit: the
// front end's own writer, so the samples are those of --audio-out), written beside the target
// and renamed when whole.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "pc/types.h"

namespace pc {
class Pc;
}

namespace fileconv {

// Runs `play` with the recording on, then lets `tailNs` of virtual time pass (the resampler's
// delay and the sound's last samples) before the file is closed. `play` may throw; the part
// file is then removed.
bool recordSound(pc::Pc& pc, const std::filesystem::path& wav, const std::function<void()>& play, pc::Nanos tailNs,
                 std::string& error);

// The folder holding `name` (any case): the input file's folder first, else the data folder
// beside the programs (build/data). Empty when neither has it.
std::filesystem::path dataFolderWith(const std::filesystem::path& inputFolder, const std::string& name);
// The file in `folder` whose name is `name` in any case; empty when there is none.
std::filesystem::path fileNamed(const std::filesystem::path& folder, const std::string& name);

}  // namespace fileconv
