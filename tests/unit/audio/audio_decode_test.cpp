// Decoding WAV and Ogg Vorbis: the sample layouts the game ships, and a clear error for each
// kind of broken file.
#include "test_sounds.h"

#include "platform/audio/audio_decode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace pvtest;

namespace {

// Correlation of two equally long sample runs: 1 when they are the same wave.
double correlation(const std::vector<int16_t>& a, const std::vector<int16_t>& b, size_t n) {
    // Dividing by the energy of both runs takes the level out: {100, 200} against {50, 100} gives
    // 25000 / sqrt(50000 * 12500) = 1. Both runs need at least n samples, and neither may be all
    // zeros, or the result is 0/0.
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
        ab += double(a[i]) * b[i];
        aa += double(a[i]) * a[i];
        bb += double(b[i]) * b[i];
    }
    return ab / std::sqrt(aa * bb);
}

// The Ogg functions take their bytes as a shared pointer to const data, so one buffer can serve a
// full decode and a stream at the same time.
std::shared_ptr<const std::vector<uint8_t>> share(std::vector<uint8_t> b) {
    return std::make_shared<const std::vector<uint8_t>>(std::move(b));
}

// Low byte first, as WAV stores its numbers: 24 written at offset 34 gives the bytes 24, 0. Both
// at and at + 1 must lie inside the buffer.
void set16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

} // namespace

// Samples that are already 16 bits wide need no conversion, so the result has to be equal, not
// just close.
TEST(WavDecode, SixteenBitKeepsEverySample) {
    for (int channels : {1, 2}) {
        auto pcm = tone(440, 0.1, 0.5, channels, 22050, 660);
        auto r = pv::decodeWav(wavBytes(pcm, 16));
        ASSERT_TRUE(r) << r.error();
        EXPECT_EQ(r->channels, channels);
        EXPECT_EQ(r->sampleRate, 22050);
        EXPECT_EQ(r->samples, pcm.samples);
    }
}

TEST(WavDecode, EightBitIsWidenedToSixteen) {
    auto pcm = tone(300, 0.05, 0.8, 2, 8000);
    auto r = pv::decodeWav(wavBytes(pcm, 8));
    ASSERT_TRUE(r) << r.error();
    ASSERT_EQ(r->samples.size(), pcm.samples.size());
    // One 8-bit step spans 65536 / 256 = 256 of the 16-bit values, so that is the most the
    // narrowing and widening may cost. The size check above keeps the indexing in range.
    for (size_t i = 0; i < pcm.samples.size(); ++i)
        EXPECT_NEAR(r->samples[i], pcm.samples[i], 256) << i;
}

TEST(WavDecode, SkipsOtherChunksWithOddSizesAndKeepsATruncatedTail) {
    auto pcm = tone(440, 0.01, 0.5, 1, 8000);
    auto b = wavBytes(pcm, 16);
    // Put a 3-byte "LIST" chunk (padded to 4) between the format and the data chunk.
    std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Offset 36 is where the data chunk starts: 12 bytes of RIFF header, 8 of chunk header and 16
    // of format. The RIFF size field is not adjusted, so the decoder must cope with a total that
    // no longer fits.
    b.insert(b.begin() + 36, list.begin(), list.end());
    auto r = pv::decodeWav(b);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->samples, pcm.samples);

    // A file cut short in the data keeps the whole frames that are there.
    b.resize(b.size() - 21);
    r = pv::decodeWav(b);
    ASSERT_TRUE(r) << r.error();
    // The tone has 80 samples, or 160 bytes. Without the last 21 bytes 139 remain, which hold 69
    // whole samples, 11 fewer than before; the odd byte is dropped.
    EXPECT_EQ(r->samples.size(), pcm.samples.size() - 11);
}

// Every case damages a copy of one good file in a single respect, so the error can only come from
// that change. The offsets are those of a plain 44-byte header: format tag at 20, channels at 22,
// bits per sample at 34, data size at 40.
TEST(WavDecode, BrokenFilesSayWhatIsWrong) {
    auto good = wavBytes(tone(440, 0.01, 0.5, 1, 8000), 16);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    // Works on a copy, so good stays intact for the next case. The parameter is auto because each
    // lambda has a type of its own.
    auto with = [&](auto change) {
        auto b = good;
        change(b);
        return b;
    };
    std::vector<Case> cases = {
        {"not riff", with([](auto& b) { b[0] = 'X'; }), "not a RIFF WAVE"},
        {"no data chunk", with([](auto& b) { b.resize(36); }), "no data chunk"},
        {"no fmt chunk", with([](auto& b) { std::memcpy(&b[12], "junk", 4); }), "no format chunk"},
        {"float samples", with([](auto& b) { set16(b, 20, 3); }), "not PCM"},
        {"24-bit", with([](auto& b) { set16(b, 34, 24); }), "24-bit"},
        {"six channels", with([](auto& b) { set16(b, 22, 6); }), "6 channels"},
        {"empty data", with([](auto& b) {
             // The size field is zeroed as well as the samples removed. With the old size left in
             // place this would be a file cut short, not one with an empty data chunk.
             b.resize(44);
             b[40] = b[41] = b[42] = b[43] = 0;
         }),
         "no samples"},
        {"header only", with([](auto& b) { b.resize(12); }), "no format chunk"},
    };
    for (const Case& c : cases) {
        auto r = pv::decodeWav(c.bytes);
        ASSERT_FALSE(r) << c.name;
        EXPECT_NE(r.error().find(c.error), std::string::npos) << c.name << ": " << r.error();
    }
}

// Vorbis is lossy, so the samples cannot be compared one by one. Length and rate must still be
// exact, and the wave must correlate almost fully with the original.
TEST(OggDecode, RoundTripKeepsLengthRateAndWave) {
    for (int channels : {1, 2}) {
        auto pcm = tone(440, 0.5, 0.5, channels, 44100, 660);
        auto r = pv::decodeOggVorbis(share(oggBytes(pcm)));
        ASSERT_TRUE(r) << r.error();
        EXPECT_EQ(r->channels, channels);
        EXPECT_EQ(r->sampleRate, 44100);
        EXPECT_EQ(r->frames(), pcm.frames());
        EXPECT_GT(correlation(r->samples, pcm.samples, pcm.samples.size()), 0.99);
    }
}

TEST(OggDecode, StreamReadsTheSameSamplesInPiecesAndRewinds) {
    auto pcm = tone(500, 0.3, 0.5, 2, 48000, 700);
    auto bytes = share(oggBytes(pcm));
    auto whole = pv::decodeOggVorbis(bytes);
    ASSERT_TRUE(whole);
    auto s = pv::VorbisStream::open(bytes);
    ASSERT_TRUE(s) << s.error();
    EXPECT_EQ((*s)->totalFrames(), pcm.frames());
    // read() counts in frames, so the stereo buffer needs two values for each. The 14400 frames
    // are no multiple of 777, which makes the last piece a short one.
    std::vector<int16_t> pieces, buf(777 * 2);
    for (;;) {
        auto n = (*s)->read(buf.data(), 777);
        ASSERT_TRUE(n) << n.error();
        // Zero frames mark the end of the stream; a decoding failure would arrive as an error in
        // the result instead.
        if (*n == 0) break;
        pieces.insert(pieces.end(), buf.begin(), buf.begin() + *n * 2);
    }
    EXPECT_EQ(pieces, whole->samples);
    ASSERT_TRUE((*s)->rewind());
    auto n = (*s)->read(buf.data(), 777);
    ASSERT_TRUE(n);
    EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + *n * 2, whole->samples.begin()));
}

// An Ogg page's checksum (CRC-32, polynomial 0x04c11db7, not reflected) over the page with its
// checksum field zeroed; set again after a test changes the page.
void resealFirstPage(std::vector<uint8_t>& b) {
    const size_t segments = b[26];
    size_t length = 27 + segments;
    for (size_t i = 0; i < segments; ++i)
        length += b[27 + i];
    std::memset(&b[22], 0, 4);
    uint32_t crc = 0;
    for (size_t i = 0; i < length; ++i) {
        crc ^= uint32_t(b[i]) << 24;
        for (int k = 0; k < 8; ++k)
            crc = crc & 0x80000000u ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    for (int k = 0; k < 4; ++k)
        b[22 + size_t(k)] = uint8_t(crc >> (8 * k));
}

TEST(OggDecode, BrokenFilesAreErrors) {
    auto good = oggBytes(tone(440, 0.2, 0.5, 1, 44100));
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error; // empty: any error
    };
    std::vector<Case> cases;
    cases.push_back({"magic only", {'O', 'g', 'g', 'S'}, ""});
    auto cut = good;
    cut.resize(60);
    cases.push_back({"cut inside the headers", cut, ""});
    auto garbled = good;
    for (size_t i = 28; i < 120 && i < garbled.size(); ++i)
        garbled[i] ^= 0x5a;
    cases.push_back({"garbled identification header", garbled, ""});
    // The identification packet starts after the 27-byte page header and its one lacing byte:
    // type, "vorbis", version (4), channels (1), then the rate (4, little endian). A rate past
    // 2^31 used to come out as a negative int.
    auto fastRate = good;
    ASSERT_EQ(fastRate[26], 1);
    const uint32_t rate = 0x80000001u;
    std::memcpy(&fastRate[28 + 12], &rate, 4);
    resealFirstPage(fastRate);
    cases.push_back({"a rate above 2^31", fastRate, "sample rate 2147483649 (1000 to 384000 supported)"});
    for (const Case& c : cases) {
        auto r = pv::decodeOggVorbis(share(c.bytes));
        ASSERT_FALSE(r) << c.name;
        EXPECT_FALSE(r.error().empty()) << c.name;
        EXPECT_NE(r.error().find(c.error), std::string::npos) << c.name << ": " << r.error();
    }
    // The checksum is right: the same page resealed unchanged still decodes.
    auto resealed = good;
    resealFirstPage(resealed);
    EXPECT_TRUE(pv::decodeOggVorbis(share(resealed)));
}

TEST(AudioFileKind, ToldByMagicBytes) {
    EXPECT_EQ(pv::detectAudioFile(wavBytes(tone(1, 0.01), 16)), pv::AudioFileKind::Wav);
    EXPECT_EQ(pv::detectAudioFile(oggBytes(tone(440, 0.05))), pv::AudioFileKind::OggVorbis);
    // ID3 is the tag that opens many MP3 files, a format not recognised here. Empty input has to
    // give Unknown too.
    EXPECT_EQ(pv::detectAudioFile({'I', 'D', '3', 4, 0, 0}), pv::AudioFileKind::Unknown);
    EXPECT_EQ(pv::detectAudioFile({}), pv::AudioFileKind::Unknown);
}
