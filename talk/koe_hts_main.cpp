// koe-hts: keeps one HTS voice loaded and turns full-context labels into samples.
// Reads requests from standard input, answers on standard output; ends at end of input.
// The engine library runs it because libHTSEngine is only shipped as a non-PIC static archive.
#include <HTS_engine.h>

#include <algorithm>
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

// The models open and close every text with about half a second of silence, which is not sent
// back; vocoding it was most of the work for a short breath group and delayed its first sound.
// 60 ms of each edge silence next to the speech is kept in the vocoder so that the parameter
// smoothing, which reaches a few frames into the silence, leaves the speech itself as it was.
constexpr std::size_t kept_silence_frames = 12;
// Of that, this much goes back on either side: the speech ends where the model's silence state
// begins, and a whispered final vowel runs right up to it.
constexpr double sent_silence_seconds = 0.02;

bool is_silence(const std::string& label)
{
    return label.find("-sil+") != std::string::npos;
}

// Shortens the states of one silent phoneme, starting with the state farthest from the speech.
void shorten_silence(HTS_SStreamSet& states, std::size_t first_state, bool speech_follows)
{
    const std::size_t n = states.nstate;
    if (first_state + n > states.total_state)
        return;
    std::size_t frames = 0;
    for (std::size_t k = 0; k < n; ++k)
        frames += states.duration[first_state + k];
    if (frames <= kept_silence_frames)
        return;
    std::size_t excess = frames - kept_silence_frames;
    for (std::size_t k = 0; k < n && excess > 0; ++k) {
        const std::size_t state = speech_follows ? first_state + k : first_state + n - 1 - k;
        // Every state keeps at least one frame.
        const std::size_t cut = std::min(excess, states.duration[state] - 1);
        states.duration[state] -= cut;
        states.total_frame -= cut;
        excess -= cut;
    }
}

std::size_t state_frames(const HTS_SStreamSet& states, std::size_t first_state)
{
    std::size_t frames = 0;
    for (std::size_t k = 0; k < states.nstate && first_state + k < states.total_state; ++k)
        frames += states.duration[first_state + k];
    return frames;
}

// Renders one breath group and returns the samples of its speech: the model's own silence
// states, whose lengths are known here, mark where the speech begins and ends.
bool synthesize(HTS_Engine& engine, std::vector<std::string>& lines, std::vector<std::int16_t>& speech)
{
    std::vector<char*> pointers;
    for (auto& l : lines)
        pointers.push_back(l.data());
    if (pointers.empty() ||
        HTS_Engine_generate_state_sequence_from_strings(&engine, pointers.data(), pointers.size()) != TRUE)
        return false;
    // The library offers no setter for state durations; the state stream is part of its public header.
    HTS_SStreamSet& states = engine.sss;
    std::size_t lead_frames = 0, tail_frames = 0;
    if (states.nstate > 0 && states.total_state >= 2 * states.nstate) {
        if (is_silence(lines.front())) {
            shorten_silence(states, 0, true);
            lead_frames = state_frames(states, 0);
        }
        if (is_silence(lines.back())) {
            shorten_silence(states, states.total_state - states.nstate, false);
            tail_frames = state_frames(states, states.total_state - states.nstate);
        }
    }
    if (HTS_Engine_generate_parameter_sequence(&engine) != TRUE ||
        HTS_Engine_generate_sample_sequence(&engine) != TRUE)
        return false;
    const std::size_t n = HTS_Engine_get_nsamples(&engine);
    const std::size_t period = HTS_Engine_get_fperiod(&engine);
    const auto kept = static_cast<std::size_t>(sent_silence_seconds * double(HTS_Engine_get_sampling_frequency(&engine)));
    const std::size_t lead = lead_frames * period, tail = tail_frames * period;
    const std::size_t from = lead > kept ? lead - kept : 0;
    const std::size_t to = tail > kept && n > tail - kept ? n - (tail - kept) : n;
    for (std::size_t i = from; i < to; ++i) {
        double x = HTS_Engine_get_generated_speech(&engine, i);
        x = x > 32767 ? 32767 : x < -32768 ? -32768 : x;
        speech.push_back(static_cast<std::int16_t>(x));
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
    // The voice is vocoded at its own rate and frequency warping: a lower rate with its warping
    // would squeeze every formant down (to 0.62 of its place at 24 kHz).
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

        const double speed = request.speed > 0.2 && request.speed < 5 ? request.speed : 1.0;
        HTS_Engine_set_speed(&engine, speed);
        HTS_Engine_add_half_tone(&engine, std::isfinite(request.half_tones) ? request.half_tones : 0.0);
        std::vector<std::int16_t> samples;
        if (!synthesize(engine, lines, samples))
            samples.clear();
        HTS_Engine_refresh(&engine);
        const auto count = static_cast<std::uint32_t>(samples.size());
        if (!write_all(&count, sizeof count) || !write_all(samples.data(), samples.size() * sizeof(std::int16_t)))
            break;
    }
    HTS_Engine_clear(&engine);
    return 0;
}
