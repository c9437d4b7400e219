// SPDX-License-Identifier: GPL-3.0-or-later
// koe-hts: keeps one HTS voice loaded and turns full-context labels into samples.
// Reads requests from standard input, answers on standard output; ends at end of input.
// The engine library runs it because libHTSEngine is only shipped as a non-PIC static archive.
#include <HTS_engine.h>

#include "prosody/heavy_syllable_fall.h"
#include "voices/band_cepstrum.h"
#include "voices/half_band_taps.h"
#include "voices/high_pass.h"
#include "voices/hts_protocol.h"
#include "voices/mlsa_vocoder.h"
#include "voices/speech_level.h"
#include "voices/vocoder_level.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <optional>
#include <span>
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

// A devoiced vowel's label names it in capitals (U for the whispered す of です).
bool is_devoiced_vowel(const std::string& label)
{
    const auto from = label.find('-'), to = label.find('+');
    if (from == std::string::npos || to != from + 2)
        return false;
    const char v = label[from + 1];
    return v == 'A' || v == 'I' || v == 'U' || v == 'E' || v == 'O';
}

// The model still voices the last state or two of many devoiced vowels, which leaves a voiced
// murmur after a whispered す. A devoiced vowel has no voice: its frames become unvoiced in the
// log F0 stream, and those the model meant to voice are whispered at the level the MBROLA voices
// whisper at, well below the voiced murmur their envelope was made for. The log F0 stream keeps
// values only for voiced frames, in order, so the rows of the frames given up move to the end,
// where nothing reads them and the library still frees them.
void unvoice_devoiced_vowels(const HTS_SStreamSet& states, const std::vector<std::string>& lines,
                             HTS_PStreamSet& streams)
{
    if (streams.nstream < 2 || states.nstate == 0 || streams.pstream[0].length < streams.total_frame)
        return;
    const double whisper_gain = std::log(0.35);
    HTS_PStream& spectrum = streams.pstream[0];
    HTS_PStream& pitch = streams.pstream[1];
    std::vector<double*> kept, dropped;
    std::size_t frame = 0, row = 0;
    for (std::size_t state = 0; state < states.total_state; ++state) {
        const std::size_t phone = state / states.nstate;
        const bool unvoice = phone < lines.size() && is_devoiced_vowel(lines[phone]);
        for (std::size_t k = 0; k < states.duration[state] && frame < streams.total_frame; ++k, ++frame) {
            if (!pitch.msd_flag[frame] || row >= pitch.length)
                continue;
            (unvoice ? dropped : kept).push_back(pitch.par[row++]);
            if (unvoice) {
                pitch.msd_flag[frame] = FALSE;
                spectrum.par[frame][0] += whisper_gain;  // c0 is the log gain
            }
        }
    }
    while (row < pitch.length)
        kept.push_back(pitch.par[row++]);
    std::copy(dropped.begin(), dropped.end(), std::copy(kept.begin(), kept.end(), pitch.par));
}

// The model falls after the heavy syllable an accent nucleus begins rather than within it; the
// log F0 stream's voiced rows are read out by frame, reshaped there and written back in place.
void fall_within_heavy_syllables(const HTS_SStreamSet& states, const std::vector<std::string>& lines,
                                 HTS_PStreamSet& streams)
{
    if (streams.nstream < 2 || states.nstate == 0)
        return;
    std::vector<std::size_t> phone_frames(lines.size(), 0);
    for (std::size_t state = 0; state < states.total_state && state / states.nstate < lines.size(); ++state)
        phone_frames[state / states.nstate] += states.duration[state];
    HTS_PStream& pitch = streams.pstream[1];
    koe::LogPitch lf0(streams.total_frame);
    for (std::size_t frame = 0, row = 0; frame < streams.total_frame && row < pitch.length; ++frame)
        if (pitch.msd_flag[frame])
            lf0[frame] = pitch.par[row++][0];
    koe::fall_within_heavy_syllables(lf0, koe::mora_frames(lines, phone_frames));
    for (std::size_t frame = 0, row = 0; frame < streams.total_frame && row < pitch.length; ++frame)
        if (pitch.msd_flag[frame])
            pitch.par[row++][0] = *lf0[frame];
}

// The length of the spectrum stream's frames, from the loaded model (0 when it cannot tell).
std::size_t spectrum_length(const HTS_Engine& engine)
{
    if (engine.ms.num_voices < 1 || engine.ms.num_streams < 1 || !engine.ms.stream || !engine.ms.stream[0])
        return 0;
    return engine.ms.stream[0][0].vector_length;
}

// The per-sample vocoder filter is nearly all the work, and the 48 kHz model's upper half band
// is worth little to a clock's announcements: the voice is vocoded at half the model's rate. The
// model's frames are meant for its own rate and warping, so each one is carried over: its
// envelope by BandCepstrum (formants stay where they are in Hz), and the low-pass filter that
// splits the voiced excitation from the noise by keeping every other tap about its centre.
class HalfRate {
public:
    // Whether the model allows it (a rate worth halving, whole frames); switches the engine over.
    static std::optional<HalfRate> set_up(HTS_Engine& engine)
    {
        const std::size_t rate = HTS_Engine_get_sampling_frequency(&engine);
        const std::size_t period = HTS_Engine_get_fperiod(&engine);
        if (rate < 32000 || period % 2 != 0 || HTS_Engine_get_nstream(&engine) < 1)
            return std::nullopt;
        HalfRate half(rate, HTS_Engine_get_alpha(&engine));
        // Made now, while the engine starts, rather than in the first group's time.
        if (const std::size_t length = spectrum_length(engine); length > 0)
            half.cepstrum_for(length);
        HTS_Engine_set_sampling_frequency(&engine, rate / 2);
        HTS_Engine_set_fperiod(&engine, period / 2);
        HTS_Engine_set_alpha(&engine, half_rate_alpha);
        return half;
    }

    // Rewrites the generated frames for the lower rate, in place.
    void convert(HTS_PStreamSet& streams)
    {
        HTS_PStream& spectrum = streams.pstream[0];
        const koe::BandCepstrum& cepstrum = cepstrum_for(spectrum.vector_length);
        std::vector<double> frame(spectrum.vector_length);
        for (std::size_t t = 0; t < spectrum.length; ++t) {
            cepstrum.convert({spectrum.par[t], spectrum.vector_length}, frame);
            std::copy(frame.begin(), frame.end(), spectrum.par[t]);
        }
        if (streams.nstream < 3)
            return;
        HTS_PStream& filter = streams.pstream[2];
        const std::size_t taps = filter.vector_length;
        if (taps % 2 == 0)
            return;
        std::size_t kept = 0;
        for (std::size_t t = 0; t < filter.length; ++t)
            kept = koe::halve_filter_taps(filter.par[t], taps);
        filter.vector_length = kept;
    }

private:
    // The all-pass constant of a mel-like warping at 24 kHz.
    static constexpr double half_rate_alpha = 0.46;

    HalfRate(std::size_t rate, double alpha) : model_rate_(double(rate)), model_alpha_(alpha) {}

    const koe::BandCepstrum& cepstrum_for(std::size_t length)
    {
        if (!cepstrum_ || cepstrum_->from().order + 1 != length)
            cepstrum_.emplace(koe::CepstrumFormat{length - 1, model_alpha_, model_rate_},
                              koe::CepstrumFormat{length - 1, half_rate_alpha, model_rate_ / 2});
        return *cepstrum_;
    }

    double model_rate_;
    double model_alpha_;
    std::optional<koe::BandCepstrum> cepstrum_;
};

// The samples of one breath group's speech on their way out: high-passed from the first sample
// vocoded (so that the filter has settled before the speech begins), those in [from, to) sent
// in blocks, each as soon as it is complete.
class SpeechOut {
public:
    // Ten milliseconds reach the player first; then fewer, longer blocks.
    SpeechOut(std::size_t rate, std::size_t from, std::size_t to)
        : from_(from), to_(to), rumble_(double(rate)), first_block_(rate / 100)
    {
    }

    // The end of what is sent: no sample after it need be made.
    std::size_t end() const { return to_; }

    // Samples [0, count) of `speech` exist. False once every sample to send has been made, or
    // once nothing more can be sent: the vocoder need not go on (what it makes after the last
    // sample sent is the model's silence, never heard).
    bool made(const double* speech, std::size_t count)
    {
        count = std::min(count, to_);
        for (; done_ < count; ++done_) {
            const double x = rumble_(speech[done_]);
            if (done_ >= from_)
                block_.push_back(static_cast<std::int16_t>(x > 32767 ? 32767 : x < -32768 ? -32768 : x));
            if (block_.size() >= (sent_ == 0 ? first_block_ : later_block))
                send();
        }
        return ok_ && done_ < to_;
    }

    // The vocoder has ended with `count` samples: the rest goes out, silence in place of any
    // it did not make, so the answer always has the length its header gave.
    void finish(const double* speech, std::size_t count)
    {
        made(speech, count);
        for (; done_ < to_; ++done_) {
            if (done_ >= from_)
                block_.push_back(0);
            if (block_.size() >= later_block)
                send();
        }
        send();
    }

private:
    static constexpr std::size_t later_block = 2048;

    void send()
    {
        if (block_.empty() || !ok_)
            return;
        const auto n = static_cast<std::uint32_t>(block_.size());
        ok_ = write_all(&n, sizeof n) && write_all(block_.data(), block_.size() * sizeof(std::int16_t));
        sent_ += block_.size();
        block_.clear();
    }

    std::size_t from_, to_;
    koe::HighPass rumble_;
    std::size_t first_block_;
    std::size_t done_ = 0, sent_ = 0;
    std::vector<std::int16_t> block_;
    bool ok_ = true;
};

// Where the library's vocoder announces its samples while a group is vocoded (see
// HTS_Audio_write), for a model koe-hts's own vocoder does not take.
SpeechOut* speech_out = nullptr;
HTS_Engine* speech_engine = nullptr;
std::size_t samples_announced = 0;

// Whether koe-hts's own vocoder makes what the library's would for the engine's model: a
// mel-cepstral model (the library's stage 0) without postfilter, with a log F0 stream and an odd
// low-pass filter if any.
bool own_vocoder_fits(const HTS_Engine& engine)
{
    const HTS_PStreamSet& streams = engine.pss;
    return engine.condition.stage == 0 && engine.condition.beta == 0.0 && (streams.nstream == 2 || streams.nstream == 3) &&
           streams.pstream[0].vector_length >= 3 && streams.pstream[1].vector_length == 1 &&
           (streams.nstream < 3 || streams.pstream[2].vector_length % 2 == 1);
}

// Vocodes the group's frames with koe-hts's own vocoder into `speech`, each frame handed to `out`
// as it is made when `stream`; stops where `out` needs no more. The samples made.
std::size_t vocode(HTS_Engine& engine, std::optional<koe::MlsaVocoder>& vocoder, std::vector<double>& speech,
                   SpeechOut& out, bool stream)
{
    const HTS_PStreamSet& streams = engine.pss;
    const HTS_PStream& spectrum = streams.pstream[0];
    const HTS_PStream& pitch = streams.pstream[1];
    const HTS_PStream* filter = streams.nstream >= 3 ? &streams.pstream[2] : nullptr;
    const std::size_t order = spectrum.vector_length - 1, taps = filter ? filter->vector_length : 0;
    const std::size_t period = HTS_Engine_get_fperiod(&engine);
    if (!vocoder || vocoder->order() != order || vocoder->taps() != taps || vocoder->period() != period)
        vocoder.emplace(order, HTS_Engine_get_alpha(&engine), double(HTS_Engine_get_sampling_frequency(&engine)),
                        period, taps, engine.condition.volume);
    vocoder->restart();
    speech.resize(streams.total_frame * period);
    std::size_t made = 0;
    for (std::size_t t = 0, row = 0; t < streams.total_frame && t < spectrum.length; ++t) {
        const bool voiced = pitch.msd_flag[t] && row < pitch.length;
        const double log_f0 = voiced ? pitch.par[row++][0] : koe::MlsaVocoder::unvoiced;
        const std::span<const double> low_pass =
            filter && t < filter->length ? std::span<const double>(filter->par[t], taps) : std::span<const double>{};
        vocoder->frame({spectrum.par[t], spectrum.vector_length}, log_f0, low_pass, speech.data() + made);
        made += period;
        if (made >= out.end() || (stream && !out.made(speech.data(), made)))
            break;
    }
    return made;
}

// The speech's active power as the parameters predict it: each frame's from its envelope and
// excitation (the vocoder moves from one frame's filter to the next over a frame, so a frame's
// power is taken between the two), over the frames that are sent.
double predicted_active_power(HTS_Engine& engine, std::optional<koe::VocoderLevel>& level, std::size_t first_frame,
                              std::size_t end_frame)
{
    HTS_PStreamSet& streams = engine.pss;
    if (streams.nstream < 2 || streams.pstream[0].vector_length < 1)
        return 0;
    const HTS_PStream& spectrum = streams.pstream[0];
    const HTS_PStream& pitch = streams.pstream[1];
    const double rate = double(HTS_Engine_get_sampling_frequency(&engine));
    if (!level || level->order() + 1 != spectrum.vector_length || level->rate() != rate)
        level.emplace(spectrum.vector_length - 1, HTS_Engine_get_alpha(&engine), rate, koe::HighPass::corner_hz);
    std::vector<double> powers;
    double previous = 0;
    std::size_t row = 0;
    for (std::size_t t = 0; t < streams.total_frame && t < end_frame; ++t) {
        koe::VocoderFrame frame;
        const bool voiced = pitch.msd_flag[t] && row < pitch.length;
        const double log_f0 = voiced ? pitch.par[row++][0] : 0;
        // Only the frames sent, and the one before them, count.
        if (t + 1 < first_frame)
            continue;
        frame.cepstrum = {spectrum.par[t], spectrum.vector_length};
        if (voiced)
            frame.period = rate / std::exp(log_f0);
        if (streams.nstream >= 3)
            frame.low_pass = {streams.pstream[2].par[t], streams.pstream[2].vector_length};
        const double power = level->power(frame);
        if (t >= first_frame)
            powers.push_back(t > 0 ? (previous + power) / 2 : power);
        previous = power;
    }
    return koe::active_frame_power(powers);
}

// Renders one breath group and sends its speech: the model's own silence states, whose
// lengths are known here, mark where the speech begins and ends. False when nothing was sent.
bool synthesize(HTS_Engine& engine, std::optional<HalfRate>& half_rate, std::optional<koe::VocoderLevel>& level,
                std::optional<koe::MlsaVocoder>& vocoder, std::vector<double>& speech, std::vector<std::string>& lines,
                bool stream)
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
    if (HTS_Engine_generate_parameter_sequence(&engine) != TRUE)
        return false;
    unvoice_devoiced_vowels(states, lines, engine.pss);
    fall_within_heavy_syllables(states, lines, engine.pss);
    if (half_rate)
        half_rate->convert(engine.pss);

    const std::size_t period = HTS_Engine_get_fperiod(&engine);
    const std::size_t n = engine.pss.total_frame * period;
    const auto kept =
        static_cast<std::size_t>(sent_silence_seconds * double(HTS_Engine_get_sampling_frequency(&engine)));
    const std::size_t lead = lead_frames * period, tail = tail_frames * period;
    const std::size_t from = std::min(lead > kept ? lead - kept : 0, n);
    const std::size_t to = std::max(tail > kept && n > tail - kept ? n - (tail - kept) : n, from);
    if (to == from)
        return false;
    const double active_power = predicted_active_power(engine, level, from / period, (to + period - 1) / period);
    const koe::HtsAnswer answer{static_cast<std::uint32_t>(to - from), static_cast<float>(active_power)};
    if (!write_all(&answer, sizeof answer))
        return true;  // nothing more can be sent; the next read ends the helper

    SpeechOut out(HTS_Engine_get_sampling_frequency(&engine), from, to);
    if (own_vocoder_fits(engine)) {
        const std::size_t made = vocode(engine, vocoder, speech, out, stream);
        out.finish(speech.data(), made);
        return true;
    }
    speech_out = stream ? &out : nullptr;
    speech_engine = &engine;
    samples_announced = 0;
    HTS_Engine_set_stop_flag(&engine, FALSE);
    const bool vocoded = HTS_Engine_generate_sample_sequence(&engine) == TRUE;
    speech_out = nullptr;
    speech_engine = nullptr;
    out.finish(engine.gss.gspeech, vocoded ? HTS_Engine_get_nsamples(&engine) : 0);
    return true;
}

}  // namespace

// The library hands each sample it vocodes to an audio device through these five functions;
// Debian builds it without one, so they do nothing there. Defined and exported here, they take
// the shared library's place (it calls them through its linkage table, so the first definition
// the dynamic linker finds, the program's, wins), and each sample announced means that every
// sample before it is in the library's buffer and can be sent.
extern "C" {
void HTS_Audio_initialize(HTS_Audio* audio)
{
    *audio = HTS_Audio{};
}
void HTS_Audio_set_parameter(HTS_Audio* audio, size_t sampling_frequency, size_t max_buff_size)
{
    audio->sampling_frequency = sampling_frequency;
    audio->max_buff_size = max_buff_size;
}
void HTS_Audio_write(HTS_Audio*, short)
{
    if (speech_out && speech_engine && !speech_out->made(speech_engine->gss.gspeech, samples_announced))
        HTS_Engine_set_stop_flag(speech_engine, TRUE);
    ++samples_announced;
}
void HTS_Audio_flush(HTS_Audio*) {}
void HTS_Audio_clear(HTS_Audio* audio)
{
    *audio = HTS_Audio{};
}
}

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
    // Any size but 0 has the library announce its samples (to HTS_Audio_write below).
    HTS_Engine_set_audio_buff_size(&engine, 1);
    std::optional<HalfRate> half_rate = HalfRate::set_up(engine);
    std::optional<koe::VocoderLevel> level;
    if (const std::size_t length = spectrum_length(engine); length > 0)
        level.emplace(length - 1, HTS_Engine_get_alpha(&engine), double(HTS_Engine_get_sampling_frequency(&engine)),
                      koe::HighPass::corner_hz);
    // koe-hts's own vocoder and the samples of a group, kept from one group to the next.
    std::optional<koe::MlsaVocoder> vocoder;
    std::vector<double> speech;
    rate = static_cast<std::uint32_t>(HTS_Engine_get_sampling_frequency(&engine));
    if (!write_all(&rate, sizeof rate))
        return 1;

    for (;;) {
        koe::HtsRequest request;
        if (!read_exact(&request, sizeof request) || request.bytes > koe::hts_max_request_bytes)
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
        if (!synthesize(engine, half_rate, level, vocoder, speech, lines, (request.flags & koe::hts_stream_samples) != 0)) {
            const koe::HtsAnswer failed{0, 0};
            if (!write_all(&failed, sizeof failed))
                break;
        }
        HTS_Engine_refresh(&engine);
    }
    HTS_Engine_clear(&engine);
    return 0;
}
