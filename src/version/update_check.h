// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of the update check, apart from the HTTP client: which addresses are asked,
// what an answer means, and which redirects are followed. The site has no version
// number to compare with; when it has the download archive named after the running
// version, that version is the latest.
#pragma once
#include <string>
#include <string_view>

// Long chains are loops or misconfigured sites; a real move needs one or two hops.
constexpr int kMaxRedirects = 10;

// The digits of a version label: "Ver 1.71  " gives "171".
std::string VersionDigits(std::string_view versionLabel);

// base + "Kurenai" + the version digits + ".zip".
std::string ArchiveAddress(std::string_view base, std::string_view versionLabel);

// The page that offers the newest release.
std::string DownloadPageAddress(std::string_view base);

// The site's base address: `override` (from the environment) when it is an http or
// https address, otherwise `builtIn`; either way ending in '/'.
std::string SiteBaseAddress(const char* override, std::string_view builtIn);

// The site's address as configured when building.
std::string_view BuiltInSiteAddress();

// False in a distribution's build (KURENAI_UPDATE_CHECK=OFF), where updates come through the
// package system and the version dialog asks no site.
bool UpdateCheckBuiltIn();

// A redirect to the site's "not found" page means the address asked for is missing.
bool IsRefusedRedirect(std::string_view target);

// What one answer of a probe leads to. `status` is 0 when no answer came (no
// connection, time limit, broken reply); `target` is the redirect's absolute target,
// empty when the answer has none; `redirectsSoFar` counts the redirects followed.
enum class ProbeStep { Found, Missing, Follow };
ProbeStep NextProbeStep(int status, std::string_view target, int redirectsSoFar);

// The three things the dialog can say after its two probes.
enum class UpdateOutcome { Unreachable, Latest, NotLatest };
UpdateOutcome DecideOutcome(bool siteFound, bool archiveFound);
