#include "tools/voicebasis/own_voice_alignment.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "common/analysis/mel_cepstrum.h"

namespace voice {

using basisgen::LabelledPhone;

namespace {

constexpr double kRate = basisgen::kBasisRateHz;
constexpr std::size_t kStep = 50, kFrame = 250;  // 5 ms steps of 25 ms frames
// Ten states per sound, of which a short sound may pass over inner ones at a cost, follow a
// sound's changes more closely than three (on training sentences, 77 % of the boundaries within
// 20 ms with three states, 82 % with ten).
constexpr int kStates = 10;
constexpr double kSkip = -5;    // the log chance of passing over an inner state
constexpr double kBand = 0.08;  // a boundary moves at most this far in one round

using Feature = std::vector<double>;

// Mel cepstra and level (in tens of dB) every 5 ms, and their slopes over +-10 ms.
std::vector<Feature> featuresOf(const std::vector<double>& x) {
  std::vector<Feature> f;
  for (std::size_t pass = 0; pass < 2; ++pass) {
    if (x.size() <= pass * kStep) break;
    const std::vector<double> part(x.begin() + static_cast<std::ptrdiff_t>(pass * kStep), x.end());
    const auto cepstra = analysis::melCepstra(part, kRate);
    for (std::size_t i = 0; i < cepstra.size(); ++i) {
      Feature v = cepstra[i];
      double e = 1e-9;
      for (std::size_t k = i * 2 * kStep; k < i * 2 * kStep + kFrame && k < part.size(); ++k) e += part[k] * part[k];
      v.push_back(std::log10(e / kFrame));

      const std::size_t at = 2 * i + pass;
      if (f.size() <= at) f.resize(at + 1);
      f[at] = std::move(v);
    }
  }
  while (!f.empty() && f.back().empty()) f.pop_back();
  for (auto& v : f)
    if (v.empty()) v = f.front();
  const std::size_t d = f.empty() ? 0 : f.front().size();
  std::vector<Feature> out(f.size());
  for (std::size_t k = 0; k < f.size(); ++k) {
    out[k] = f[k];
    const Feature& a = f[k >= 2 ? k - 2 : 0];
    const Feature& b = f[std::min(k + 2, f.size() - 1)];
    for (std::size_t j = 0; j < d; ++j) out[k].push_back((b[j] - a[j]) / 4);
  }
  return out;
}

// Frame k is heard at its centre; the boundary before it lies half a step earlier.
double boundaryBefore(std::size_t k) { return (static_cast<double>(k * kStep) + kFrame / 2.0 - kStep / 2.0) / kRate; }
std::size_t frameFrom(double seconds) {
  const double k = (seconds * kRate - kFrame / 2.0 + kStep / 2.0) / kStep;
  return k <= 0 ? 0 : static_cast<std::size_t>(std::lround(k));
}

struct Gaussian {
  Feature mean, variance;
  double logNorm = 0;
  // The state's mean stay of n frames, as the chance of leaving it at each frame (1 / n).
  double logStay = std::log(0.5), logLeave = std::log(0.5);
  double logLikelihood(const Feature& x) const {
    double s = logNorm;
    for (std::size_t j = 0; j < x.size(); ++j) s -= 0.5 * (x[j] - mean[j]) * (x[j] - mean[j]) / variance[j];
    return s;
  }
};

struct Accumulator {
  Feature sum, squares;
  double count = 0;
  void add(const Feature& x) {
    if (sum.empty()) sum.assign(x.size(), 0), squares.assign(x.size(), 0);
    for (std::size_t j = 0; j < x.size(); ++j) sum[j] += x[j], squares[j] += x[j] * x[j];
    count += 1;
  }
  Gaussian gaussian(const Feature& floor) const {
    Gaussian g;
    g.mean.resize(sum.size());
    g.variance.resize(sum.size());
    for (std::size_t j = 0; j < sum.size(); ++j) {
      g.mean[j] = sum[j] / count;
      g.variance[j] = std::max(squares[j] / count - g.mean[j] * g.mean[j], floor[j]);
      g.logNorm -= 0.5 * std::log(2 * 3.141592653589793 * g.variance[j]);
    }
    return g;
  }
};

using StateKey = std::pair<std::string, int>;

// The frames of each state of each sound under the current labels: each sound's frames in
// equal parts, one for each state.
template <typename Visit>
void forEachStateFrame(const Take& take, std::size_t frames, Visit visit) {
  for (const LabelledPhone& p : take.phones) {
    const std::size_t a = std::min(frameFrom(p.startSeconds), frames), b = std::min(frameFrom(p.endSeconds), frames);
    for (std::size_t k = a; k < b; ++k) visit(StateKey{p.label, static_cast<int>((k - a) * kStates / (b - a))}, k);
  }
}

// The sequence of the take's sounds, each in its states, laid on its frames by the cheapest
// path; each state keeps at least one frame and stays within the band of its sound's old place.
void realign(Take& take, const std::vector<Feature>& f, const std::map<StateKey, Gaussian>& models,
             const Gaussian& fallback) {
  const std::size_t n = take.phones.size(), S = n * kStates, T = f.size();
  if (n == 0 || T < S) return;
  std::vector<std::size_t> lo(n), hi(n);
  for (std::size_t p = 0; p < n; ++p) {
    lo[p] = frameFrom(std::max(0.0, take.phones[p].startSeconds - kBand));
    hi[p] = std::min(T, frameFrom(take.phones[p].endSeconds + kBand) + 1);
  }
  const double minus = -std::numeric_limits<double>::infinity();
  std::vector<double> score(S, minus), next(S);
  std::vector<std::uint8_t> advanced(T * S, 0);  // the path entered state s at frame t
  std::vector<const Gaussian*> model(S);
  for (std::size_t s = 0; s < S; ++s) {
    const auto found = models.find({take.phones[s / kStates].label, static_cast<int>(s % kStates)});
    model[s] = found == models.end() ? &fallback : &found->second;
  }
  score[0] = model[0]->logLikelihood(f[0]);
  for (std::size_t t = 1; t < T; ++t) {
    for (std::size_t s = 0; s < S; ++s) {
      const std::size_t p = s / kStates;
      if (t < lo[p] || t >= hi[p]) {
        next[s] = minus;
        continue;
      }
      const double stay = score[s] + model[s]->logStay, enter = s > 0 ? score[s - 1] + model[s - 1]->logLeave : minus;
      // A short sound may pass over an inner state (never its first).
      const double skip = s % kStates >= 2 ? score[s - 2] + model[s - 2]->logLeave + kSkip : minus;
      if (stay == minus && enter == minus && skip == minus) {
        next[s] = minus;
        continue;
      }
      const std::uint8_t how = skip > enter && skip > stay ? 2 : enter > stay ? 1 : 0;
      advanced[t * S + s] = how;
      next[s] = (how == 2 ? skip : how == 1 ? enter : stay) + model[s]->logLikelihood(f[t]);
    }
    std::swap(score, next);
  }
  if (score[S - 1] == minus) return;  // no path inside the band: keep the labels
  std::vector<std::size_t> firstFrame(S, 0);
  for (std::size_t t = T - 1, s = S - 1; t > 0; --t)
    if (advanced[t * S + s]) {
      firstFrame[s] = t;
      s -= advanced[t * S + s];
    }
  for (std::size_t p = 0; p < n; ++p) {
    take.phones[p].startSeconds = p == 0 ? 0 : boundaryBefore(firstFrame[p * kStates]);
    if (p > 0) take.phones[p - 1].endSeconds = take.phones[p].startSeconds;
  }
  take.phones.back().endSeconds = static_cast<double>(take.samples.size()) / kRate;
}

}  // namespace

void realignWithOwnVoice(std::vector<Take>& takes, int rounds) {
  std::vector<std::vector<Feature>> features;
  for (const Take& t : takes) features.push_back(featuresOf(t.samples));
  for (int round = 0; round < rounds; ++round) {
    std::map<StateKey, Accumulator> acc;
    Accumulator all;
    for (std::size_t i = 0; i < takes.size(); ++i)
      forEachStateFrame(takes[i], features[i].size(), [&](const StateKey& key, std::size_t k) {
        acc[key].add(features[i][k]);
        all.add(features[i][k]);
      });
    if (all.count < 2) return;
    Feature floor(all.sum.size());
    const Gaussian global = all.gaussian(Feature(all.sum.size(), 1e-6));
    for (std::size_t j = 0; j < floor.size(); ++j) floor[j] = 0.05 * global.variance[j];
    std::map<StateKey, Gaussian> models;
    std::map<StateKey, double> visits;
    for (const Take& t : takes)
      for (const LabelledPhone& p : t.phones)
        for (int st = 0; st < kStates; ++st) visits[{p.label, st}] += 1;
    for (const auto& [key, a] : acc)
      if (a.count >= 8) {
        Gaussian g = a.gaussian(floor);
        const double frames = std::max(1.5, a.count / visits[key]);
        g.logStay = std::log(1 - 1 / frames);
        g.logLeave = std::log(1 / frames);
        models[key] = std::move(g);
      }
    for (std::size_t i = 0; i < takes.size(); ++i) realign(takes[i], features[i], models, global);
  }
}

}  // namespace voice
