// An engine with a loopback audio device and one node carrying an AudioSource; listen() runs
// frames and mixes the sound of each, so the game clock and the mixed sound move together.
#pragma once

#include "support/engine_fixture.h"
#include "support/log_capture.h"

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "test_sounds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pvtest {

class AudioFixture : public ::testing::Test {
protected:
    static constexpr int kRate = 48000;
    static constexpr int kFramesPerTick = kRate / 60;

    void SetUp() override {
        pv::AudioDeviceDesc desc;
        desc.loopbackSampleRate = kRate;
        desc.maxOneShotVoices = 8;
        desc.streamBufferFrames = 4096;
        auto dev = pv::AudioDevice::openLoopback(desc);
        ASSERT_TRUE(dev) << dev.error();
        device = &f.engine.setService<pv::AudioDevice>(std::move(*dev));
        node = &f.scene().createNode("speaker");
        source = &node->addComponent<pv::AudioSource>();
        f.frames(1); // start the source
    }

    std::shared_ptr<pv::AudioClip> clip(const pv::PcmData& pcm, const std::string& name = "tone") {
        return pv::AudioClip::fromPcm(pcm, name);
    }

    // Runs frames of 1/60 s for the given time; returns the stereo mix of those frames.
    std::vector<float> listen(double seconds) {
        std::vector<float> out;
        int ticks = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < ticks; ++i) {
            f.engine.frame(pv::kHeadlessFrameStep);
            auto part = device->render(kFramesPerTick);
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }

    EngineFixture f;
    pv::AudioDevice* device = nullptr;
    pv::Node* node = nullptr;
    pv::AudioSource* source = nullptr;
};

} // namespace pvtest
