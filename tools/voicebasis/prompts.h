// The prompts a user reads aloud: sentences of the recorded corpus chosen so that together they
// hold every single sound several times and the transitions the basis holds as often as they
// can; each with its stresses marked ("/" after a stressed vowel) and cut into the lines the
// speech buffer holds for speaking it.
#pragma once

#include <string>
#include <vector>

namespace voice {

struct Prompt {
  std::string name;                // "01": the recording is 01.wav
  std::string source;              // the corpus sentence it is ("ru_0009")
  std::string text;                // UTF-8, with "/" after each stressed vowel
  std::vector<std::string> lines;  // CP866, each spoken in one go
};

// The prompts as the tool ships them (prompts.txt, compiled in).
const std::vector<Prompt>& prompts();

// Lines of a prompt text: its words (CP866) gathered into lines of at most `width` characters.
std::vector<std::string> promptLines(const std::string& cp866Text, std::size_t width = 40);

}  // namespace voice
