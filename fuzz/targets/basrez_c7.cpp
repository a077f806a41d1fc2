// BASREZ.C7 as the phoneme editor reads it at start-up, shows it in the basis table (names,
// voiceless flags), and speaks with it: a short description over the first phonemes (whose
// periods small inputs hold) is assembled with the basis and played (F10). The voiceless flags
// choose each period's length and jitter, so the periods' bytes steer the assembly.
#include "common/speech/description_image.h"
#include "fuzz/support/phonbase_run.h"

namespace {

// Phonemes 0..5 with lengths and pitch steps of both signs, each special code once (blend,
// halves, a pause), and the description's end.
constexpr speech::DescriptionEntry kDescription[] = {{0, 0x20},
                                                     {1, 0x41},
                                                     {speech::kBlendCode, 0x00},
                                                     {2, 0x33},
                                                     {speech::kHalfCode, 0x00},
                                                     {3, 0x0F},
                                                     {speech::kQuarterCode, 0x00},
                                                     {4, 0x60},
                                                     {speech::kEighthCode, 0x00},
                                                     {speech::kPausePhoneme, 0x20},
                                                     {5, 0x25},
                                                     {0, 0x58},
                                                     {1, 0x00}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::runPhonbaseWith("BASREZ.C7", data, size, [](phonbase::Phonbase& p) {
    p.Phrase = speech::DescriptionBlock{};
    std::copy(std::begin(kDescription), std::end(kDescription), p.Phrase.Description.begin());
    phonbase::assembleAndPlay(p);  // the keys are spent: nothing stops the playback
  });
  return 0;
}
