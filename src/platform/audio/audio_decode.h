// Decoders for the two clip formats the game ships: RIFF WAV (PCM, 8 or 16 bit, mono or stereo)
// and Ogg Vorbis. Both give signed 16-bit interleaved samples. Ogg data can also be decoded a
// piece at a time (VorbisStream), which is how long clips such as music are played.
#pragma once

#include "platform/core/result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pv {

struct PcmData {
    int channels = 0;
    int sampleRate = 0;
    std::vector<int16_t> samples; // interleaved, frames * channels
    int64_t frames() const { return channels ? static_cast<int64_t>(samples.size()) / channels : 0; }
};

enum class AudioFileKind { Unknown, Wav, OggVorbis };

// Tells the format from the first bytes of a file.
AudioFileKind detectAudioFile(const std::vector<uint8_t>& bytes);

Result<PcmData> decodeWav(const std::vector<uint8_t>& bytes);
Result<PcmData> decodeOggVorbis(const std::shared_ptr<const std::vector<uint8_t>>& bytes);

// Pulls samples out of an Ogg Vorbis file held in memory. The bytes are shared so that every
// playing voice of one clip decodes on its own without copying the file.
class VorbisStream {
public:
    static Result<std::unique_ptr<VorbisStream>> open(std::shared_ptr<const std::vector<uint8_t>> bytes);
    ~VorbisStream();
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    // Total length in frames, as the file's last page says.
    int64_t totalFrames() const { return totalFrames_; }

    // Decodes up to maxFrames frames into out (maxFrames * channels samples). Returns the frames
    // written: 0 at the end of the file, or an error for a damaged file.
    Result<int> read(int16_t* out, int maxFrames);
    // Back to the first sample (for looping).
    bool rewind();

private:
    VorbisStream() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int channels_ = 0;
    int sampleRate_ = 0;
    int64_t totalFrames_ = 0;
};

} // namespace pv
