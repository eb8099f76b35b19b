/*
 * Supplies stage tests with tap positions and with two ways to play a level: in this process
 * through the Director and its event dispatcher, or through a Scenario whose dumps are read as
 * JSON. Both take their positions from the same level data, placed for one fixed window size. The
 * in-process way works on the shared Director, so a scene has to be opened before it can be
 * tapped.
 */
#include "stages/HiddenStageHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/GameController.h"
#include "engine/assets/FileUtils.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Scene.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/MenuItemSprite.h"
#include "engine/services/KeyValueStore.h"
#include "stages/HiddenPlay.h"
#include "stages/LevelPoints.h"
#include "stages/TargetPlacement.h"
#include "support/TestPaths.h"

namespace stagetest {

namespace {

constexpr engine::Size kWindow{1024, 768};

// The generated level data, read by the stages' own reader.
std::vector<game::LevelPoints::Point> generated(game::LevelPoints (*read)(int, float), int level) {
    engine::FileUtils::getInstance().setSearchRoot(testsupport::assetDir());
    std::vector<game::LevelPoints::Point> out;
    for (const auto& target : read(level, kWindow.height).targets) {
        EXPECT_TRUE(target) << "level " << level;
        // A missing target fails the test but still adds a default point, so later points keep
        // their indices.
        out.push_back(target.value_or(game::LevelPoints::Point{}));
    }
    EXPECT_EQ(out.size(), game::LevelPoints::kPerStage) << "level " << level;
    return out;
}

}  // namespace

std::vector<Point> objectPositions(int level) {
    std::vector<Point> out;
    for (const auto& raw : generated(game::LevelPoints::objects, level)) {
        const engine::Vec2 p = game::TargetPlacement::object(raw, kWindow);
        out.push_back({p.x, p.y});
    }
    return out;
}

game::StageLayer* openLiveScene(int type, int level) {
    engine::KeyValueStore::getInstance().open(":memory:");
    engine::FileUtils::getInstance().setSearchRoot(testsupport::assetDir());
    engine::Director* director = engine::Director::getInstance();
    auto view = engine::GLView::createWithFrameSize("test", kWindow);
    view->setDesignResolutionSize(kWindow.width, kWindow.height,
                                  engine::ResolutionPolicy::ExactFit);
    director->setOpenGLView(std::move(view));
    director->runWithScene(engine::Scene::create());
    game::GameController::getInstance()->createScene(type, level, 0);
    // 130 frames of 1/60 s make about 2.17 s, just past the two-second banner.
    for (int i = 0; i < 130; ++i) {
        director->mainLoop(1.0f / 60);
    }
    // The cast is unchecked: the scene's first child has to be the stage layer.
    return static_cast<game::StageLayer*>(director->getRunningScene()->getChildren().front());
}

game::HiddenPlay* openLiveStage(int level) {
    return static_cast<game::HiddenPlay*>(openLiveScene(game::GameController::kHiddenStage, level));
}

void findAllLive(game::StageLayer* stage, int level) {
    engine::Director* director = engine::Director::getInstance();
    engine::EventDispatcher& events = *director->getEventDispatcher();
    auto tap = [&](engine::Vec2 p) {
        events.handleTouchesBegin({{0, p}});
        director->mainLoop(1.0f / 60);
        events.handleTouchesEnd({{0, p}});
        director->mainLoop(1.0f / 60);
    };
    auto* hidden = dynamic_cast<game::HiddenPlay*>(stage);
    // A stage that is not a HiddenPlay is taken as a difference stage: each spot is tapped once,
    // and the win is not checked here.
    if (!hidden) {
        for (int i = 0; i < int(game::LevelPoints::kPerStage); ++i) {
            const Point p = differenceSpot(level, i);
            tap({p.x, p.y});
        }
        return;
    }
    const auto objects = objectPositions(level);
    // Each round taps at most one object, then runs 30 frames (half a second) so the list can
    // change before it is read again. The cap of 40 ends the loop if taps stop finding anything.
    for (int round = 0; round < 40 && !stage->isOver(); ++round) {
        for (int i = 0; i < game::HiddenPlay::kObjectCount; ++i) {
            const engine::Node* entry = hidden->listItems[size_t(i)];
            // An entry at half scale or less is still growing in or shrinking away, so it is
            // passed over until a later round.
            if (entry && entry->isVisible() && entry->getScale() > 0.5f) {
                tap({objects[size_t(i)].x, objects[size_t(i)].y});
                break;
            }
        }
        for (int f = 0; f < 30; ++f) {
            director->mainLoop(1.0f / 60);
        }
    }
    EXPECT_TRUE(stage->isOver()) << "level " << level << " not won";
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
    // The box holds left, bottom, right and top, so the centre is the mean of opposite edges: 100
    // and 300 across give 200.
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
    // Twelve rounds leave two to spare over the ten list entries. Running out of rounds is not
    // reported, so the caller judges by the returned dump.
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

// Tries a 20-point grid and keeps the spot whose nearest object is farthest away. A spot with
// objects 90 and 300 away counts as 90 and loses to one with objects 120 and 130 away. On a tie
// the earlier spot stays.
Point emptySpot(int level) {
    const auto positions = objectPositions(level);
    Point best{512, 384};
    // Below any real distance, so the first grid point replaces the default.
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
    // Only the top level is walked, so a subfolder becomes one link to the whole folder.
    for (const auto& entry : std::filesystem::directory_iterator(testsupport::assetDir())) {
        std::filesystem::create_symlink(entry.path(), dir_.path() / entry.path().filename());
    }
}

void AssetOverlay::replace(const std::string& name, const std::string& content) {
    // Removes the link, not its target. Writing through the link would change the original asset.
    std::filesystem::remove(dir_.path() / name);
    testsupport::writeFile(dir_.file(name), content);
}

std::vector<std::string> AssetOverlay::options() const {
    return {"--seed", "7", "--assets", dir_.path().string()};
}

std::vector<Point> differences(int level) {
    std::vector<Point> out;
    for (const auto& raw : generated(game::LevelPoints::differences, level)) {
        out.push_back({float(raw.x), float(raw.y)});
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
    const engine::Vec2 p = game::TargetPlacement::difference({int(raw.x), int(raw.y)}, 1, kWindow);
    return {p.x, p.y};
}
}  // namespace

Point differenceSpot(int level, int i) {
    // The level data is read again on each call, and at() throws for an index outside it.
    return rightHalfCopy(differences(level).at(size_t(i)));
}

void findAllDifferences(Scenario& s, int level) {
    // The taps follow one another with no wait or dump between them, so callers check the outcome
    // themselves.
    for (const Point& raw : differences(level)) {
        const Point p = rightHalfCopy(raw);
        s.tap(p.x, p.y);
    }
}

}  // namespace stagetest
