#include "common/analysis/phone_recogniser.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include "common/analysis/mel_cepstrum.h"

namespace analysis {

namespace {

constexpr std::size_t kCepstra = 12;
constexpr double kRate = 10000;
constexpr double kFloorDb = -60;  // frames quieter than this below the loudest are all silence alike
constexpr std::size_t kMinFrames = 30;
constexpr std::size_t N = kFrameFeatures;

constexpr std::array<std::string_view, kPhoneClasses> kNames = {"а", "о", "у", "и",   "э",     "ы",   "й",     "л",
                                                                "р", "м", "н", "в/ф", "б",     "п",   "д",     "т",
                                                                "г", "к", "х", "с/з", "ш/ж/щ", "ц/ч", "тишина"};

}  // namespace

std::string_view phoneClassName(int phoneClass) {
  return phoneClass >= 0 && phoneClass < kPhoneClasses ? kNames[static_cast<std::size_t>(phoneClass)] : "?";
}

int phoneClassOfLetter(char cp866Capital) {
  // CP866 capitals А (80h) .. Я (9Fh), in alphabetical order.
  static constexpr std::array<int, 32> byLetter = {
      0,   // А
      12,  // Б
      11,  // В
      16,  // Г
      14,  // Д
      4,   // Е: э after a soft consonant
      20,  // Ж
      19,  // З
      3,   // И
      6,   // Й
      17,  // К
      7,   // Л
      9,   // М
      10,  // Н
      1,   // О
      13,  // П
      8,   // Р
      19,  // С
      15,  // Т
      2,   // У
      11,  // Ф
      18,  // Х
      21,  // Ц
      21,  // Ч
      20,  // Ш
      20,  // Щ
      -1,  // Ъ
      5,   // Ы
      -1,  // Ь
      4,   // Э
      2,   // Ю
      0,   // Я
  };
  const auto c = static_cast<unsigned char>(cp866Capital);
  return c >= 0x80 && c <= 0x9F ? byLetter[c - 0x80] : -1;
}

std::vector<FrameFeatures> frameFeatures(std::span<const double> x8) {
  // Half a step of noise added to every sample, as an 8-bit capture's rounding adds it: a stretch
  // of exact zeros (an assembled pause or closure) then sounds like the quiet of a recording, not
  // like nothing any class was trained on. The noise is the same for every call.
  std::vector<double> x(x8.begin(), x8.end());
  std::uint32_t noise = 12345;
  for (double& v : x) {
    noise = noise * 1664525u + 1013904223u;
    v += static_cast<double>(noise >> 8) / 16777216.0 - 0.5;
  }
  const auto cepstra = melCepstra(x, kRate, 256);  // the 25 ms frame fits 256 samples
  const std::size_t frames = cepstra.size();
  std::vector<double> level(frames);
  for (std::size_t t = 0; t < frames; ++t) {
    double e = 0;
    for (std::size_t i = t * kFrameHop; i < t * kFrameHop + kFrameLength; ++i) e += x[i] * x[i];
    level[t] = 10 * std::log10(e / kFrameLength + 1e-10);
  }
  const double loudest = frames ? *std::max_element(level.begin(), level.end()) : 0;
  std::vector<FrameFeatures> out(frames);
  for (std::size_t t = 0; t < frames; ++t) {
    for (std::size_t d = 0; d < kCepstra; ++d) out[t][d] = cepstra[t][d];
    out[t][kCepstra] = std::max(kFloorDb, level[t] - loudest) / 10;  // in bels, near the cepstra's scale
  }
  // Slopes: the regression over +-2 frames, the edges repeated.
  for (std::size_t t = 0; t < frames; ++t)
    for (std::size_t d = 0; d <= kCepstra; ++d) {
      double s = 0;
      for (std::size_t k = 1; k <= 2; ++k) {
        const std::size_t after = std::min(frames - 1, t + k), before = t >= k ? t - k : 0;
        s += static_cast<double>(k) * (out[after][d] - out[before][d]);
      }
      out[t][kCepstra + 1 + d] = s / 10;
    }
  // Context: the statics 40 ms before and after.
  for (std::size_t t = 0; t < frames; ++t)
    for (std::size_t d = 0; d <= kCepstra; ++d) {
      out[t][2 * (kCepstra + 1) + d] = out[t >= 4 ? t - 4 : 0][d];
      out[t][3 * (kCepstra + 1) + d] = out[std::min(frames - 1, t + 4)][d];
    }
  return out;
}

void PhoneRecogniser::add(const FrameFeatures& f, int phoneClass) {
  ClassModel& m = classes_[static_cast<std::size_t>(phoneClass)];
  ++m.frames;
  for (std::size_t i = 0; i < N; ++i) {
    m.sum[i] += f[i];
    for (std::size_t j = 0; j <= i; ++j) m.products[i * N + j] += f[i] * f[j];
  }
}

void PhoneRecogniser::train() {
  for (ClassModel& m : classes_) {
    m.usable = m.frames >= kMinFrames;
    if (!m.usable) continue;
    const double n = static_cast<double>(m.frames);
    for (std::size_t i = 0; i < N; ++i) m.mean[i] = m.sum[i] / n;
    std::array<double, N * N> cov{};
    double trace = 0;
    for (std::size_t i = 0; i < N; ++i)
      for (std::size_t j = 0; j <= i; ++j) {
        cov[i * N + j] = m.products[i * N + j] / n - m.mean[i] * m.mean[j];
        if (i == j) trace += cov[i * N + j];
      }
    for (std::size_t i = 0; i < N; ++i) cov[i * N + i] += 1e-3 * trace / N;  // a little ridge: never singular
    // Cholesky: cov = C C^T (lower C), then the whitening W = C^-1 (lower), so that the
    // Mahalanobis distance is |W (x - mean)|^2.
    std::array<double, N * N> c{};
    for (std::size_t i = 0; i < N; ++i)
      for (std::size_t j = 0; j <= i; ++j) {
        double s = cov[i * N + j];
        for (std::size_t k = 0; k < j; ++k) s -= c[i * N + k] * c[j * N + k];
        c[i * N + j] = i == j ? std::sqrt(std::max(s, 1e-12)) : s / c[j * N + j];
      }
    m.whitening.fill(0);
    m.logNorm = 0;
    for (std::size_t j = 0; j < N; ++j) {
      m.logNorm -= std::log(c[j * N + j]);
      // Column j of C^-1 by forward substitution.
      for (std::size_t i = j; i < N; ++i) {
        double s = i == j ? 1.0 : 0.0;
        for (std::size_t k = j; k < i; ++k) s -= c[i * N + k] * m.whitening[k * N + j];
        m.whitening[i * N + j] = s / c[i * N + i];
      }
    }
  }
}

int PhoneRecogniser::classify(const FrameFeatures& f) const {
  int best = kSilenceClass;
  double bestScore = -std::numeric_limits<double>::infinity();
  for (std::size_t k = 0; k < classes_.size(); ++k) {
    const ClassModel& m = classes_[k];
    if (!m.usable) continue;
    std::array<double, N> centred{};
    for (std::size_t i = 0; i < N; ++i) centred[i] = f[i] - m.mean[i];
    double distance = 0;
    for (std::size_t i = 0; i < N; ++i) {
      double y = 0;
      for (std::size_t j = 0; j <= i; ++j) y += m.whitening[i * N + j] * centred[j];
      distance += y * y;
    }
    const double score = m.logNorm - distance / 2;
    if (score > bestScore) {
      bestScore = score;
      best = static_cast<int>(k);
    }
  }
  return best;
}

// The model as text: per class its frame count, then (when usable) the log-norm, the mean and the
// lower triangle of the whitening, every number in hexadecimal floating point (read back exactly).
bool PhoneRecogniser::write(const std::filesystem::path& file) const {
  std::ofstream out(file);
  out << "phone-recogniser 1 " << kPhoneClasses << ' ' << N << '\n';
  char number[40];
  auto put = [&](double v) {
    std::snprintf(number, sizeof number, " %a", v);
    out << number;
  };
  for (const ClassModel& m : classes_) {
    out << m.frames << ' ' << (m.usable ? 1 : 0);
    if (m.usable) {
      put(m.logNorm);
      for (double v : m.mean) put(v);
      for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = 0; j <= i; ++j) put(m.whitening[i * N + j]);
    }
    out << '\n';
  }
  return static_cast<bool>(out.flush());
}

std::optional<PhoneRecogniser> PhoneRecogniser::read(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string magic;
  int version = 0, classes = 0;
  std::size_t features = 0;
  if (!(in >> magic >> version >> classes >> features) || magic != "phone-recogniser" || version != 1 ||
      classes != kPhoneClasses || features != N)
    return std::nullopt;
  PhoneRecogniser r;
  auto get = [&](double& v) {
    std::string word;
    if (!(in >> word)) return false;
    v = std::strtod(word.c_str(), nullptr);
    return true;
  };
  for (ClassModel& m : r.classes_) {
    int usable = 0;
    if (!(in >> m.frames >> usable)) return std::nullopt;
    m.usable = usable == 1;
    if (!m.usable) continue;
    if (!get(m.logNorm)) return std::nullopt;
    for (double& v : m.mean)
      if (!get(v)) return std::nullopt;
    for (std::size_t i = 0; i < N; ++i)
      for (std::size_t j = 0; j <= i; ++j)
        if (!get(m.whitening[i * N + j])) return std::nullopt;
  }
  return r;
}

std::size_t RecognitionTally::frames(int trueClass) const {
  std::size_t n = 0;
  for (std::size_t v : heardAs[static_cast<std::size_t>(trueClass)]) n += v;
  return n;
}

double RecognitionTally::rate(int trueClass) const {
  const std::size_t n = frames(trueClass);
  return n ? static_cast<double>(heardAs[static_cast<std::size_t>(trueClass)][static_cast<std::size_t>(trueClass)]) / n
           : 0;
}

double RecognitionTally::speechRate() const {
  std::size_t right = 0, all = 0;
  for (int k = 0; k < kPhoneClasses; ++k)
    if (k != kSilenceClass) {
      right += heardAs[static_cast<std::size_t>(k)][static_cast<std::size_t>(k)];
      all += frames(k);
    }
  return all ? static_cast<double>(right) / static_cast<double>(all) : 0;
}

}  // namespace analysis
