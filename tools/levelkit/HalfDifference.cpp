/*
 * Compares two halves pixel by pixel and groups what differs into changes. Both constructors go
 * through compare(), which stores one lightness difference per pixel; the queries only read that
 * table. changes() works in two stages: regions() links changed pixels that lie close together,
 * then whole regions are merged while their common box still fits the given area.
 */
#include "tools/levelkit/HalfDifference.h"

#include <cstdlib>
#include <numeric>

namespace levelkit {
namespace {

constexpr int kJoinGap = 3;
constexpr double kMergeGap = 24;

}  // namespace

HalfDifference::HalfDifference(const Raster& picture) {
    // With an odd width the last column belongs to neither half.
    width_ = picture.width() / 2;
    height_ = picture.height();
    compare(picture, 0, picture, width_);
}

HalfDifference::HalfDifference(const Raster& left, const Raster& right) {
    // Only the part that both pictures have is compared, aligned at the top left.
    width_ = std::min(left.width(), right.width());
    height_ = std::min(left.height(), right.height());
    compare(left, 0, right, 0);
}

void HalfDifference::compare(const Raster& left, int leftX, const Raster& right, int rightX) {
    delta_.assign(size_t(width_) * size_t(height_), 0);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            delta_[size_t(y) * size_t(width_) + size_t(x)] =
                uint8_t(std::abs(left.luma(leftX + x, y) - right.luma(rightX + x, y)));
        }
    }
}

int HalfDifference::changedIn(const Box& box) const {
    const Box inside = box.intersect({0, 0, double(width_), double(height_)});
    int n = 0;
    // A pixel that the box covers only in part counts as a whole one: from x 10.5 to 12.5 the
    // pixels 10, 11 and 12 are looked at.
    for (int y = int(inside.y); y < int(std::ceil(inside.bottom())); ++y) {
        for (int x = int(inside.x); x < int(std::ceil(inside.right())); ++x) {
            n += changed(x, y);
        }
    }
    return n;
}

std::vector<HalfDifference::Region> HalfDifference::regions(
    int joinGap, const std::function<bool(int, int)>& ignore) const {
    // Union-find over the changed pixels; a pixel joins every changed pixel within joinGap.
    std::vector<int> index(delta_.size(), -1);
    std::vector<std::pair<int, int>> points;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            if (changed(x, y) && !(ignore && ignore(x, y))) {
                // Maps a pixel to its place in `points`; -1 marks a pixel that is unchanged or
                // ignored.
                index[size_t(y) * size_t(width_) + size_t(x)] = int(points.size());
                points.emplace_back(x, y);
            }
        }
    }
    std::vector<int> parent(points.size());
    std::iota(parent.begin(), parent.end(), 0);
    const auto root = [&parent](int i) {
        while (parent[size_t(i)] != i) {
            // Points each visited entry at its grandparent, which keeps later searches short.
            parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
            i = parent[size_t(i)];
        }
        return i;
    };
    for (size_t i = 0; i < points.size(); ++i) {
        const auto [x, y] = points[i];
        // Only neighbours before this pixel in scan order: each pair is joined once.
        for (int dy = -joinGap; dy <= 0; ++dy) {
            for (int dx = -joinGap; dx <= joinGap; ++dx) {
                // Skips the pixel itself and those after it in its row. The x limits matter
                // because the table is one long row of rows: without them a pixel at the left edge
                // would join one at the right edge of the row above.
                if ((dy == 0 && dx >= 0) || y + dy < 0 || x + dx < 0 || x + dx >= width_) {
                    continue;
                }
                const int j = index[size_t(y + dy) * size_t(width_) + size_t(x + dx)];
                if (j >= 0) {
                    // Links the two roots, not the pixels, so that both groups join as a whole.
                    parent[size_t(root(int(i)))] = root(j);
                }
            }
        }
    }
    std::vector<int> regionOf(points.size(), -1);
    std::vector<Region> out;
    for (size_t i = 0; i < points.size(); ++i) {
        const int r = root(int(i));
        if (regionOf[size_t(r)] < 0) {
            regionOf[size_t(r)] = int(out.size());
            // Starts with no pixels, since this first one is counted below like the rest.
            out.push_back({{double(points[i].first), double(points[i].second), 1, 1}, 0});
        }
        Region& region = out[size_t(regionOf[size_t(r)])];
        region.box = region.box.unite({double(points[i].first), double(points[i].second), 1, 1});
        ++region.pixels;
    }
    return out;
}

std::vector<HalfDifference::Region> HalfDifference::changes(
    double areaWidth, double areaHeight, const std::function<bool(int, int)>& ignore) const {
    std::vector<Region> out;
    // Specks go before the merging, so several of them close together cannot add up to a change.
    for (const Region& r : regions(kJoinGap, ignore)) {
        if (r.pixels >= kSpeck) {
            out.push_back(r);
        }
    }
    // Closest pairs first, so that a change joins its nearest neighbour.
    for (bool joined = true; joined;) {
        joined = false;
        double bestGap = kMergeGap;
        size_t a = 0, b = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            for (size_t j = i + 1; j < out.size(); ++j) {
                const Box both = out[i].box.unite(out[j].box);
                const double gap = out[i].box.gap(out[j].box);
                // Two ends 20 wide with a gap of 10 make a box 50 wide and join in an area of 64;
                // two 30 wide with a gap of 20 would need 80 and stay apart.
                if (gap <= bestGap && both.width <= areaWidth && both.height <= areaHeight) {
                    bestGap = gap;
                    a = i;
                    b = j;
                    joined = true;
                }
            }
        }
        if (joined) {
            // The joined box may now be near others, so the search starts again. Each round
            // removes one region, so the loop ends. As b is greater than a, erasing b leaves a in
            // place.
            out[a] = {out[a].box.unite(out[b].box), out[a].pixels + out[b].pixels};
            out.erase(out.begin() + ptrdiff_t(b));
        }
    }
    return out;
}

}  // namespace levelkit
