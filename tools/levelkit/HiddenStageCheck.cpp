#include "tools/levelkit/HiddenStageCheck.h"

#include <cmath>
#include <cstdlib>

#include "app/LevelNames.h"
#include "stages/TargetPlacement.h"
#include "tools/levelkit/LevelData.h"
#include "tools/levelkit/PlayerFrames.h"

namespace levelkit {
namespace {

using game::LevelNames;

constexpr int kPictureWidth = int(kWindowWidth);
constexpr int kPictureHeight = int(kWindowHeight);
// A sprite shows the picture's own pixels where it is opaque: within what JPEG changes (5
// levels on average, 15 on busy outlines) it matches; on another drawing it is off by tens.
constexpr double kMatchError = 30;
// How far to look for where the picture does draw an object that is not under its sprite.
constexpr int kSearchRadius = 48;
// Two sprites of about one size whose pixels differ by less than this look the same.
constexpr double kSameLook = 12;
// A thumbnail is its picture shrunk: within what JPEG and the filter leave, or another picture.
constexpr double kThumbnailError = 20;
// The share of an object the HUD may hide before a player cannot see it whole.
constexpr double kHiddenShare = 0.01;

// Mean difference per channel between a sprite's fully opaque pixels and the picture under it,
// the sprite's top-left at (x, y); `step` samples every so many pixels. Infinity when none of
// the sprite lies on the picture.
double matchError(const Raster& sprite, const Raster& picture, int x, int y, int step = 1) {
    long sum = 0, n = 0;
    for (int sy = 0; sy < sprite.height(); sy += step) {
        const int py = y + sy;
        if (py < 0 || py >= picture.height()) {
            continue;
        }
        for (int sx = 0; sx < sprite.width(); sx += step) {
            const int px = x + sx;
            if (px < 0 || px >= picture.width() || sprite.alpha(sx, sy) != 255) {
                continue;
            }
            const uint8_t* s = sprite.at(sx, sy);
            const uint8_t* p = picture.at(px, py);
            sum += std::abs(s[0] - p[0]) + std::abs(s[1] - p[1]) + std::abs(s[2] - p[2]);
            n += 3;
        }
    }
    return n ? double(sum) / double(n) : INFINITY;
}

// Mean difference per channel, alpha included, of two images laid centre on centre, over the
// pixels where either shows something: empty margins say nothing of a look.
double lookDifference(const Raster& a, const Raster& b) {
    const int w = std::min(a.width(), b.width()), h = std::min(a.height(), b.height());
    const int ax = (a.width() - w) / 2, ay = (a.height() - h) / 2;
    const int bx = (b.width() - w) / 2, by = (b.height() - h) / 2;
    long sum = 0, n = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = a.at(ax + x, ay + y);
            const uint8_t* q = b.at(bx + x, by + y);
            if (!p[3] && !q[3]) {
                continue;
            }
            // Colour counts only as far as the pixel shows.
            for (int c = 0; c < 3; ++c) {
                sum += std::abs(p[c] * p[3] - q[c] * q[3]) / 255;
            }
            sum += std::abs(p[3] - q[3]);
            n += 4;
        }
    }
    return n ? double(sum) / double(n) : INFINITY;
}

int opaquePixels(const Raster& sprite) {
    int n = 0;
    for (int y = 0; y < sprite.height(); ++y) {
        for (int x = 0; x < sprite.width(); ++x) {
            n += sprite.alpha(x, y) >= 128;
        }
    }
    return n;
}

// The offset from (x, y) at which the sprite best matches the picture, searched every `stride`
// points up to `radius` away, and how well it matches there.
std::pair<std::pair<int, int>, double> bestMatch(const Raster& sprite, const Raster& picture, int x,
                                                 int y, int radius, int stride, int step) {
    double best = INFINITY;
    std::pair<int, int> at{0, 0};
    for (int dy = -radius; dy <= radius; dy += stride) {
        for (int dx = -radius; dx <= radius; dx += stride) {
            const double e = matchError(sprite, picture, x + dx, y + dy, step);
            // Ties go to the place nearest the hit area.
            if (e < best || (e == best && std::abs(dx) + std::abs(dy) <
                                              std::abs(at.first) + std::abs(at.second))) {
                best = e;
                at = {dx, dy};
            }
        }
    }
    return {at, best};
}

// Where the picture draws the sprite, as an offset from where the stage puts it: nullopt when
// nothing near looks like it.
std::optional<std::pair<int, int>> findDrawing(const Raster& sprite, const Raster& picture, int x,
                                               int y) {
    // JPEG blurs sharp outlines by some levels, so a sprite on its own drawing matches only
    // within those; a point or two off, its outlines miss theirs and it matches less well.
    const auto [near, nearError] = bestMatch(sprite, picture, x, y, 4, 1, 2);
    if (nearError <= kMatchError && std::abs(near.first) <= 1 && std::abs(near.second) <= 1) {
        return near;
    }
    const auto coarse = bestMatch(sprite, picture, x, y, kSearchRadius, 2, 3).first;
    const auto [fine, fineError] =
        bestMatch(sprite, picture, x + coarse.first, y + coarse.second, 1, 1, 1);
    if (fineError > kMatchError) {
        return std::nullopt;
    }
    return std::make_pair(coarse.first + fine.first, coarse.second + fine.second);
}

// "30 points further left and 4 further up": where a drawing lies from its hit area.
std::string direction(int dx, int dy) {
    std::string out;
    if (dx) {
        out += points(std::abs(dx)) + (dx > 0 ? " points further right" : " points further left");
    }
    if (dy) {
        out += (out.empty() ? points(std::abs(dy)) + " points" : " and " + points(std::abs(dy))) +
               (dy > 0 ? " further down" : " further up");
    }
    return out;
}

class Checker {
  public:
    Checker(const StageCheck& check, int level, HiddenStageCheck::Files& files, StageResult& out)
        : check_(check), level_(level), files_(files), out_(out) {}

    void run() {
        readPicture();
        checkThumbnail();
        const size_t count = files_.points.size();
        boxes_.resize(count);
        for (size_t i = 0; i < count; ++i) {
            if (files_.points[i] && files_.atlas.objects[i]) {
                checkObject(i, *files_.points[i], *files_.atlas.objects[i]);
            }
            if (i < files_.atlas.icons.size() && files_.atlas.icons[i]) {
                checkIcon(i, *files_.atlas.icons[i]);
            }
        }
        checkPairs();
    }

  private:
    void problem(const std::string& name, const std::string& file, std::optional<size_t> object,
                 double number, std::string what) {
        out_.problems.push_back(
            {name, file, object ? target("object", *object) : "", number, std::move(what)});
        if (object && *object < out_.areas.size()) {
            out_.areas[*object].faulty = true;
        }
    }

    void readPicture() {
        const std::string file = LevelNames::pictureFile(level_);
        std::string why;
        picture_ = Raster::load(check_.path(file), &why);
        if (!picture_) {
            problem("missing-file", file, std::nullopt, 0, "the picture is " + why);
            return;
        }
        out_.picturePath = check_.path(file);
        if (!why.empty()) {
            problem("missing-file", file, std::nullopt, 0, why);
        }
        if (picture_->width() != kPictureWidth || picture_->height() != kPictureHeight) {
            problem("wrong-size", file, std::nullopt, picture_->width(),
                    "the picture is " + pointsBy(picture_->width(), picture_->height()) +
                        "; the stage shows it at 1024 x 768, one pixel a point");
        }
    }

    void checkThumbnail() {
        const std::string file = LevelNames::thumbnailFile(level_);
        std::string why;
        const auto thumbnail = Raster::load(check_.path(file), &why);
        if (!thumbnail) {
            problem("missing-file", file, std::nullopt, 0, "the thumbnail is " + why);
            return;
        }
        const int w = check_.geometry->thumbnailWidth, h = check_.geometry->thumbnailHeight;
        if (thumbnail->width() != w || thumbnail->height() != h) {
            problem("wrong-size", file, std::nullopt, thumbnail->width(),
                    "the thumbnail is " + pointsBy(thumbnail->width(), thumbnail->height()) +
                        "; the chapter selection shows it at " + pointsBy(w, h));
            return;
        }
        if (!picture_ || picture_->width() < w || picture_->height() < h) {
            return;
        }
        const Raster expected = picture_->shrunkTo(w, h);
        long sum = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                for (int c = 0; c < 3; ++c) {
                    sum += std::abs(thumbnail->at(x, y)[c] - expected.at(x, y)[c]);
                }
            }
        }
        const double error = double(sum) / (3.0 * w * h);
        if (error > kThumbnailError) {
            problem("stale-thumbnail", file, std::nullopt, error,
                    "the thumbnail is not this level's picture shrunk (off by " + points(error) +
                        " levels on average)");
        }
    }

    void checkObject(size_t i, game::LevelPoints::Point raw, const Raster& sprite) {
        const std::string data = LevelNames::objectPointsFile(level_);
        const std::string atlas = LevelNames::atlasFile(level_);
        const engine::Vec2 placed =
            game::TargetPlacement::object(raw, {float(kWindowWidth), float(kWindowHeight)});
        const double cx = placed.x, cy = kWindowHeight - placed.y;
        const Box box = Box::centred(cx, cy, sprite.width(), sprite.height());
        boxes_[i] = box;
        out_.areas.resize(std::max(out_.areas.size(), i + 1));
        out_.areas[i] = {std::to_string(i + 1), box, false};

        if (cx != raw.x || cy != raw.y) {
            problem("moved-by-stage", data, i, std::hypot(cx - raw.x, cy - raw.y),
                    "its point (" + points(raw.x) + ", " + points(raw.y) + ") is shown at (" +
                        points(cx) + ", " + points(cy) +
                        "): the stage keeps an object's centre on the picture, 130 points below "
                        "its top and 150 above its bottom");
        }
        const Box on = box.intersect(kWindow);
        if (on.area() < box.area()) {
            problem("outside-picture", data, i, box.area() - on.area(),
                    points(box.area() - on.area()) + " square points of it lie off the picture");
        }

        const int x = int(std::lround(box.x)), y = int(std::lround(box.y));
        const int opaque = std::max(1, opaquePixels(sprite));
        const auto cover = check_.geometry->worstCover([&](const auto& shape, const auto** by) {
            return double(shape.hidden.coveredPixels(sprite, x, y, by)) / opaque;
        });
        if (cover.share >= kHiddenShare) {
            const double percent = std::round(cover.share * 100);
            problem("under-hud", data, i, percent,
                    cover.where + " hides " + points(percent) + "% of it");
        }

        if (picture_) {
            const auto drawn = findDrawing(sprite, *picture_, x, y);
            if (!drawn) {
                problem("misses-drawing", atlas, i, matchError(sprite, *picture_, x, y),
                        "the picture draws nothing like mainobj" + std::to_string(i + 1) +
                            ".png within " + std::to_string(kSearchRadius) +
                            " points of where the stage puts its hit area");
            } else if (std::abs(drawn->first) > 1 || std::abs(drawn->second) > 1) {
                Box at = box;
                at.x += drawn->first;
                at.y += drawn->second;
                out_.drawings.push_back(at);
                problem("misses-drawing", atlas, i, std::hypot(drawn->first, drawn->second),
                        "the picture draws it " + direction(drawn->first, drawn->second) +
                            " than its hit area (mainobj" + std::to_string(i + 1) +
                            ".png where the stage puts it)");
            }
        }

        // At the picture's largest zoom.
        if (const auto small = fingertipShortfall(box, kHiddenMaxZoom)) {
            problem("too-small", atlas, i, small->smallest, "its hit area is " + small->what);
        }
    }

    void checkIcon(size_t i, const Raster& icon) {
        const double w = check_.geometry->listBoxWidth, h = check_.geometry->listBoxHeight;
        if (icon.width() > w || icon.height() > h) {
            problem("wrong-size", LevelNames::atlasFile(level_), i, icon.width(),
                    "its list icon disobj" + std::to_string(i + 1) + ".png is " +
                        pointsBy(icon.width(), icon.height()) + "; the list slot is " +
                        pointsBy(w, h));
        }
    }

    void checkPairs() {
        const std::string data = LevelNames::objectPointsFile(level_);
        const std::string atlas = LevelNames::atlasFile(level_);
        const auto& objects = files_.atlas.objects;
        const auto& icons = files_.atlas.icons;
        for (size_t i = 0; i < boxes_.size(); ++i) {
            for (size_t j = i + 1; j < boxes_.size(); ++j) {
                const std::string pair =
                    "objects " + std::to_string(i + 1) + " and " + std::to_string(j + 1);
                if (boxes_[i] && boxes_[j] && boxes_[i]->overlaps(*boxes_[j])) {
                    const Box both = boxes_[i]->intersect(*boxes_[j]);
                    problem("overlapping-areas", data, i, both.area(),
                            pair + ": their hit areas overlap by " +
                                pointsBy(both.width, both.height) +
                                " points, where a tap finds only the one on top");
                }
                if (j >= objects.size() || !objects[i] || !objects[j]) {
                    continue;
                }
                const Raster& a = *objects[i];
                const Raster& b = *objects[j];
                const bool sized =
                    std::abs(a.width() - b.width()) <= 2 && std::abs(a.height() - b.height()) <= 2;
                const double look = sized ? lookDifference(a, b) : INFINITY;
                const double listed =
                    icons[i] && icons[j] ? lookDifference(*icons[i], *icons[j]) : INFINITY;
                if (look <= kSameLook || listed <= kSameLook) {
                    problem("same-look", atlas, i, std::min(look, listed),
                            pair + " look the same " +
                                (look <= kSameLook ? "in the picture" : "in the list") +
                                " (they differ by " + points(std::min(look, listed)) +
                                " levels): a player cannot tell which is which");
                }
            }
        }
    }

    const StageCheck& check_;
    int level_;
    HiddenStageCheck::Files& files_;
    StageResult& out_;
    std::optional<Raster> picture_;
    std::vector<std::optional<Box>> boxes_;
};

}  // namespace

HiddenStageCheck::Files HiddenStageCheck::read(const StageCheck& check, int level) {
    Files files;
    files.points = LevelData::read(check.dir, LevelNames::objectPointsFile(level),
                                   LevelNames::slotOf(level), "object", files.problems);
    files.atlas = LevelAtlas::read(check.dir, level, files.points.size(), files.problems);
    return files;
}

StageResult HiddenStageCheck::run(const StageCheck& check, int level, Files files) {
    StageResult out;
    out.level = level;
    out.stage = 1;
    out.problems = std::move(files.problems);
    Checker(check, level, files, out).run();
    return out;
}

}  // namespace levelkit
