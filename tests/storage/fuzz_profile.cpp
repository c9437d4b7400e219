// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: any bytes as a settings file and as a saved game. Besides the
// sanitizers' findings it checks that the text we write reads back to the same text and
// that loading never leaves the side to move or the times outside what the clock handles.
#include "storage/game_file.h"
#include "storage/profile_values.h"
#include "storage/saved_values.h"
#include "storage/settings_file.h"
#include "storage/text_encoding.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

// Names the broken property before the fuzzer's crash report.
#define CHECK(condition)                                                                      \
    do {                                                                                      \
        if (!(condition)) {                                                                   \
            std::fprintf(stderr, "check failed, line %d: %s\n", __LINE__, #condition);       \
            std::abort();                                                                     \
        }                                                                                     \
    } while (false)

namespace {

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    ProfileFile file = ProfileFile::Parse(bytes);
    const std::string once = file.Serialize();
    // Lines that did not decode keep their bytes; everything else is UTF-8.
    CHECK(IsValidUtf8(once) || !DecodeProfileText(bytes).clean);
    CHECK(ProfileFile::Parse(once).Serialize() == once);
    // What is read is always valid UTF-8, and writing back what was read changes nothing.
    if (const auto name = file.Value("Taikyokusha", "Name0")) {
        CHECK(IsValidUtf8(*name));
        ProfileFile copy = file;
        copy.SetValue("Taikyokusha", "Name0", *name);
        CHECK(copy.Serialize() == once);
    }

    if (IsSavedGame(file)) {
        const LoadedGame l = ReadGame(file, GameFields{}, "名人戦第1局");
        const GameFields& g = l.fields;
        CHECK(g.Teban == kNoSide || IsSide(g.Teban));
        for (int i : {kSente, kGote}) {
            CHECK(InRange(g.NokoriTime[i], 0, kMaxStoredSeconds));
            CHECK(InRange(g.KeikaTime[i], 0, kMaxStoredSeconds));
            CHECK(InRange(g.MaxTime[i], 0, kMaxStoredSeconds));
            CHECK(InRange(g.LimitTime[i], 0, kMaxStoredSeconds));
            CHECK(InRange(g.SpeakNokoriSeconds_FirstSec[i], 0, 60));
            CHECK(g.IsMaxTime0[i] == (g.NokoriTime[i] == 0));
            CHECK(IsValidUtf8(g.Taikyokusha[i]) && IsValidUtf8(g.TaiKyokushaYomi[i]));
        }
        for (double t : g.TaikyokuStopTime)
            CHECK(t == kUnsetTime || (t >= 0 && t < 1));
        CHECK(IsValidUtf8(l.window.caption));

        // What was loaded saves and loads back to the same game.
        ProfileFile saved;
        WriteGame(saved, g, l.window);
        ProfileFile again = ProfileFile::Parse(saved.Serialize());
        const LoadedGame back = ReadGame(again, GameFields{}, "");
        CHECK(back.fields.Teban == g.Teban && back.fields.NokoriTime == g.NokoriTime && back.fields.Tesu == g.Tesu);
        CHECK(back.fields.Taikyokusha == g.Taikyokusha && back.window.caption == l.window.caption);
        CHECK(back.fields.TaikyokuStartTime == g.TaikyokuStartTime);
    }

    GameFields settings;
    WindowSettings window;
    ReadSettings(file, settings, window);
    ReadWindowSizeSettings(file, {false, 776, 494});

    if (const auto t = ParseTimeOfDay(bytes))
        CHECK(ParseTimeOfDay(FormatTimeOfDay(*t)) == *t);
    return 0;
}
