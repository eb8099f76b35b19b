#include <cerrno>
#include <climits>
#include <cstdlib>

#include "app/GameController.h"
#include "engine/services/KeyValueStore.h"
#include "fuzz/FuzzTargets.h"

namespace fuzz {
namespace {

// The integer decoding as the C library reads "%d" text: blanks, a sign, decimal digits up to the
// first other character, clamped to 32 bits.
int referenceInteger(const std::string& text) {
    errno = 0;
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE) {
        return v < 0 ? INT_MIN : INT_MAX;
    }
    return v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : int(v));
}

}  // namespace

// Any stored text reads back as itself, as the integer the C library reads from it, and as a
// boolean only when it is exactly the encoding of one.
int storeValue(const uint8_t* data, size_t size) {
    auto& store = engine::KeyValueStore::getInstance();
    if (store.path().empty()) {
        store.open(":memory:");
    }
    const LogLines log;
    const std::string value = text(data, size);
    // strtoll stops at a NUL, so does the decoding: what follows one is no part of the number.
    const std::string beforeNul = value.substr(0, value.find('\0'));
    check(engine::KeyValueStore::parseInteger(value) == referenceInteger(beforeNul),
          "parseInteger differs from strtoll on '" + beforeNul + "'");

    store.setStringForKey("fuzz", value);
    check(store.getStringForKey("fuzz", "") == value, "the stored text read back different");
    check(store.getIntegerForKey("fuzz", 7) == engine::KeyValueStore::parseInteger(value),
          "the store's integer getter decodes differently");
    const bool isTrue = value == "true";
    const bool isFalse = value == "false";
    for (const bool fallback : {false, true}) {
        check(store.getBoolForKey("fuzz", fallback) == (isTrue || (!isFalse && fallback)),
              "the store's boolean getter decodes wrongly");
    }

    game::GameController* gc = game::GameController::getInstance();
    gc->setStringForKey("isSFXEnable", value);
    for (const bool fallback : {false, true}) {
        check(gc->getBoolForKey("isSFXEnable", fallback) == (value == "isSFXEnabletrue"),
              "the game's boolean decoding is wrong");
    }
    check(gc->getIntegerForKey("isSFXEnable", 7) == referenceInteger(beforeNul),
          "the game's integer decoding differs from strtoll");
    const int number = engine::KeyValueStore::parseInteger(value);
    gc->setIntegerForKey("fuzzNumber", number);
    check(gc->getIntegerForKey("fuzzNumber", 0) == number, "an integer does not survive the store");
    return 0;
}

}  // namespace fuzz
