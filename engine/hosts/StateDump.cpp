/*
 * Builds a JSON picture of the running game from the director, the key-value store and the lists
 * of sound calls and host requests it is given. describeState puts the parts together, and
 * describeTree walks down from the running scene, nesting each node's children inside it.
 * Coordinates, sizes and request times pass through number(), which relies on tidy() for rounding.
 * No state is kept here between calls.
 */
#include "engine/hosts/StateDump.h"

#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/NodeDescription.h"
#include "engine/core/Scene.h"
#include "engine/services/KeyValueStore.h"

namespace engine {

nlohmann::json StateDump::describeState(nlohmann::json sceneState,
                                        const std::vector<RecordingAudioBackend::Call>& audio,
                                        const std::vector<HostRequest>& host) {
    Director* director = Director::getInstance();
    nlohmann::json j;
    j["time"] = gameTime();
    j["scene"] = std::move(sceneState);
    j["ended"] = director->isEnded();
    j["root"] = describeTree(director->getRunningScene());
    // Made an object at once, so an empty store gives {} where a default json value would give
    // null.
    nlohmann::json store = nlohmann::json::object();
    for (const auto& [key, value] : KeyValueStore::getInstance().allValues()) {
        store[key] = value;
    }
    j["store"] = std::move(store);
    nlohmann::json sound = nlohmann::json::array();
    for (const auto& call : audio) {
        nlohmann::json c{{"op", call.op}};
        // Readers cannot count on "file" or "loop" in every call: other ops carry neither, and sfx
        // has no "loop".
        if (call.op == "bgm" || call.op == "sfx") {
            c["file"] = call.file;
        }
        if (call.op == "bgm") {
            c["loop"] = call.loop;
        }
        c["t"] = call.t;
        sound.push_back(std::move(c));
    }
    j["audio"] = std::move(sound);
    nlohmann::json requests = nlohmann::json::array();
    for (const auto& request : host) {
        nlohmann::json r{{"op", request.name}};
        if (request.arg) {
            r["arg"] = *request.arg;
        }
        r["t"] = number(request.t);
        requests.push_back(std::move(r));
    }
    j["host"] = std::move(requests);
    return j;
}

double StateDump::gameTime() {
    return tidy(Director::getInstance()->getTotalTime());
}

double StateDump::tidy(double value) {
    if (!std::isfinite(value)) {
        return value;
    }
    const double rounded = std::round(value * 10000.0) / 10000.0;
    // -0.00001 rounds to -0.0, which equals 0, so a plain 0 is returned and no "-0.0" is printed.
    return rounded == 0 ? 0 : rounded;
}

nlohmann::json StateDump::number(double value) {
    if (!std::isfinite(value)) {
        return nullptr;
    }
    return tidy(value);
}

nlohmann::json StateDump::describeTree(const Node* node) {
    // With no running scene, "root" is therefore null.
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
    // Two numbers in braces become a JSON array; only pairs that start with a string would make an
    // object.
    j["pos"] = {number(d.x), number(d.y)};
    j["anchor"] = {number(d.anchorX), number(d.anchorY)};
    j["size"] = {number(d.width), number(d.height)};
    j["scale"] = {number(d.scaleX), number(d.scaleY)};
    j["rotation"] = number(d.rotation);
    j["world"] = {number(d.worldMinX), number(d.worldMinY), number(d.worldMaxX),
                  number(d.worldMaxY)};
    j["visible"] = d.visible;
    j["opacity"] = d.opacity;
    // The optional fields are left out when unset, so a missing "text" differs from an empty one.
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
    if (d.touchMargin) {
        const auto& [left, bottom, right, top] = *d.touchMargin;
        j["touchMargin"] = {number(left), number(bottom), number(right), number(top)};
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
