#include "tools/levelkit/StageGeometry.h"

#include <cmath>
#include <filesystem>
#include <tuple>

#include "tools/driver/HeadlessSession.h"
#include "tools/levelkit/LogSilence.h"
#include "tools/levelkit/PlayerFrames.h"

namespace levelkit {
namespace {

// Images the HUD of either stage draws; without them a measure would be of placeholders.
const std::vector<std::string> kStageArt{"diff_Fream.png", "clue_result_box.png", "box.png",
                                         "hint3.png", "bunchBox.png"};

bool isContainer(const std::string& type) {
    return type == "Layer" || type == "Menu" || type == "Scene" || type == "LayerColor";
}

Box windowBox(const engine::Rect& r) {
    return {r.getMinX(), kWindowHeight - r.getMaxY(), r.size.width, r.size.height};
}

// Every piece of the HUD that shows, on top of the ones drawn before it.
HudCover coverOf(const tools::DumpTree& tree, const std::string& artDir) {
    HudCover cover;
    const tools::DumpTree::Node* hud = tree.find("hudLayer");
    if (!hud) {
        return cover;
    }
    const auto& nodes = tree.nodes();
    std::vector<int> order{int(hud - nodes.data())};
    for (size_t i = 0; i < order.size(); ++i) {
        const tools::DumpTree::Node& n = nodes[size_t(order[i])];
        // Drawing order: a node's own children follow it.
        order.insert(order.begin() + ptrdiff_t(i) + 1, n.children.begin(), n.children.end());
        if (!n.shown || isContainer(n.type)) {
            continue;
        }
        const Box box = windowBox(tree.worldRect(n));
        if (box.empty() || n.d.opacity == 0) {
            continue;
        }
        HudCover::Element e{n.name.empty() ? n.type : n.name, box, true, {}};
        const std::string& image = n.image();
        // A button takes the taps on all of it; a plain picture covers where it is opaque, and a
        // frame of an atlas, which has no file of its own, its rectangle.
        if (!tools::DumpTree::isMenuItem(n) && n.type == "Sprite" && !image.empty()) {
            if (auto picture = Raster::load(artDir + "/" + image, nullptr)) {
                e.solid = false;
                e.image = std::move(*picture);
            }
        }
        cover.add(std::move(e));
    }
    return cover;
}

Box boxOf(const tools::DumpTree& tree, const std::string& name) {
    const tools::DumpTree::Node* n = tree.find(name);
    return n ? windowBox(tree.worldRect(*n)) : Box{};
}

// The window the chapter selection shows a chapter's thumbnail in, on the design frame: a
// thumbnail of that size is drawn texel for pixel there.
std::pair<int, int> thumbnailWindow(tools::HeadlessSession& session) {
    session.run("scene 2 0");
    session.run("wait 1");
    const Box thumbnail = boxOf(session.look(), "chapterThumbnail");
    return {int(std::lround(thumbnail.width)), int(std::lround(thumbnail.height))};
}

// Whether the art is there to measure, or `problem` (when given) says it is not.
bool artToMeasure(const std::string& artDir, std::string* problem) {
    if (StageGeometry::hasArt(artDir)) {
        return true;
    }
    if (problem) {
        *problem = artDir + " lacks the stages' art (" + kStageArt.front() + " and others)";
    }
    return false;
}

}  // namespace

StageGeometry::Cover StageGeometry::worstCover(
    const std::function<double(const Shape&, const HudCover::Element**)>& shareAt) const {
    Cover worst;
    for (const Shape& shape : shapes) {
        const HudCover::Element* by = nullptr;
        const double share = shareAt(shape, &by);
        if (share > worst.share) {
            worst = {share, "at " + shape.name + " " + (by ? by->name : "the HUD")};
        }
    }
    return worst;
}

bool StageGeometry::hasArt(const std::string& dir) {
    for (const std::string& file : kStageArt) {
        if (!std::filesystem::exists(dir + "/" + file)) {
            return false;
        }
    }
    return true;
}

std::optional<StageGeometry> StageGeometry::measure(const std::string& artDir, int level,
                                                    std::string* problem) {
    if (!artToMeasure(artDir, problem)) {
        return std::nullopt;
    }
    const LogSilence silence;
    StageGeometry g;
    const std::string stage = " " + std::to_string(level);
    for (const FrameShape& shape : kFrameShapes) {
        engine::HostOptions options;
        options.assetDir = artDir;
        options.frameSize = {float(shape.width), float(shape.height)};
        options.seed = 1;
        tools::HeadlessSession session(options);
        Shape measured{shape.name, {}, {}};
        // The list fills and the banner leaves within the first second.
        session.run("scene 5" + stage);
        session.run("wait 1");
        const tools::DumpTree hidden = session.look();
        measured.hidden = coverOf(hidden, artDir);
        session.run("scene 6" + stage);
        session.run("wait 1");
        const tools::DumpTree difference = session.look();
        measured.difference = coverOf(difference, artDir);
        if (g.shapes.empty()) {
            const Box list = boxOf(hidden, "listBoxes[0]");
            const Box clue = boxOf(difference, "leftBoxes[0]");
            g.listBoxWidth = list.width;
            g.listBoxHeight = list.height;
            g.clueWidth = clue.width;
            g.clueHeight = clue.height;
            std::tie(g.thumbnailWidth, g.thumbnailHeight) = thumbnailWindow(session);
        }
        g.shapes.push_back(std::move(measured));
    }
    return g;
}

bool StageGeometry::measureThumbnail(const std::string& artDir, int& width, int& height,
                                     std::string* problem) {
    if (!artToMeasure(artDir, problem)) {
        return false;
    }
    const LogSilence silence;
    engine::HostOptions options;
    options.assetDir = artDir;
    options.seed = 1;
    tools::HeadlessSession session(options);
    std::tie(width, height) = thumbnailWindow(session);
    return true;
}

}  // namespace levelkit
