/*
 * Passes the game's requests on to a platform object chosen at creation, and drops them while
 * there is none.
 */
#include "platform/Extras.h"

#include "platform/ExtrasImpl.h"

namespace game {

std::unique_ptr<Extras> Extras::create() {
    auto extras = std::make_unique<Extras>();
    extras->createObject();
    return extras;
}

Extras::Extras() = default;

// Defined here because unique_ptr needs the complete ExtrasImpl to delete it, and the header only
// declares that class.
Extras::~Extras() = default;

void Extras::createObject() {
    impl_ = createExtrasObject(this);
}

void Extras::loadAds(int kind) {
    if (impl_) {
        impl_->loadAds(kind);
    }
}

void Extras::showAds(int kind) {
    if (impl_) {
        impl_->showAds(kind);
    }
}

void Extras::showShareContent() {
    if (impl_) {
        impl_->showShareContent();
    }
}

void Extras::openAppStore() {
    if (impl_) {
        impl_->openAppStore();
    }
}

void Extras::openPrivacyPolicy() {
    if (impl_) {
        impl_->openPrivacyPolicy();
    }
}

}  // namespace game
