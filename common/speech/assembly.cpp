#include "common/speech/assembly.h"

#include <algorithm>

#include "common/speech/attribute.h"

namespace speech {

const std::uint8_t kJitterTable[64] = {1,  16, 29, 36, 6,  17, 5,  3,  35, 16, 14, 36, 24, 26, 34, 21,
                                       35, 31, 8,  10, 2,  3,  13, 16, 17, 33, 21, 4,  31, 6,  13, 16,
                                       20, 28, 3,  33, 38, 31, 16, 10, 4,  4,  20, 20, 18, 32, 36, 1,
                                       14, 6,  16, 22, 35, 13, 16, 8,  29, 16, 33, 18, 28, 14, 18, 22};

int entryCount(std::span<const std::uint8_t> image) {
  if (image.size() < 3) return 0;
  return static_cast<int>(std::min<std::size_t>((image.size() - 1) / 2, kDescriptionEntries));
}

bool basisIsSilent(BasisView basis) {
  for (std::size_t i = 0; i < basis.size(); ++i) {
    const std::uint8_t sample = i % kBasisPeriodBytes == 0 ? basis[i] & ~kVoicelessFlag : basis[i];
    if (sample != 0) return false;
  }
  return true;
}

int lastSoundingEntry(std::span<const std::uint8_t> image) {
  int k = entryCount(image) - 1;
  while (k > 1 && image[static_cast<std::size_t>(1 + 2 * k)] == kPausePhoneme) --k;
  return std::max(k, 1);
}

namespace {

constexpr std::uint8_t kVoicedLength = 128;
constexpr std::uint8_t kVoicelessLength = 64;
constexpr std::uint8_t kVoicedJitterMask = 0x03;
constexpr std::uint8_t kVoicelessJitterMask = 0xFF;
// While a voiceless phoneme sounds its noise segments follow each other 3 + jitter samples apart.
constexpr std::uint8_t kVoicelessPeriod = 3;

// Where the samples go: the 8-bit buffer window, where every sum wraps, or a wide shadow of it
// that keeps the true sums.
struct ByteStore {
  pc::SegmentView view;
  int get(std::uint16_t offset) const { return view.u8(offset); }
  void set(std::uint16_t offset, int value) const { view.setU8(offset, static_cast<std::uint8_t>(value)); }
};
struct WideStore {
  std::span<std::int16_t, 65536> sums;
  int get(std::uint16_t offset) const { return sums[offset]; }
  void set(std::uint16_t offset, int value) const { sums[offset] = static_cast<std::int16_t>(value); }
};

// One assembly's working registers over the caller's buffer, basis and run state.
template <class Store>
class Assembler {
 public:
  Assembler(Store buffer, std::uint16_t playStart, BasisView basis, std::span<const std::uint8_t> image,
            AssemblyState& state)
      : buf_(buffer), basis_(basis), image_(image), entries_(entryCount(image)), st_(state), w_(playStart) {}

  void run(int n, std::span<std::uint16_t> ends = {}) {
    if (entries_ == 0) return;
    n = std::clamp(n, 0, entries_ - 1);
    P_ = image_[0];
    O_ = 0;
    for (int k = 0; k <= n && !stopped_; ++k) {
      const std::uint8_t phoneme = image_[static_cast<std::size_t>(1 + 2 * k)];
      const std::uint8_t attribute = image_[static_cast<std::size_t>(2 + 2 * k)];
      const std::uint8_t Pk = static_cast<std::uint8_t>(P_ + signedIncrement(attribute));
      P_ = Pk;
      const int units = lengthUnits(attribute);
      if (phoneme == kPausePhoneme)
        pause(units);
      else if (phoneme <= kLastBasisPhoneme)
        basisPhoneme(phoneme, units, Pk);
      else
        modifier(phoneme, k, units, Pk);
      if (static_cast<std::size_t>(k) < ends.size()) ends[static_cast<std::size_t>(k)] = w_;
    }
  }

  std::uint16_t w() const { return w_; }

 private:
  // Room left before offset 65,536: 0 once w has reached the end and wrapped to 0.
  std::uint32_t room() const { return (0x10000u - w_) & 0xFFFFu; }

  std::int8_t sample(int i) const {
    return static_cast<std::int8_t>(basis_[st_.currentPhoneme * kBasisPeriodBytes + static_cast<std::size_t>(i)]);
  }
  std::uint8_t nextJitter() {
    const std::uint8_t j = kJitterTable[st_.jitterIndex] & st_.currentJitterMask;
    st_.jitterIndex = static_cast<std::uint8_t>((st_.jitterIndex + 1) & 63);
    return j;
  }
  // q = L - P - j modulo 256, read as a signed byte: > 0 overlaps the next period, < 0 is a gap.
  int nextStep() {
    const std::uint8_t j = nextJitter();
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(st_.currentLength - P_ - j));
  }

  void makeCurrent(std::uint8_t phoneme) {
    const bool voiceless = (basis_[phoneme * kBasisPeriodBytes] & kVoicelessFlag) != 0;
    st_.hasCurrent = true;
    st_.currentPhoneme = phoneme;
    st_.currentLength = voiceless ? kVoicelessLength : kVoicedLength;
    st_.currentJitterMask = voiceless ? kVoicelessJitterMask : kVoicedJitterMask;
  }
  bool currentIsVoiceless() const { return st_.currentLength == kVoicelessLength; }

  void writeZeros(std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) buf_.set(w_++, 0);
  }

  void pause(int units) {
    st_.hasCurrent = false;
    w_ = static_cast<std::uint16_t>(w_ + O_);
    const std::uint32_t zeros = static_cast<std::uint32_t>(units * kSamplesPerUnit - O_);
    O_ = 0;
    if (room() <= zeros) {
      writeZeros(room());
      stopped_ = true;
      return;
    }
    writeZeros(zeros);
  }

  // The entry's length as a budget D: periods are laid while D stays >= 0 (at least one).
  int budget(int units) const { return (units * 256 - st_.currentLength) / 2; }

  void layPeriods(int shift) {
    do {
      layPeriod(shift);
      if (stopped_) return;
    } while (D_ >= 0);
  }

  void layPeriod(int shift) {
    const int L = st_.currentLength;
    D_ -= L;
    // The first m samples land on the previous period's tail and are added to it.
    const int m = std::min(O_, L - 1);
    for (int i = 0; i < m; ++i, ++w_) buf_.set(w_, buf_.get(w_) + (sample(i) >> shift));
    const int r = L - m;
    if (static_cast<std::uint32_t>(r) >= room()) {
      stopped_ = true;
      return;
    }
    for (int i = m; i < L; ++i, ++w_) buf_.set(w_, sample(i) >> shift);
    const int q = nextStep();
    D_ += q;
    if (q >= 0) {
      O_ = q;
      w_ = static_cast<std::uint16_t>(w_ - q);
    } else {
      writeZeros(std::min(static_cast<std::uint32_t>(-q), room()));
      O_ = 0;
    }
  }

  // The blend's second pass: the whole period at half amplitude added in, no zeros written and no
  // room check; the offsets wrap within the window.
  void addHalfPeriod() {
    const int L = st_.currentLength;
    D_ -= L;
    for (int i = 0; i < L; ++i, ++w_) buf_.set(w_, buf_.get(w_) + (sample(i) >> 1));
    const int q = nextStep();
    w_ = static_cast<std::uint16_t>(w_ - q);
    D_ += q;
  }

  void basisPhoneme(std::uint8_t phoneme, int units, std::uint8_t Pk) {
    makeCurrent(phoneme);
    if (currentIsVoiceless()) P_ = kVoicelessPeriod;
    D_ = budget(units);
    layPeriods(0);
    P_ = Pk;
  }

  // Entry k + 1's phoneme when it is a basis phoneme inside the image, else -1.
  int nextBasisPhoneme(int k) const {
    if (k + 1 >= entries_) return -1;
    const std::uint8_t p = image_[static_cast<std::size_t>(1 + 2 * (k + 1))];
    return p <= kLastBasisPhoneme ? p : -1;
  }

  void modifier(std::uint8_t code, int k, int units, std::uint8_t Pk) {
    const bool takesNext = !st_.hasCurrent || code == kBlendCode;
    const int next = takesNext ? nextBasisPhoneme(k) : -1;
    // The code would take the next entry's phoneme but there is none to take (a pause, another
    // code, or the image ends): it sounds as a pause of its length rather than reading a period
    // that is not there.
    if (takesNext && next < 0) {
      pause(units);
      return;
    }
    if (!st_.hasCurrent) {
      makeCurrent(static_cast<std::uint8_t>(next));
      code = kHalfCode;
    }
    D_ = budget(units);
    if (currentIsVoiceless()) P_ = kVoicelessPeriod;
    const int shift = code == kEighthCode ? 3 : code == kQuarterCode ? 2 : 1;
    const std::uint16_t blendW = w_;
    const int blendD = D_;
    layPeriods(shift);
    if (stopped_) return;
    if (code == kBlendCode) {
      const std::uint16_t firstPassEnd = w_;
      w_ = blendW;
      D_ = blendD;
      makeCurrent(static_cast<std::uint8_t>(next));
      // A voiceless phoneme sounds at its own spacing, a voiced one at the entry's period.
      P_ = currentIsVoiceless() ? kVoicelessPeriod : Pk;
      do addHalfPeriod();
      while (D_ >= 0);
      w_ = firstPassEnd;
    }
    P_ = Pk;
  }

  Store buf_;
  BasisView basis_;
  std::span<const std::uint8_t> image_;
  int entries_;
  AssemblyState& st_;
  std::uint16_t w_;
  std::uint8_t P_ = 0;
  int O_ = 0;
  int D_ = 0;
  bool stopped_ = false;
};

}  // namespace

std::uint16_t assembleSpeech(pc::SegmentView buffer, std::uint16_t playStart, BasisView basis,
                             std::span<const std::uint8_t> image, int n, AssemblyState& state) {
  Assembler<ByteStore> a(ByteStore{buffer}, playStart, basis, image, state);
  a.run(n);
  return static_cast<std::uint16_t>(a.w() - playStart);
}

std::uint16_t assembleSpeechNotingEnds(pc::SegmentView buffer, std::uint16_t playStart, BasisView basis,
                                       std::span<const std::uint8_t> image, int n, AssemblyState& state,
                                       std::span<std::uint16_t> ends) {
  std::fill(ends.begin(), ends.end(), playStart);
  Assembler<ByteStore> a(ByteStore{buffer}, playStart, basis, image, state);
  a.run(n, ends);
  const auto length = static_cast<std::uint16_t>(a.w() - playStart);
  for (std::size_t k = 0; k < ends.size(); ++k) {
    ends[k] = static_cast<std::uint16_t>(ends[k] - playStart);
    if (k > 0 && ends[k] < ends[k - 1]) ends[k] = length;  // not reached: laying stopped before it
  }
  return length;
}

std::uint16_t assembleSpeechWide(std::span<std::int16_t, 65536> sums, std::uint16_t playStart, BasisView basis,
                                 std::span<const std::uint8_t> image, int n, AssemblyState& state) {
  Assembler<WideStore> a(WideStore{sums}, playStart, basis, image, state);
  a.run(n);
  return static_cast<std::uint16_t>(a.w() - playStart);
}

}  // namespace speech
