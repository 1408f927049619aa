/*
 * Checks which addresses may be opened and how they are handed to the system. isOpenableUrl()
 * decides by scheme and characters, and the recording double and the system browser are both
 * expected to turn down what it refuses. The system browser is tested for real, with a script
 * named xdg-open placed first on PATH.
 */
#include "engine/platform/browser.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/io/files.h"
#include "tests/engine/net/test_support.h"

namespace qe {
namespace {

TEST(Browser, OnlyWebMailAndTextAddressesAreOpenable) {
    struct Case {
        const char* url;
        bool ok;
    };
    // The case of the scheme doesn't matter. Web addresses need "//" after the colon, so
    // "https:evil" fails, while mailto and sms do without. Blanks and line breaks are refused
    // anywhere.
    for (const Case& c : {Case{"http://example.com", true}, Case{"https://example.com/a?b=c", true},
                          Case{"HTTPS://EXAMPLE.COM", true}, Case{"mailto:someone@example.com?subject=Hi", true},
                          Case{"sms:+15551234", true}, Case{"javascript:alert(1)", false},
                          Case{"file:///etc/passwd", false}, Case{"", false}, Case{"example.com", false},
                          Case{"http:", false}, Case{"https:evil", false}, Case{"ftp://x", false},
                          Case{"http://a b", false}, Case{"http://a\nb", false}, Case{"-http://x", false},
                          Case{":http", false}}) {
        EXPECT_EQ(isOpenableUrl(c.url), c.ok) << c.url;
    }
}

TEST(Browser, RecordingDoubleKeepsOnlyOpenedAddresses) {
    RecordingBrowser browser;
    EXPECT_TRUE(browser.openUrl("https://example.com"));
    EXPECT_FALSE(browser.openUrl("javascript:alert(1)"));
    EXPECT_EQ(browser.opened, std::vector<std::string>{"https://example.com"});
}

// The system browser runs whatever "xdg-open" is first on PATH; a stand-in script writes its
// argument to a file, so the test sees the exact address handed over, with no shell between.
TEST(Browser, SystemBrowserHandsTheAddressToXdgOpen) {
    test::TempDir dir;
    const auto script = dir / "xdg-open";
    const auto out = dir / "opened.txt";
    // The text goes to a ".tmp" name and is then renamed, so opened.txt is complete as soon as it
    // exists, which is all the wait below looks for.
    writeFile(script, "#!/bin/sh\nprintf '%s' \"$1\" > '" + out.string() + ".tmp' && mv '" + out.string() +
                          ".tmp' '" + out.string() + "'\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir.path().string() + ":" + oldPath).c_str(), 1);
    auto browser = makeSystemBrowser();
    // A shell would act on ";", "&" and "$(id)", so the address arrives unchanged only if none
    // interprets it.
    const std::string url = "https://example.com/?q=a;rm%20-rf&x=$(id)";
    EXPECT_TRUE(browser->openUrl(url));
    EXPECT_FALSE(browser->openUrl("file:///etc/passwd"));
    ::setenv("PATH", oldPath.c_str(), 1);
    // The helper runs detached; wait for its file (bounded).
    for (int i = 0; i < 5000000 && !fileExists(out); ++i) std::this_thread::yield();
    EXPECT_EQ(readFile(out), url);
}

}  // namespace
}  // namespace qe
