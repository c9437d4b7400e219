// SPDX-License-Identifier: GPL-3.0-or-later
// kurenai-talk: speaks phonetic text with one of the program's voices, writes it to a WAV file,
// or prints its reading.
#include "engine.h"
#include "text/reading.h"
#include "output/wav.h"
#include "voices/voice_config.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

constexpr const char* kUsage = "usage: kurenai-talk [--voice f1|f2|m1|m2|r1] [--wav FILE] [--reading] TEXT...\n";

// A wrong command line: the usage goes to the error stream.
int usage()
{
    std::fputs(kUsage, stderr);
    return 2;
}

// Asked for: the usage and what each option does, on the output stream.
int help()
{
    std::fputs(kUsage, stdout);
    std::fputs("Speaks TEXT (kana and the clock's own notation) with one of the clock's voices.\n"
               "\n"
               "  --voice NAME  f1, f2 (female), m1, m2 (male) or r1 (robot); when not given, f1, or\n"
               "                the first of them installed when f1's data is not\n"
               "  --wav FILE    writes the sound to FILE instead of playing it\n"
               "  --reading     prints the reading of TEXT and speaks nothing\n"
               "  -h, --help    shows this text\n"
               "  --version     shows the version\n",
               stdout);
    return 0;
}

// The voice folders sit beside this program.
std::string program_folder()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    const std::string exe(path, static_cast<std::size_t>(n));
    const auto slash = exe.rfind('/');
    return slash == std::string::npos ? "." : exe.substr(0, slash);
}

constexpr const char* kVoices[] = {"f1", "f2", "m1", "m2", "r1"};

// Without --voice: f1, as the clock's first voice, unless its data is not installed (the MBROLA
// voices are only recommended); then, as the clock does, the first voice of the list that is,
// with a word on the error stream. f1 when none is: loading it then says what is missing.
std::string default_voice(const std::string& folder)
{
    std::string error;
    const auto wanted = koe::load_voice_config(folder + "/" + kVoices[0], error);
    if (!wanted || koe::voice_data_installed(*wanted))
        return kVoices[0];
    for (const char* voice : kVoices) {
        const auto config = koe::load_voice_config(folder + "/" + voice, error);
        if (config && koe::voice_data_installed(*config)) {
            std::fprintf(stderr, "kurenai-talk: %s (%s) is not installed%s%s; speaking with %s (%s)\n",
                         wanted->name.c_str(), kVoices[0], wanted->package.empty() ? "" : ": package ",
                         wanted->package.c_str(), config->name.c_str(), voice);
            return voice;
        }
    }
    return kVoices[0];
}

}  // namespace

int main(int argc, char** argv)
{
    std::string voice;
    std::string wav;
    bool reading_only = false;
    std::string text;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--voice" && i + 1 < argc) {
            voice = argv[++i];
        } else if (arg == "--wav" && i + 1 < argc) {
            wav = argv[++i];
        } else if (arg == "--reading") {
            reading_only = true;
        } else if (arg == "--help" || arg == "-h") {
            return help();
        } else if (arg == "--version") {
            std::printf("kurenai-talk %s\n", KURENAI_VERSION);
            return 0;
        } else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
            std::fprintf(stderr, "kurenai-talk: unknown option %s\n", arg.c_str());
            return usage();
        } else {
            if (!text.empty())
                text += ' ';
            text += arg;
        }
    }
    if (text.empty())
        return usage();

    const koe::Reading reading = koe::read_text(text);
    if (!reading.ok()) {
        std::fprintf(stderr, "kurenai-talk: refused: %s\n", reading.error.c_str());
        return 1;
    }
    if (reading_only) {
        std::printf("%s\n", reading.text.c_str());
        return 0;
    }
    if (voice.empty())
        voice = default_voice(program_folder());
    if (voice != "f1" && voice != "f2" && voice != "m1" && voice != "m2" && voice != "r1") {
        std::fprintf(stderr, "kurenai-talk: unknown voice %s\n", voice.c_str());
        return 2;
    }

    std::string error;
    auto engine = koe::Engine::create(program_folder() + "/" + voice, error, koe::open_sound_output, false);
    if (!engine) {
        std::fprintf(stderr, "kurenai-talk: voice %s cannot speak: %s\n", voice.c_str(), error.c_str());
        return 1;
    }
    if (!wav.empty()) {
        const auto sound = engine->render(text, koe::normal_speed, error);
        if (!sound) {
            std::fprintf(stderr, "kurenai-talk: %s\n", error.c_str());
            return 1;
        }
        if (!koe::write_wav(wav, *sound)) {
            std::fprintf(stderr, "kurenai-talk: cannot write %s\n", wav.c_str());
            return 1;
        }
        return 0;
    }
    if (engine->play(text, koe::normal_speed) != 0) {
        std::fputs("kurenai-talk: refused\n", stderr);
        return 1;
    }
    while (engine->is_playing())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return 0;
}
