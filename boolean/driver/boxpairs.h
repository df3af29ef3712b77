// The pairs of boxes that meet among a row of boxes, found by a sweep along x: the rows
// sorted by their lower x bound, each compared only with the rows whose lower x bound it
// reaches.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/types.h"

namespace p1 {

// Bounds xmin, xmax, ymin, ymax, zmin, zmax.
using Box6 = std::array<R4, 6>;

// a and b meet: on each axis each one's lower bound reaches the other's upper bound.  A
// box with a NaN bound meets nothing; an inverted box only what its bounds still reach.
inline bool boxesMeet(const Box6& a, const Box6& b) {
  return a[0] <= b[1] && b[0] <= a[1] && a[2] <= b[3] && b[2] <= a[3] && a[4] <= b[5] && b[4] <= a[5];
}

// For rows 0 .. n-1 of boxes, of which only those with taken[i] count: the rows j > i whose
// box meets row i's, in increasing j (the same rows and order as a scan of i + 1 .. n - 1).
class MeetingBoxes {
 public:
  void build(std::span<const Box6> boxes, std::span<const std::uint8_t> taken) {
    const std::size_t n = boxes.size();
    pairs_.clear();
    if (n <= kFewRows) {
      // Few rows: every pair, already in order.
      for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
          if (taken[i] != 0 && taken[j] != 0 && boxesMeet(boxes[i], boxes[j])) pairs_.emplace_back(I4(i), I4(j));
      index(n);
      return;
    }
    order_.clear();
    for (std::size_t i = 0; i < n; ++i) {
      const Box6& b = boxes[i];
      if (taken[i] != 0 && std::none_of(b.begin(), b.end(), [](R4 v) { return std::isnan(v); }))
        order_.push_back(I4(i));
    }
    std::sort(order_.begin(), order_.end(), [&](I4 p, I4 q) {
      return boxes[std::size_t(p)][0] < boxes[std::size_t(q)][0] || (boxes[std::size_t(p)][0] == boxes[std::size_t(q)][0] && p < q);
    });
    for (std::size_t k = 0; k < order_.size(); ++k) {
      const Box6& a = boxes[std::size_t(order_[k])];
      for (std::size_t l = k + 1; l < order_.size() && boxes[std::size_t(order_[l])][0] <= a[1]; ++l)
        if (boxesMeet(a, boxes[std::size_t(order_[l])]))
          pairs_.emplace_back(std::min(order_[k], order_[l]), std::max(order_[k], order_[l]));
    }
    std::sort(pairs_.begin(), pairs_.end());
    index(n);
  }
  // The rows after row i that meet it, in increasing order.
  std::span<const I4> after(std::size_t i) const {
    return std::span<const I4>(later_).subspan(first_[i], first_[i + 1] - first_[i]);
  }

 private:
  static constexpr std::size_t kFewRows = 12;  // rows up to which every pair is tried

  // first_ and later_ from the sorted pairs.
  void index(std::size_t n) {
    first_.assign(n + 1, 0);
    for (const auto& p : pairs_) ++first_[std::size_t(p.first) + 1];
    for (std::size_t i = 0; i < n; ++i) first_[i + 1] += first_[i];
    later_.resize(pairs_.size());
    for (std::size_t k = 0; k < pairs_.size(); ++k) later_[k] = pairs_[k].second;
  }

  std::vector<I4> order_;
  std::vector<std::pair<I4, I4>> pairs_;
  std::vector<std::size_t> first_;
  std::vector<I4> later_;
};

}  // namespace p1
