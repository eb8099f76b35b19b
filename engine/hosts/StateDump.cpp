#include "engine/hosts/StateDump.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/NodeDescription.h"

namespace engine {

double StateDump::tidy(double value) {
    if (!std::isfinite(value)) {
        return value;
    }
    const double rounded = std::round(value * 10000.0) / 10000.0;
    return rounded == 0 ? 0 : rounded;
}

nlohmann::json StateDump::number(double value) {
    if (!std::isfinite(value)) {
        return nullptr;
    }
    return tidy(value);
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
    j["pos"] = {number(d.x), number(d.y)};
    j["anchor"] = {number(d.anchorX), number(d.anchorY)};
    j["size"] = {number(d.width), number(d.height)};
    j["scale"] = {number(d.scaleX), number(d.scaleY)};
    j["rotation"] = number(d.rotation);
    j["world"] = {number(d.worldMinX), number(d.worldMinY), number(d.worldMaxX),
                  number(d.worldMaxY)};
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
        j["percentage"] = number(*d.percentage);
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
