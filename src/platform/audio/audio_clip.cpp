#include "platform/audio/audio_clip.h"

#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <fstream>
#include <iterator>
#include <typeindex>

namespace pv {

namespace {

// Marks a resource path whose clip could not be loaded, so the log names it once and later
// attempts (the music player retries every frame) do not read the disk again.
struct ClipLoadFailure {
    std::string reason;
};

} // namespace

Result<std::shared_ptr<AudioClip>> AudioClip::loadResource(Engine& engine, const std::string& path) {
    Resources& res = engine.resources();
    if (auto failed = res.cached(typeid(ClipLoadFailure), path))
        return makeError(static_cast<ClipLoadFailure*>(failed.get())->reason);

    Result<std::shared_ptr<AudioClip>> clip =
        makeError("audio clip '" + path + "': no .ogg or .wav file found");
    if (auto file = res.resolve(path, {".ogg", ".wav"})) {
        clip = loadFile(*file);
        if (!clip)
            clip = makeError("audio clip '" + path + "': " + clip.error());
        else
            (*clip)->name_ = path;
    }
    if (!clip) {
        log(clip.error());
        res.store(typeid(ClipLoadFailure), path,
                  std::make_shared<ClipLoadFailure>(ClipLoadFailure{clip.error()}));
    }
    return clip;
}

Result<std::shared_ptr<AudioClip>> AudioClip::loadFile(const std::filesystem::path& file,
                                                       const AudioClipDesc& desc) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return makeError(file.string() + ": cannot read the file");
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return makeError(file.string() + ": read error");
    return fromFileBytes(std::move(bytes), file.string(), desc);
}

Result<std::shared_ptr<AudioClip>> AudioClip::fromFileBytes(std::vector<uint8_t> bytes, std::string name,
                                                            const AudioClipDesc& desc) {
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    switch (detectAudioFile(bytes)) {
    case AudioFileKind::Wav: {
        auto pcm = decodeWav(bytes);
        if (!pcm) return makeError(clip->name_ + ": " + pcm.error());
        return fromPcm(std::move(*pcm), clip->name_);
    }
    case AudioFileKind::OggVorbis: {
        auto shared = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
        auto stream = VorbisStream::open(shared);
        if (!stream) return makeError(clip->name_ + ": " + stream.error());
        double seconds = static_cast<double>((*stream)->totalFrames()) / (*stream)->sampleRate();
        if (seconds > desc.streamLongerThan) {
            // Only the headers are checked: damage further into a long file shows (and is
            // logged) when playback reaches it.
            if ((*stream)->totalFrames() <= 0) return makeError(clip->name_ + ": no samples");
            clip->channels_ = (*stream)->channels();
            clip->sampleRate_ = (*stream)->sampleRate();
            clip->frames_ = (*stream)->totalFrames();
            clip->encoded_ = std::move(shared);
            return clip;
        }
        auto pcm = decodeOggVorbis(shared);
        if (!pcm) return makeError(clip->name_ + ": " + pcm.error());
        return fromPcm(std::move(*pcm), clip->name_);
    }
    case AudioFileKind::Unknown:
        break;
    }
    return makeError(clip->name_ + ": not a WAV or Ogg Vorbis file");
}

std::shared_ptr<AudioClip> AudioClip::fromPcm(PcmData pcm, std::string name) {
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    clip->channels_ = pcm.channels;
    clip->sampleRate_ = pcm.sampleRate;
    clip->frames_ = pcm.frames();
    clip->samples_ = std::move(pcm.samples);
    return clip;
}

AudioClip::~AudioClip() {
    AudioDevice::releaseClipBuffer(bufferOwner_, alBuffer_);
}

Result<std::unique_ptr<VorbisStream>> AudioClip::openStream() const {
    if (!encoded_) return makeError(name_ + ": not a streamed clip");
    return VorbisStream::open(encoded_);
}

Result<void> ValueTraits<std::shared_ptr<AudioClip>>::read(std::shared_ptr<AudioClip>& out, const Value& v,
                                                           LoadContext& ctx) {
    out.reset();
    if (v.isNull()) return {};
    if (!v.isString()) return makeError(std::string("expected a resource path, got a ") + v.kindName());
    // A failure is already in the log, naming the clip; the field stays empty.
    if (auto r = loadResourceFor<AudioClip>(ctx.engine(), v.asString()); r) out = *r;
    return {};
}

} // namespace pv
