// SPDX-License-Identifier: GPL-3.0-or-later
// How long the HTS model holds each phone of a breath group: 男声1's helper sends back only the
// samples, but where each mora lies in them is needed to tell whether its pitch falls. The model
// decides the durations alone (from the labels and the speed), so loading it here gives the same.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace bench_hts {

class Durations {
public:
    explicit Durations(const std::string& voice_file);
    ~Durations();
    Durations(const Durations&) = delete;
    Durations& operator=(const Durations&) = delete;

    bool loaded() const;
    // Seconds per label; empty when the model refuses them.
    std::vector<double> of(const std::vector<std::string>& labels, double speed);

private:
    struct Engine;
    std::unique_ptr<Engine> engine_;
};

}  // namespace bench_hts
