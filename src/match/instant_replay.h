// Instant replay: plays a recorded ball again from its poses, never from the physics. Look-alike
// copies of the ball and the pins stand in for the live ones, which stay where physics left them
// (only their drawing is switched off); the scene's own camera is borrowed and given back as it
// was. The approach is seen from beside the lane, the impact from the pin deck, at a quarter of
// the speed for one second around the first contact.
#pragma once

#include "match/shot_recording.h"
#include "match/tuning.h"

#include <array>
#include <memory>
#include <string>

namespace pv {
class Camera;
class Engine;
class MeshRenderer;
class Node;
class Text;
class Texture;
} // namespace pv

// Which recorded moment shows how long after the replay began, and from where.
struct ReplayTimeline {
    float length = 0;                 // recorded seconds
    float slowFrom = -1, slowTo = -1; // the slowed span in recorded seconds (-1: none)

    static ReplayTimeline of(const ShotRecording& shot);
    // Real seconds the whole replay takes.
    float realLength() const;
    // The recorded time shown this many real seconds after the start.
    float recordedAt(float real) const;
    bool slowAt(float recorded) const { return slowFrom >= 0 && recorded >= slowFrom && recorded < slowTo; }
    // From the pin deck once the slowed span begins (a ball that touched no pin stays beside
    // the lane).
    bool fromDeckAt(float recorded) const { return slowFrom >= 0 && recorded >= slowFrom; }
};

struct CameraPose {
    pv::Vec3 position{0};
    pv::Quat rotation{1, 0, 0, 0};
    float fieldOfView = 60;
};

// Beside the lane on the right, level with the ball a little behind it, looking at it.
CameraPose laneSideCamera(pv::Vec3 ball);
// On the deck's right edge in front of the rack, looking across it.
CameraPose pinDeckCamera(pv::Vec3 headPin);
// A rotation that looks along forward with up as near y as it can.
pv::Quat lookRotation(pv::Vec3 forward);

// The pose of every body at a recorded time, between the two nearest steps.
ShotStep poseAt(const ShotRecording& shot, float recorded);

class InstantReplay {
public:
    // What the replay needs of the scene: the live camera and renderers, the look-alikes'
    // parent (under the lane, so they hide with it) and the texts over the replay. The
    // controller's bound references, held under the binder's invariant (match/scene_binder.h).
    struct Scene {
        pv::Engine* engine = nullptr;
        pv::Camera* camera = nullptr;
        pv::Node* ghostParent = nullptr;
        pv::Node* liveBallMesh = nullptr;
        std::array<pv::Node*, 10> livePins{};
        pv::Node* ballShadow = nullptr;
        pv::Node* overlay = nullptr;
        pv::Text* speedText = nullptr;
        pv::Text* boardText = nullptr;
        pv::Text* angleText = nullptr;
        pv::Text* firstPinText = nullptr;
        pv::Text* fallOrderText = nullptr;
        pv::Node* slowMark = nullptr;
        pv::Vec3 headPin{0};
    };

    // Makes the look-alikes, copies of the live renderers' meshes and materials.
    void setUp(const Scene& scene);

    void begin(const ShotRecording& shot, std::shared_ptr<pv::Texture> look);
    // Moves the replay on by a real delta (0 while paused); false once it has played out.
    bool advance(float realDelta);
    // Gives the camera, the live drawing and the shadow back as they were.
    void finish();

    bool playing() const { return playing_; }
    const ShotFacts& facts() const { return facts_; }
    float realTime() const { return real_; }
    const ReplayTimeline& timeline() const { return timeline_; }

private:
    void place(float recorded);
    void writeFacts();
    void showLive(bool on);

    Scene scene_;
    // The look-alikes setUp made under the scene's ghostParent; nothing destroys them before the
    // scene goes, and the replay goes with it.
    pv::Node* ghostBall_ = nullptr;
    pv::MeshRenderer* ghostBallRenderer_ = nullptr;
    std::array<pv::Node*, 10> ghostPins_{};
    std::array<pv::MeshRenderer*, 10> livePinRenderers_{};
    pv::MeshRenderer* liveBallRenderer_ = nullptr;
    // The ball mesh sits at its own scale inside the ball's node.
    pv::Vec3 ballMeshScale_{1};
    ShotRecording shot_;
    ReplayTimeline timeline_;
    ShotFacts facts_;
    float real_ = 0;
    bool playing_ = false;
    CameraPose savedCamera_;
    pv::Vec3 savedShadow_{0};
    std::array<bool, 10> livePinDrawn_{};
};
