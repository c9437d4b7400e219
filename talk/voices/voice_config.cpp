// SPDX-License-Identifier: GPL-3.0-or-later
#include "voices/voice_config.h"

#include <fstream>
#include <sstream>

#include <unistd.h>

namespace koe {
namespace {

std::string trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

bool to_double(const std::string& text, double& out)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double v;
    if (!(in >> v))
        return false;
    out = v;
    return true;
}

}  // namespace

std::optional<VoiceConfig> load_voice_config(const std::string& folder, std::string& error)
{
    std::ifstream file(folder + "/voice.ini");
    if (!file) {
        error = "no voice.ini in " + folder;
        return std::nullopt;
    }
    VoiceConfig config;
    std::string line;
    while (std::getline(file, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#' || line[0] == ';' || line[0] == '[')
            continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = trim(line.substr(0, eq));
        std::string value = trim(line.substr(eq + 1));
        if (key == "engine") {
            if (value == "mbrola")
                config.kind = VoiceConfig::Kind::Mbrola;
            else if (value == "hts")
                config.kind = VoiceConfig::Kind::Hts;
            else {
                error = "unknown engine " + value;
                return std::nullopt;
            }
        } else if (key == "name") {
            config.name = value;
        } else if (key == "package") {
            config.package = value;
        } else if (key == "database" || key == "program") {
            if (!value.empty() && value[0] != '/')
                value = folder + "/" + value;
            (key == "database" ? config.database : config.program) = value;
        } else if (key == "phones") {
            config.phone_set = value;
        } else if (key == "pitch") {
            to_double(value, config.pitch_hz);
        } else if (key == "range") {
            to_double(value, config.range);
        } else if (key == "speed") {
            to_double(value, config.speed);
        } else if (key == "formants") {
            to_double(value, config.formants);
        } else if (key == "volume") {
            to_double(value, config.volume);
        } else if (key == "helper_timeout") {
            double seconds = 0;
            if (to_double(value, seconds) && seconds > 0 && seconds < 3600)
                config.helper_timeout = std::chrono::milliseconds(static_cast<long>(seconds * 1000));
        } else if (key == "robot") {
            config.robot = value == "1" || value == "yes" || value == "true";
        }
    }
    if (config.database.empty()) {
        error = "voice.ini names no database";
        return std::nullopt;
    }
    if (config.program.empty())
        config.program = config.kind == VoiceConfig::Kind::Mbrola ? "/usr/bin/mbrola" : folder + "/koe-hts";
    return config;
}

bool voice_data_installed(const VoiceConfig& config)
{
    return !config.database.empty() && access(config.database.c_str(), R_OK) == 0 && !config.program.empty() &&
           access(config.program.c_str(), X_OK) == 0;
}

}  // namespace koe
