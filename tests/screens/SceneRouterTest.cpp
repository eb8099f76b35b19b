// The router carries out one scene change a frame: the first request of a frame is built and
// runs; later ones in the same frame build nothing, play nothing and are not recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "support/Scenario.h"

namespace {

using testsupport::ops;
using testsupport::Scenario;

struct TwoRequests {
    const char* name;
    const char* first;
    const char* second;
    int type;            // the first request's scene type
    const char* screen;  // the screen it builds
};

void PrintTo(const TwoRequests& c, std::ostream* os) {
    *os << c.first << " then " << c.second;
}

class TwoRequestsInOneFrame : public testing::TestWithParam<TwoRequests> {};

TEST_P(TwoRequestsInOneFrame, OnlyTheFirstIsCarriedOut) {
    const TwoRequests c = GetParam();
    Scenario s;
    s.wait(2.5).mark().add(c.first).add(c.second).wait(0.5);
    const nlohmann::json d = s.dump();
    EXPECT_EQ(d["scene"]["current"], c.type);
    EXPECT_EQ(d["scene"]["previous"], 1) << "the recorded types are those of scenes that ran";
    EXPECT_EQ(d["root"]["children"][0].value("name", ""), c.screen);
    const auto audio = ops(d["audio"]);
    EXPECT_LE(std::count_if(audio.begin(), audio.end(),
                            [](const std::string& op) { return op.rfind("bgm", 0) == 0; }),
              1)
        << "one music change";
    const auto host = ops(d["host"]);
    EXPECT_EQ(std::count(host.begin(), host.end(), "showAd:2"), 0)
        << "no level selection was built";
}

INSTANTIATE_TEST_SUITE_P(Router, TwoRequestsInOneFrame,
                         testing::Values(TwoRequests{"ChapterThenLevelSelection", "scene 2 0",
                                                     "scene 3 0", 2, "SelectionScreen"},
                                         TwoRequests{"StageThenLevelSelection", "scene 5 1",
                                                     "scene 3 0", 5, "HiddenPlay"},
                                         TwoRequests{"StageThenOtherStage", "scene 6 2",
                                                     "scene 5 1", 6, "DiffPlay"}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
