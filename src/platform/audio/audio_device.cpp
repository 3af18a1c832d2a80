/*
 * Plays clips through OpenAL on a set of voices, each owning one source that is kept for reuse
 * until the device is destroyed. Callers hold ids made of an index and a generation, so an id goes
 * stale once its voice is handed on. A short clip gets one buffer that its voices share; a
 * streamed clip is decoded into a small queue of buffers, which pump() must keep refilling while
 * it plays. Clips hold a weak link to the device, which tells them whether their buffer still
 * exists. Voice operations make the device's context current before they touch OpenAL.
 */
#include "platform/audio/audio_device.h"

#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/stderr_capture.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace pv {

// What a clip keeps of the device that holds its buffer: enough to delete it later.
struct AudioDevice::Link {
    // The device holds the strong reference and clips weak ones, so a link that can still be
    // locked means the context exists.
    ALCcontext* context = nullptr;
};

struct AudioDevice::Voice {
    ALuint source = 0;
    // Raised when the voice is released or handed on, after which find() no longer accepts the ids
    // given out before.
    uint32_t generation = 1;
    bool pooled = false;
    // Means taken, not sounding: a finished one-shot stays in use until acquireOneShotVoice()
    // hands it on.
    bool inUse = false;
    uint64_t serial = 0; // start order, for cutting the oldest one-shot
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    // Streaming state.
    std::unique_ptr<VorbisStream> stream;
    // Made for the first streamed clip and kept for later ones; reset() takes them off the source
    // but does not delete them.
    std::vector<ALuint> streamBuffers;
    // No more data will be queued, because the file ended or failed to decode. Buffers already
    // queued still play out.
    bool streamEnded = false;
};

namespace {

ALCdevice* alcDev(void* p) {
    return static_cast<ALCdevice*>(p);
}
ALCcontext* alcCtx(void* p) {
    return static_cast<ALCcontext*>(p);
}

float clampGain(float g) {
    // The finite check comes first because clamp would let a NaN through. A gain of 1.5 becomes 1,
    // and NaN or infinity becomes silence.
    return std::isfinite(g) ? std::clamp(g, 0.0f, 1.0f) : 0.0f;
}

ALenum formatFor(int channels) {
    return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

} // namespace

Result<std::unique_ptr<AudioDevice>> AudioDevice::openDefault(const AudioDeviceDesc& desc) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return makeError("no audio output could be opened");
    const ALCchar* specifier = alcGetString(device, ALC_DEVICE_SPECIFIER);
    std::string name = specifier ? specifier : "";
    // OpenAL Soft falls back to a device that mixes into nothing; that is silence with a cost.
    if (name == "No Output") {
        alcCloseDevice(device);
        return makeError("only OpenAL's null output is available");
    }
    std::unique_ptr<AudioDevice> dev(new AudioDevice());
    dev->desc_ = desc;
    dev->device_ = device;
    dev->name_ = name;
    return finishOpen(std::move(dev), nullptr);
}

Result<std::unique_ptr<AudioDevice>> AudioDevice::openLoopback(const AudioDeviceDesc& desc) {
    // Extension and functions are looked up on the null device, as no device is open yet.
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        return makeError("OpenAL has no loopback device");
    auto openFn = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supportedFn = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    void* renderFn = reinterpret_cast<void*>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openFn || !supportedFn || !renderFn) return makeError("OpenAL loopback functions missing");
    ALCdevice* device = openFn(nullptr);
    if (!device) return makeError("the loopback device could not be opened");
    if (!supportedFn(device, desc.loopbackSampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(device);
        return makeError("the loopback device cannot render stereo floats");
    }
    std::unique_ptr<AudioDevice> dev(new AudioDevice());
    dev->desc_ = desc;
    dev->device_ = device;
    dev->name_ = "loopback";
    dev->loopback_ = true;
    dev->renderSamples_ = renderFn;
    // Plain mixing: no head-related filtering and no limiter, so levels add up as they should.
    const int attrs[] = {ALC_FREQUENCY,
                         desc.loopbackSampleRate,
                         ALC_FORMAT_CHANNELS_SOFT,
                         ALC_STEREO_SOFT,
                         ALC_FORMAT_TYPE_SOFT,
                         ALC_FLOAT_SOFT,
                         ALC_HRTF_SOFT,
                         ALC_FALSE,
                         ALC_OUTPUT_LIMITER_SOFT,
                         ALC_FALSE,
                         0};
    return finishOpen(std::move(dev), attrs);
}

Result<std::unique_ptr<AudioDevice>> AudioDevice::finishOpen(std::unique_ptr<AudioDevice> dev,
                                                             const int* attrs) {
    ALCcontext* ctx = alcCreateContext(alcDev(dev->device_), attrs);
    if (!ctx) {
        // The destructor does nothing without a context, so the device has to be closed here.
        alcCloseDevice(alcDev(dev->device_));
        dev->device_ = nullptr;
        return makeError("no OpenAL context could be created on '" + dev->name_ + "'");
    }
    dev->context_ = ctx;
    alcMakeContextCurrent(ctx);
    ALCint rate = 0;
    // Asks for the rate the device really runs at, which need not be the one requested.
    alcGetIntegerv(alcDev(dev->device_), ALC_FREQUENCY, 1, &rate);
    dev->sampleRate_ = rate;
    dev->link_ = std::make_shared<Link>(Link{ctx});
    // Two samples per frame, enough for stereo; a mono stream uses only the first half.
    dev->streamScratch_.resize(static_cast<size_t>(std::max(1, dev->desc_.streamBufferFrames)) * 2);
    return dev;
}

AudioDevice::~AudioDevice() {
    if (!context_) return;
    makeCurrent();
    // The source goes before its stream buffers, since OpenAL refuses to delete a buffer that is
    // still attached to a source.
    for (auto& v : voices_) {
        alSourceStop(v->source);
        alSourcei(v->source, AL_BUFFER, 0);
        alDeleteSources(1, &v->source);
        if (!v->streamBuffers.empty())
            alDeleteBuffers(static_cast<ALsizei>(v->streamBuffers.size()), v->streamBuffers.data());
    }
    voices_.clear(); // clips held by voices may free their buffers now, while the link is alive
    // From here on, clips that outlive the device find the link expired and make no OpenAL call
    // for their buffer. It has to happen before the context goes.
    link_.reset();
    // A context should not be current when it is destroyed, and a device cannot be closed while it
    // still has one, hence this order.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(alcCtx(context_));
    alcCloseDevice(alcDev(device_));
}

void AudioDevice::makeCurrent() const {
    // Tests may open more than one device in a run; OpenAL has one current context.
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(alcCtx(context_));
}

// Called by a clip's destructor. With the device gone only the two fields are cleared. This may
// leave the context of the clip's device current, which is why each device checks its own before
// use.
void AudioDevice::releaseClipBuffer(std::weak_ptr<void>& owner, unsigned& buffer) {
    if (!buffer) return;
    if (auto link = std::static_pointer_cast<Link>(owner.lock())) {
        if (alcGetCurrentContext() != link->context) alcMakeContextCurrent(link->context);
        ALuint b = buffer;
        alDeleteBuffers(1, &b);
    }
    buffer = 0;
    owner.reset();
}

void AudioDevice::render(float* out, int frames) {
    assert(loopback_ && "render() is for loopback devices");
    // Where asserts are compiled out, a call on an ordinary device returns with out untouched.
    // Otherwise out must hold two floats per frame.
    if (!loopback_ || frames <= 0) return;
    makeCurrent();
    reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderSamples_)(alcDev(device_), out, frames);
}

std::vector<float> AudioDevice::render(int frames) {
    std::vector<float> out(static_cast<size_t>(std::max(0, frames)) * 2, 0.0f);
    render(out.data(), frames);
    return out;
}

AudioDevice::Voice* AudioDevice::find(VoiceId id) const {
    // Null for an index out of range, an older generation or a released voice, so the methods
    // built on this do nothing for a stale id.
    if (id.index >= voices_.size()) return nullptr;
    Voice* v = voices_[id.index].get();
    return v->generation == id.generation && v->inUse ? v : nullptr;
}

VoiceId AudioDevice::idOf(uint32_t index) const {
    return {index, voices_[index]->generation};
}

VoiceId AudioDevice::newVoice(bool pooled) {
    makeCurrent();
    for (uint32_t i = 0; i < voices_.size(); ++i) {
        Voice& v = *voices_[i];
        // A released voice keeps its source with the placement set below, and its generation was
        // raised on release, so the id returned is a new one.
        if (!v.inUse) {
            v.inUse = true;
            v.pooled = pooled;
            return idOf(i);
        }
    }
    // Drops any earlier error, so that the check below speaks only for alGenSources.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    // OpenAL may run out of sources; acquireOneShotVoice() then falls back on cutting its oldest
    // sound.
    if (alGetError() != AL_NO_ERROR) return {};
    // Game sounds are not placed in space: no distance fall-off, centred on the listener.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0);
    auto v = std::make_unique<Voice>();
    v->source = source;
    v->inUse = true;
    v->pooled = pooled;
    voices_.push_back(std::move(v));
    return idOf(static_cast<uint32_t>(voices_.size() - 1));
}

VoiceId AudioDevice::createVoice() {
    return newVoice(false);
}

// Tries a finished one-shot voice first, then a new one while under the limit, and last cuts the
// one-shot that started earliest. With a limit of 2 and serials 5 and 7 still playing, the voice
// with serial 5 is taken.
VoiceId AudioDevice::acquireOneShotVoice() {
    makeCurrent();
    size_t pooled = 0;
    Voice* oldest = nullptr;
    for (auto& up : voices_) {
        Voice& v = *up;
        if (!v.inUse || !v.pooled) continue;
        ++pooled;
        // A voice acquired but not yet played on has no clip and counts as finished, so play on it
        // before acquiring another.
        if (!isPlaying(VoiceId{static_cast<uint32_t>(&up - voices_.data()), v.generation})) {
            // A finished one-shot: hand its voice on.
            reset(v);
            ++v.generation;
            return idOf(static_cast<uint32_t>(&up - voices_.data()));
        }
        if (!oldest || v.serial < oldest->serial) oldest = &v;
    }
    if (pooled < static_cast<size_t>(std::max(1, desc_.maxOneShotVoices))) {
        VoiceId id = newVoice(true);
        if (id.valid() || !oldest) return id;
    }
    if (!oldest) return {};
    reset(*oldest);
    // The earlier holder's id stops working, so it cannot stop or change the sound that now takes
    // the voice.
    ++oldest->generation;
    for (uint32_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].get() == oldest) return idOf(i);
    return {};
}

void AudioDevice::releaseVoice(VoiceId id) {
    Voice* v = find(id);
    if (!v) return;
    makeCurrent();
    reset(*v);
    v->inUse = false;
    ++v->generation;
}

// Silences the voice but leaves inUse and the generation alone, so the id remains usable. The
// caller must have made the context current.
void AudioDevice::reset(Voice& v) {
    // Stopping comes first, because OpenAL does not let the buffer of a playing source be changed.
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0); // also drops queued stream buffers
    // May destroy the clip and with it its buffer, so the source must have let go of that buffer
    // by now.
    v.clip.reset();
    v.stream.reset();
    v.streamEnded = false;
}

// Returns 0 when the clip cannot be played here. The buffer is made on first use and belongs to
// the clip, so later plays on this device skip the decoding and the copy.
unsigned AudioDevice::bufferFor(AudioClip& clip) {
    if (clip.alBuffer_) {
        auto owner = clip.bufferOwner_.lock();
        if (owner == link_) return clip.alBuffer_;
        if (owner) {
            log("audio: clip '", clip.name(), "' belongs to another audio device; not played");
            return 0;
        }
        clip.alBuffer_ = 0; // its device is gone, and the buffer with it
    }
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, formatFor(clip.channels()), clip.samples().data(),
                 static_cast<ALsizei>(clip.samples().size() * sizeof(int16_t)), clip.sampleRate());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        log("audio: clip '", clip.name(), "' could not be handed to OpenAL");
        return 0;
    }
    clip.alBuffer_ = buffer;
    clip.bufferOwner_ = link_;
    // Only after alBufferData has copied the samples, since this may let the decoded ones go.
    clip.samplesHandedOver();
    return buffer;
}

bool AudioDevice::play(VoiceId id, const std::shared_ptr<AudioClip>& clip, float gain, bool loop) {
    Voice* v = find(id);
    if (!v || !clip || clip->frames() <= 0) return false;
    makeCurrent();
    // Past the checks above, whatever the voice was playing is cut, even if starting the new clip
    // fails below.
    reset(*v);
    v->serial = ++serial_;
    v->loop = loop;
    alSourcef(v->source, AL_GAIN, clampGain(gain));
    if (!clip->isStreamed()) {
        unsigned buffer = bufferFor(*clip);
        if (!buffer) return false;
        alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        // Holding the clip keeps its buffer alive while the source uses it.
        v->clip = clip;
        alSourcePlay(v->source);
        return true;
    }
    auto stream = clip->openStream();
    if (!stream) {
        log("audio: clip '", clip->name(), "': ", stream.error());
        return false;
    }
    if (v->streamBuffers.empty()) {
        // At least two, so that one can play while another is being refilled.
        v->streamBuffers.resize(static_cast<size_t>(std::max(2, desc_.streamBuffers)));
        alGenBuffers(static_cast<ALsizei>(v->streamBuffers.size()), v->streamBuffers.data());
    }
    v->clip = clip;
    v->stream = std::move(*stream);
    alSourcei(v->source, AL_LOOPING, AL_FALSE); // the decoder loops, not the source
    // Filled before playback starts. A sound too short for all the buffers leaves the rest
    // unqueued.
    for (ALuint b : v->streamBuffers)
        if (!queueStreamBuffer(*v, b)) break;
    alSourcePlay(v->source);
    return true;
}

// Fills one buffer from the decoder and appends it to the source's queue; false means nothing was
// queued. Both the start of playback and pumpVoice() go through here.
bool AudioDevice::queueStreamBuffer(Voice& v, unsigned buffer) {
    if (v.streamEnded || !v.stream) return false;
    const int channels = v.stream->channels();
    const int capacity = static_cast<int>(streamScratch_.size()) / 2;
    int filled = 0;
    bool rewound = false;
    while (filled < capacity) {
        auto n = v.stream->read(streamScratch_.data() + filled * channels, capacity - filled);
        if (!n) {
            log("audio: clip '", v.clip->name(), "': ", n.error(), "; playback stopped");
            // Samples decoded before the error are still queued below.
            v.streamEnded = true;
            break;
        }
        if (*n > 0) {
            filled += *n;
            // Allows the next rewind, so a file shorter than a buffer repeats within it: 1000
            // frames looped into 4096 take four full passes and 96 frames of a fifth.
            rewound = false;
            continue;
        }
        // End of the file: start over when looping (once per read, so an empty file cannot spin).
        if (v.loop && !rewound && v.stream->rewind()) {
            rewound = true;
            continue;
        }
        v.streamEnded = true;
        break;
    }
    // The buffer stays out of the queue, which is how the queue drains once the sound has ended.
    if (filled == 0) return false;
    ALuint b = buffer;
    alBufferData(b, formatFor(channels), streamScratch_.data(),
                 filled * channels * static_cast<int>(sizeof(int16_t)), v.stream->sampleRate());
    alSourceQueueBuffers(v.source, 1, &b);
    return true;
}

void AudioDevice::pumpVoice(Voice& v) {
    ALint processed = 0;
    alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i) {
        ALuint b = 0;
        // Takes off the oldest played buffer; refilled, it joins the end of the queue, so the
        // sound stays in order.
        alSourceUnqueueBuffers(v.source, 1, &b);
        queueStreamBuffer(v, b);
    }
    ALint state = 0, queued = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    alGetSourcei(v.source, AL_BUFFERS_QUEUED, &queued);
    // Ran dry between pumps (a long frame): carry on from what is queued now.
    if (state != AL_PLAYING && queued > 0) alSourcePlay(v.source);
    // Everything has been played: without its decoder the voice is skipped by pump(), and
    // isPlaying() goes by the source alone.
    if (queued == 0 && v.streamEnded) v.stream.reset();
}

void AudioDevice::pump() {
    makeCurrent();
    for (auto& v : voices_)
        if (v->inUse && v->stream) pumpVoice(*v);
}

void AudioDevice::pumpForFrame(uint64_t frame) {
    // Several callers may ask within one frame; only the first refills the queues.
    if (frame == pumpedFrame_) return;
    pumpedFrame_ = frame;
    pump();
}

void AudioDevice::stop(VoiceId id) {
    if (Voice* v = find(id)) {
        // The voice stays with its holder and can be played again under the same id.
        makeCurrent();
        reset(*v);
    }
}

void AudioDevice::setGain(VoiceId id, float gain) {
    if (Voice* v = find(id)) {
        makeCurrent();
        alSourcef(v->source, AL_GAIN, clampGain(gain));
    }
}

void AudioDevice::setLoop(VoiceId id, bool loop) {
    Voice* v = find(id);
    if (!v) return;
    v->loop = loop;
    // A streamed voice loops in queueStreamBuffer(), which reads the flag at the end of the file;
    // looping its source would repeat the queued buffers instead.
    if (!v->stream) {
        makeCurrent();
        alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
}

bool AudioDevice::isPlaying(VoiceId id) const {
    Voice* v = find(id);
    if (!v || !v->clip) return false;
    makeCurrent();
    ALint state = 0;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return true;
    // A stream that ran dry still counts as playing while its file has more, because the next
    // pump() restarts it. Otherwise its voice could be handed on in the middle of the sound.
    return v->stream && !v->streamEnded;
}

size_t AudioDevice::oneShotVoicesInUse() const {
    size_t n = 0;
    for (uint32_t i = 0; i < voices_.size(); ++i)
        if (voices_[i]->pooled && isPlaying(idOf(i))) ++n;
    return n;
}

void installAudio(Engine& engine, bool headless) {
    if (headless) {
        log("audio: headless run, sound is off");
        return;
    }
    // OpenAL Soft's own diagnostics would add lines of their own about missing backends, and
    // ALSA prints its probing of absent cards itself: both are developer detail.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // Has to start before the device is opened, to collect what the libraries print meanwhile; it
    // reappears below as debug lines.
    StderrCapture probing;
    auto dev = AudioDevice::openDefault();
    std::istringstream probed(probing.finish());
    for (std::string line; std::getline(probed, line);)
        if (!line.empty()) logDebug("audio: ", line);
    // Having no device is not an error: no audio service is installed and the run goes on.
    if (!dev) {
        log("audio: ", dev.error(), "; the game runs silent");
        return;
    }
    log("audio: playing through '", (*dev)->name(), "' at ", (*dev)->sampleRate(), " Hz");
    engine.setService<AudioDevice>(std::move(*dev));
    // Sounds are decoded ahead, so the first strike does not wait for its clip.
    engine.resources().setDecodeAhead(Resources::Decoded::Sounds, true);
}

} // namespace pv
