// A thumbnail whose file failed is asked for again while its screen runs, and no more once the
// screen has gone.
#include "screens/Thumbnails.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/LevelNames.h"
#include "engine/assets/DownloadRules.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Sprite.h"
#include "screens/HeldPrefetcher.h"
#include "screens/ScreenFixture.h"

namespace {

using engine::Director;

class ThumbnailsTest : public screentest::ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        files_ = screentest::HeldPrefetcher::install();
        // A held file does not finish by itself: its request stays open until the test calls end()
        // with the outcome.
        files_->held.insert(file_);
    }

    void TearDown() override {
        // The instance is global, so it is taken out here or a later test would still reach this
        // one's prefetcher.
        engine::AssetPrefetcher::setInstance(nullptr);
        ScreenFixture::TearDown();
    }

    const std::string file_ = game::LevelNames::thumbnailFile(1);
    screentest::HeldPrefetcher* files_ = nullptr;
};

TEST_F(ThumbnailsTest, AFailedPictureIsAskedForAgainUntilItComes) {
    auto scene = engine::Scene::create();
    auto thumbnails = std::make_unique<game::Thumbnails>();
    engine::Sprite* thumb = thumbnails->add(scene.get(), file_, {100, 100}, {200, 150}, 0, "t");
    Director::getInstance()->runWithScene(std::move(scene));
    run(0.1f);
    files_->end(file_, false);
    // This run stops half a second short of the retry, and the 0.6 seconds further down carry the
    // clock a tenth past it.
    run(engine::DownloadRules::kAskAgain - 0.5f);
    EXPECT_EQ(files_->open(file_), 0) << "the next try waits a while";
    EXPECT_EQ(thumb->getTexture(), nullptr);
    run(0.6f);
    ASSERT_EQ(files_->open(file_), 1);
    files_->end(file_, true);
    EXPECT_EQ(thumb->getImageName(), file_);
    // The width on screen is the content width times the scale, so this holds whatever size the
    // picture itself has.
    EXPECT_FLOAT_EQ(thumb->getContentSize().width * thumb->getScaleX(), 200);
}

TEST_F(ThumbnailsTest, NoTryOnceTheScreenHasGone) {
    auto scene = engine::Scene::create();
    auto layer = engine::Layer::create();
    auto thumbnails = std::make_unique<game::Thumbnails>();
    thumbnails->add(layer.get(), file_, {100, 100}, {200, 150}, 0, "t");
    scene->addChild(std::move(layer));
    Director::getInstance()->runWithScene(std::move(scene));
    run(0.1f);
    files_->end(file_, false);
    // The thumbnails and their scene both go while the retry is still pending.
    thumbnails.reset();
    Director::getInstance()->replaceScene(engine::Scene::create());
    run(engine::DownloadRules::kAskAgain + 1);
    // asked() counts closed requests too, so 1 is the first request alone, although the wait ran a
    // second past the retry time.
    EXPECT_EQ(files_->asked(file_), 1);
}

}  // namespace
