// The guided recording: each prompt shown, recorded through the sound card with a level meter,
// checked, heard again, kept or done again; one WAV per prompt (NAME.wav, 16 kHz mono).
#pragma once

#include <filesystem>
#include <vector>

#include "tools/voicebasis/prompts.h"

namespace voice {

struct RecordOptions {
  std::filesystem::path folder;
  bool again = false;  // record prompts that already have a take, too
};

// Talks on the terminal (standard input and error). Returns the exit code: 0 when every prompt
// has a take, 1 when the sound card cannot record, 3 when the user stopped early.
int recordPrompts(const std::vector<Prompt>& prompts, const RecordOptions& options);

}  // namespace voice
