// koe-hts: keeps one HTS voice loaded and turns full-context labels into samples.
// Reads requests from standard input, answers on standard output; ends at end of input.
// The engine library runs it because libHTSEngine is only shipped as a non-PIC static archive.
#include <HTS_engine.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

bool read_exact(void* buffer, std::size_t size)
{
    auto* p = static_cast<char*>(buffer);
    while (size > 0) {
        const ssize_t n = read(0, p, size);
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool write_all(const void* buffer, std::size_t size)
{
    const auto* p = static_cast<const char*>(buffer);
    while (size > 0) {
        const ssize_t n = write(1, p, size);
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    std::uint32_t rate = 0;
    if (argc != 2) {
        write_all(&rate, sizeof rate);
        return 2;
    }
    HTS_Engine engine;
    HTS_Engine_initialize(&engine);
    char* voices[] = {argv[1]};
    if (HTS_Engine_load(&engine, voices, 1) != TRUE) {
        write_all(&rate, sizeof rate);
        HTS_Engine_clear(&engine);
        return 1;
    }
    HTS_Engine_set_audio_buff_size(&engine, 0);
    // Half the voice's 48 kHz is plenty for speech through a desktop speaker and halves the
    // vocoder's work; frames stay 5 ms and the warping matches the lower rate.
    if (HTS_Engine_get_sampling_frequency(&engine) == 48000) {
        HTS_Engine_set_sampling_frequency(&engine, 24000);
        HTS_Engine_set_fperiod(&engine, 120);
        HTS_Engine_set_alpha(&engine, 0.466);
    }
    rate = static_cast<std::uint32_t>(HTS_Engine_get_sampling_frequency(&engine));
    if (!write_all(&rate, sizeof rate))
        return 1;

    for (;;) {
        struct Request {
            std::uint32_t bytes;
            float speed;
            float half_tones;
        } request;
        if (!read_exact(&request, sizeof request) || request.bytes > (4u << 20))
            break;
        std::string text(request.bytes, '\0');
        if (!read_exact(text.data(), text.size()))
            break;
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            if (end > start)
                lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        std::vector<char*> pointers;
        for (auto& l : lines)
            pointers.push_back(l.data());

        const double speed = request.speed > 0.2 && request.speed < 5 ? request.speed : 1.0;
        HTS_Engine_set_speed(&engine, speed);
        HTS_Engine_add_half_tone(&engine, std::isfinite(request.half_tones) ? request.half_tones : 0.0);
        std::vector<std::int16_t> samples;
        if (!pointers.empty() && HTS_Engine_synthesize_from_strings(&engine, pointers.data(), pointers.size()) == TRUE) {
            const std::size_t n = HTS_Engine_get_nsamples(&engine);
            samples.resize(n);
            for (std::size_t i = 0; i < n; ++i) {
                double x = HTS_Engine_get_generated_speech(&engine, i);
                x = x > 32767 ? 32767 : x < -32768 ? -32768 : x;
                samples[i] = static_cast<std::int16_t>(x);
            }
        }
        HTS_Engine_refresh(&engine);
        const auto count = static_cast<std::uint32_t>(samples.size());
        if (!write_all(&count, sizeof count) || !write_all(samples.data(), samples.size() * sizeof(std::int16_t)))
            break;
    }
    HTS_Engine_clear(&engine);
    return 0;
}
