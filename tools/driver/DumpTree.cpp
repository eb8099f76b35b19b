#include "tools/driver/DumpTree.h"

#include <algorithm>
#include <cmath>

namespace tools {
namespace {

using engine::AffineTransform;
using engine::Rect;
using engine::Vec2;

const std::string kEmpty;

float number(const nlohmann::json& j, const char* key, size_t i, float fallback) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_array()) {
        return fallback;
    }
    const auto& values = it->get_ref<const nlohmann::json::array_t&>();
    return i < values.size() && values[i].is_number() ? values[i].get<float>() : fallback;
}

// Layers, colour layers, scenes and menus are placed by their origin, not by their anchor.
bool ignoresAnchor(const std::string& type) {
    return type == "Layer" || type == "LayerColor" || type == "Scene" || type == "Menu";
}

// The same map as the engine's node-to-parent transform.
AffineTransform localTransform(const nlohmann::json& j, const std::string& type,
                               std::optional<float> scale = std::nullopt) {
    const Vec2 pos(number(j, "pos", 0, 0), number(j, "pos", 1, 0));
    const Vec2 anchor(number(j, "anchor", 0, 0), number(j, "anchor", 1, 0));
    const Vec2 size(number(j, "size", 0, 0), number(j, "size", 1, 0));
    const float sx = scale.value_or(number(j, "scale", 0, 1));
    const float sy = scale.value_or(number(j, "scale", 1, 1));
    const float rotation = j.value("rotation", 0.0f);
    const Vec2 anchorPoints(anchor.x * size.x, anchor.y * size.y);
    const float radians = rotation * 3.14159265358979323846f / 180.0f;
    const float cs = std::cos(radians);
    const float sn = std::sin(radians);
    AffineTransform t;
    t.a = cs * sx;
    t.b = -sn * sx;
    t.c = sn * sy;
    t.d = cs * sy;
    const Vec2 pivot = ignoresAnchor(type) ? pos + anchorPoints : pos;
    t.tx = pivot.x - (t.a * anchorPoints.x + t.c * anchorPoints.y);
    t.ty = pivot.y - (t.b * anchorPoints.x + t.d * anchorPoints.y);
    return t;
}

}  // namespace

const std::string& DumpTree::Node::text() const {
    const auto it = json->find("text");
    return it != json->end() && it->is_string() ? it->get_ref<const std::string&>() : kEmpty;
}

const std::string& DumpTree::Node::image() const {
    const auto it = json->find("image");
    return it != json->end() && it->is_string() ? it->get_ref<const std::string&>() : kEmpty;
}

float DumpTree::Node::scaleX() const {
    return number(*json, "scale", 0, 1);
}

float DumpTree::Node::scaleY() const {
    return number(*json, "scale", 1, 1);
}

bool DumpTree::Node::visible() const {
    return json->value("visible", true);
}

std::optional<bool> DumpTree::Node::enabled() const {
    const auto it = json->find("enabled");
    if (it == json->end() || !it->is_boolean()) {
        return std::nullopt;
    }
    return it->get<bool>();
}

int DumpTree::Node::actions() const {
    return json->value("actions", 0);
}

Vec2 DumpTree::Node::position() const {
    return {number(*json, "pos", 0, 0), number(*json, "pos", 1, 0)};
}

Vec2 DumpTree::Node::size() const {
    return {number(*json, "size", 0, 0), number(*json, "size", 1, 0)};
}

DumpTree::DumpTree(nlohmann::json dump) : dump_(std::move(dump)) {
    const auto root = dump_.find("root");
    if (root == dump_.end() || !root->is_object()) {
        return;
    }
    add(*root, -1, AffineTransform::identity(), true);
    collectOrder(0);
}

int DumpTree::add(const nlohmann::json& json, int parent, const AffineTransform& parentWorld,
                  bool parentShown) {
    const int index = int(nodes_.size());
    Node node;
    node.json = &json;
    node.parent = parent;
    node.type = json.value("type", "");
    node.name = json.value("name", "");
    node.tag = json.value("tag", -1);
    node.local = localTransform(json, node.type);
    node.world = parentWorld * node.local;
    node.shown = parentShown && json.value("visible", true);
    firstByName_.emplace(node.name, index);
    nodes_.push_back(std::move(node));

    const auto children = json.find("children");
    if (children == json.end() || !children->is_array()) {
        return index;
    }
    std::vector<std::pair<int, int>> byZ;  // (z, child index)
    for (const auto& child : *children) {
        const AffineTransform world = nodes_[size_t(index)].world;
        const bool shown = nodes_[size_t(index)].shown;
        const int c = add(child, index, world, shown);
        byZ.emplace_back(child.value("z", 0), c);
    }
    std::stable_sort(byZ.begin(), byZ.end(),
                     [](const auto& l, const auto& r) { return l.first < r.first; });
    for (const auto& [z, c] : byZ) {
        nodes_[size_t(index)].children.push_back(c);
    }
    return index;
}

void DumpTree::collectOrder(int index) {
    const Node& node = nodes_[size_t(index)];
    size_t i = 0;
    for (; i < node.children.size(); ++i) {
        const int c = node.children[i];
        if (nodes_[size_t(c)].json->value("z", 0) >= 0) {
            break;
        }
        collectOrder(c);
    }
    order_.push_back(index);
    for (; i < node.children.size(); ++i) {
        collectOrder(node.children[i]);
    }
}

const DumpTree::Node* DumpTree::findUnder(int index, const std::string& name) const {
    for (const int c : nodes_[size_t(index)].children) {
        if (nodes_[size_t(c)].name == name) {
            return &nodes_[size_t(c)];
        }
        if (const Node* found = findUnder(c, name)) {
            return found;
        }
    }
    return nullptr;
}

const DumpTree::Node* DumpTree::find(const std::string& name, const Node* under) const {
    if (nodes_.empty()) {
        return nullptr;
    }
    if (!under) {
        const auto it = firstByName_.find(name);
        return it == firstByName_.end() ? nullptr : &nodes_[size_t(it->second)];
    }
    return findUnder(int(under - nodes_.data()), name);
}

std::string DumpTree::screen() const {
    if (nodes_.empty() || nodes_[0].children.empty()) {
        return {};
    }
    // The screen's layer is the scene's only child; the dump lists it first.
    const auto& children = (*nodes_[0].json)["children"];
    return children.empty() ? std::string() : children[0].value("name", "");
}

int DumpTree::sceneType() const {
    const auto scene = dump_.find("scene");
    if (scene == dump_.end() || !scene->is_object()) {
        return -1;
    }
    return scene->value("current", -1);
}

std::string DumpTree::stage() const {
    const auto scene = dump_.find("scene");
    if (scene == dump_.end() || !scene->is_object()) {
        return {};
    }
    return scene->value("stage", "");
}

Rect DumpTree::worldRect(const Node& node) const {
    // The engine's own bounds when the dump has them: they come from the exact values, where
    // the dump's rounded anchors can be a tenth of a point off on a zoomed picture.
    const auto world = node.json->find("world");
    if (world != node.json->end() && world->is_array() && world->size() == 4) {
        const float minX = number(*node.json, "world", 0, 0);
        const float minY = number(*node.json, "world", 1, 0);
        return Rect(minX, minY, number(*node.json, "world", 2, 0) - minX,
                    number(*node.json, "world", 3, 0) - minY);
    }
    const Vec2 s = node.size();
    return node.world.applyToRect(Rect(0, 0, s.x, s.y));
}

Vec2 DumpTree::worldCentre(const Node& node) const {
    return worldPoint(node, 0.5f, 0.5f);
}

Vec2 DumpTree::worldPoint(const Node& node, float fx, float fy) const {
    const Vec2 s = node.size();
    return node.world.apply({s.x * fx, s.y * fy});
}

AffineTransform DumpTree::worldWithScale(const Node& node, const Node& ancestor,
                                         float scale) const {
    AffineTransform below = AffineTransform::identity();
    for (const Node* n = &node; n; n = n->parent < 0 ? nullptr : &nodes_[size_t(n->parent)]) {
        if (n == &ancestor) {
            const AffineTransform above =
                n->parent < 0 ? AffineTransform::identity() : nodes_[size_t(n->parent)].world;
            return above * localTransform(*n->json, n->type, scale) * below;
        }
        below = n->local * below;
    }
    return node.world;
}

bool DumpTree::contains(const Node& node, Vec2 world) const {
    const auto inverse = node.world.inverse();
    if (!inverse) {
        return false;
    }
    const Vec2 local = inverse->apply(world);
    const Vec2 s = node.size();
    return Rect(0, 0, s.x, s.y).containsPoint(local);
}

bool DumpTree::isMenuItem(const Node& node) {
    return node.type.rfind("MenuItem", 0) == 0;
}

bool DumpTree::pressable(const Node& node) const {
    if (!isMenuItem(node) || !node.shown || !node.enabled().value_or(true)) {
        return false;
    }
    return node.world.inverse().has_value();
}

const DumpTree::Node* DumpTree::itemAt(Vec2 world) const {
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        const Node& node = nodes_[size_t(*it)];
        if (pressable(node) && contains(node, world)) {
            return &node;
        }
    }
    return nullptr;
}

}  // namespace tools
