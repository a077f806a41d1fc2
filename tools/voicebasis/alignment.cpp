#include "tools/voicebasis/alignment.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>

#include "common/analysis/mel_cepstrum.h"
#include "data/phoneme_basis/phone_map.h"

namespace voice {

using basisgen::LabelledPhone;

namespace {

constexpr double kRate = basisgen::kBasisRateHz;
constexpr std::size_t kHop = 100, kFrame = 250;  // the cepstra's 10 ms steps of 25 ms frames
constexpr double kSilentDb = -40;                // below the loudest frames: a pause
constexpr double kLevelWeight = 0.25;            // cost per dB of level difference

double frameTime(double frame) { return (frame * kHop + kFrame / 2.0) / kRate; }
double frameAt(double seconds) { return (seconds * kRate - kFrame / 2.0) / kHop; }

struct Frames {
  std::vector<analysis::Cepstrum> cepstra;
  std::vector<double> levelDb;  // relative to the loudest frames, floored
};

Frames framesOf(const std::vector<double>& x) {
  Frames f;
  f.cepstra = analysis::melCepstra(x, kRate);
  for (std::size_t i = 0; i < f.cepstra.size(); ++i) {
    double e = 1e-12;
    for (std::size_t k = i * kHop; k < i * kHop + kFrame && k < x.size(); ++k) e += x[k] * x[k];
    f.levelDb.push_back(10 * std::log10(e / kFrame));
  }
  if (f.levelDb.empty()) return f;
  // The loudest frames (the 98th percentile, so one click does not set it) are 0 dB.
  std::vector<double> sorted = f.levelDb;
  std::sort(sorted.begin(), sorted.end());
  const double top = sorted[sorted.size() * 98 / 100];
  for (double& l : f.levelDb) l = std::max(l - top, -60.0);
  return f;
}

double cepstralDb(const analysis::Cepstrum& a, const analysis::Cepstrum& b) {
  double s = 0;
  for (std::size_t d = 0; d < a.size() && d < b.size(); ++d) s += (a[d] - b[d]) * (a[d] - b[d]);
  return 10 / std::log(10.0) * std::sqrt(2 * s);
}

// Two pauses match whatever their noise; otherwise the spectra and the levels must.
double frameCost(const Frames& a, std::size_t i, const Frames& b, std::size_t j, double& spectral) {
  const bool silentA = a.levelDb[i] < kSilentDb, silentB = b.levelDb[j] < kSilentDb;
  spectral = silentA && silentB ? 0 : cepstralDb(a.cepstra[i], b.cepstra[j]);
  return spectral + kLevelWeight * std::abs(a.levelDb[i] - b.levelDb[j]);
}

struct Warp {
  std::vector<double> meanFrameOf;  // for each reference frame, the mean recording frame matched
  double distanceDb = 0;
};

// The cheapest path from the first frames to the last with steps (1,0), (0,1), (1,1).
Warp warp(const Frames& a, const Frames& b) {
  const std::size_t n = a.cepstra.size(), m = b.cepstra.size();
  Warp w;
  if (n == 0 || m == 0) return w;
  std::vector<double> cost(n * m), spectral(n * m);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < m; ++j) {
      const double d = frameCost(a, i, b, j, spectral[i * m + j]);
      double best = i == 0 && j == 0 ? 0 : std::numeric_limits<double>::infinity();
      if (i > 0) best = std::min(best, cost[(i - 1) * m + j]);
      if (j > 0) best = std::min(best, cost[i * m + j - 1]);
      if (i > 0 && j > 0) best = std::min(best, cost[(i - 1) * m + j - 1]);
      cost[i * m + j] = best + d;
    }
  std::vector<double> sum(n, 0.0), count(n, 0.0);
  double spectralSum = 0;
  std::size_t steps = 0;
  for (std::size_t i = n - 1, j = m - 1;;) {
    sum[i] += static_cast<double>(j);
    count[i] += 1;
    spectralSum += spectral[i * m + j];
    ++steps;
    if (i == 0 && j == 0) break;
    std::size_t bi = i, bj = j;
    double best = std::numeric_limits<double>::infinity();
    auto consider = [&](std::size_t pi, std::size_t pj) {
      if (cost[pi * m + pj] < best) {
        best = cost[pi * m + pj];
        bi = pi;
        bj = pj;
      }
    };
    if (i > 0 && j > 0) consider(i - 1, j - 1);
    if (i > 0) consider(i - 1, j);
    if (j > 0) consider(i, j - 1);
    i = bi;
    j = bj;
  }
  for (std::size_t i = 0; i < n; ++i) w.meanFrameOf.push_back(sum[i] / count[i]);
  w.distanceDb = spectralSum / static_cast<double>(steps);
  return w;
}

double carry(const Warp& w, double referenceSeconds) {
  const double f = std::clamp(frameAt(referenceSeconds), 0.0, static_cast<double>(w.meanFrameOf.size() - 1));
  const auto lo = static_cast<std::size_t>(f);
  const std::size_t hi = std::min(lo + 1, w.meanFrameOf.size() - 1);
  const double t = f - static_cast<double>(lo);
  return frameTime(w.meanFrameOf[lo] * (1 - t) + w.meanFrameOf[hi] * t);
}

// The recording in 5 ms steps: mel cepstra and level of 25 ms frames (two passes of the 10 ms
// analysis, the second 5 ms later), to find where its sound changes.
struct FineFrames {
  static constexpr std::size_t kStep = kHop / 2;
  std::vector<analysis::Cepstrum> cepstra;
  std::vector<double> levelDb;
  double time(std::size_t k) const { return (static_cast<double>(k * kStep) + kFrame / 2.0) / kRate; }
};

FineFrames fineFramesOf(const std::vector<double>& x) {
  const Frames even = framesOf(x);
  const Frames odd =
      x.size() > FineFrames::kStep ? framesOf(std::vector<double>(x.begin() + FineFrames::kStep, x.end())) : Frames{};
  FineFrames f;
  for (std::size_t i = 0; i < even.cepstra.size(); ++i) {
    f.cepstra.push_back(even.cepstra[i]);
    f.levelDb.push_back(even.levelDb[i]);
    if (i < odd.cepstra.size()) {
      f.cepstra.push_back(odd.cepstra[i]);
      f.levelDb.push_back(odd.levelDb[i]);
    }
  }
  return f;
}

// How much the sound changes at step k: the 20 ms before against the 20 ms after, in their mean
// cepstra and levels.
double changeAt(const FineFrames& f, std::size_t k) {
  constexpr std::size_t kSide = 4;
  if (k < kSide || k + kSide > f.cepstra.size()) return 0;
  analysis::Cepstrum before(f.cepstra[k].size(), 0.0), after(f.cepstra[k].size(), 0.0);
  double levelBefore = 0, levelAfter = 0;
  for (std::size_t j = 0; j < kSide; ++j) {
    for (std::size_t d = 0; d < before.size(); ++d) {
      before[d] += f.cepstra[k - 1 - j][d] / kSide;
      after[d] += f.cepstra[k + j][d] / kSide;
    }
    levelBefore += f.levelDb[k - 1 - j] / kSide;
    levelAfter += f.levelDb[k + j] / kSide;
  }
  return cepstralDb(before, after) + kLevelWeight * std::abs(levelAfter - levelBefore);
}

// A boundary moved, within 30 ms and never within 10 ms of its neighbours, to where the
// recording's sound changes most, less 0.1 dB for every millisecond it moves.
double refine(const FineFrames& f, double at, double lo, double hi) {
  constexpr double kReach = 0.03, kKeep = 0.01, kPerMs = 0.1;
  const double from = std::max(lo + kKeep, at - kReach), to = std::min(hi - kKeep, at + kReach);
  double best = at, bestScore = -1e9;
  // The boundary between steps k-1 and k lies at the middle of frame k's first 5 ms.
  for (std::size_t k = 0; k < f.cepstra.size(); ++k) {
    const double t = f.time(k) - static_cast<double>(FineFrames::kStep) / 2 / kRate;
    if (t < from || t > to) continue;
    const double score = changeAt(f, k) - kPerMs * 1000 * std::abs(t - at);
    if (score > bestScore) {
      bestScore = score;
      best = t;
    }
  }
  return best;
}

}  // namespace

Alignment alignRecording(const SpokenPrompt& reference, const std::vector<double>& recording) {
  Alignment out;
  const Warp w = warp(framesOf(reference.samples), framesOf(recording));
  if (w.meanFrameOf.empty() || reference.phones.empty()) return out;
  out.distanceDb = w.distanceDb;
  const double length = static_cast<double>(recording.size()) / kRate;
  std::vector<double> bounds{0};
  for (std::size_t i = 0; i + 1 < reference.phones.size(); ++i)
    bounds.push_back(std::clamp(carry(w, reference.phones[i].endSeconds), bounds.back(), length));
  bounds.push_back(length);
  const FineFrames fine = fineFramesOf(recording);
  for (std::size_t i = 1; i + 1 < bounds.size(); ++i) bounds[i] = refine(fine, bounds[i], bounds[i - 1], bounds[i + 1]);
  for (std::size_t i = 0; i < reference.phones.size(); ++i)
    out.phones.push_back({bounds[i], std::max(bounds[i], bounds[i + 1]), reference.phones[i].label});
  // A pause the speaker did not make (between words said as one) is no pause: its neighbours
  // meet in its middle.
  std::vector<LabelledPhone> kept;
  for (std::size_t i = 0; i < out.phones.size(); ++i) {
    LabelledPhone p = out.phones[i];
    const bool inner = i > 0 && i + 1 < out.phones.size();
    if (inner && p.label == "pau" && p.seconds() < 0.03 && !kept.empty()) {
      const double mid = (p.startSeconds + p.endSeconds) / 2;
      kept.back().endSeconds = mid;
      out.phones[i + 1].startSeconds = mid;
      continue;
    }
    kept.push_back(p);
  }
  out.phones = std::move(kept);
  return out;
}

}  // namespace voice
