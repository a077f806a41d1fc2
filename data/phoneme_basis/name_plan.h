// The first stage of cutting the basis from the corpus: which names it gets, in which order,
// and how long each sound lasts in the recordings. Also the phone in its context, as every
// stage reads the labels.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/phoneme_basis/basis_names.h"
#include "data/phoneme_basis/corpus.h"
#include "data/phoneme_basis/phone_map.h"
#include "data/phoneme_basis/token_choice.h"

namespace basisgen {

// The phone's description where its neighbours matter: a stressed э after a soft consonant (or
// ч щ й) is the text's Е. Nothing for a pause or past the end.
std::optional<PhoneInfo> phoneAt(const Utterance& u, std::size_t i);

// A soft consonant (or ч щ й): the context that colours a vowel.
bool softContext(const std::optional<PhoneInfo>& p);

// The unit name a phone stands for: К Х Ш before a rounded vowel are К: Х: Ш:.
std::string unitNameAt(const Utterance& u, std::size_t i, const PhoneInfo& info);

// A spelling pair with softness, stress and voicing left out: both letters in lower case, the
// voiced consonants as their voiceless partners.
std::pair<char, char> relaxedPair(char a, char b);

// The transition the text conversion names between two spelling letters, remembered.
class TransitionNames {
 public:
  const std::string& between(char first, char second);

 private:
  std::map<std::pair<char, char>, std::string> names_;
};

struct NamePlans {
  std::vector<NamePlan> plans;                           // in basis order
  std::map<std::string, std::size_t> planOf;             // name -> index into plans
  std::map<std::pair<char, char>, std::string> standIn;  // relaxed pair -> the common word's name it may serve
  NamePlan* find(const std::string& name);
};

// Every unit, then the transitions the text conversion names for the common words (`commonLines`,
// the commonest first), then the others by how often it names them for the corpus's texts
// (stresses from the lexicon where the text marks none); each only when the labels pronounce
// the pair somewhere, and while room is left below "***".
NamePlans planNames(const std::vector<Utterance>& corpus, const StressLexicon& lexicon,
                    const std::vector<std::string>& commonLines, TransitionNames& transitions);

// Puts every planned name that had a number (CP866 name -> number) back at it; the names new to
// the plan take the numbers left free, in plan order.
void keepNumbers(NamePlans& names, const std::map<std::string, int>& numbers);

// Every token's duration, for the length codes of the units.
void addDurations(NamePlans& names, const std::vector<Utterance>& corpus);

}  // namespace basisgen
