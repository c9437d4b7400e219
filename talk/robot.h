// The robot timbre: a monotone voice ring-modulated and passed through a short comb filter,
// which gives the metallic, buzzing ring of a machine.
#pragma once
#include "sound.h"

namespace koe {

void make_robotic(Sound& sound);

}  // namespace koe
