#include "platform/audio/audio_clip.h"

#include "platform/audio/audio_device.h"
#include "platform/core/background_task.h"
#include "platform/core/engine.h"
#include "platform/core/file_read.h"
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

// Decodes a short Ogg clip's file bytes, on a background thread or when first played.
std::shared_ptr<Lazy<Result<PcmData>>> decodeTask(std::shared_ptr<const std::vector<uint8_t>> bytes,
                                                  std::string name) {
    return std::make_shared<Lazy<Result<PcmData>>>([bytes = std::move(bytes), name = std::move(name)] {
        auto pcm = decodeOggVorbis(bytes);
        if (!pcm) log(name, ": ", pcm.error()); // the clip stays silent
        return pcm;
    });
}

} // namespace

Result<std::shared_ptr<AudioClip>> AudioClip::loadResource(Engine& engine, const std::string& path) {
    Resources& res = engine.resources();
    // The failure is stored under its own type as well as the path, which is what makes the
    // static_cast below valid.
    if (auto failed = res.cached(typeid(ClipLoadFailure), path))
        return makeError(static_cast<ClipLoadFailure*>(failed.get())->reason);

    // Starting from an error means that a path with no matching file reaches the logging branch
    // below without a case of its own.
    Result<std::shared_ptr<AudioClip>> clip =
        makeError("audio clip '" + path + "': no .ogg or .wav file found");
    if (auto file = res.resolve(path, {".ogg", ".wav"})) {
        clip = loadFile(*file);
        if (!clip) {
            clip = makeError("audio clip '" + path + "': " + clip.error());
        } else {
            (*clip)->name_ = path;
            // Only short Ogg clips have decode_: WAV samples are ready by now, and streamed clips
            // are never decoded whole.
            if ((*clip)->decode_) res.decodeSoon(Resources::Decoded::Sounds, (*clip)->decode_);
        }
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
    // The game's longest sound file (the music) is under 1 MB.
    constexpr size_t kMaxSoundFileBytes = size_t(64) << 20;
    auto bytes = readFileCapped(file, kMaxSoundFileBytes, file.string());
    if (!bytes) return makeError(bytes.error());
    return fromFileBytes(std::vector<uint8_t>(bytes->begin(), bytes->end()), file.string(), desc);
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
        // Only the headers are checked: damage further into the file shows (and is logged) when
        // it is decoded or when playback reaches it.
        if ((*stream)->totalFrames() <= 0) return makeError(clip->name_ + ": no samples");
        clip->channels_ = (*stream)->channels();
        clip->sampleRate_ = (*stream)->sampleRate();
        clip->frames_ = (*stream)->totalFrames();
        double seconds = static_cast<double>(clip->frames_) / clip->sampleRate_;
        clip->streamed_ = seconds > desc.streamLongerThan;
        if (!clip->streamed_) clip->decode_ = decodeTask(shared, clip->name_);
        clip->encoded_ = std::move(shared);
        return clip;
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

const std::vector<int16_t>& AudioClip::samples() const {
    if (!decode_) return samples_;
    Result<PcmData>& pcm = decode_->get();
    // An Ogg clip never fills samples_, so falling back to it gives an empty list. In the good
    // case the reference points into the result held by decode_.
    return pcm ? pcm->samples : samples_; // a damaged clip plays nothing
}

void AudioClip::samplesHandedOver() {
    // The file's bytes are a tenth of the samples; a later device decodes them again.
    if (!streamed_ && encoded_ && decode_ && decode_->isDone()) decode_ = decodeTask(encoded_, name_);
}

bool AudioClip::decoded() const {
    return !streamed_ && (!decode_ || decode_->isDone());
}

Result<std::unique_ptr<VorbisStream>> AudioClip::openStream() const {
    if (!streamed_) return makeError(name_ + ": not a streamed clip");
    // Each stream keeps its own read position over the shared bytes, so several playbacks of one
    // clip do not disturb each other.
    return VorbisStream::open(encoded_);
}

Result<void> ValueTraits<std::shared_ptr<AudioClip>>::read(std::shared_ptr<AudioClip>& out, const Value& v,
                                                           LoadContext& ctx) {
    // Cleared first, so a null value or a failed load does not leave the previous clip in the
    // field. Only a value of the wrong kind is returned as an error.
    out.reset();
    if (v.isNull()) return {};
    if (!v.isString()) return makeError(std::string("expected a resource path, got a ") + v.kindName());
    // A failure is already in the log, naming the clip; the field stays empty.
    if (auto r = loadResourceFor<AudioClip>(ctx.engine(), v.asString()); r) out = *r;
    return {};
}

} // namespace pv
