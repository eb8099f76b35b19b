#pragma once

#include <memory>

namespace game {

class ExtrasImpl;

// The game's way to ask its host for advertisements, the share sheet, the store page and the
// privacy policy. Every request is forwarded to the platform implementation; without one it is
// ignored.
class Extras {
  public:
    // An Extras with the implementation that fits the running program.
    static std::unique_ptr<Extras> create();

    Extras();
    ~Extras();
    // Implementations keep a pointer to their owner, so an Extras stays where it was made.
    Extras(const Extras&) = delete;
    Extras& operator=(const Extras&) = delete;

    void loadAds(int kind);
    void showAds(int kind);
    void showShareContent();
    void openAppStore();
    void openPrivacyPolicy();

  private:
    void createObject();

    std::unique_ptr<ExtrasImpl> impl_;
};

}  // namespace game
