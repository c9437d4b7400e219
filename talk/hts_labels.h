// Full-context labels for Japanese HTS voices, built from the accent phrases of one breath group,
// so the voice's own models place the accent where the text marks it.
#pragma once
#include <string>
#include <vector>

#include "moras.h"

namespace koe {

std::vector<std::string> hts_labels(const MoraGroup& group);

}  // namespace koe
