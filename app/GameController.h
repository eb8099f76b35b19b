#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/core/Vec2.h"

namespace engine {
class Node;
class ProgressTimer;
}  // namespace engine

namespace game {

class Extras;

// What outlives a screen: the values screens hand to one another, the player's sound switches
// and the saved values in the game's text encoding. Every screen asks for the next through
// createScene, which the router (screens/SceneRouter) carries out.
class GameController {
  public:
    static GameController* getInstance();
    // Replaces the clock seed of the random generator (reproducible runs); applies at creation,
    // or at once when the controller exists already.
    static void setRandomSeedOverride(std::optional<unsigned> seed);

    // Scene-type codes.
    static constexpr int kSplash = 0;
    static constexpr int kMainMenu = 1;
    static constexpr int kChapterSelection = 2;
    static constexpr int kLevelSelection = 3;
    static constexpr int kHiddenStage = 5;
    static constexpr int kDifferenceStage = 6;

    // Shows the screen of that type (a: the level of a stage; b is unused) once its files are
    // there: at once where the files are on disk; over a network, after a wait over the running
    // screen that the back key gives up. currentSceneType and previousSceneType follow the
    // screens that were built.
    void createScene(int type, int a, int b);
    // The name of the group of files a screen of that type opens ("scene5"): the router waits for
    // them, the state dump names the group of the screen on show, and the web build lists each
    // group's files by that name, from a tour of the screens with the headless runner.
    static std::string fileGroup(int type);

    void playSFX(const char* file);
    void playBGM(const char* file, bool loop);
    void stopSounds();
    void setSFXEnabled(bool on);
    void setBGMEnabled(bool on);
    void seVibrateEnabled(bool on);

    // A value from a to b, both included.
    static int getRandom(int a, int b);

    engine::ProgressTimer* GetRadialProgress(engine::Node* parent, const std::string& image,
                                             bool reverse, float percentage, engine::Vec2 midpoint);

    // Saved values in the game's text encoding.
    std::string getStringForKey(const char* key, const std::string& defaultValue);
    void setStringForKey(const char* key, const std::string& value);
    bool getBoolForKey(const char* key, bool defaultValue);
    void setBoolForKey(const char* key, bool value);
    int getIntegerForKey(const char* key, int defaultValue);
    void setIntegerForKey(const char* key, int value);
    // Adds amount to the stored integer (0 when missing) and stores the sum, held at the 32-bit
    // limits: saved data may already stand at one. Returns what it stored.
    int addToIntegerForKey(const char* key, int amount);
    // The saved "level": stages completed in order. A negative value (a damaged or edited store)
    // counts as none, so that the first level can always be played.
    int getLevelProgress();

    // The platform services facade, made on first use and kept for the life of the process.
    Extras& getExtras();

    int currentBunch = 0;
    float buttonScaleX = 1.0f;
    int currentSceneType = 0;
    int previousSceneType = 0;
    bool sfxEnabled = false;
    bool bgmEnabled = false;
    bool vibrateEnabled = false;
    // The keys of the switches the player changed in this run: they win when the run's values
    // are merged with a file it could not see (SavedValueMerge).
    std::set<std::string> changedSettings;
    std::unique_ptr<Extras> extras;

    ~GameController();

  private:
    GameController();
    // Stores a switch; one set to another value than the store holds is the player's change.
    void setSwitch(const char* key, bool on);
    // Sets the flag of a switch to the value the store merged for it.
    void adoptMergedSwitch(const std::string& key, const std::string& value);
};

}  // namespace game
