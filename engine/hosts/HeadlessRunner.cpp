/*
 * Plays a script against the game with no window, where game time moves only by fixed frame steps.
 * The constructor sets up engine-wide singletons for recording and the destructor resets them, so
 * two runners must not overlap. run() parses the whole script, then execute() carries out the
 * commands in order. launch() is put off until something needs the running game, so that `set` and
 * `setbool` lines at the top of a script reach the store before the application starts.
 */
#include "engine/hosts/HeadlessRunner.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/assets/FileUtils.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Scene.h"
#include "engine/hosts/StateDump.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/HostRequestLog.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/Log.h"
#include "engine/services/RecordingAudioBackend.h"

namespace engine {

HeadlessRunner::HeadlessRunner(Application& app, HostOptions options, Hooks hooks)
    : app_(app), options_(std::move(options)), hooks_(std::move(hooks)) {
    FileUtils::getInstance().setSearchRoot(options_.assetDir);
    // Without a store path a headless run keeps nothing: it must never touch a player's data.
    KeyValueStore::getInstance().open(options_.storePath.empty() ? ":memory:" : options_.storePath);
    // Sounds and host requests are stamped by the same game clock, so a dump can set them on one
    // timeline.
    auto audio = std::make_unique<RecordingAudioBackend>(StateDump::gameTime);
    // The raw pointer is taken before ownership moves to the audio engine; dump() reads the
    // recording through it.
    audio_ = audio.get();
    AudioEngine::getInstance().setBackend(std::move(audio));
    HostRequestLog::getInstance().setRecording(true);
    HostRequestLog::getInstance().setClock(StateDump::gameTime);
    // These defaults have to be in place before launch(), during which the application makes its
    // view.
    GLView::setDefaultFrameSize(options_.frameSize);
    // The runner plays a phone: fingers on a frame measured in device-independent pixels.
    GLView::setDefaultPointerTraits({true, 1});
    if (options_.seed) {
        ParticleSystem::setRandomSeed(*options_.seed);
    }
}

// The director goes before the audio backend and the store, so whatever its teardown still calls
// finds them in place.
HeadlessRunner::~HeadlessRunner() {
    offscreen_.reset();
    Director::resetInstance();
    GLView::setDefaultPointerTraits({});
    AudioEngine::getInstance().setBackend(nullptr);
    HostRequestLog::getInstance().setRecording(false);
    KeyValueStore::getInstance().close();
}

// The flag is set before the application is called, so a failed launch is logged once and not
// tried again.
void HeadlessRunner::launch() {
    if (launched_) {
        return;
    }
    launched_ = true;
    app_.initGLContextAttrs();
    if (!app_.applicationDidFinishLaunching()) {
        Log::error("the application failed to launch");
    }
}

void HeadlessRunner::advance(double seconds) {
    launch();
    // Time is rounded to whole frames: 0.5 s runs 30 frames, 0.01 s (0.6 of a frame) runs one, and
    // 0.005 s (0.3) runs none. The loop stops early once the director has ended.
    const long frames = std::lround(seconds / double(kFrameStep));
    Director* director = Director::getInstance();
    for (long i = 0; i < frames && !director->isEnded(); ++i) {
        director->mainLoop(kFrameStep);
    }
}

bool HeadlessRunner::screenshot(const std::string& path) {
    launch();
    Director* director = Director::getInstance();
    // Made at the first screenshot, with the frame size of that moment, and kept for later ones.
    if (!offscreen_) {
        offscreen_ = std::make_unique<OffscreenRenderer>(director->getFrameSize());
    }
    if (!offscreen_->isValid()) {
        return false;
    }
    Scene* scene = director->getRunningScene();
    // With no scene or view nothing is drawn, but the file is still written from what the renderer
    // holds.
    if (scene && director->getOpenGLView()) {
        offscreen_->render(*scene, *director->getOpenGLView());
    }
    return offscreen_->savePng(path);
}

// Avoids the ids a script is holding down: with 0 and 1 active a tap gets 2, so it does not
// disturb a drag in progress.
int HeadlessRunner::freeTouchId() const {
    const auto& down = Director::getInstance()->getEventDispatcher()->activeTouches();
    int id = 0;
    while (down.count(id)) {
        ++id;
    }
    return id;
}

nlohmann::json HeadlessRunner::dump() {
    launch();
    // Without a sceneState hook the scene part is passed as a JSON null.
    return StateDump::describeState(hooks_.sceneState ? hooks_.sceneState() : nullptr,
                                    audio_->take(), HostRequestLog::getInstance().take());
}

namespace {

// The first node of that name, in the dump's order, that a finger can reach: shown with all its
// ancestors and at no scale of 0.
const Node* pressable(const Node* node, const std::string& name) {
    // Returning here skips the whole subtree, which is how a hidden ancestor rules out its
    // descendants.
    if (!node->isVisible()) {
        return nullptr;
    }
    // A node with the right name but no invertible transform is passed over, yet its children are
    // still searched.
    if (node->getName() == name && node->hasInvertibleWorldTransform()) {
        return node;
    }
    for (const Node* child : node->getChildren()) {
        if (const Node* found = pressable(child, name)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

void HeadlessRunner::tap(Vec2 at) {
    EventDispatcher* input = Director::getInstance()->getEventDispatcher();
    const EventDispatcher::TouchPoint p{freeTouchId(), at};
    input->handleTouchesBegin({p});
    // One frame runs between down and up, so the game updates once with the finger held.
    advance(kFrameStep);
    input->handleTouchesEnd({p});
}

bool HeadlessRunner::execute(const ScriptCommand& c, std::ostream& out, std::ostream& err) {
    using Kind = ScriptCommand::Kind;
    EventDispatcher* input = Director::getInstance()->getEventDispatcher();
    // These two only write to the store, so they can run before the game starts and be there for
    // it to read at launch.
    if (c.kind != Kind::Set && c.kind != Kind::SetBool) {
        launch();
    }
    switch (c.kind) {
        case Kind::Wait:
            advance(c.seconds);
            break;
        case Kind::Tap:
            tap(c.fingers[0].location);
            break;
        case Kind::Press: {
            const Scene* scene = Director::getInstance()->getRunningScene();
            // The search covers the running scene as it stands now; the command does not wait for
            // a node to appear.
            const Node* node = scene ? pressable(scene, c.text) : nullptr;
            if (!node) {
                err << "line " << c.line << ": no node '" << c.text << "' on screen to press\n";
                return false;
            }
            const Size size = node->getContentSize();
            // The tap lands on the middle of the content: a 200 by 100 node is touched at its
            // local point (100, 50), converted to world space.
            tap(node->convertToWorldSpace({size.width / 2, size.height / 2}));
            break;
        }
        case Kind::Down:
        case Kind::Move:
        case Kind::Up: {
            // All the fingers of a line go out in one call, so a two-finger `move` arrives as a
            // single change of both.
            std::vector<EventDispatcher::TouchPoint> points;
            for (const auto& f : c.fingers) {
                points.push_back({f.id, f.location});
            }
            if (c.kind == Kind::Down) {
                input->handleTouchesBegin(points);
            } else if (c.kind == Kind::Move) {
                input->handleTouchesMove(points);
            } else {
                input->handleTouchesEnd(points);
            }
            break;
        }
        case Kind::Key:
            // Only the release is sent; a `key` line produces no key press.
            input->dispatchKeyReleased(KeyCode(c.keyCode));
            break;
        case Kind::Background:
            app_.applicationDidEnterBackground();
            break;
        case Kind::Foreground:
            app_.applicationWillEnterForeground();
            break;
        case Kind::Set:
            KeyValueStore::getInstance().setStringForKey(c.key, c.text);
            break;
        case Kind::SetBool:
            KeyValueStore::getInstance().setBoolForKey(c.key, c.flag);
            break;
        case Kind::Scene:
            // A runner without this hook accepts `scene` lines and does nothing.
            if (hooks_.requestScene) {
                hooks_.requestScene(c.sceneType, c.sceneArg);
            }
            break;
        case Kind::Dump:
            out << dump().dump() << '\n';
            // Flushed after each dump so that a program reading through a pipe gets the line at
            // once.
            out.flush();
            break;
        case Kind::Screenshot:
            if (!screenshot(c.text)) {
                err << "line " << c.line << ": cannot write screenshot '" << c.text << "'\n";
                return false;
            }
            break;
    }
    return true;
}

int HeadlessRunner::run(const std::vector<ScriptCommand>& commands, std::ostream& out,
                        std::ostream& err) {
    for (const auto& c : commands) {
        if (!execute(c, out, err)) {
            return 1;
        }
    }
    return 0;
}

int HeadlessRunner::run(std::ostream& out, std::ostream& err) {
    std::ostringstream text;
    if (options_.scriptPath.empty() || options_.scriptPath == "-") {
        text << std::cin.rdbuf();
    } else {
        // Read as binary, so line endings arrive unchanged; the parser copes with a trailing
        // carriage return.
        std::ifstream in(options_.scriptPath, std::ios::binary);
        if (!in) {
            err << "cannot read script '" << options_.scriptPath << "'\n";
            return 2;
        }
        text << in.rdbuf();
    }
    // The whole script is parsed before any of it runs: a malformed last line means that no
    // command is executed.
    std::vector<ScriptCommand> commands;
    if (auto problem = ScriptCommand::parseScript(text.str(), commands)) {
        err << *problem << '\n';
        return 2;
    }
    return run(commands, out, err);
}

}  // namespace engine
