#include "match/instant_replay.h"

#include "match/tuning.h"
#include "platform/core/node.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/catalogue.h"
#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// Rounds for display, so 27.46 becomes "27.5". snprintf cuts a text longer than 31 characters
// instead of writing past the buffer.
std::string oneDecimal(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
    return buf;
}
} // namespace

// Centres the slowed span on the first contact and cuts it to the recording. A 4 s shot with
// contact at 2 s and a kSlowSpan of 1 gives 1.5 to 2.5. A negative firstContactStep leaves no
// span.
ReplayTimeline ReplayTimeline::of(const ShotRecording& shot) {
    ReplayTimeline t;
    t.length = shot.seconds();
    if (shot.firstContactStep >= 0) {
        const float contact = static_cast<float>(shot.firstContactStep) * shot.stepSeconds;
        t.slowFrom = std::max(0.0f, contact - replay::kSlowSpan / 2);
        t.slowTo = std::min(t.length, contact + replay::kSlowSpan / 2);
        // An empty span, as in a recording of zero length, is turned into the -1 that the other
        // methods test for.
        if (t.slowTo <= t.slowFrom) t.slowFrom = t.slowTo = -1;
    }
    return t;
}

// The same example at a kSlowSpeed of 0.25 takes 1.5 + 1 / 0.25 + 1.5 = 7 real seconds.
float ReplayTimeline::realLength() const {
    if (slowFrom < 0) return length;
    return slowFrom + (slowTo - slowFrom) / replay::kSlowSpeed + (length - slowTo);
}

// Maps in three stretches: full speed, slowed, full speed. In the example, 3.5 real seconds give
// 1.5 + 2 * 0.25 = 2.0, the contact, and 6 give 2.5 + 0.5 = 3.0. Past the end it holds at length.
float ReplayTimeline::recordedAt(float real) const {
    real = std::max(real, 0.0f);
    if (slowFrom < 0 || real <= slowFrom) return std::min(real, length);
    const float slowReal = (slowTo - slowFrom) / replay::kSlowSpeed;
    if (real <= slowFrom + slowReal) return slowFrom + (real - slowFrom) * replay::kSlowSpeed;
    return std::min(length, slowTo + (real - slowFrom - slowReal));
}

// Builds the axes as matrix columns with +z as forward, so forward (0, 0, 1) gives no rotation. A
// zero vector has no direction and must not be passed.
pv::Quat lookRotation(pv::Vec3 forward) {
    const pv::Vec3 f = glm::normalize(forward);
    pv::Vec3 r = glm::cross(pv::Vec3(0, 1, 0), f);
    // Looking straight up or down, the cross product with y vanishes and could not be normalised;
    // x then serves as the right axis.
    if (glm::length(r) < 1e-5f) r = pv::Vec3(1, 0, 0);
    r = glm::normalize(r);
    const pv::Vec3 u = glm::cross(f, r);
    return glm::quat_cast(glm::mat3(r, u, f));
}

CameraPose laneSideCamera(pv::Vec3 ball) {
    CameraPose pose;
    // Past kLaneSideLastZ the camera stops following the ball down the lane, and the aim below
    // stops with it.
    const float z = std::min(ball.z, replay::kLaneSideLastZ);
    pose.position =
        pv::Vec3(replay::kLaneSideOffset.x, replay::kLaneSideOffset.y, z + replay::kLaneSideOffset.z);
    const pv::Vec3 aim(ball.x * replay::kLaneSideFollowX + replay::kLaneSideAim.x, replay::kLaneSideAim.y,
                       z + replay::kLaneSideAim.z);
    pose.rotation = lookRotation(aim - pose.position);
    pose.fieldOfView = replay::kLaneFieldOfView;
    return pose;
}

CameraPose pinDeckCamera(pv::Vec3 headPin) {
    CameraPose pose;
    pose.position = headPin + replay::kDeckOffset;
    pose.rotation = lookRotation(headPin + replay::kDeckAim - pose.position);
    pose.fieldOfView = replay::kDeckFieldOfView;
    return pose;
}

// Steps of 0.02 s and a time of 0.05 give position 2.5: steps 2 and 3 mixed half and half. Past
// the end both indices are the last step, so its pose holds.
ShotStep poseAt(const ShotRecording& shot, float recorded) {
    if (shot.steps.empty()) return {};
    // A negative time is raised to 0 first, because converting a negative float to size_t is
    // undefined.
    const float at = std::max(0.0f, recorded / shot.stepSeconds);
    const size_t last = shot.steps.size() - 1;
    const size_t i = std::min(static_cast<size_t>(at), last);
    const size_t j = std::min(i + 1, last);
    const float k = std::clamp(at - static_cast<float>(i), 0.0f, 1.0f);
    const ShotStep& a = shot.steps[i];
    const ShotStep& b = shot.steps[j];
    auto mix = [k](const BodyPose& p, const BodyPose& q) {
        return BodyPose{glm::mix(p.position, q.position, k), glm::slerp(p.rotation, q.rotation, k)};
    };
    ShotStep out;
    out.ball = mix(a.ball, b.ball);
    for (size_t n = 0; n < out.pins.size(); ++n)
        out.pins[n] = mix(a.pins[n], b.pins[n]);
    return out;
}

void InstantReplay::setUp(const Scene& scene) {
    scene_ = scene;
    pv::Node& parent = *scene_.ghostParent;
    liveBallRenderer_ = scene_.liveBallMesh->getComponent<pv::MeshRenderer>();
    // The ghost hangs directly under ghostParent, without the ball's node in between, so that
    // node's scale is multiplied in here.
    ballMeshScale_ = scene_.liveBallMesh->localScale() * scene_.liveBallMesh->parent()->localScale();
    ghostBall_ = &parent.createChild("Ball");
    ghostBall_->setLayer(scene_.liveBallMesh->layer());
    ghostBall_->setLocalScale(ballMeshScale_);
    ghostBallRenderer_ = &ghostBall_->addComponent<pv::MeshRenderer>();
    ghostBallRenderer_->mesh = liveBallRenderer_->mesh;
    // begin changes this material's texture; the clone keeps that from repainting the live ball.
    // The pins' materials are not changed, so they are shared.
    ghostBallRenderer_->setSharedMaterial(liveBallRenderer_->sharedMaterial()->clone());
    for (size_t i = 0; i < ghostPins_.size(); ++i) {
        pv::Node& live = *scene_.livePins[i];
        livePinRenderers_[i] = live.getComponent<pv::MeshRenderer>();
        pv::Node& ghost = parent.createChild("Pin" + std::to_string(i));
        ghost.setLayer(live.layer());
        ghost.setLocalScale(live.localScale());
        auto& renderer = ghost.addComponent<pv::MeshRenderer>();
        renderer.mesh = livePinRenderers_[i]->mesh;
        renderer.sharedMaterials = livePinRenderers_[i]->sharedMaterials;
        ghostPins_[i] = &ghost;
    }
    parent.setActive(false);
    scene_.overlay->setActive(false);
}

void InstantReplay::begin(const ShotRecording& shot, std::shared_ptr<pv::Texture> look) {
    shot_ = shot;
    timeline_ = ReplayTimeline::of(shot_);
    facts_ = analyseShot(shot_, scene_.headPin.z);
    real_ = 0;
    playing_ = true;
    pv::Node& cam = scene_.camera->node();
    // Has to be saved before place(0) below moves the camera and the shadow.
    savedCamera_ = {cam.position(), cam.rotation(), scene_.camera->fieldOfView};
    savedShadow_ = scene_.ballShadow->position();
    // Without a look the ghost keeps the texture it last had.
    if (look) ghostBallRenderer_->sharedMaterial()->setMainTexture(std::move(look));
    for (size_t i = 0; i < ghostPins_.size(); ++i)
        ghostPins_[i]->setActive(shot_.pinsOnDeck[i]);
    showLive(false);
    writeFacts();
    place(0);
}

// A delta of 0 poses the same moment again. The false return still leaves playing_ set until
// finish.
bool InstantReplay::advance(float realDelta) {
    if (!playing_) return false;
    real_ += realDelta;
    place(timeline_.recordedAt(real_));
    return real_ < timeline_.realLength();
}

void InstantReplay::finish() {
    if (!playing_) return;
    playing_ = false;
    pv::Node& cam = scene_.camera->node();
    cam.setPosition(savedCamera_.position);
    cam.setRotation(savedCamera_.rotation);
    scene_.camera->fieldOfView = savedCamera_.fieldOfView;
    scene_.ballShadow->setPosition(savedShadow_);
    showLive(true);
}

// The pins' own enabled flags are remembered on hiding, so one that was already undrawn stays so
// afterwards. A second hide in a row would overwrite them with false.
void InstantReplay::showLive(bool on) {
    // Only the drawing of the live bodies is switched: their nodes, bodies and colliders stay.
    if (!on)
        for (size_t i = 0; i < livePinRenderers_.size(); ++i)
            livePinDrawn_[i] = livePinRenderers_[i]->enabled();
    for (size_t i = 0; i < livePinRenderers_.size(); ++i)
        livePinRenderers_[i]->setEnabled(on ? livePinDrawn_[i] : false);
    liveBallRenderer_->setEnabled(on);
    scene_.ghostParent->setActive(!on);
    scene_.overlay->setActive(!on);
}

void InstantReplay::place(float recorded) {
    const ShotStep pose = poseAt(shot_, recorded);
    ghostBall_->setPosition(pose.ball.position);
    ghostBall_->setRotation(pose.ball.rotation);
    for (size_t i = 0; i < ghostPins_.size(); ++i) {
        ghostPins_[i]->setPosition(pose.pins[i].position);
        ghostPins_[i]->setRotation(pose.pins[i].rotation);
    }
    // This is the live shadow, moved along under the ghost at its own height; finish puts it back.
    const pv::Vec3 shadow = scene_.ballShadow->position();
    scene_.ballShadow->setPosition({pose.ball.position.x, shadow.y, pose.ball.position.z});
    const CameraPose view =
        timeline_.fromDeckAt(recorded) ? pinDeckCamera(scene_.headPin) : laneSideCamera(pose.ball.position);
    pv::Node& cam = scene_.camera->node();
    cam.setPosition(view.position);
    cam.setRotation(view.rotation);
    scene_.camera->fieldOfView = view.fieldOfView;
    scene_.slowMark->setActive(timeline_.slowAt(recorded));
}

void InstantReplay::writeFacts() {
    pv::Engine& engine = *scene_.engine;
    const ShotFacts& f = facts_;
    if (f.metRack) {
        scene_.speedText->setText(
            pv::tr(engine, "replay.speed", {oneDecimal(f.speedKmh), oneDecimal(f.speedMph)}));
        scene_.boardText->setText(pv::tr(engine, "replay.board", {std::to_string(f.board)}));
        scene_.angleText->setText(pv::tr(engine, "replay.angle", {oneDecimal(f.entryAngle)}));
    } else {
        // The message takes the speed's place, and the other two are emptied so that an earlier
        // replay's figures do not linger.
        scene_.speedText->setText(pv::tr(engine, "replay.missedRack"));
        scene_.boardText->setText("");
        scene_.angleText->setText("");
    }
    scene_.firstPinText->setText(f.firstPin > 0
                                     ? pv::tr(engine, "replay.firstPin", {std::to_string(f.firstPin)})
                                     : pv::tr(engine, "replay.noPin"));
    // Falls of 1, 3 and 2 read "1 3 2"; an empty list shows the noneFell text.
    std::string order;
    for (int pin : f.fallOrder)
        order += (order.empty() ? "" : " ") + std::to_string(pin);
    scene_.fallOrderText->setText(
        pv::tr(engine, "replay.fallOrder", {order.empty() ? pv::tr(engine, "replay.noneFell") : order}));
}
