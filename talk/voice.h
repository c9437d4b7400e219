// A voice turns one breath group into sound; MBROLA and HTS voices differ only here.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "moras.h"
#include "sound.h"
#include "voice_config.h"

namespace koe {

class Voice {
public:
    virtual ~Voice() = default;
    // May be called from several threads at once.
    virtual std::optional<Sound> render(const MoraGroup& group, double tempo, int lead_ms, int tail_ms) = 0;
    virtual int rate() const = 0;
};

// The voice the description asks for, or nothing (with a reason) when its parts are missing.
std::unique_ptr<Voice> make_voice(const VoiceConfig& config, std::string& error);

}  // namespace koe
