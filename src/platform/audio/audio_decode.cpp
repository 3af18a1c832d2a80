/*
 * Turns the bytes of WAV and Ogg Vorbis files into signed 16-bit interleaved samples. The first
 * bytes of a file pick the format: a WAV is walked chunk by chunk and converted in one go, while
 * Ogg data goes through libvorbisfile, which reads the shared bytes in memory through callbacks.
 * Opening a stream settles its channels, rate and length before anything is decoded. Decoding a
 * whole Ogg file is the same stream read to its end in pieces.
 */
#include "platform/audio/audio_decode.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace pv {

namespace {

// Rates a sound file may declare: telephone quality to studio masters.
constexpr long kMinSampleRate = 1000;
constexpr long kMaxSampleRate = 384000;

// Little endian: 44 AC 00 00 gives 0xAC44, or 44100. The top byte is widened to unsigned first, as
// 0x80 or more shifted by 24 does not fit in an int.
uint32_t readU32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t readU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// libvorbisfile reads through these so the file never has to be on disk twice.
struct MemoryReader {
    // Held here so the bytes outlive every read by the decoder, whoever else lets go of them.
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    // Stays between 0 and the size of bytes: memRead advances by what it copied and memSeek
    // refuses anything outside. The subtraction in memRead relies on this.
    size_t pos = 0;
};

size_t memRead(void* dst, size_t size, size_t count, void* user) {
    auto* r = static_cast<MemoryReader*>(user);
    if (size == 0) return 0;
    size_t left = r->bytes->size() - r->pos;
    // Whole items only: with 10 bytes left and a size of 4, at most 2 items are copied. A result
    // of 0 tells libvorbisfile that the data has ended.
    size_t n = std::min(count, left / size);
    std::memcpy(dst, r->bytes->data() + r->pos, n * size);
    r->pos += n * size;
    return n;
}

int memSeek(void* user, ogg_int64_t offset, int whence) {
    auto* r = static_cast<MemoryReader*>(user);
    ogg_int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<ogg_int64_t>(r->pos)
                                            : static_cast<ogg_int64_t>(r->bytes->size());
    ogg_int64_t to = base + offset;
    // The position just past the last byte is allowed, since seeking to the end is how the length
    // is found. A refused seek leaves pos where it was.
    if (to < 0 || to > static_cast<ogg_int64_t>(r->bytes->size())) return -1;
    r->pos = static_cast<size_t>(to);
    return 0;
}

long memTell(void* user) {
    return static_cast<long>(static_cast<MemoryReader*>(user)->pos);
}

std::string vorbisError(long code) {
    switch (code) {
    case OV_EREAD:
        return "read error";
    case OV_ENOTVORBIS:
        return "not Vorbis data";
    case OV_EVERSION:
        return "unsupported Vorbis version";
    case OV_EBADHEADER:
        return "bad Vorbis header";
    case OV_EFAULT:
        return "decoder fault";
    case OV_EBADLINK:
        return "damaged stream";
    default:
        return "damaged Vorbis data (code " + std::to_string(code) + ")";
    }
}

} // namespace

AudioFileKind detectAudioFile(const std::vector<uint8_t>& b) {
    // The four bytes between the two marks are the RIFF size, which is not checked, so a file cut
    // short is still recognised.
    if (b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(b.data() + 8, "WAVE", 4) == 0)
        return AudioFileKind::Wav;
    if (b.size() >= 4 && std::memcmp(b.data(), "OggS", 4) == 0) return AudioFileKind::OggVorbis;
    return AudioFileKind::Unknown;
}

Result<PcmData> decodeWav(const std::vector<uint8_t>& b) {
    if (detectAudioFile(b) != AudioFileKind::Wav) return makeError("not a RIFF WAVE file");
    const uint8_t* fmt = nullptr;
    uint32_t fmtSize = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    size_t pos = 12;
    // Each chunk starts with a 4-byte name and a 4-byte size, so fewer than 8 bytes left cannot
    // hold another one.
    while (pos + 8 <= b.size()) {
        const uint8_t* chunk = b.data() + pos;
        size_t size = readU32(chunk + 4);
        size_t avail = b.size() - pos - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size > avail) return makeError("truncated format chunk");
            fmt = chunk + 8;
            fmtSize = static_cast<uint32_t>(size);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // A file cut short keeps the sound that made it to disk.
            data = chunk + 8;
            dataSize = std::min(size, avail);
            // When the data comes before the format, the walk goes on to find the format.
            if (fmt) break;
        }
        // A chunk that claims more than the file holds is the last one; stepping over it would put
        // pos past the end.
        if (size > avail) break;
        // A 5-byte chunk at 12 puts the next one at 12 + 8 + 5 + 1 = 26.
        pos += 8 + size + (size & 1); // chunks are padded to an even size
    }
    // 16 bytes reach to the end of the last basic field read below, the sample size at offset 14.
    if (!fmt || fmtSize < 16) return makeError("no format chunk");
    if (!data) return makeError("no data chunk");

    uint16_t tag = readU16(fmt);
    int channels = readU16(fmt + 2);
    uint32_t rate = readU32(fmt + 4);
    int bits = readU16(fmt + 14);
    if (tag == 0xFFFE && fmtSize >= 40) tag = readU16(fmt + 24); // WAVE_FORMAT_EXTENSIBLE: the sub-format
    if (tag != 1) return makeError("not PCM (format tag " + std::to_string(tag) + ")");
    if (channels != 1 && channels != 2)
        return makeError(std::to_string(channels) + " channels (1 or 2 supported)");
    if (bits != 8 && bits != 16) return makeError(std::to_string(bits) + "-bit samples (8 or 16 supported)");
    if (rate < kMinSampleRate || rate > kMaxSampleRate)
        return makeError("sample rate " + std::to_string(rate));

    PcmData pcm;
    pcm.channels = channels;
    pcm.sampleRate = static_cast<int>(rate);
    size_t frameBytes = static_cast<size_t>(channels) * (bits / 8);
    // Rounds down, so a partial frame at the end is dropped: 10 bytes of 16-bit stereo give 2
    // frames.
    size_t frames = dataSize / frameBytes;
    if (frames == 0) return makeError("no samples");
    pcm.samples.resize(frames * channels);
    if (bits == 16) {
        for (size_t i = 0; i < pcm.samples.size(); ++i)
            pcm.samples[i] = static_cast<int16_t>(readU16(data + 2 * i));
    } else {
        // 8-bit WAV samples are unsigned with silence at 128: 128 becomes 0, 255 becomes 32512 and
        // 0 becomes -32768.
        for (size_t i = 0; i < pcm.samples.size(); ++i)
            pcm.samples[i] = static_cast<int16_t>((data[i] - 128) << 8);
    }
    return pcm;
}

struct VorbisStream::Impl {
    MemoryReader reader;
    OggVorbis_File file{};
    // Set only after a successful open, as a failed one leaves nothing for ov_clear to release.
    bool opened = false;
    ~Impl() {
        if (opened) ov_clear(&file);
    }
};

Result<std::unique_ptr<VorbisStream>> VorbisStream::open(std::shared_ptr<const std::vector<uint8_t>> bytes) {
    std::unique_ptr<VorbisStream> s(new VorbisStream());
    // On the heap because libvorbisfile keeps the address of the reader, which must not change
    // when the stream's owner moves.
    s->impl_ = std::make_unique<Impl>();
    s->impl_->reader.bytes = std::move(bytes);
    // No close callback: the bytes belong to the reader's shared pointer.
    ov_callbacks cb{memRead, memSeek, nullptr, memTell};
    int rc = ov_open_callbacks(&s->impl_->reader, &s->impl_->file, nullptr, 0, cb);
    if (rc != 0) return makeError(vorbisError(rc));
    s->impl_->opened = true;
    vorbis_info* info = ov_info(&s->impl_->file, -1);
    if (!info) return makeError("no Vorbis stream info");
    // Each link of a chained file may have its own channels and rate, while this class holds one
    // pair for the whole stream.
    if (ov_streams(&s->impl_->file) != 1) return makeError("chained Ogg streams are not supported");
    if (info->channels != 1 && info->channels != 2)
        return makeError(std::to_string(info->channels) + " channels (1 or 2 supported)");
    // The header's rate is 32 bits unsigned; past 2^31 it would turn negative as an int.
    if (info->rate < kMinSampleRate || info->rate > kMaxSampleRate)
        return makeError("sample rate " + std::to_string(info->rate) + " (" + std::to_string(kMinSampleRate) +
                         " to " + std::to_string(kMaxSampleRate) + " supported)");
    s->channels_ = info->channels;
    s->sampleRate_ = static_cast<int>(info->rate);
    // Negative when the length cannot be told; that becomes 0, which AudioClip refuses as a clip
    // without samples.
    ogg_int64_t total = ov_pcm_total(&s->impl_->file, -1);
    s->totalFrames_ = total > 0 ? total : 0;
    return s;
}

VorbisStream::~VorbisStream() = default;

Result<int> VorbisStream::read(int16_t* out, int maxFrames) {
    char* dst = reinterpret_cast<char*>(out);
    int wantBytes = maxFrames * channels_ * 2;
    int got = 0;
    int holes = 0;
    // ov_read may give less than asked, so it is called until the request is met or the file ends.
    // Counting is in bytes: 4096 stereo frames are 16384.
    while (got < wantBytes) {
        int section = 0;
        long n = ov_read(&impl_->file, dst + got, wantBytes - got, 0 /* little endian */, 2, 1, &section);
        if (n == 0) break;
        // Up to 63 holes are passed over in one call; the next is returned as an error, which
        // bounds the retries on a badly damaged file.
        if (n == OV_HOLE && ++holes < 64) continue; // a skipped page; the decoder resyncs
        if (n < 0) return makeError(vorbisError(n));
        got += static_cast<int>(n);
    }
    return got / (channels_ * 2);
}

bool VorbisStream::rewind() {
    return ov_pcm_seek(&impl_->file, 0) == 0;
}

Result<PcmData> decodeOggVorbis(const std::shared_ptr<const std::vector<uint8_t>>& bytes) {
    auto stream = VorbisStream::open(bytes);
    if (!stream) return makeError(stream.error());
    VorbisStream& s = **stream;
    PcmData pcm;
    pcm.channels = s.channels();
    pcm.sampleRate = s.sampleRate();
    // The length comes from the last page's position, which a broken file can set to anything.
    pcm.samples.reserve(static_cast<size_t>(std::min<int64_t>(s.totalFrames(), 600LL * kMaxSampleRate)) *
                        pcm.channels);
    std::vector<int16_t> chunk(4096 * pcm.channels);
    // Runs until read() reports the end; totalFrames() only sizes the reservation above. An error
    // on the way discards what was decoded so far.
    for (;;) {
        auto n = s.read(chunk.data(), 4096);
        if (!n) return makeError(n.error());
        if (*n == 0) break;
        pcm.samples.insert(pcm.samples.end(), chunk.begin(), chunk.begin() + *n * pcm.channels);
    }
    if (pcm.samples.empty()) return makeError("no samples");
    return pcm;
}

} // namespace pv
