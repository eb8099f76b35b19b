/*
 * Checks that a node's dump writes NaN and both infinities as JSON null and rounds finite numbers.
 */
#include "engine/hosts/StateDump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Node.h"

namespace {

TEST(StateDump, NonFiniteNumbersAreNullNeverAPlausibleNumber) {
    const float inf = std::numeric_limits<float>::infinity();
    auto node = engine::Node::create();
    // The finite y beside a NaN x shows that null replaces one component, not the pair; 12.30001
    // comes back as 12.3.
    node->setPosition(std::nanf(""), 12.30001f);
    node->setScale(inf, -inf);
    node->setRotation(std::nanf(""));
    const nlohmann::json j = engine::StateDump::describeTree(node.get());
    EXPECT_EQ(j["pos"], nlohmann::json::parse("[null, 12.3]"));
    EXPECT_EQ(j["scale"], nlohmann::json::parse("[null, null]"));
    EXPECT_TRUE(j["rotation"].is_null());
    EXPECT_EQ(j["anchor"], nlohmann::json::parse("[0.5, 0.5]"));
}

}  // namespace
