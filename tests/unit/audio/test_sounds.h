// Sounds made in code for the audio tests: sine tones as PCM, written as WAV bytes or encoded
// as Ogg Vorbis with libvorbisenc, plus a few measures of rendered output.
#pragma once

#include "platform/audio/audio_decode.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pvtest {

// A sine of the given frequency; the same in every channel unless rightFrequency is set.
pv::PcmData tone(double frequency, double seconds, double amplitude = 0.5, int channels = 1, int rate = 48000,
                 double rightFrequency = 0);

// RIFF WAVE bytes of pcm at 8 or 16 bits.
std::vector<uint8_t> wavBytes(const pv::PcmData& pcm, int bits = 16);

// Ogg Vorbis bytes (quality 0.4).
std::vector<uint8_t> oggBytes(const pv::PcmData& pcm);

// Root mean square of one channel (0 left, 1 right) of interleaved stereo floats, over frames
// [from, to) (to < 0: to the end).
double rms(const std::vector<float>& stereo, int channel, long from = 0, long to = -1);
double peak(const std::vector<float>& stereo);

} // namespace pvtest
