/*
 * Builds a flat table of nodes from a JSON dump or from the live scene and answers lookups and hit
 * tests on it. Both constructors go through add, which places a node before its children, because
 * place derives the world transform and visibility from the parent's finished entry. Children are
 * sorted once all of them are in, and collectOrder then turns the finished tree into one
 * back-to-front list that itemAt reads from the end. Nodes refer to each other by index, since the
 * table can move while it grows; pointers handed out later stay good because nothing is added
 * after construction.
 */
#include "tools/driver/DumpTree.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/hosts/StateDump.h"
#include "engine/nodes/MenuItem.h"

namespace tools {
namespace {

using engine::AffineTransform;
using engine::Rect;
using engine::Vec2;

// Lives as long as the program, so text() and image() can return a reference to it when the node
// has none.
const std::string kEmpty;

// Reads one element of an array field. A missing key, a value that is no array, a short array and
// an element that is no number all give the fallback: entry 1 of "scale": [2] reads as 1 when the
// fallback is 1.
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
AffineTransform localTransform(const engine::NodeDescription& d, const std::string& type,
                               std::optional<float> scale = std::nullopt) {
    const Vec2 pos(d.x, d.y);
    const Vec2 size(d.width, d.height);
    // A given scale replaces both axes; worldWithScale uses this to ask about a size the node does
    // not have yet.
    const float sx = scale.value_or(d.scaleX);
    const float sy = scale.value_or(d.scaleY);
    const Vec2 anchorPoints(d.anchorX * size.x, d.anchorY * size.y);
    const float radians = d.rotation * 3.14159265358979323846f / 180.0f;
    // Unrotated nodes get exact ones and zeros. Otherwise a positive angle turns clockwise with y
    // upwards: at 90 degrees (1, 0) goes to (0, -1).
    const float cs = d.rotation == 0 ? 1.0f : std::cos(radians);
    const float sn = d.rotation == 0 ? 0.0f : std::sin(radians);
    AffineTransform t;
    t.a = cs * sx;
    t.b = -sn * sx;
    t.c = sn * sy;
    t.d = cs * sy;
    // The pivot is where the anchor point lands in the parent, and scale and rotation work around
    // it. A 100x50 node at (200, 100) with its anchor at 0.5, 0.5 has its origin at (150, 75); a
    // Layer with the same numbers has it at (200, 100). At scale 2 the Layer's origin moves to
    // (150, 75), as it grows around its middle.
    const Vec2 pivot = ignoresAnchor(type) ? pos + anchorPoints : pos;
    t.tx = pivot.x - (t.a * anchorPoints.x + t.c * anchorPoints.y);
    t.ty = pivot.y - (t.b * anchorPoints.x + t.d * anchorPoints.y);
    return t;
}

std::optional<std::string> optionalText(const nlohmann::json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_string()) {
        return std::nullopt;
    }
    return it->get<std::string>();
}

engine::NodeDescription describe(const nlohmann::json& j) {
    engine::NodeDescription d;
    d.type = j.value("type", "");
    d.name = j.value("name", "");
    d.tag = j.value("tag", -1);
    d.z = j.value("z", 0);
    d.x = number(j, "pos", 0, 0);
    d.y = number(j, "pos", 1, 0);
    d.anchorX = number(j, "anchor", 0, 0);
    d.anchorY = number(j, "anchor", 1, 0);
    d.width = number(j, "size", 0, 0);
    d.height = number(j, "size", 1, 0);
    // Scale falls back to 1, not 0, as a zero scale would leave the node without an inverse
    // transform and so out of reach of touches.
    d.scaleX = number(j, "scale", 0, 1);
    d.scaleY = number(j, "scale", 1, 1);
    const auto rotation = j.find("rotation");
    d.rotation = rotation != j.end() && rotation->is_number() ? rotation->get<float>() : 0.0f;
    d.worldMinX = number(j, "world", 0, 0);
    d.worldMinY = number(j, "world", 1, 0);
    d.worldMaxX = number(j, "world", 2, 0);
    d.worldMaxY = number(j, "world", 3, 0);
    d.visible = j.value("visible", true);
    d.opacity = j.value("opacity", 255);
    d.actions = j.value("actions", size_t(0));
    d.image = optionalText(j, "image");
    d.text = optionalText(j, "text");
    // Stays unset when the dump has no such field, which pressable reads as enabled.
    const auto enabled = j.find("enabled");
    if (enabled != j.end() && enabled->is_boolean()) {
        d.enabled = enabled->get<bool>();
    }
    // The order is left, bottom, right, top, as touchRect unpacks it.
    if (j.contains("touchMargin")) {
        d.touchMargin = {number(j, "touchMargin", 0, 0), number(j, "touchMargin", 1, 0),
                         number(j, "touchMargin", 2, 0), number(j, "touchMargin", 3, 0)};
    }
    return d;
}

// The numbers of a live node as the dump prints them.
void tidy(engine::NodeDescription& d) {
    for (float* v : {&d.x, &d.y, &d.anchorX, &d.anchorY, &d.width, &d.height, &d.scaleX, &d.scaleY,
                     &d.rotation, &d.worldMinX, &d.worldMinY, &d.worldMaxX, &d.worldMaxY}) {
        *v = float(engine::StateDump::tidy(*v));
    }
}

}  // namespace

const std::string& DumpTree::Node::text() const {
    return d.text ? *d.text : kEmpty;
}

const std::string& DumpTree::Node::image() const {
    return d.image ? *d.image : kEmpty;
}

float DumpTree::Node::scaleX() const {
    return d.scaleX;
}

float DumpTree::Node::scaleY() const {
    return d.scaleY;
}

bool DumpTree::Node::visible() const {
    return d.visible;
}

std::optional<bool> DumpTree::Node::enabled() const {
    return d.enabled;
}

int DumpTree::Node::actions() const {
    return int(d.actions);
}

Vec2 DumpTree::Node::position() const {
    return {d.x, d.y};
}

Vec2 DumpTree::Node::size() const {
    return {d.width, d.height};
}

// The state is read first, so a dump without a root object still gives its time, scene and store,
// with an empty tree.
DumpTree::DumpTree(nlohmann::json dump) : dump_(std::move(dump)) {
    readState();
    const auto root = dump_.find("root");
    if (root == dump_.end() || !root->is_object()) {
        return;
    }
    add(*root, -1);
    collectOrder(0);
}

DumpTree::DumpTree(const engine::Node* root, State state, size_t expectedNodes)
    : state_(std::move(state)) {
    if (!root) {
        return;
    }
    // Only a guess to save regrowth; the tables still grow past it when needed.
    nodes_.reserve(expectedNodes);
    firstByName_.reserve(expectedNodes);
    add(*root, -1);
    collectOrder(0);
}

void DumpTree::readState() {
    // The value() calls below throw on anything but an object.
    if (!dump_.is_object()) {
        return;
    }
    const auto time = dump_.find("time");
    state_.time = time != dump_.end() && time->is_number() ? time->get<double>() : 0;
    state_.ended = dump_.value("ended", false);
    const auto scene = dump_.find("scene");
    if (scene != dump_.end() && scene->is_object()) {
        state_.current = scene->value("current", -1);
        state_.previous = scene->value("previous", -1);
        state_.stage = scene->value("stage", "");
    }
    const auto store = dump_.find("store");
    // Without a store in the dump the pointer stays null, which keeps "none given" apart from an
    // empty store.
    if (store != dump_.end() && store->is_object()) {
        auto values = std::make_shared<Store>();
        // Strings are kept bare and other values as their JSON text, so the string "5" and the
        // number 5 both read as 5.
        for (const auto& [key, value] : store->items()) {
            (*values)[key] = value.is_string() ? value.get<std::string>() : value.dump();
        }
        state_.store = std::move(values);
    }
    const auto host = dump_.find("host");
    if (host != dump_.end() && host->is_array()) {
        // An entry that is no object still takes an empty place, so the list stays as long as the
        // dump's.
        for (const auto& call : *host) {
            state_.hostOps.push_back(call.is_object() ? call.value("op", "") : std::string());
        }
    }
}

const DumpTree::Store& DumpTree::store() const {
    static const Store none;
    return state_.store ? *state_.store : none;
}

// Appends the node and returns its index. The parent must already be in the table, so a parent's
// index is always lower than its children's.
int DumpTree::place(Node node, int parent) {
    const int index = int(nodes_.size());
    node.parent = parent;
    // Moved out of the description, so from here on the type and name are to be read from the
    // node's own fields; localTransform is given that type.
    node.type = std::move(node.d.type);
    node.name = std::move(node.d.name);
    node.tag = node.d.tag;
    node.local = localTransform(node.d, node.type);
    // Points into nodes_, so it must not be used after the push_back below, which may move the
    // table.
    const Node* up = parent < 0 ? nullptr : &nodes_[size_t(parent)];
    // The local transform applies first, then the parent's: under a parent at (100, 50) with scale
    // 2, a child origin at (10, 0) lands at (120, 50).
    node.world = up ? up->world * node.local : node.local;
    node.shown = (!up || up->shown) && node.d.visible;
    if (!node.name.empty()) {
        // try_emplace keeps the first node of a name. Nodes arrive parent first and before
        // sorting, so with duplicates the dump's listing order decides, not z.
        firstByName_.try_emplace(node.name, index);
    }
    nodes_.push_back(std::move(node));
    return index;
}

int DumpTree::add(const nlohmann::json& json, int parent) {
    Node node;
    node.d = describe(json);
    node.hasWorld = json.contains("world");
    const int index = place(std::move(node), parent);
    const auto children = json.find("children");
    if (children != json.end() && children->is_array()) {
        for (const auto& child : *children) {
            // Adding grows nodes_: take the index before touching the parent.
            const int c = add(child, index);
            nodes_[size_t(index)].children.push_back(c);
        }
    }
    // Has to wait until every child is placed, since sorting reads their z from the table.
    sortChildren(index);
    return index;
}

int DumpTree::add(const engine::Node& live, int parent) {
    Node node;
    live.describe(node.d);
    // Rounds as the dump does, so that both ways of reading give the same numbers.
    tidy(node.d);
    node.hasWorld = true;
    const int index = place(std::move(node), parent);
    for (const engine::Node* child : live.getChildren()) {
        // An unnamed node with children is kept, because its transform and visibility carry over
        // to what is below it.
        if (!child->getChildrenCount() && child->getName().empty() &&
            !dynamic_cast<const engine::MenuItem*>(child)) {
            continue;
        }
        const int c = add(*child, index);
        // Looked up again by index, as the recursive add may have moved the table.
        nodes_[size_t(index)].children.push_back(c);
    }
    sortChildren(index);
    return index;
}

void DumpTree::sortChildren(int index) {
    std::vector<int>& children = nodes_[size_t(index)].children;
    // The screen's layer is the scene's only child; the dump lists it first.
    if (index == 0 && !children.empty()) {
        screenNode_ = children.front();
    }
    // Stable, so children of equal z keep their listed order: z values 0, -1, 0 become -1, then
    // the first 0, then the second.
    std::stable_sort(children.begin(), children.end(), [this](int l, int r) {
        return nodes_[size_t(l)].d.z < nodes_[size_t(r)].d.z;
    });
}

// Writes the subtree back to front: children with negative z, the node itself, then the rest.
// Children at z -1, 0 and 2 give -1, node, 0, 2. The first loop stops at the first z that is not
// negative, so the children must already be sorted.
void DumpTree::collectOrder(int index) {
    const Node& node = nodes_[size_t(index)];
    size_t i = 0;
    for (; i < node.children.size(); ++i) {
        const int c = node.children[i];
        if (nodes_[size_t(c)].d.z >= 0) {
            break;
        }
        collectOrder(c);
    }
    order_.push_back(index);
    for (; i < node.children.size(); ++i) {
        collectOrder(node.children[i]);
    }
}

// Depth first through the sorted children, so with duplicate names drawing order decides here. The
// starting node itself is not a candidate.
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
    // The index comes from the pointer's distance to the table's start, so `under` must be a node
    // of this very tree, not of an earlier look.
    return findUnder(int(under - nodes_.data()), name);
}

std::string DumpTree::screen() const {
    // No screen node is set for an empty tree or a root without children.
    return screenNode_ < 0 ? std::string() : nodes_[size_t(screenNode_)].name;
}

std::string DumpTree::stage() const {
    return state_.stage;
}

Rect DumpTree::worldRect(const Node& node) const {
    // The engine's own bounds when the dump has them: they come from the exact values, where
    // the dump's rounded anchors can be a tenth of a point off on a zoomed picture.
    if (node.hasWorld) {
        const engine::NodeDescription& d = node.d;
        return Rect(d.worldMinX, d.worldMinY, d.worldMaxX - d.worldMinX, d.worldMaxY - d.worldMinY);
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

// Climbs from the node, gathering the transforms below the ancestor, then rebuilds the ancestor's
// own with the new scale around its anchor. With an ancestor at (100, 100), anchor 0 and scale
// 0.5, a child origin at (40, 0) is now at (120, 100) and would be at (140, 100) at scale 1. If
// the ancestor is not on the way up, the node's present transform is returned.
AffineTransform DumpTree::worldWithScale(const Node& node, const Node& ancestor,
                                         float scale) const {
    AffineTransform below = AffineTransform::identity();
    for (const Node* n = &node; n; n = n->parent < 0 ? nullptr : &nodes_[size_t(n->parent)]) {
        if (n == &ancestor) {
            const AffineTransform above =
                n->parent < 0 ? AffineTransform::identity() : nodes_[size_t(n->parent)].world;
            return above * localTransform(n->d, n->type, scale) * below;
        }
        below = n->local * below;
    }
    return node.world;
}

// Tests in the node's own space, so a rotated item is hit by its real outline and not by its
// bounding box. A node with no inverse, such as one scaled to zero, contains nothing.
bool DumpTree::contains(const Node& node, Vec2 world) const {
    const auto inverse = node.world.inverse();
    return inverse && node.touchRect().containsPoint(inverse->apply(world));
}

Rect DumpTree::Node::touchRect() const {
    const Vec2 s = size();
    if (!d.touchMargin) {
        return Rect(0, 0, s.x, s.y);
    }
    // A menu item's touch area reaches past what it draws.
    const auto& [left, bottom, right, top] = *d.touchMargin;
    // A 100x40 item with margins 10, 5, 10, 5 gives a rectangle from (-10, -5) that is 120 wide
    // and 50 high.
    return Rect(-left, -bottom, s.x + left + right, s.y + bottom + top);
}

bool DumpTree::isMenuItem(const Node& node) {
    // A prefix test: every type that begins with MenuItem counts, while the Menu holding them does
    // not.
    return node.type.rfind("MenuItem", 0) == 0;
}

bool DumpTree::pressable(const Node& node) const {
    if (!isMenuItem(node) || !node.shown || !node.enabled().value_or(true)) {
        return false;
    }
    return node.world.inverse().has_value();
}

// Walks the drawing order from the front. Items that are hidden or disabled are passed over, so
// they do not block one behind them, and nodes that are no menu items do not count as cover.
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
