/*
 * Compares whole addresses built from paths: slashes stay, while a space, a # and each byte of a
 * non-ASCII UTF-8 letter become percent escapes.
 */
#include "engine/services/DesktopShell.h"

#include <gtest/gtest.h>

namespace {

TEST(DesktopShell, FileAddressesEscapeWhatAnAddressCannotHold) {
    EXPECT_EQ(engine::DesktopShell::fileUrl("/opt/hidden-spots/assets/privacy.html"),
              "file:///opt/hidden-spots/assets/privacy.html");
    EXPECT_EQ(engine::DesktopShell::fileUrl("/home/ana/My Games/#1/pr\xc3\xadvacy.html"),
              "file:///home/ana/My%20Games/%231/pr%C3%ADvacy.html");
}

}  // namespace
