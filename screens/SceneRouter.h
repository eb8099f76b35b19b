#pragma once

namespace game {

class GameController;

// Changes of screen by scene-type code (GameController::kSplash …). One change is carried out a
// frame: a request while the director is leaving a scene is dropped, so that the controller's
// record of scene types names only scenes that ran. A screen is built once the files it opens are
// there (ScreenDownload waits for them over the running screen; the latest request replaces a
// wait under way). Every screen but the first purges the unused textures and replaces the running
// scene; the splash runs as the first. A code without a screen only moves the record on.
class SceneRouter {
  public:
    // Routes to the screen of `type` (a: the level of a stage), recording the change in `gc`'s
    // currentSceneType and previousSceneType once the screen is built.
    static void route(GameController& gc, int type, int a);

  private:
    static void build(GameController& gc, int type, int a);
};

}  // namespace game
