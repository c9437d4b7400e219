// SPDX-License-Identifier: GPL-3.0-or-later
#include "request_rules.h"

LiveAnswer AnswerFor(const LiveRequest& request, std::string_view requiredToken)
{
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

RequestHeadLimit::Verdict RequestHeadLimit::Feed(std::string_view bytes)
{
    for (const char c : bytes) {
        // Empty lines before a request line are allowed and skipped.
        if (!lineDone_ && lineLength_ == 0 && (c == '\r' || c == '\n'))
            continue;
        ++headBytes_;
        if (!methodDone_) {
            if (c == ' ' || c == '\r' || c == '\n') {
                methodDone_ = true;
                if (method_ != "GET")
                    return Verdict::NotGet;
            } else if (method_.size() < 16) {
                method_ += c;
            } else {
                return Verdict::NotGet;
            }
        }
        if (c == '\r')
            continue;
        if (c == '\n') {
            if (lineDone_ && lineLength_ == 0) {
                *this = RequestHeadLimit{};
                return Verdict::Complete;
            }
            lineDone_ = true;
            lineLength_ = 0;
            continue;
        }
        ++lineLength_;
        if (!lineDone_ && headBytes_ > kMaxRequestLine)
            return Verdict::LineTooLong;
        if (headBytes_ > kMaxRequestHead)
            return Verdict::HeadTooLarge;
    }
    return Verdict::More;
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
