// SPDX-License-Identifier: GPL-3.0-or-later
#include "request_rules.h"

#include <algorithm>

LiveAnswer AnswerFor(const LiveRequest& request, std::string_view requiredToken)
{
    if (!request.hostAllowed || !request.originAllowed)
        return LiveAnswer::Forbidden;
    if (!requiredToken.empty() && !(request.token && TokensEqual(*request.token, requiredToken)))
        return LiveAnswer::Forbidden;
    const std::string_view p = request.path;
    if (p == "/push")
        return request.webSocketUpgrade ? LiveAnswer::Push : LiveAnswer::UpgradeRequired;
    if (p == "/" || p == "/index.html")
        return LiveAnswer::FullPage;
    if (p == "/overlay")
        return LiveAnswer::OverlayPage;
    if (p == "/state")
        return LiveAnswer::State;
    if (p == "/live.js")
        return LiveAnswer::Script;
    if (p == "/live.css")
        return LiveAnswer::Style;
    return LiveAnswer::NotFound;
}

bool TokensEqual(std::string_view a, std::string_view b)
{
    unsigned difference = a.size() == b.size() ? 0u : 1u;
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i)
        difference |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
    return difference == 0;
}

namespace {

std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// True when the comma-separated list holds `word` (lower case).
bool ListHas(std::string_view list, std::string_view word)
{
    const std::string lower = Lower(list);
    std::string_view rest = lower;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        if (Trim(rest.substr(0, comma)) == word)
            return true;
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    return false;
}

} // namespace

std::vector<std::string> LocalHostNames()
{
    return {"127.0.0.1", "localhost", "::1"};
}

bool HostAllowed(std::string_view host, const std::vector<std::string>& names, int port)
{
    std::string_view name = host;
    std::string_view portText;
    if (name.starts_with('[')) {
        const std::size_t close = name.find(']');
        if (close == std::string_view::npos)
            return false;
        const std::string_view rest = name.substr(close + 1);
        name = name.substr(1, close - 1);
        if (!rest.empty()) {
            if (rest.front() != ':')
                return false;
            portText = rest.substr(1);
        }
    } else {
        const std::size_t colon = name.find(':');
        if (colon != std::string_view::npos) {
            portText = name.substr(colon + 1);
            name = name.substr(0, colon);
        }
    }
    if (!portText.empty() || host.ends_with(':')) {
        if (portText.empty() || portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string_view::npos ||
            std::stoi(std::string(portText)) != port)
            return false;
    }
    if (name.ends_with('.'))
        name.remove_suffix(1);
    if (name.empty())
        return false;
    const std::string lower = Lower(name);
    for (const std::string& n : names)
        if (Lower(n) == lower)
            return true;
    return false;
}

bool OriginAllowed(const std::optional<std::string>& origin, std::string_view host,
                   const std::optional<std::string>& fetchSite)
{
    if (fetchSite && (*fetchSite == "cross-site" || *fetchSite == "same-site"))
        return false;
    if (!origin)
        return true;
    return Lower(*origin) == "http://" + Lower(host);
}

void RequestHeadLimit::EndLine()
{
    if (!lineDone_) {
        // The request line: HTTP/1.0 closes unless it asks to stay.
        const std::size_t space = line_.rfind(' ');
        const std::string_view version = space == std::string::npos ? std::string_view() : std::string_view(line_).substr(space + 1);
        current_.closeAfterAnswer = version == "HTTP/1.0";
        const std::size_t first = line_.find(' ');
        if (first != std::string::npos && space != std::string::npos && space > first)
            current_.target = line_.substr(first + 1, space - first - 1);
    } else {
        const std::size_t colon = line_.find(':');
        if (colon != std::string::npos) {
            const std::string name = Lower(Trim(std::string_view(line_).substr(0, colon)));
            const std::string_view value = Trim(std::string_view(line_).substr(colon + 1));
            if (name == "connection") {
                if (ListHas(value, "close"))
                    current_.closeAfterAnswer = true;
                else if (ListHas(value, "keep-alive"))
                    current_.closeAfterAnswer = false;
            } else if (name == "upgrade" && ListHas(value, "websocket")) {
                current_.webSocket = true;
            }
            // The first of each, as Qt's server takes it.
            const auto keep = [&](std::optional<std::string>& field) {
                if (!field)
                    field = std::string(value);
            };
            if (name == "host")
                keep(current_.host);
            else if (name == "origin")
                keep(current_.origin);
            else if (name == "sec-fetch-site")
                keep(current_.fetchSite);
            else if (name == "sec-websocket-key")
                keep(current_.webSocketKey);
            else if (name == "sec-websocket-version")
                keep(current_.webSocketVersion);
        }
    }
    line_.clear();
}

RequestHeadLimit::Verdict RequestHeadLimit::Feed(std::string_view bytes, std::size_t* used)
{
    std::size_t i = 0;
    const auto verdict = [&](Verdict v) {
        if (used)
            *used = i;
        return v;
    };
    while (i < bytes.size()) {
        const char c = bytes[i++];
        // Every byte counts, empty lines before a request line too: they are skipped as
        // lines, not as bytes.
        ++headBytes_;
        if (headBytes_ > kMaxRequestHead)
            return verdict(Verdict::HeadTooLarge);
        if (!lineDone_ && lineLength_ == 0 && line_.empty() && (c == '\r' || c == '\n'))
            continue;
        if (!methodDone_) {
            if (c == ' ' || c == '\r' || c == '\n') {
                methodDone_ = true;
                if (method_ != "GET")
                    return verdict(Verdict::NotGet);
            } else if (method_.size() < 16) {
                method_ += c;
            } else {
                return verdict(Verdict::NotGet);
            }
        }
        if (c == '\r')
            continue;
        if (c == '\n') {
            if (lineDone_ && lineLength_ == 0) {
                const HeadFacts facts = current_;
                *this = RequestHeadLimit{};
                facts_ = facts;
                return verdict(Verdict::Complete);
            }
            EndLine();
            lineDone_ = true;
            lineLength_ = 0;
            continue;
        }
        ++lineLength_;
        line_ += c;
        if (!lineDone_ && headBytes_ > kMaxRequestLine)
            return verdict(Verdict::LineTooLong);
    }
    return verdict(Verdict::More);
}

std::string LiveAddress(std::string_view host, int port, std::string_view path, std::string_view token)
{
    std::string address = "http://";
    // An IPv6 address is written in brackets.
    if (host.find(':') != std::string_view::npos)
        address.append("[").append(host).append("]");
    else
        address.append(host);
    address += ":" + std::to_string(port);
    address.append(path.empty() ? "/" : path);
    if (!token.empty())
        address.append("?token=").append(token);
    return address;
}
