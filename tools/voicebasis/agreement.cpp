#include "tools/voicebasis/agreement.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "common/analysis/sequence_match.h"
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
  const std::size_t n = a.size();
  std::vector<std::optional<std::size_t>> partner(n);
  for (const auto& [i, j] : analysis::matchSequences(
           n, b.size(), [&](std::size_t i, std::size_t j) { return same(*a[i].phone, *b[j].phone); }))
    partner[i] = j;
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
