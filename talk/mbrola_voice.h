// MBROLA diphone voices: the phones become a .pho list in the database's own symbols, and the
// mbrola program turns it into sound through pipes.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "prosody.h"
#include "sound.h"
#include "subprocess.h"

namespace koe {

// The two symbol sets of the Japanese databases: jp1 and jp3 share one, jp2 has its own
// (long vowels, devoiced vowels, palatal n and the place of ん).
enum class PhoneSet { Meron, Tachiki };

// Where a vowel must be whispered after synthesis, in ms from the start of the sound: the
// databases recorded whispered vowels only before a pause (jp2), or not at all (jp1, jp3).
struct Span {
    int from_ms = 0;
    int to_ms = 0;
    bool before_consonant = false;  // a pause follows otherwise
};

std::string to_pho(const std::vector<Phone>& phones, PhoneSet set, std::vector<Span>* whispered = nullptr);

class MbrolaVoice {
public:
    MbrolaVoice(std::string program, std::string database, PhoneSet set);
    std::optional<Sound> synthesize(const std::vector<Phone>& phones, const Patience& patience = {}) const;
    static constexpr int rate = 22050;

private:
    std::string program_;
    std::string database_;
    PhoneSet set_;
};

}  // namespace koe
