#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/services/KeyValueStore.h"

namespace testsupport {

using StoreValues = std::map<std::string, std::string>;

// Writes the values into the store file, as a run of the game that saved them would.
inline void saveValues(const std::string& path, const StoreValues& values) {
    engine::KeyValueStore store;
    ASSERT_TRUE(store.open(path));
    for (const auto& [key, value] : values) {
        ASSERT_TRUE(store.setStringForKey(key, value));
    }
}

// The values a fresh start finds in the file.
inline StoreValues nextStartValues(const std::string& path) {
    engine::KeyValueStore store;
    EXPECT_TRUE(store.open(path));
    return store.allValues();
}

}  // namespace testsupport
