/*
 * Checks the log of requests made to the host and which implementation the Extras factory picks. A
 * request goes from Extras through its implementation to the process-wide log, which keeps it only
 * while recording and hands everything over on take(). The implementation is picked when the
 * object is created, so recording has to be switched on before that for requests to be logged.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/services/DesktopShell.h"
#include "engine/services/HostRequestLog.h"
#include "platform/Extras.h"
#include "platform/ExtrasImpl.h"
#include "platform/ExtrasImplDesktop.h"
#include "platform/ExtrasImplNull.h"
#include "platform/ExtrasImplRecording.h"

namespace {

using engine::HostRequest;
using engine::HostRequestLog;

// The log is process-wide: every test starts and ends with it idle and empty.
class HostRequestLogTest : public ::testing::Test {
  protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    static void reset() {
        HostRequestLog& log = HostRequestLog::getInstance();
        log.setRecording(false);
        // Drops a clock set by a test, which may refer to a local variable that is gone once the
        // test returns.
        log.setClock({});
        log.take();
    }

    HostRequestLog& log_ = HostRequestLog::getInstance();
};

// Gives lines such as "showAd(2)@2.500000". The argument is optional rather than zero when absent,
// so loadAd with 0 still shows "(0)". std::to_string always writes six decimals.
std::vector<std::string> describe(const std::vector<HostRequest>& requests) {
    std::vector<std::string> lines;
    for (const auto& request : requests) {
        std::string line = request.name;
        if (request.arg) {
            line += "(" + std::to_string(*request.arg) + ")";
        }
        lines.push_back(line + "@" + std::to_string(request.t));
    }
    return lines;
}

TEST_F(HostRequestLogTest, RecordsOnlyWhileRecordingStampedWithTheGameClock) {
    log_.record("showAd", 1);
    log_.setRecording(true);
    log_.record("loadAd", 0);
    double now = 2.5;
    // The clock is asked at each record, so the later change of `now` to 4.0 shows in the next
    // stamp. Before a clock is set, the stamp is 0.
    log_.setClock([&now] { return now; });
    log_.record("showAd", 2);
    now = 4.0;
    log_.record("openAppStore", std::nullopt);
    log_.setRecording(false);
    log_.record("openPrivacyPolicy", std::nullopt);

    EXPECT_EQ(describe(log_.take()),
              (std::vector<std::string>{"loadAd(0)@0.000000", "showAd(2)@2.500000",
                                        "openAppStore@4.000000"}));
    // Taking the requests also empties the log.
    EXPECT_TRUE(log_.take().empty());
}

TEST_F(HostRequestLogTest, ExtrasCreatedWhileRecordingLogsEveryRequestUnderTheHostMethodName) {
    log_.setRecording(true);
    auto extras = game::Extras::create();
    extras->loadAds(4);
    extras->showAds(1);
    extras->showShareContent();
    extras->openAppStore();
    extras->openPrivacyPolicy();

    EXPECT_EQ(describe(log_.take()),
              (std::vector<std::string>{"loadAd(4)@0.000000", "showAd(1)@0.000000",
                                        "showShareContent@0.000000", "openAppStore@0.000000",
                                        "openPrivacyPolicy@0.000000"}));
}

TEST_F(HostRequestLogTest, ExtrasWithoutAnImplementationIgnoresRequests) {
    log_.setRecording(true);
    // Built directly instead of by create(), so it has no implementation. Recording is on so that
    // an empty log can only come from that.
    game::Extras extras;
    extras.loadAds(1);
    extras.showAds(1);
    extras.showShareContent();
    extras.openAppStore();
    extras.openPrivacyPolicy();
    EXPECT_TRUE(log_.take().empty());
}

TEST_F(HostRequestLogTest, WithoutVmOrRecordingTheFactoryPicksTheNullImplementation) {
    game::Extras owner;
    EXPECT_NE(dynamic_cast<game::ExtrasImplNull*>(game::createExtrasObject(&owner).get()), nullptr);
}

TEST_F(HostRequestLogTest, UnderADesktopWindowTheFactoryPicksItsImplementationUnlessRecording) {
    game::Extras owner;
    engine::DesktopShell::setAvailable(true);
    const auto desktop = game::createExtrasObject(&owner);
    // Recording wins over an available window, while the object made before keeps the kind it was
    // created with.
    log_.setRecording(true);
    const auto recording = game::createExtrasObject(&owner);
    // reset() does not touch this process-wide flag, so the test puts it back itself.
    engine::DesktopShell::setAvailable(false);
    EXPECT_NE(dynamic_cast<game::ExtrasImplDesktop*>(desktop.get()), nullptr);
    EXPECT_NE(dynamic_cast<game::ExtrasImplRecording*>(recording.get()), nullptr);
}

}  // namespace
