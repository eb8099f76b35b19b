/*
 * Holds the one controller the screens share: it passes scene requests to the router, lets sound
 * play only while the player's switches allow it, and turns bools and integers into the text the
 * key-value store keeps. Creating it also gives the store a merge rule, through which values
 * combined with the file's come back and correct the live flags. The typed getters and setters all
 * end in the two string calls. A switch setter changes the flag first, then the stored value,
 * noting whether that counts as the player's change.
 */
#include "app/GameController.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "app/SavedKeys.h"
#include "app/SavedValueMerge.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/Log.h"
#include "platform/Extras.h"
#include "screens/SceneRouter.h"

namespace game {
namespace {

// A local static, so it is ready even when a seed is set before the controller exists.
std::optional<unsigned>& seedOverride() {
    static std::optional<unsigned> seed;
    return seed;
}

// The key is part of the value: "isSFXEnable" with true is stored as "isSFXEnabletrue".
std::string boolText(const char* key, bool value) {
    return std::string(key) + (value ? "true" : "false");
}

}  // namespace

GameController* GameController::getInstance() {
    static GameController controller;
    return &controller;
}

void GameController::setRandomSeedOverride(std::optional<unsigned> seed) {
    seedOverride() = seed;
    // Clearing the override leaves the running sequence alone, as the clock is read only in the
    // constructor.
    if (seed) {
        std::srand(*seed);
    }
}

GameController::GameController() {
    std::srand(seedOverride() ? *seedOverride() : unsigned(std::time(nullptr)));
    // The rule captures this, so the destructor has to take it out of the store again.
    engine::KeyValueStore::getInstance().setMergeRule(
        [this](const std::string& key, const std::optional<std::string>& base,
               const std::string& ours, const std::string& theirs) {
            std::string merged = SavedValueMerge::merge(key, base, ours, theirs, changedSettings);
            // Sets the flag directly: setSwitch would write to the store from inside its own merge
            // and could record the file's value as the player's change.
            adoptMergedSwitch(key, merged);
            return merged;
        });
}

// Defined here, where Extras is a complete type, as destroying the unique_ptr member requires.
GameController::~GameController() {
    engine::KeyValueStore::getInstance().setMergeRule(nullptr);
}

void GameController::createScene(int type, int a, [[maybe_unused]] int b) {
    SceneRouter::route(*this, type, a);
}

std::string GameController::fileGroup(int type) {
    return "scene" + std::to_string(type);
}

void GameController::playSFX(const char* file) {
    if (sfxEnabled && file) {
        engine::AudioEngine::getInstance().playEffect(file, false, 1.0f, 0.0f, 1.0f);
    }
}

// A request made while music is off is dropped, not remembered: switching it on later needs a new
// call.
void GameController::playBGM(const char* file, bool loop) {
    if (bgmEnabled && file) {
        engine::AudioEngine::getInstance().playBackgroundMusic(file, loop);
    }
}

void GameController::stopSounds() {
    engine::AudioEngine::getInstance().stopBackgroundMusic(false);
    engine::AudioEngine::getInstance().stopAllEffects();
}

void GameController::setSFXEnabled(bool on) {
    sfxEnabled = on;
    setSwitch(keys::kSfxEnabled, on);
}

void GameController::setBGMEnabled(bool on) {
    bgmEnabled = on;
    setSwitch(keys::kBgmEnabled, on);
}

void GameController::seVibrateEnabled(bool on) {
    vibrateEnabled = on;
    setSwitch(keys::kVibrateEnabled, on);
}

void GameController::setSwitch(const char* key, bool on) {
    // The start writes back what it read (or the default where nothing was read): no change.
    if (getBoolForKey(key, on) != on) {
        // Inserted before the write below, so that a merge run during it already sees the key. The
        // comparison also has to precede that write, or the two values would match.
        changedSettings.insert(key);
    }
    setBoolForKey(key, on);
}

void GameController::adoptMergedSwitch(const std::string& key, const std::string& value) {
    // The flags follow a switch the file kept (another run's, or one this run could not read at
    // start): the player hears what the saved setting says, now rather than from the next start.
    const bool on = value == boolText(key.c_str(), true);
    if (key == keys::kSfxEnabled) {
        sfxEnabled = on;
    } else if (key == keys::kBgmEnabled) {
        // Only a change from on to off acts on the music; a change to on just lets later playBGM
        // calls through.
        if (bgmEnabled && !on) {
            engine::AudioEngine::getInstance().stopBackgroundMusic(false);
        }
        bgmEnabled = on;
    } else if (key == keys::kVibrateEnabled) {
        vibrateEnabled = on;
    }
}

int GameController::getRandom(int a, int b) {
    if (b < a) {
        // An empty range would divide by zero; the caller gets its lower bound.
        engine::Log::warning("getRandom(%d, %d): empty range, returning %d", a, b, a);
        return a;
    }
    // Counted in 64 bits, since the span of the full int range does not fit in an int. For 3 to 7
    // the span is 5, so a rand() of 13 gives 3 + 13 % 5 = 6.
    const int64_t span = int64_t(b) - int64_t(a) + 1;
    return int(int64_t(a) + int64_t(std::rand()) % span);
}

engine::ProgressTimer* GameController::GetRadialProgress(engine::Node* parent,
                                                         const std::string& image, bool reverse,
                                                         float percentage, engine::Vec2 midpoint) {
    if (!parent) {
        engine::Log::warning("GetRadialProgress: no parent for '%s'", image.c_str());
        return nullptr;
    }
    auto timer = engine::ProgressTimer::create(engine::Sprite::create(image));
    timer->setType(engine::ProgressTimer::Type::Radial);
    timer->setPercentage(percentage);
    timer->setMidpoint(midpoint);
    timer->setReverseDirection(reverse);
    // The timer is moved into the parent here, so its set-up has to come first, and callers work
    // with the returned pointer.
    return parent->addChild(std::move(timer), 100);
}

std::string GameController::getStringForKey(const char* key, const std::string& defaultValue) {
    return engine::KeyValueStore::getInstance().getStringForKey(key, defaultValue);
}

void GameController::setStringForKey(const char* key, const std::string& value) {
    engine::KeyValueStore::getInstance().setStringForKey(key, value);
}

// The default is encoded like a stored value, so a missing key decodes to it. Stored text other
// than the key followed by "true" reads as false, even when the default is true.
bool GameController::getBoolForKey(const char* key, bool defaultValue) {
    return getStringForKey(key, boolText(key, defaultValue)) == boolText(key, true);
}

void GameController::setBoolForKey(const char* key, bool value) {
    setStringForKey(key, boolText(key, value));
}

int GameController::getIntegerForKey(const char* key, int defaultValue) {
    return engine::KeyValueStore::parseInteger(getStringForKey(key, std::to_string(defaultValue)));
}

void GameController::setIntegerForKey(const char* key, int value) {
    setStringForKey(key, std::to_string(value));
}

int GameController::addToIntegerForKey(const char* key, int amount) {
    // Widened before adding: 2147483647 plus 1 is then a valid 2147483648, which the clamp brings
    // back to 2147483647.
    const int64_t sum = int64_t(getIntegerForKey(key, 0)) + amount;
    const int value = int(std::clamp<int64_t>(sum, INT_MIN, INT_MAX));
    setIntegerForKey(key, value);
    return value;
}

int GameController::getLevelProgress() {
    const int progress = getIntegerForKey(keys::kLevel, 0);
    if (progress < 0) {
        engine::Log::warning("store: '%s' holds %d; counted as 0", keys::kLevel, progress);
        // Only the reading is corrected; the stored value stays negative.
        return 0;
    }
    return progress;
}

Extras& GameController::getExtras() {
    if (!extras) {
        extras = Extras::create();
    }
    return *extras;
}

}  // namespace game
