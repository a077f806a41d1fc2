// The corpus's sentences in three fixed sets, so that every measurement of a basis is made on
// speech nothing was tuned on:
// - held out (100): the recogniser never trains on them and the generator cuts no period from
//   them; the figures of docs/speech.md are measured on them;
// - reserved (50): neither trained on, held out, nor cut from: kept for measuring a basis made
//   from another voice;
// - training: all the others (the recogniser trains on them, the generator cuts from them).
// The two lists were drawn once from the sentences the first corpus basis was not cut from
// (every fourth one, in id order) and stay as they are.
#pragma once

#include <span>
#include <string_view>

namespace basisgen {

enum class SentenceSet { Training, HeldOut, Reserved };

std::span<const std::string_view> heldOutSentences();
std::span<const std::string_view> reservedSentences();
SentenceSet sentenceSet(std::string_view utteranceId);

}  // namespace basisgen
