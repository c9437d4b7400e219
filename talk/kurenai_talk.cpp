// kurenai-talk: speaks phonetic text with one of the program's voices, writes it to a WAV file,
// or prints its reading.
#include "reading.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int usage()
{
    std::fputs("usage: kurenai-talk [--voice f1|f2|m1|m2|r1] [--wav FILE] [--reading] TEXT...\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string voice = "f1";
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
    std::fputs("kurenai-talk: speaking is not available yet\n", stderr);
    return 1;
}
