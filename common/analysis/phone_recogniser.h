// A phone-class recogniser: the yardstick of how well speech made from a basis can be understood.
// Every 10 ms frame (25 ms long) is described by 12 mel cepstra and its level against the
// utterance's loudest frame, their slopes over +-2 frames, and the same 13 figures 40 ms before
// and 40 ms after (52 numbers: a frame carries the 90 ms around it), and given the class whose
// Gaussian (full covariance, equal priors) gives it the highest likelihood. The classes are the
// six vowels, the consonants in 16 groups (voiced and voiceless fricatives together, stops
// apart, soft and hard together) and silence.
//
// It is deterministic: the same frames added in the same order give the same model, and the
// model can be written to a text file and read back exactly.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace analysis {

inline constexpr int kPhoneClasses = 23;
inline constexpr int kSilenceClass = 22;
inline constexpr std::size_t kFrameFeatures = 52;
inline constexpr std::size_t kFrameHop = 100;     // samples at 10,000 per second
inline constexpr std::size_t kFrameLength = 250;  // frame i covers samples [100 i, 100 i + 250)

// "а" "о" "у" "и" "э" "ы" "й" "л" "р" "м" "н" "в/ф" "б" "п" "д" "т" "г" "к" "х" "с/з" "ш/ж/щ"
// "ц/ч" "тишина" (UTF-8).
std::string_view phoneClassName(int phoneClass);

// The class of a sound named by its Russian letter (CP866 capital: А, О, ..., Е counts as э, Щ
// as ш); -1 for a letter of no class.
int phoneClassOfLetter(char cp866Capital);

using FrameFeatures = std::array<double, kFrameFeatures>;

// The frames of samples at 10,000 per second on the 8-bit scale (-128..127), one per kFrameHop.
std::vector<FrameFeatures> frameFeatures(std::span<const double> x8);

class PhoneRecogniser {
 public:
  void add(const FrameFeatures& f, int phoneClass);
  // Fits each class's Gaussian to what was added (a class with fewer than 30 frames is left
  // out: it never wins).
  void train();
  int classify(const FrameFeatures& f) const;
  std::size_t framesOf(int phoneClass) const { return classes_[static_cast<std::size_t>(phoneClass)].frames; }

  bool write(const std::filesystem::path& file) const;
  static std::optional<PhoneRecogniser> read(const std::filesystem::path& file);

 private:
  struct ClassModel {
    std::size_t frames = 0;
    std::array<double, kFrameFeatures> sum{};
    std::array<double, kFrameFeatures * kFrameFeatures> products{};
    // After training: the mean, the inverse covariance's Cholesky factor L (lower; the
    // log-likelihood is -|L^T (x - mean)|^2 / 2 + logDet) and the log-determinant term.
    bool usable = false;
    std::array<double, kFrameFeatures> mean{};
    std::array<double, kFrameFeatures * kFrameFeatures> whitening{};
    double logNorm = 0;
  };
  std::array<ClassModel, kPhoneClasses> classes_{};
};

// Frames scored: how often each class was recognised, and what it was heard as.
struct RecognitionTally {
  std::array<std::array<std::size_t, kPhoneClasses>, kPhoneClasses> heardAs{};  // [true][recognised]
  void add(int trueClass, int recognised) {
    ++heardAs[static_cast<std::size_t>(trueClass)][static_cast<std::size_t>(recognised)];
  }
  std::size_t frames(int trueClass) const;
  double rate(int trueClass) const;  // recognised / frames, 0 without frames
  double speechRate() const;         // over every class but silence
};

}  // namespace analysis
