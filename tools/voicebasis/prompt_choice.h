// How the prompts were chosen: from candidate sentences of the corpus, one at a time, the one
// that adds most to what the chosen ones hold, counting each single sound up to three times and
// each transition of the basis up to twice, until nothing is added or the list is full.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/voicebasis/prompts.h"

namespace voice {

std::vector<Prompt> choosePrompts(const std::filesystem::path& corpus, std::span<const std::string_view> candidates,
                                  const std::vector<std::string>& basisNames, std::size_t most = 40);

// The prompts as prompts.txt holds them.
std::string promptsFileText(const std::vector<Prompt>& prompts);

}  // namespace voice
