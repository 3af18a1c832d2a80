/*
 * Builds test audio in memory and measures rendered sound, keeping no state between calls. Tones
 * are made as interleaved 16-bit samples in a PcmData, which can then be serialised whole, either
 * as a WAV image or as an Ogg Vorbis stream. The WAV path appends header fields and samples byte
 * by byte; the Ogg path feeds samples to libvorbis and collects the pages libogg forms from its
 * packets. The measures at the end work separately, on interleaved stereo floats.
 */
#include "test_sounds.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>

namespace pvtest {

pv::PcmData tone(double frequency, double seconds, double amplitude, int channels, int rate,
                 double rightFrequency) {
    pv::PcmData pcm;
    pcm.channels = channels;
    pcm.sampleRate = rate;
    // Rounded, so a product that floating point leaves just under a whole number does not lose a
    // frame. 0.25 s at 48000 gives 12000.
    long frames = std::lround(seconds * rate);
    pcm.samples.resize(static_cast<size_t>(frames) * channels);
    for (long i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            // Only channel 1 can differ; a rightFrequency of zero or less leaves it on the common
            // frequency.
            double f = (c == 1 && rightFrequency > 0) ? rightFrequency : frequency;
            double s = amplitude * std::sin(2 * std::numbers::pi * f * i / rate);
            // Full scale is 32767 both ways, so an amplitude of 0.5 peaks at 16384. Amplitudes
            // beyond 1 would not fit in int16_t.
            pcm.samples[i * channels + c] = static_cast<int16_t>(std::lround(s * 32767));
        }
    }
    return pcm;
}

namespace {
// Lowest byte first, as RIFF requires whatever the host's byte order: 16 is stored as 16, 0, 0, 0.
void put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void putTag(std::vector<uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(tag[i]));
}
} // namespace

std::vector<uint8_t> wavBytes(const pv::PcmData& pcm, int bits) {
    std::vector<uint8_t> data;
    for (int16_t s : pcm.samples) {
        // 8-bit WAV samples are unsigned around 128, so -32768 becomes 0, 0 becomes 128 and 32767
        // becomes 255.
        if (bits == 16)
            put16(data, static_cast<uint16_t>(s));
        else
            data.push_back(static_cast<uint8_t>((s >> 8) + 128));
    }
    std::vector<uint8_t> b;
    putTag(b, "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data chunk's header make 36.
    put32(b, static_cast<uint32_t>(36 + data.size()));
    putTag(b, "WAVE");
    putTag(b, "fmt ");
    // A 16-byte fmt body with format code 1 means plain integer PCM.
    put32(b, 16);
    put16(b, 1);
    put16(b, static_cast<uint16_t>(pcm.channels));
    put32(b, static_cast<uint32_t>(pcm.sampleRate));
    // Bytes per second, then bytes per frame: 16-bit mono at 48000 gives 96000 and 2.
    put32(b, static_cast<uint32_t>(pcm.sampleRate * pcm.channels * bits / 8));
    put16(b, static_cast<uint16_t>(pcm.channels * bits / 8));
    put16(b, static_cast<uint16_t>(bits));
    putTag(b, "data");
    put32(b, static_cast<uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

std::vector<uint8_t> oggBytes(const pv::PcmData& pcm) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, pcm.channels, pcm.sampleRate, 0.4f) != 0)
        throw std::runtime_error("vorbis_encode_init_vbr failed");
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 12345);

    std::vector<uint8_t> out;
    ogg_page og;
    ogg_packet op;
    auto writePage = [&] {
        out.insert(out.end(), og.header, og.header + og.header_len);
        out.insert(out.end(), og.body, og.body + og.body_len);
    };
    ogg_packet header, headerComm, headerCode;
    vorbis_analysis_headerout(&vd, &vc, &header, &headerComm, &headerCode);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &headerComm);
    ogg_stream_packetin(&os, &headerCode);
    // Flushing forces the three header packets out now, because Vorbis audio must begin on a fresh
    // page.
    while (ogg_stream_flush(&os, &og))
        writePage();

    const long frames = static_cast<long>(pcm.frames());
    const long chunk = 1024;
    bool eos = false;
    for (long pos = 0; !eos;) {
        long n = std::min(chunk, frames - pos);
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            // The encoder wants one float array per channel, within -1 to 1, so the samples are
            // split apart and scaled.
            for (long i = 0; i < n; ++i)
                for (int c = 0; c < pcm.channels; ++c)
                    buf[c][i] = pcm.samples[(pos + i) * pcm.channels + c] / 32768.0f;
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            pos += n;
        } else {
            // Writing zero samples tells the encoder the input has ended. Without it no
            // end-of-stream page would come and the outer loop would not finish. Empty input
            // arrives here on the first pass.
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            // No packet is asked for here, since the bitrate manager hands packets out below.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    writePage();
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    // The block and the analysis state go before vi, which the analysis state refers to.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

double rms(const std::vector<float>& stereo, int channel, long from, long to) {
    long frames = static_cast<long>(stereo.size() / 2);
    // A negative or too large end means the last frame. The start is not adjusted, so it must be 0
    // or more.
    if (to < 0 || to > frames) to = frames;
    // An empty range yields 0 and avoids dividing by zero.
    if (from >= to) return 0;
    double sum = 0;
    for (long i = from; i < to; ++i)
        sum += double(stereo[i * 2 + channel]) * stereo[i * 2 + channel];
    return std::sqrt(sum / (to - from));
}

double peak(const std::vector<float>& stereo) {
    double m = 0;
    for (float s : stereo)
        m = std::max(m, double(std::fabs(s)));
    return m;
}

} // namespace pvtest
