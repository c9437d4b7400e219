// SPDX-License-Identifier: GPL-3.0-or-later
// Which character of a phonetic text no voice can say: kana, the long-vowel mark, the
// notation's marks and tags, and what people type for them in a reading (katakana of
// either width, voiced marks typed apart, iteration marks, dashes and waves, middle
// dots, spaces) can be said; a kanji, a Latin letter or an emoji cannot.
#pragma once
#include <optional>
#include <string>
#include <string_view>

// The first character outside a tag that cannot be said, in UTF-8; nothing when every
// character can (the text may still be refused for another reason).
std::optional<std::string> UnspeakableCharacter(std::string_view text);

// The same for a player's reading, which is a name and never notation: a tag's brackets
// are characters no voice can say.
std::optional<std::string> UnspeakableInReading(std::string_view reading);

// What of a reading (from a file, say) can be said: every character no voice can say, and
// every tag with its contents, left out; nothing when no kana is left.
std::string SpeakableReading(std::string_view reading);

// "しゃべるのに失敗しました。" and, when one is found, a line naming the character.
std::string SpeakFailureMessage(std::string_view text);
