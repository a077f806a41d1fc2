// The corpus's phones as the basis names them. The corpus labels stressed vowels (aa oo uu ii
// ee yy), reduced ones (a e i y u; ae ay ur in the second degree of reduction), hard consonants
// by their letter and soft ones doubled (mm = soft м), j for й, ch for ч, sch for щ, pau for a
// pause. The text conversion names a hard consonant by its capital letter, a soft one by the
// capital and "ь", and every vowel by its capital.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace basisgen {

enum class Manner { Vowel, Sonorant, VoicedFricative, VoicelessFricative, VoicedStop, VoicelessStop, Affricate };

struct PhoneInfo {
  char letter = 0;        // CP866 capital letter
  bool soft = false;      // a soft consonant (ч and щ count as hard: their letter says it all)
  bool stressed = false;  // a stressed vowel
  Manner manner = Manner::Vowel;
  bool vowel() const { return manner == Manner::Vowel; }
  bool voiceless() const {
    return manner == Manner::VoicelessFricative || manner == Manner::VoicelessStop || manner == Manner::Affricate;
  }
  // The basis name of the sound on its own: "А", "М", "Мь", "Ч" (CP866).
  std::string unitName() const;
  // The letter as the phonetic spelling writes it: soft consonants and stressed vowels as
  // capitals, hard consonants, й, ч, щ and unstressed vowels in lower case.
  char spellingLetter() const;
};

// Nothing for "pau" or an unknown label.
std::optional<PhoneInfo> phoneInfo(std::string_view label);

// The label of a basis unit name ("А", "Мь", "К:", CP866) as the corpus would write it: a vowel
// stressed or reduced as told (where the corpus has no such label, the other one), a consonant
// hard or soft as named. Nothing for a name that is no sound.
std::optional<std::string> labelOfUnit(std::string_view unitName, bool stressed);

// CP866 lower case of a capital letter (А..Я).
char lowerCase(char capital);

}  // namespace basisgen
