// Two sequences matched item by item with the fewest edits: a match costs 0 when the items are
// alike and 1 when one stands for the other, an item left out 1. The measurements use it to pair
// the sounds of a spoken description or an alignment with a recording's labelled phones.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace analysis {

// The pairs (i, j) matched, in order; `alike(i, j)` compares item i of the first with item j of
// the second. Where several cheapest edits tie, a match is preferred, then leaving out from the first.
template <typename Alike>
std::vector<std::pair<std::size_t, std::size_t>> matchSequences(std::size_t n, std::size_t m, Alike alike) {
  std::vector<int> cost((n + 1) * (m + 1));
  auto at = [&](std::size_t i, std::size_t j) -> int& { return cost[i * (m + 1) + j]; };
  for (std::size_t i = 0; i <= n; ++i) at(i, 0) = static_cast<int>(i);
  for (std::size_t j = 0; j <= m; ++j) at(0, j) = static_cast<int>(j);
  auto step = [&](std::size_t i, std::size_t j) { return alike(i - 1, j - 1) ? 0 : 1; };
  for (std::size_t i = 1; i <= n; ++i)
    for (std::size_t j = 1; j <= m; ++j)
      at(i, j) = std::min({at(i - 1, j - 1) + step(i, j), at(i - 1, j) + 1, at(i, j - 1) + 1});
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  for (std::size_t i = n, j = m; i > 0 && j > 0;) {
    if (at(i, j) == at(i - 1, j - 1) + step(i, j)) {
      pairs.emplace_back(i - 1, j - 1);
      --i;
      --j;
    } else if (at(i, j) == at(i - 1, j) + 1) {
      --i;
    } else {
      --j;
    }
  }
  std::reverse(pairs.begin(), pairs.end());
  return pairs;
}

}  // namespace analysis
