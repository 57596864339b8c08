// TPenPart::OrderDrawParts: the nearest-neighbour tool path of one pen.
//
// From the pen's lower-left corner, the part nearest to the current position comes next
// (ties: the part standing earlier in the list), is turned to begin where it is nearest,
// and is joined to the part before it when that one ends where it begins; at the end the
// whole path is run backwards, so that it ends near the corner.
//
// The list of parts is not searched part by part: every part is entered in a grid (an open
// part at its two ends, a closed part with each of its segments in every cell the segment
// crosses), and the search visits rings of cells around the position until no unvisited
// cell can hold anything nearer than the best part found. The result is the one a search
// over the whole list would give: the same distances, compared the same way, with the same
// tie rule. Progress is reported as if every remaining part were examined each time.
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "panel/Hpglfile/HpglFile.h"
#include "panel/files/Progress.h"

namespace {

// One entry of the grid: an open part (its distance is its own), or one segment of a
// closed part from `a` to `b`.
struct TFeature {
  int32_t part;
  bool segment;
  TPoint a;
  TPoint b;
};

// Parts this far away (the square of the largest int) are not chosen by their distance;
// when nothing is nearer, the part at the cursor comes next.
constexpr double kFar = 4.6116860141324206e18;

class TPartGrid {
 public:
  explicit TPartGrid(const std::vector<TDrawPart>& parts)
      : parts_(parts), placed_(parts.size(), false), stamp_(parts.size(), 0), nearest_(parts.size(), 0) {}

  // Enters the parts not placed yet, with the cells sized for them and for `start`.
  void Build(TPoint start) {
    CollectFeatures();
    Layout(start);
    // Two passes over the same walk: count the entries of each cell, then fill them.
    std::vector<int64_t> counts(static_cast<std::size_t>(cells_), 0);
    ForEachEntry([&](int64_t cell, int32_t) { ++counts[static_cast<std::size_t>(cell)]; });
    first_.assign(static_cast<std::size_t>(cells_) + 1, 0);
    for (int64_t c = 0; c < cells_; ++c)
      first_[static_cast<std::size_t>(c) + 1] =
          first_[static_cast<std::size_t>(c)] + counts[static_cast<std::size_t>(c)];
    live_.assign(counts.begin(), counts.end());
    entries_.resize(static_cast<std::size_t>(first_.back()));
    std::vector<int64_t> fill(first_.begin(), first_.end() - 1);
    ForEachEntry([&](int64_t cell, int32_t feature) {
      entries_[static_cast<std::size_t>(fill[static_cast<std::size_t>(cell)]++)] = feature;
    });
    removedSinceBuild_ = 0;
  }

  // True when most parts of the last build are placed: the grid is then built again for
  // the rest, so that the cells stay about as many as the parts and a search does not wade
  // through emptied cells. Halving each time, the builds cost twice one build in all.
  bool WantsRebuild() const { return builtParts_ >= 64 && 2 * removedSinceBuild_ > builtParts_; }

  void Remove(int32_t part) {
    placed_[static_cast<std::size_t>(part)] = true;
    ++removedSinceBuild_;
  }

  // The remaining part nearest to p; of equally near ones the one with the lowest slot;
  // -1 when none is nearer than kFar.
  int32_t Nearest(TPoint p, const std::vector<int32_t>& slot) {
    ++search_;
    double best = 0;
    int32_t bestPart = -1;
    const int64_t ci = CellX(p.x);
    const int64_t cj = CellY(p.y);
    const int64_t reach = std::max({ci, nx_ - 1 - ci, cj, ny_ - 1 - cj});
    const auto visit = [&](int64_t i, int64_t j) {
      const int64_t cell = j * nx_ + i;
      const int64_t begin = first_[static_cast<std::size_t>(cell)];
      int64_t& live = live_[static_cast<std::size_t>(cell)];
      for (int64_t e = begin; e < begin + live;) {
        const TFeature& f = features_[static_cast<std::size_t>(entries_[static_cast<std::size_t>(e)])];
        const auto part = static_cast<std::size_t>(f.part);
        if (placed_[part]) {
          // Placed parts leave the cell for good.
          entries_[static_cast<std::size_t>(e)] = entries_[static_cast<std::size_t>(begin + live - 1)];
          --live;
          continue;
        }
        ++e;
        const double d = f.segment ? SegmentDistance(f.a, f.b, p) : parts_[part].DistanceTo(p).Squared;
        if (stamp_[part] != search_) {
          stamp_[part] = search_;
          nearest_[part] = d;
        } else if (d < nearest_[part]) {
          nearest_[part] = d;
        } else {
          continue;
        }
        const double mine = nearest_[part];
        if (mine >= kFar) continue;
        if (bestPart < 0 || mine < best ||
            (mine == best && slot[part] < slot[static_cast<std::size_t>(bestPart)])) {
          best = mine;
          bestPart = f.part;
        }
      }
    };
    for (int64_t k = 0; k <= reach; ++k) {
      if (k == 0) {
        visit(ci, cj);
      } else {
        const int64_t iFrom = std::max<int64_t>(ci - k, 0);
        const int64_t iTo = std::min(ci + k, nx_ - 1);
        if (cj - k >= 0) {
          for (int64_t i = iFrom; i <= iTo; ++i) visit(i, cj - k);
        }
        if (cj + k < ny_) {
          for (int64_t i = iFrom; i <= iTo; ++i) visit(i, cj + k);
        }
        for (int64_t j = std::max<int64_t>(cj - k + 1, 0); j <= std::min(cj + k - 1, ny_ - 1); ++j) {
          if (ci - k >= 0) visit(ci - k, j);
          if (ci + k < nx_) visit(ci + k, j);
        }
      }
      // Everything not visited yet lies at least k cells away.
      const double bound = static_cast<double>(k) * width_;
      if (bestPart >= 0 && bound * bound - margin_ > best) break;
    }
    return bestPart;
  }

 private:
  void CollectFeatures() {
    features_.clear();
    builtParts_ = 0;
    for (std::size_t i = 0; i < parts_.size(); ++i) {
      if (placed_[i]) continue;
      ++builtParts_;
      const TDrawPart& part = parts_[i];
      const auto index = static_cast<int32_t>(i);
      if (!part.IsClosed()) {
        features_.push_back({index, false, part.Start, part.End});
        continue;
      }
      TPoint q = part.Start;
      for (const TDrawCommand& c : part.Commands) {
        if (c.Type != DrawLine && c.Type != DrawArc) continue;
        const TPoint v{c.X, c.Y};
        features_.push_back({index, true, q, v});
        q = v;
      }
    }
  }

  // Grid over every feature point and the start, about one feature per cell; long segments
  // widen the cells so that the cells they cross stay few.
  void Layout(TPoint start) {
    int64_t minX = start.x, minY = start.y, maxX = start.x, maxY = start.y;
    double length = 0;
    for (const TFeature& f : features_) {
      for (const TPoint& q : {f.a, f.b}) {
        minX = std::min<int64_t>(minX, q.x);
        minY = std::min<int64_t>(minY, q.y);
        maxX = std::max<int64_t>(maxX, q.x);
        maxY = std::max<int64_t>(maxY, q.y);
      }
      if (f.segment)
        length += std::hypot(static_cast<double>(f.b.x) - f.a.x, static_cast<double>(f.b.y) - f.a.y);
    }
    originX_ = minX;
    originY_ = minY;
    const double w = static_cast<double>(maxX - minX);
    const double h = static_cast<double>(maxY - minY);
    const double n = static_cast<double>(std::max<std::size_t>(features_.size(), 1));
    width_ = std::max({std::sqrt(std::max(w, 1.0) * std::max(h, 1.0) / n), length / (4 * n), 1.0});
    for (;;) {
      nx_ = static_cast<int64_t>(w / width_) + 1;
      ny_ = static_cast<int64_t>(h / width_) + 1;
      if (static_cast<double>(nx_) * static_cast<double>(ny_) <= 4 * n + 16) break;
      width_ *= 1.5;
    }
    cells_ = nx_ * ny_;
    // Rounding of the squared distances grows with the squared size of the drawing: a
    // bound this much beyond the best distance is certainly beyond it.
    margin_ = 1e-12 * (w * w + h * h) + 16;
  }

  int64_t CellX(double x) const {
    return std::clamp<int64_t>(static_cast<int64_t>(std::floor((x - static_cast<double>(originX_)) / width_)),
                               0, nx_ - 1);
  }
  int64_t CellY(double y) const {
    return std::clamp<int64_t>(static_cast<int64_t>(std::floor((y - static_cast<double>(originY_)) / width_)),
                               0, ny_ - 1);
  }

  // Calls add(cell, feature) for every cell a feature is entered in.
  template <typename Add>
  void ForEachEntry(Add add) const {
    for (std::size_t f = 0; f < features_.size(); ++f) {
      const TFeature& feature = features_[f];
      const auto id = static_cast<int32_t>(f);
      if (!feature.segment) {
        const int64_t a = CellY(feature.a.y) * nx_ + CellX(feature.a.x);
        const int64_t b = CellY(feature.b.y) * nx_ + CellX(feature.b.x);
        add(a, id);
        if (b != a) add(b, id);
        continue;
      }
      // Column by column, the rows the segment passes through, widened by a micrometre
      // against rounding.
      double x0 = feature.a.x, y0 = feature.a.y, x1 = feature.b.x, y1 = feature.b.y;
      if (x1 < x0) {
        std::swap(x0, x1);
        std::swap(y0, y1);
      }
      const int64_t i0 = CellX(x0);
      const int64_t i1 = CellX(x1);
      for (int64_t i = i0; i <= i1; ++i) {
        const double left = static_cast<double>(originX_) + static_cast<double>(i) * width_;
        const double xa = i == i0 ? x0 : std::max(x0, left);
        const double xb = i == i1 ? x1 : std::min(x1, left + width_);
        const double ya = x1 == x0 ? y0 : y0 + (y1 - y0) * (xa - x0) / (x1 - x0);
        const double yb = x1 == x0 ? y1 : y0 + (y1 - y0) * (xb - x0) / (x1 - x0);
        const int64_t j0 = CellY(std::min(ya, yb) - 1);
        const int64_t j1 = CellY(std::max(ya, yb) + 1);
        for (int64_t j = j0; j <= j1; ++j) add(j * nx_ + i, id);
      }
    }
  }

  const std::vector<TDrawPart>& parts_;
  std::vector<TFeature> features_;
  int64_t originX_ = 0;
  int64_t originY_ = 0;
  double width_ = 1;
  double margin_ = 0;
  int64_t nx_ = 1;
  int64_t ny_ = 1;
  int64_t cells_ = 1;
  std::vector<int64_t> first_;    // first entry of each cell
  std::vector<int64_t> live_;     // entries of each cell whose part is not placed yet (at most)
  std::vector<int32_t> entries_;  // feature indexes, cell by cell
  int64_t builtParts_ = 0;
  int64_t removedSinceBuild_ = 0;
  std::vector<bool> placed_;
  std::vector<uint32_t> stamp_;  // the search that last measured a part
  std::vector<double> nearest_;  // its nearest distance in that search
  uint32_t search_ = 0;
};

}  // namespace

void TPenPart::OrderDrawParts() {
  // A closed part without a line or an arc draws nothing and has no place to start from.
  std::vector<TDrawPart> parts;
  parts.reserve(DrawParts.size());
  for (TDrawPart& part : DrawParts) {
    if (!part.IsClosed() || part.Draws()) parts.push_back(std::move(part));
  }
  DrawParts.clear();
  const auto n = static_cast<int64_t>(parts.size());
  if (n == 0) return;

  TPoint position = Min;
  TPartGrid grid(parts);
  grid.Build(position);
  // slot[part]: its place in the list still to be ordered; atSlot: the reverse. The part at
  // the cursor (slot k in step k) changes places with the part chosen in its step.
  std::vector<int32_t> slot(static_cast<std::size_t>(n));
  std::vector<int32_t> atSlot(static_cast<std::size_t>(n));
  for (int32_t i = 0; i < n; ++i) slot[static_cast<std::size_t>(i)] = atSlot[static_cast<std::size_t>(i)] = i;

  const int64_t total = n * (n + 1) / 2;
  int64_t evaluations = 0;
  int32_t shown = -1;
  std::vector<TDrawPart> path;
  for (int64_t k = 0; k < n; ++k) {
    if (grid.WantsRebuild()) grid.Build(position);
    const int32_t cursor = atSlot[static_cast<std::size_t>(k)];
    int32_t chosen = grid.Nearest(position, slot);
    if (chosen < 0) chosen = cursor;
    evaluations += n - k;
    TDrawPart& part = parts[static_cast<std::size_t>(chosen)];
    part.RotateClosedPart(position, part.DistanceTo(position).Position);
    grid.Remove(chosen);
    if (cursor != chosen) {
      const int32_t place = slot[static_cast<std::size_t>(chosen)];
      atSlot[static_cast<std::size_t>(place)] = cursor;
      slot[static_cast<std::size_t>(cursor)] = place;
    }
    if (!path.empty() && path.back().End == part.Start) {
      path.back().Append(part);
    } else {
      path.push_back(std::move(part));
    }
    position = path.back().End;
    const auto percent = static_cast<int32_t>(evaluations * 100 / total);
    if (percent != shown) {
      shown = percent;
      ProgressSet(percent);  // the ordering always runs to its end
    }
  }
  std::reverse(path.begin(), path.end());
  for (TDrawPart& part : path) part.Reverse();
  DrawParts = std::move(path);
}
