// The desktop's own host services in-process: the privacy policy opens the site's page when the
// site answers and the game's copy when it does not, through the system's URL opener (a
// recording xdg-open first on PATH); share without a clipboard shows the link instead.
#include "platform/ExtrasImplDesktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/core/Scene.h"
#include "engine/nodes/Label.h"
#include "engine/services/DesktopShell.h"
#include "screens/ScreenFixture.h"
#include "support/LoopbackListener.h"
#include "support/TestSupport.h"

namespace {

using engine::Director;
using game::ExtrasImplDesktop;
using game::HostLinks;

class ExtrasImplDesktopTest : public screentest::ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        std::filesystem::create_directories(dir_.path() / "bin");
        const std::string opener = dir_.file("bin/xdg-open");
        testsupport::writeFile(opener, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> " +
                                           testsupport::shellQuoted(dir_.file("opened.txt")) +
                                           "\n");
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        savedPath_ = path ? path : "";
        setenv("PATH", (dir_.file("bin") + ":" + savedPath_).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", savedPath_.c_str(), 1);
        ScreenFixture::TearDown();
    }

    // What the opener was given, once it has been run `count` times: the system runs it
    // apart from the game, which does not wait for it.
    std::string opened(size_t count) const {
        std::string text;
        for (int tries = 0; tries < 100; ++tries) {
            text = testsupport::readFile(dir_.file("opened.txt"));
            if (size_t(std::count(text.begin(), text.end(), '\n')) >= count) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return text;
    }

    testsupport::TempDir dir_;
    std::string savedPath_;
};

TEST_F(ExtrasImplDesktopTest, ThePrivacyPolicyOpensOnlineWhenTheSiteAnswersElseTheGamesCopy) {
    // Stands in for the game's site.
    testsupport::LoopbackListener site;
    const std::string page = site.url("/spots/");
    const HostLinks links{"Play.", page, "", "privacy.html"};
    const std::string copy = engine::DesktopShell::fileUrl(
        std::filesystem::absolute(testsupport::assetDir()) / "privacy.html");
    {
        ExtrasImplDesktop desktop(links);
        desktop.openPrivacyPolicy();
    }
    EXPECT_EQ(opened(1), page + "privacy.html\n");

    site.close();
    {
        ExtrasImplDesktop desktop(links);
        desktop.openPrivacyPolicy();
    }
    EXPECT_EQ(opened(2), page + "privacy.html\n" + copy + "\n");
}

TEST_F(ExtrasImplDesktopTest, WithoutAClipboardShareShowsTheLinkToCopyByHand) {
    Director::getInstance()->runWithScene(engine::Scene::create());
    run(kFrame);
    ExtrasImplDesktop desktop(HostLinks{"Play.", "https://g.example/", "", "privacy.html"});
    desktop.showShareContent();
    const engine::Node* notice =
        Director::getInstance()->getRunningScene()->getChildByName("notice");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(static_cast<const engine::Label*>(notice->getChildByName("noticeText"))->getString(),
              "Share this link: https://g.example/");
}

}  // namespace
