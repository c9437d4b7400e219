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

std::string to_pho(const std::vector<Phone>& phones, PhoneSet set);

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
