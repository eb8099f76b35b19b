#include "engine/hosts/StateDump.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/NodeDescription.h"

namespace engine {

double StateDump::tidy(double value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    const double rounded = std::round(value * 10000.0) / 10000.0;
    return rounded == 0 ? 0 : rounded;
}

nlohmann::json StateDump::describeTree(const Node* node) {
    if (!node) {
        return nullptr;
    }
    NodeDescription d;
    node->describe(d);
    nlohmann::json j;
    j["type"] = d.type;
    if (!d.name.empty()) {
        j["name"] = d.name;
    }
    j["tag"] = d.tag;
    j["z"] = d.z;
    j["pos"] = {tidy(d.x), tidy(d.y)};
    j["anchor"] = {tidy(d.anchorX), tidy(d.anchorY)};
    j["size"] = {tidy(d.width), tidy(d.height)};
    j["scale"] = {tidy(d.scaleX), tidy(d.scaleY)};
    j["rotation"] = tidy(d.rotation);
    j["world"] = {tidy(d.worldMinX), tidy(d.worldMinY), tidy(d.worldMaxX), tidy(d.worldMaxY)};
    j["visible"] = d.visible;
    j["opacity"] = d.opacity;
    if (d.image) {
        j["image"] = *d.image;
    }
    if (d.text) {
        j["text"] = *d.text;
    }
    if (d.color) {
        j["color"] = *d.color;
    }
    if (d.enabled) {
        j["enabled"] = *d.enabled;
    }
    if (d.percentage) {
        j["percentage"] = tidy(*d.percentage);
    }
    j["actions"] = d.actions;
    nlohmann::json children = nlohmann::json::array();
    for (const Node* child : node->getChildren()) {
        children.push_back(describeTree(child));
    }
    j["children"] = std::move(children);
    return j;
}

}  // namespace engine
