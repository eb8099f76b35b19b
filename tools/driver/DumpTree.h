#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/AffineTransform.h"
#include "engine/core/Rect.h"
#include "engine/core/Vec2.h"

namespace tools {

// A state dump with its node tree laid out in the window, as the engine's hit tests see it: each
// node's world transform from the positions, anchors, scales and rotations in the dump, and
// whether it and all its ancestors are visible.
class DumpTree {
  public:
    struct Node {
        const nlohmann::json* json = nullptr;
        int parent = -1;
        std::vector<int> children;  // in drawing order: by z, then as the dump lists them
        std::string type;
        std::string name;
        int tag = -1;
        engine::AffineTransform local;  // to the parent's space
        engine::AffineTransform world;
        bool shown = false;  // visible, and every ancestor too

        const std::string& text() const;
        const std::string& image() const;
        float scaleX() const;
        float scaleY() const;
        bool visible() const;
        std::optional<bool> enabled() const;
        int actions() const;
        engine::Vec2 position() const;
        engine::Vec2 size() const;
    };

    explicit DumpTree(nlohmann::json dump);
    // Nodes point into the dump: a move keeps them valid, a copy would not.
    DumpTree(DumpTree&&) = default;
    DumpTree& operator=(DumpTree&&) = default;
    DumpTree(const DumpTree&) = delete;
    DumpTree& operator=(const DumpTree&) = delete;

    const nlohmann::json& json() const { return dump_; }
    const std::vector<Node>& nodes() const { return nodes_; }

    // The first node with this name, searching under `under` when given.
    const Node* find(const std::string& name, const Node* under = nullptr) const;
    // The name of the screen's own layer (the scene's first child): "MainScreen", "HiddenPlay"…
    std::string screen() const;
    int sceneType() const;
    // The stage on screen as its panel names it ("12-2"); empty outside a stage.
    std::string stage() const;

    // The node's content rectangle in the window (axis-aligned bounds).
    engine::Rect worldRect(const Node& node) const;
    engine::Vec2 worldCentre(const Node& node) const;
    // A world point at (fx, fy) of the node's content, (0.5, 0.5) being its centre.
    engine::Vec2 worldPoint(const Node& node, float fx, float fy) const;
    // The node's world transform if `ancestor` had the uniform scale `scale` instead of its own:
    // where an overlay's buttons will be once it has grown.
    engine::AffineTransform worldWithScale(const Node& node, const Node& ancestor,
                                           float scale) const;
    // The world point falls inside the node's own content rectangle (edges included).
    bool contains(const Node& node, engine::Vec2 world) const;
    // A menu item that a touch can press: shown, enabled and with an invertible transform.
    bool pressable(const Node& node) const;
    // The front-most pressable menu item under the point, as the menus would claim it.
    const Node* itemAt(engine::Vec2 world) const;

    static bool isMenuItem(const Node& node);

  private:
    int add(const nlohmann::json& json, int parent, const engine::AffineTransform& parentWorld,
            bool parentShown);
    void collectOrder(int index);
    const Node* findUnder(int index, const std::string& name) const;

    nlohmann::json dump_;
    std::vector<Node> nodes_;
    std::vector<int> order_;
    std::unordered_map<std::string, int> firstByName_;  // in tree order
};

}  // namespace tools
