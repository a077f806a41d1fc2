#include "pc/sound/mixer_polyphase.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "pc/sound/kaiser.h"

namespace pc {

namespace {

// The Kaiser window over [-1, 1] on a fine grid, read with linear interpolation.
struct KaiserWindow {
  static constexpr int kPoints = 4'096;
  double beta = 0;
  std::vector<double> w;
  explicit KaiserWindow(double b) : beta(b), w(kPoints + 2) {
    const double i0Beta = besselI0(beta);
    for (int i = 0; i <= kPoints; ++i) {
      const double r = 2.0 * i / kPoints - 1;
      w[static_cast<std::size_t>(i)] = besselI0(beta * std::sqrt(std::max(0.0, 1 - r * r))) / i0Beta;
    }
    w[kPoints + 1] = w[kPoints];
  }
  double at(double r) const {
    if (r <= -1 || r >= 1) return 0;
    const double p = (r + 1) * (kPoints / 2.0);
    const auto i = static_cast<std::size_t>(p);
    return w[i] + (p - static_cast<double>(i)) * (w[i + 1] - w[i]);
  }
};

// One window per beta in use (the slot stream's and the sound file input's), kept.
const KaiserWindow& kaiserWindow(double beta) {
  thread_local std::vector<std::unique_ptr<const KaiserWindow>> windows;
  for (const auto& w : windows)
    if (w->beta == beta) return *w;
  windows.push_back(std::make_unique<const KaiserWindow>(beta));
  return *windows.back();
}

}  // namespace

struct PolyphaseResampler::Table {
  std::uint32_t num = 0, den = 0;
  Filter filter;
  int taps = 0;
  bool fine = false;         // rows are kFinePhases + 1 fine phases, not den exact ones
  std::vector<float> coefs;  // rows x taps

  Table(std::uint32_t n, std::uint32_t d, const Filter& f) : num(n), den(d), filter(f) {
    // Upsampling: the input's band, cut off just below its Nyquist frequency. Downsampling:
    // the output's, with proportionally more taps.
    double cutoff = 0.5 * filter.cutoff;  // cycles per input sample
    taps = filter.taps;
    if (num > den) {
      cutoff *= static_cast<double>(den) / num;
      taps = static_cast<int>(std::ceil(filter.taps * static_cast<double>(num) / den / 8.0)) * 8;
    }
    fine = den > kMaxPhases;
    const std::uint32_t rows = fine ? kFinePhases + 1 : den;
    coefs.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(taps));
    // Built while the machine runs (the first time a rate is used), so kept quick: the window
    // comes from a fine table, the sine from a rotation by a fixed angle per tap.
    const double half = taps / 2.0;
    const KaiserWindow& window = kaiserWindow(filter.beta);
    const double step = std::numbers::pi * 2 * cutoff;  // the sinc's phase per tap
    std::vector<double> h(static_cast<std::size_t>(taps));
    for (std::uint32_t r = 0; r < rows; ++r) {
      const double phase = static_cast<double>(r) / (fine ? kFinePhases : den);
      float* row = coefs.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(taps);
      // Tap k weighs the input sample at distance x = k - (half - 1) - phase from the output.
      const double x0 = -(half - 1) - phase;
      double sinA = std::sin(step * x0), cosA = std::cos(step * x0);
      const double sinStep = std::sin(step), cosStep = std::cos(step);
      double sum = 0;
      for (int k = 0; k < taps; ++k) {
        const double x = x0 + k;
        const double sinc = std::fabs(x) < 1e-9 ? step : sinA / x;  // sin(step x) / x
        h[static_cast<std::size_t>(k)] = sinc * window.at(x / half);
        sum += h[static_cast<std::size_t>(k)];
        const double s2 = sinA * cosStep + cosA * sinStep;
        cosA = cosA * cosStep - sinA * sinStep;
        sinA = s2;
      }
      // Each row passes a constant exactly as it is (up to rounding).
      for (int k = 0; k < taps; ++k) row[k] = static_cast<float>(h[static_cast<std::size_t>(k)] / sum);
    }
  }
};

namespace {

// Tables are built once per ratio and kept for the thread's life: a machine switches between
// a few rates (capture, playback, the score player) again and again.
std::shared_ptr<const PolyphaseResampler::Table> tableFor(std::uint32_t num, std::uint32_t den,
                                                          const PolyphaseResampler::Filter& filter) {
  thread_local std::vector<std::shared_ptr<const PolyphaseResampler::Table>> cache;
  for (const auto& t : cache)
    if (t->num == num && t->den == den && t->filter == filter) return t;
  auto t = std::make_shared<const PolyphaseResampler::Table>(num, den, filter);
  if (cache.size() >= 8) cache.erase(cache.begin());
  cache.push_back(t);
  return t;
}

// Sum of x[k] * c[k] over `taps` (a multiple of 8), in eight running sums the compiler keeps
// in vector registers.
float dot(const float* x, const float* c, int taps) {
  float acc[8] = {};
  for (int k = 0; k < taps; k += 8)
    for (int j = 0; j < 8; ++j) acc[j] += x[k + j] * c[k + j];
  return ((acc[0] + acc[4]) + (acc[1] + acc[5])) + ((acc[2] + acc[6]) + (acc[3] + acc[7]));
}

}  // namespace

void PolyphaseResampler::setRate(std::uint32_t num, std::uint32_t den, const Filter& filter) {
  num_ = std::max<std::uint32_t>(1, num);
  den_ = std::max<std::uint32_t>(1, den);
  table_ = tableFor(num_, den_, filter);
  taps_ = table_->taps;
  reset();
}

void PolyphaseResampler::reset() {
  buffer_.assign(static_cast<std::size_t>(taps_ - 1), 0.0f);
  last_ = 0;
  frac_ = 0;
}

void PolyphaseResampler::resetAligned() {
  // The output sits at tap taps / 2 - 1 of its row at phase 0: that many zeros before input 0.
  buffer_.assign(static_cast<std::size_t>(taps_ / 2 - 1), 0.0f);
  last_ = 0;
  frac_ = 0;
}

void PolyphaseResampler::push(const float* in, std::size_t count) { buffer_.insert(buffer_.end(), in, in + count); }

float PolyphaseResampler::outputAt(const float* x) const {
  const Table& t = *table_;
  const auto taps = static_cast<std::size_t>(taps_);
  if (!t.fine) return dot(x, t.coefs.data() + frac_ * taps, taps_);
  // Between two fine phases, linearly.
  const std::uint64_t scaled = static_cast<std::uint64_t>(frac_) * kFinePhases;
  const auto r = static_cast<std::size_t>(scaled / den_);
  const float w = static_cast<float>(scaled % den_) / static_cast<float>(den_);
  const float a = dot(x, t.coefs.data() + r * taps, taps_);
  const float b = dot(x, t.coefs.data() + (r + 1) * taps, taps_);
  return a + w * (b - a);
}

std::size_t PolyphaseResampler::pull(float* out, std::size_t capacity) {
  std::size_t made = 0;
  const auto taps = static_cast<std::size_t>(taps_);
  while (made < capacity && last_ + taps <= buffer_.size()) {
    out[made++] = outputAt(buffer_.data() + last_);
    frac_ += num_;
    last_ += frac_ / den_;
    frac_ %= den_;
  }
  compact();
  return made;
}

void PolyphaseResampler::compact() {
  // Keep what the next outputs still need (from last_ on); drop the rest once it is worth it.
  if (last_ < 4'096) return;
  const std::size_t keep = std::min(last_, buffer_.size());
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(keep));
  last_ -= keep;
}

}  // namespace pc
