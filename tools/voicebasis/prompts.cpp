/*
 * Parses the embedded prompt text once, on the first call of prompts(), and wraps each prompt's
 * words into short lines for speaking.
 */
#include "tools/voicebasis/prompts.h"

#include <sstream>

#include "pc/cp866.h"

namespace voice {

// prompts.txt as the build embeds it.
extern const char* const kPromptsText;

std::vector<std::string> promptLines(const std::string& cp866Text, std::size_t width) {
  std::vector<std::string> lines;
  std::istringstream words(cp866Text);
  std::string word, line;
  while (words >> word) {
    // The 1 is the joining space: with width 40, a line of 34 takes a word of 5 but not of 6. A
    // word longer than the width stays whole on its own line.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

const std::vector<Prompt>& prompts() {
  static const std::vector<Prompt> all = [] {
    std::vector<Prompt> p;
    std::istringstream in(kPromptsText);
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      const auto a = line.find('\t'), b = line.find('\t', a + 1);
      // Both tabs are needed; a line with fewer is dropped without a message.
      if (a == std::string::npos || b == std::string::npos) continue;
      Prompt prompt{line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1), {}};
      prompt.lines = promptLines(pc::utf8ToCp866(prompt.text));
      p.push_back(std::move(prompt));
    }
    return p;
  }();
  return all;
}

}  // namespace voice
