// SPDX-License-Identifier: GPL-3.0-or-later
#include "update_check.h"

#include <algorithm>

#ifndef KURENAI_UPDATE_CHECK
#error "KURENAI_UPDATE_CHECK must be 1 or 0"
#endif
#ifndef KURENAI_SITE_URL
#error "KURENAI_SITE_URL must name the site's base address"
#endif

namespace {

void RemoveAll(std::string& s, std::string_view what)
{
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at))
        s.erase(at, what.size());
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix)
{
    if (s.size() < prefix.size())
        return false;
    return std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(a) == lower(b);
    });
}

bool IsWebAddress(std::string_view address)
{
    const auto hasHost = [&](std::string_view scheme) {
        return StartsWithNoCase(address, scheme) && address.size() > scheme.size();
    };
    return hasHost("http://") || hasHost("https://");
}

} // namespace

std::string VersionDigits(std::string_view versionLabel)
{
    std::string s(versionLabel);
    RemoveAll(s, "Ver");
    const auto blank = [](unsigned char c) { return c <= ' '; };
    while (!s.empty() && blank(static_cast<unsigned char>(s.back())))
        s.pop_back();
    const auto first = std::find_if_not(s.begin(), s.end(), [&](char c) { return blank(static_cast<unsigned char>(c)); });
    s.erase(s.begin(), first);
    RemoveAll(s, ".");
    return s;
}

std::string ArchiveAddress(std::string_view base, std::string_view versionLabel)
{
    return std::string(base) + "Kurenai" + VersionDigits(versionLabel) + ".zip";
}

std::string DownloadPageAddress(std::string_view base)
{
    return std::string(base) + "page007.html#lcn002";
}

std::string SiteBaseAddress(const char* override, std::string_view builtIn)
{
    // Anything but a web address would have the probes open files or other schemes.
    std::string base = override && IsWebAddress(override) ? std::string(override) : std::string(builtIn);
    if (!base.empty() && base.back() != '/')
        base += '/';
    return base;
}

std::string_view BuiltInSiteAddress()
{
    return KURENAI_SITE_URL;
}

bool UpdateCheckBuiltIn()
{
#if KURENAI_UPDATE_CHECK
    return true;
#else
    return false;
#endif
}

bool IsRefusedRedirect(std::string_view target)
{
    return target.find("404.htm") != std::string_view::npos;
}

ProbeStep NextProbeStep(int status, std::string_view target, int redirectsSoFar)
{
    if (status >= 200 && status < 300)
        return ProbeStep::Found;
    if (status < 300 || status >= 400)
        return ProbeStep::Missing;
    // A redirect: one without a target, to the not-found page, past the limit, or
    // away from the web (a file, a custom scheme) ends the probe as missing.
    if (target.empty() || IsRefusedRedirect(target) || redirectsSoFar >= kMaxRedirects || !IsWebAddress(target))
        return ProbeStep::Missing;
    return ProbeStep::Follow;
}

UpdateOutcome DecideOutcome(bool siteFound, bool archiveFound)
{
    if (!siteFound)
        return UpdateOutcome::Unreachable;
    return archiveFound ? UpdateOutcome::Latest : UpdateOutcome::NotLatest;
}
