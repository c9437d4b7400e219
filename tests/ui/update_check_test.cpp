// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of the update check without a network: addresses and what answers mean.
#include "version/update_check.h"

#include <gtest/gtest.h>

namespace {

// The exact word "Ver", the dots and the blanks around the label go, and whatever is left stays as
// it is. "VerVer 3.10" loses both words and gives "310", while "ver 1.71" loses just its dot and
// keeps the inner space.
TEST(UpdateCheck, VersionDigitsComeFromTheLabel)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Ver 1.71  ", "171"},
        {"Ver 2.0", "20"},
        {"\tVer 1.7.1\r\n", "171"},
        {"VerVer 3.10", "310"},
        {"ver 1.71", "ver 171"}, // only the exact "Ver" goes
    };
    for (const auto& [label, digits] : cases)
        EXPECT_EQ(VersionDigits(label), digits) << label;
}

TEST(UpdateCheck, AddressesFollowTheBase)
{
    // The label's two trailing blanks must not reach the address, where the digits stand directly
    // before ".zip".
    EXPECT_EQ(ArchiveAddress("https://kurenai.example/", "Ver 1.71  "), "https://kurenai.example/Kurenai171.zip");
    EXPECT_EQ(DownloadPageAddress("https://kurenai.example/"), "https://kurenai.example/page007.html#lcn002");
}

TEST(UpdateCheck, SiteAddressFromTheEnvironmentOnlyWhenItIsAWebAddress)
{
    const std::string builtIn = "https://kurenai.example/";
    const std::pair<const char*, std::string> cases[] = {
        {nullptr, builtIn},
        {"", builtIn},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/"},
        {"HTTPS://example.org/kurenai", "HTTPS://example.org/kurenai/"},
        {"file:///etc/", builtIn},
        {"javascript:alert(1)", builtIn},
        {"http://", builtIn},
        {"127.0.0.1:8080", builtIn},
    };
    for (const auto& [env, base] : cases)
        EXPECT_EQ(SiteBaseAddress(env, builtIn), base) << (env ? env : "(unset)");
    // The fallback is completed with a closing slash just like a value from the environment.
    EXPECT_EQ(SiteBaseAddress(nullptr, "https://a.example"), "https://a.example/");
}

TEST(UpdateCheck, BuiltInSiteIsAPlaceholderUnderAReservedName)
{
    const std::string site(BuiltInSiteAddress());
    // Stops the test here if the address is empty, because back() on an empty string is undefined.
    ASSERT_FALSE(site.empty());
    EXPECT_EQ(site.back(), '/');
    EXPECT_NE(site.find(".example/"), std::string::npos) << site;
}

// `redirects` counts the redirects already followed: with 9 behind it a tenth is followed, with 10
// the probe gives up. A target matters for a redirect status alone, so the 500 with a good address
// is still Missing.
TEST(UpdateCheck, EachAnswerLeadsToOneStep)
{
    struct Case {
        int status;
        const char* target;
        int redirects;
        ProbeStep step;
    };
    const Case cases[] = {
        {200, "", 0, ProbeStep::Found},
        {204, "", 3, ProbeStep::Found},
        {0, "", 0, ProbeStep::Missing}, // no answer at all
        {100, "", 0, ProbeStep::Missing},
        {404, "", 0, ProbeStep::Missing},
        {500, "http://a.example/x", 0, ProbeStep::Missing},
        {302, "http://a.example/x", 0, ProbeStep::Follow},
        {301, "https://b.example/", 9, ProbeStep::Follow},
        {307, "https://b.example/", 10, ProbeStep::Missing}, // the limit
        {302, "", 0, ProbeStep::Missing},                    // nowhere to go
        {302, "http://a.example/404.htm", 0, ProbeStep::Missing},
        {302, "http://a.example/err/404.html?x", 0, ProbeStep::Missing},
        {302, "http://a.example/404.HTM", 0, ProbeStep::Follow}, // exact case only
        {302, "file:///etc/passwd", 0, ProbeStep::Missing},
        {302, "ftp://a.example/", 0, ProbeStep::Missing},
        {304, "", 0, ProbeStep::Missing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextProbeStep(c.status, c.target, c.redirects), c.step) << c.status << " " << c.target;
}

} // namespace
