#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/AffineTransform.h"
#include "engine/core/NodeDescription.h"
#include "engine/core/Rect.h"
#include "engine/core/Vec2.h"

namespace engine {
class Node;
}

namespace tools {

// A state dump with its node tree laid out in the window, as the engine's hit tests see it: each
// node's world transform from the positions, anchors, scales and rotations in the dump, and
// whether it and all its ancestors are visible. Read either from a dump's JSON or straight from
// the running scene, which gives the same tree without building and parsing the JSON.
class DumpTree {
  public:
    using Store = std::map<std::string, std::string>;
    // What a dump holds besides the node tree.
    struct State {
        double time = 0;
        int current = -1;  // scene types
        int previous = -1;
        std::string stage;  // "12-2" in a stage
        bool ended = false;
        std::shared_ptr<const Store> store;  // null: the dump had none
        std::vector<std::string> hostOps;    // the host requests since the previous look
    };

    struct Node {
        // As the dump shows it, numbers rounded as it rounds them; its type, name and tag are
        // kept in the fields below instead.
        engine::NodeDescription d;
        bool hasWorld = false;  // d's world bounds were given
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
        // Where a finger presses it in its own space: its content, and for a menu item the
        // touch margin around it.
        engine::Rect touchRect() const;
    };

    explicit DumpTree(nlohmann::json dump);
    // The tree under `root` as a dump would show it at this moment, with the rest of the state,
    // but for the nodes that nothing can find or press: leaves without a name that are no menu
    // item. `expectedNodes` sizes the tables up front (the last tree's size is a good guess).
    DumpTree(const engine::Node* root, State state, size_t expectedNodes = 0);

    // The dump the tree was read from; null for a tree read from the running scene.
    const nlohmann::json& json() const { return dump_; }
    const State& state() const { return state_; }
    // The store's values; empty when the dump had none (state().store tells).
    const Store& store() const;
    const std::vector<Node>& nodes() const { return nodes_; }

    // The first node with this name, searching under `under` when given.
    const Node* find(const std::string& name, const Node* under = nullptr) const;
    // The name of the screen's own layer (the scene's first child): "MainScreen", "HiddenPlay"…
    std::string screen() const;
    int sceneType() const { return state_.current; }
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
    // The world point falls inside the node's touchRect (edges included).
    bool contains(const Node& node, engine::Vec2 world) const;
    // A menu item that a touch can press: shown, enabled and with an invertible transform.
    bool pressable(const Node& node) const;
    // The front-most pressable menu item under the point, as the menus would claim it.
    const Node* itemAt(engine::Vec2 world) const;

    static bool isMenuItem(const Node& node);

  private:
    int add(const nlohmann::json& json, int parent);
    int add(const engine::Node& node, int parent);
    // Places a node just added under its parent: transforms, visibility, name index.
    int place(Node node, int parent);
    void sortChildren(int index);
    void collectOrder(int index);
    const Node* findUnder(int index, const std::string& name) const;
    void readState();

    nlohmann::json dump_;
    State state_;
    std::vector<Node> nodes_;
    std::vector<int> order_;
    int screenNode_ = -1;
    std::unordered_map<std::string, int> firstByName_;  // in tree order
};

}  // namespace tools
