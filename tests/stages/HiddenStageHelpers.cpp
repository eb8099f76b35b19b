#include "stages/HiddenStageHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/assets/PlistReader.h"

namespace stagetest {

std::vector<Point> objectPositions(int level) {
    const int slot = level % 10 == 0 ? 10 : level % 10;
    const auto result = engine::PlistReader::parseFile(
        std::string(HS_ASSET_DIR) + "/" + std::to_string(level) + "_ObjectPoints.plist");
    EXPECT_TRUE(result.ok) << result.error;
    const auto& xs = result.root.asMap().at(std::to_string(slot) + "-1x").asVector();
    const auto& ys = result.root.asMap().at(std::to_string(slot) + "-1y").asVector();
    std::vector<Point> out;
    for (size_t i = 0; i < xs.size(); ++i) {
        float x = float(xs[i].asInt());
        float y = float(ys[i].asInt());
        y = y <= 130 ? 130 : std::min(y, 768.0f - 150);
        x = x < 0 ? 10 : (x > 1024 ? 1010 : x);
        out.push_back({x, 768 - y});
    }
    return out;
}

std::vector<int> listedObjects(const json& dump) {
    std::vector<int> out;
    for (int i = 0; i < 10; ++i) {
        const std::string name = "listItems[" + std::to_string(i) + "]";
        if (!testsupport::hasNode(dump, name)) {
            continue;
        }
        const json& entry = testsupport::node(dump, name);
        if (entry["visible"].get<bool>() && entry["scale"][0].get<double>() > 0.5) {
            out.push_back(i);
        }
    }
    return out;
}

Point positionOf(const json& dump, const std::string& name) {
    const json& n = testsupport::node(dump, name);
    return {n["pos"][0].get<float>(), n["pos"][1].get<float>()};
}

Point centreOf(const json& dump, const std::string& name) {
    const json& w = testsupport::node(dump, name)["world"];
    return {(w[0].get<float>() + w[2].get<float>()) / 2,
            (w[1].get<float>() + w[3].get<float>()) / 2};
}

Scenario startLevel(int level, double extraWait) {
    Scenario s;
    s.add("scene 5 " + std::to_string(level));
    s.wait(2.0 + extraWait);
    return s;
}

json findAll(Scenario& s, int level) {
    const auto positions = objectPositions(level);
    json d = s.dump();
    for (int round = 0; round < 12; ++round) {
        const auto listed = listedObjects(d);
        if (listed.empty()) {
            break;
        }
        const Point p = positions[size_t(listed.front())];
        s.tap(p.x, p.y).wait(0.6);
        d = s.dump();
    }
    return d;
}

Point emptySpot(int level) {
    const auto positions = objectPositions(level);
    Point best{512, 384};
    float bestDistance = -1;
    for (float y = 200; y <= 600; y += 20) {
        for (float x = 60; x <= 964; x += 20) {
            float nearest = 1e9f;
            for (const Point& p : positions) {
                nearest = std::min(nearest, std::hypot(p.x - x, p.y - y));
            }
            if (nearest > bestDistance) {
                bestDistance = nearest;
                best = {x, y};
            }
        }
    }
    return best;
}

AssetOverlay::AssetOverlay() {
    for (const auto& entry : std::filesystem::directory_iterator(HS_ASSET_DIR)) {
        std::filesystem::create_symlink(entry.path(), dir_.path() / entry.path().filename());
    }
}

void AssetOverlay::replace(const std::string& name, const std::string& content) {
    std::filesystem::remove(dir_.path() / name);
    testsupport::writeFile(dir_.file(name), content);
}

std::vector<std::string> AssetOverlay::options() const {
    return {"--seed", "7", "--assets", dir_.path().string()};
}

std::vector<Point> differences(int level) {
    const int slot = level % 10 == 0 ? 10 : level % 10;
    const auto r = engine::PlistReader::parseFile(std::string(HS_ASSET_DIR) + "/diffPoint" +
                                                  std::to_string(level) + ".plist");
    EXPECT_TRUE(r.ok) << r.error;
    const auto& xs = r.root.asMap().at(std::to_string(slot) + "-1x").asVector();
    const auto& ys = r.root.asMap().at(std::to_string(slot) + "-1y").asVector();
    std::vector<Point> out;
    for (size_t i = 0; i < xs.size(); ++i) {
        out.push_back({float(xs[i].asInt()), float(ys[i].asInt())});
    }
    return out;
}

Scenario startDiff(int level, std::vector<std::string> options) {
    Scenario s(std::move(options));
    s.add("scene 6 " + std::to_string(level)).wait(2.1);
    return s;
}

namespace {
Point rightHalfCopy(Point raw) {
    return {float((int(raw.x) + 512) % 1024), 768 - raw.y};
}
}  // namespace

Point differenceSpot(int level, int i) {
    return rightHalfCopy(differences(level).at(size_t(i)));
}

void findAllDifferences(Scenario& s, int level) {
    for (const Point& raw : differences(level)) {
        const Point p = rightHalfCopy(raw);
        s.tap(p.x, p.y);
    }
}

}  // namespace stagetest
