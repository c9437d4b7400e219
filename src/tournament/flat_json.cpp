// SPDX-License-Identifier: GPL-3.0-or-later
#include "flat_json.h"

#include <charconv>
#include <cmath>

namespace {

// Parses one flat JSON object by recursive descent over a single position, pos_, that only moves
// forward. ReadFlatObject makes a Reader for one text and calls Object, which alternates String
// for names and Value for values, then lets End insist that nothing follows. Any helper's failure
// comes back as nullopt and ends the whole parse, so no partial object gets out. The Reader only
// views the text, but the object it returns owns its strings.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::optional<FlatObject> Object()
    {
        FlatObject out;
        Space();
        if (!Take('{'))
            return std::nullopt;
        Space();
        if (Take('}'))
            return End(std::move(out));
        for (;;) {
            // After a comma a name must follow, so {"a":1,} is refused here: String finds a brace
            // where it needs a quote.
            Space();
            auto name = String();
            if (!name)
                return std::nullopt;
            Space();
            if (!Take(':'))
                return std::nullopt;
            Space();
            auto value = Value();
            // The repeat is looked for before the insert because emplace would silently keep the
            // first value and drop the second.
            if (!value || out.contains(*name))
                return std::nullopt;
            out.emplace(std::move(*name), std::move(*value));
            Space();
            if (Take('}'))
                return End(std::move(out));
            if (!Take(','))
                return std::nullopt;
        }
    }

private:
    std::optional<FlatObject> End(FlatObject out)
    {
        Space();
        if (pos_ != text_.size())
            return std::nullopt;
        return out;
    }

    void Space()
    {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r'))
            ++pos_;
    }

    // Moves on only when the character matches, so a failed Take costs nothing and callers can try
    // alternatives in turn.
    bool Take(char c)
    {
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    // Does not look at what follows the word: "truex" passes here and is refused by Object, which
    // then finds neither a comma nor a closing brace.
    bool Word(std::string_view w)
    {
        if (text_.substr(pos_, w.size()) != w)
            return false;
        pos_ += w.size();
        return true;
    }

    std::optional<FlatValue> Value()
    {
        if (pos_ >= text_.size())
            return std::nullopt;
        const char c = text_[pos_];
        if (c == '"') {
            auto s = String();
            if (!s)
                return std::nullopt;
            return FlatValue(std::move(*s));
        }
        if (Word("true"))
            return FlatValue(true);
        if (Word("false"))
            return FlatValue(false);
        if (Word("null"))
            return FlatValue(JsonNull{});
        if (c == '-' || (c >= '0' && c <= '9'))
            return Number();
        return std::nullopt; // objects and arrays have no place in these messages
    }

    // First walks the text by JSON's number grammar, then converts exactly the span walked. The
    // walk is needed because from_chars alone would take forms JSON forbids, such as "1." or
    // "inf".
    std::optional<FlatValue> Number()
    {
        const std::size_t start = pos_;
        Take('-');
        // A leading zero stands alone. In "01" the number ends after the 0, and Object refuses the
        // 1 left over.
        if (Take('0')) {
        } else if (!Digits())
            return std::nullopt;
        if (Take('.') && !Digits())
            return std::nullopt;
        if (Take('e') || Take('E')) {
            if (!Take('+'))
                Take('-');
            if (!Digits())
                return std::nullopt;
        }
        double v = 0;
        const char* first = text_.data() + start;
        const auto [end, ec] = std::from_chars(first, text_.data() + pos_, v);
        // A number too large for a double, such as 1e999, is refused and not turned into infinity.
        if (ec != std::errc() || end != text_.data() + pos_ || !std::isfinite(v))
            return std::nullopt;
        return FlatValue(v);
    }

    bool Digits()
    {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9')
            ++pos_;
        // False when there was no digit at all, which is how "-", "1." and "1e" are refused.
        return pos_ > start;
    }

    std::optional<unsigned> Hex4()
    {
        // Checked first so that from_chars is never given an end beyond the text.
        if (pos_ + 4 > text_.size())
            return std::nullopt;
        unsigned v = 0;
        const auto [end, ec] = std::from_chars(text_.data() + pos_, text_.data() + pos_ + 4, v, 16);
        // All four characters must be hex digits: "12G4" stops at the G and is refused.
        if (ec != std::errc() || end != text_.data() + pos_ + 4)
            return std::nullopt;
        pos_ += 4;
        return v;
    }

    static void AppendUtf8(std::string& out, unsigned cp)
    {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    std::optional<std::string> String()
    {
        if (!Take('"'))
            return std::nullopt;
        std::string out;
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (c == '"')
                return out;
            // Control characters must come escaped. The cast matters where char is signed: without
            // it, bytes from 0x80 up would be negative and refused too.
            if (static_cast<unsigned char>(c) < 0x20)
                return std::nullopt;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= text_.size())
                return std::nullopt;
            const char e = text_[pos_++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                auto cp = Hex4();
                if (!cp)
                    return std::nullopt;
                // A high surrogate counts only with a low one escaped right after it. D83D and
                // DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A low surrogate on its own
                // is refused below.
                if (*cp >= 0xD800 && *cp < 0xDC00) {
                    if (!Take('\\') || !Take('u'))
                        return std::nullopt;
                    auto low = Hex4();
                    if (!low || *low < 0xDC00 || *low >= 0xE000)
                        return std::nullopt;
                    *cp = 0x10000 + ((*cp - 0xD800) << 10) + (*low - 0xDC00);
                } else if (*cp >= 0xDC00 && *cp < 0xE000) {
                    return std::nullopt;
                }
                AppendUtf8(out, *cp);
                break;
            }
            default:
                return std::nullopt;
            }
        }
        // The text ended before the closing quote.
        return std::nullopt;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

} // namespace

std::optional<FlatObject> ReadFlatObject(std::string_view text)
{
    return Reader(text).Object();
}
