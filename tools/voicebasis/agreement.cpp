#include "tools/voicebasis/agreement.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "data/phoneme_basis/phone_map.h"

namespace voice {

using basisgen::LabelledPhone;

namespace {

struct Sound {
  const LabelledPhone* phone;
  bool pauseAfter;  // a pause follows before the next sound
};

std::vector<Sound> soundsOf(const std::vector<LabelledPhone>& phones) {
  std::vector<Sound> s;
  for (const LabelledPhone& p : phones) {
    if (!basisgen::phoneInfo(p.label)) {
      if (!s.empty()) s.back().pauseAfter = true;
      continue;
    }
    s.push_back({&p, false});
  }
  return s;
}

// Sounds alike enough to be the same one: the same letter (a vowel's reduction and a
// consonant's softness may differ between a spelling and a hearing).
bool same(const LabelledPhone& a, const LabelledPhone& b) {
  const auto x = basisgen::phoneInfo(a.label), y = basisgen::phoneInfo(b.label);
  return x && y && x->letter == y->letter;
}

}  // namespace

std::vector<double> boundaryErrors(const std::vector<LabelledPhone>& aligned, const std::vector<LabelledPhone>& truth) {
  const auto a = soundsOf(aligned), b = soundsOf(truth);
  const std::size_t n = a.size(), m = b.size();
  // Edit distance: a match costs 0 (same) or 1 (substituted), a left-out sound 1.
  std::vector<int> cost((n + 1) * (m + 1));
  auto at = [&](std::size_t i, std::size_t j) -> int& { return cost[i * (m + 1) + j]; };
  for (std::size_t i = 0; i <= n; ++i) at(i, 0) = static_cast<int>(i);
  for (std::size_t j = 0; j <= m; ++j) at(0, j) = static_cast<int>(j);
  for (std::size_t i = 1; i <= n; ++i)
    for (std::size_t j = 1; j <= m; ++j)
      at(i, j) = std::min(
          {at(i - 1, j - 1) + (same(*a[i - 1].phone, *b[j - 1].phone) ? 0 : 1), at(i - 1, j) + 1, at(i, j - 1) + 1});
  std::vector<std::optional<std::size_t>> partner(n);
  for (std::size_t i = n, j = m; i > 0 && j > 0;) {
    if (at(i, j) == at(i - 1, j - 1) + (same(*a[i - 1].phone, *b[j - 1].phone) ? 0 : 1)) {
      partner[i - 1] = j - 1;
      --i;
      --j;
    } else if (at(i, j) == at(i - 1, j) + 1) {
      --i;
    } else {
      --j;
    }
  }
  std::vector<double> errors;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (!partner[i] || !partner[i + 1] || *partner[i + 1] != *partner[i] + 1) continue;
    // A boundary is the same one only between the same two sounds.
    if (!same(*a[i].phone, *b[*partner[i]].phone) || !same(*a[i + 1].phone, *b[*partner[i + 1]].phone)) continue;
    if (a[i].pauseAfter || b[*partner[i]].pauseAfter) continue;  // a pause's edges are not a join
    errors.push_back(std::abs(a[i].phone->endSeconds - b[*partner[i]].phone->endSeconds));
  }
  return errors;
}

}  // namespace voice
