/*
 * Turns the state of the world into synthetic input events, one batch per call. Each call first
 * lets go of a rocket press from the call before, then either clicks past a paused screen or aims
 * at an enemy and works the two triggers. The button flags and frame numbers kept between calls
 * pair each press with a release and space clicks and rockets apart. Calls are expected once per
 * frame with a frame number that rises by one, since target speed is measured between neighbouring
 * frames.
 */
#include "frontend/scene/DemoPilot.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "level/Enemy.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "ui/UIManager.h"
#include "weapons/CombinedAimingAndFiring.h"

namespace dg {
namespace {

constexpr float kDegrees = 57.29578f;
constexpr float kOnTargetDegrees = 3.5f;
constexpr float kFollow = 0.35f;  // of the remaining angle covered each frame
constexpr int kClickEveryFrames = 40;
constexpr int kRocketEveryFrames = 240;
constexpr int kRocketPauseFrames = 20;

InputEvent Press(MouseButton button, bool down) {
    InputEvent e;
    e.type = InputEventType::MouseButton;
    e.button = button;
    e.down = down;
    return e;
}

}  // namespace

std::vector<InputEvent> DemoPilot::operator()(World& world, int frame, const Viewport& viewport) {
    std::vector<InputEvent> events;
    UIManager* ui = scene_.ui;
    // The right button stays down for a single call. Its release comes before any early return, so
    // a pause or a missing rig cannot leave it held.
    if (rocketDown_) {
        events.push_back(Press(MouseButton::Right, false));
        rocketDown_ = false;
    }
    if (!ui || ui->paused || !world.screen.cursorLocked) {
        if (firing_) {
            events.push_back(Press(MouseButton::Left, false));
            firing_ = false;
        }
        // Read the screen, then press on; an end screen is where the run stops.
        const bool endScreen = ui && ui->nextLevelButton && ui->replayButton &&
                               (ui->nextLevelButton->gameObject().activeSelf() ||
                                ui->replayButton->gameObject().activeSelf());
        // lastClick_ starts at -1000, so a screen open at frame 0 can be clicked at once; later
        // clicks wait 40 frames. The break allows one click per call, with the tutorial button
        // tried first.
        if (ui && ui->paused && !endScreen && frame - lastClick_ >= kClickEveryFrames) {
            for (dg::Button* b : {ui->tutorialScreenButton.get(), ui->continueButton.get()}) {
                if (b && b->IsUsable()) {
                    b->Click();
                    lastClick_ = frame;
                    break;
                }
            }
        }
        return events;
    }

    if (!zoomed_) {
        // A player looks closer at the field first.
        InputEvent wheel;
        wheel.type = InputEventType::MouseWheel;
        wheel.wheel = {0.0f, 1.0f};
        events.push_back(wheel);
        zoomed_ = true;
    }
    const CombinedAimingAndFiring* aim = scene_.rig.aiming;
    const Camera* camera = scene_.rig.camera;
    const GameObject* player = scene_.player;
    if (!aim || !camera || !player) {
        return events;
    }
    const Vector3 eye = camera->transform().position();
    const Quaternion base = player->transform.rotation();
    const float bulletSpeed = scene_.gameManager && scene_.gameManager->gameData.bulletSpeed > 0
                                  ? static_cast<float>(scene_.gameManager->gameData.bulletSpeed)
                                  : 60.0f;

    // With no target the wanted angles stay equal to the current aim, so no motion is sent, and
    // bestScore stays at 1e9, which fails the on-target test further down.
    float bestScore = 1e9f;
    float wantYaw = aim->yRotation;
    float wantPitch = aim->xRotation;
    bool big = false;
    for (const GameObject* body : world.FindGameObjectsWithTag("Enemy")) {
        const Enemy* enemy = body->GetComponent<Enemy>();
        if (!enemy || enemy->isDead) {
            continue;
        }
        const Vector3 scale = body->transform.lossyScale();
        Vector3 at = body->transform.position() + Vector3{0.0f, 0.9f * scale.y, 0.0f};
        Track& track = tracks_[body];
        // Velocity is renewed only when the body was also seen one frame earlier. The factor takes
        // 60 frames a second: 0.05 units in a frame become 3 units a second.
        if (track.frame == frame - 1) {
            track.velocity = (at - track.position) * 60.0f;
        }
        track.position = at;
        track.frame = frame;
        // Lead the target by the bullets' flight time.
        at += track.velocity * (Vector3::Distance(at, eye) / bulletSpeed);
        // Taken into the player's own frame, the angles can be compared with the rig's. Straight
        // ahead along z is yaw 0, and a target above the eye gets a negative pitch.
        const Vector3 local = Quaternion::Inverse(base) * (at - eye);
        const float yaw = std::atan2(local.x, local.z) * kDegrees;
        const float pitch =
            -std::atan2(local.y, std::sqrt(local.x * local.x + local.z * local.z)) * kDegrees;
        // A target outside the rig's turning limits is dropped, so the pilot never strains against
        // a stop while another enemy is within reach.
        if (yaw < aim->minYRotation || yaw > aim->maxYRotation || pitch < aim->minXRotation ||
            pitch > aim->maxXRotation) {
            continue;
        }
        const float score = std::hypot(yaw - aim->yRotation, pitch - aim->xRotation);
        if (score < bestScore) {
            bestScore = score;
            wantYaw = yaw;
            wantPitch = pitch;
            big = scale.y >= 2.5f;
        }
    }
    // The keys are addresses that are only compared, never followed. Entries not refreshed for
    // more than 30 frames go, which covers dead enemies too, as the loop skips them before it
    // touches their track.
    std::erase_if(tracks_, [frame](const auto& t) { return t.second.frame < frame - 30; });

    const float sensitivity = aim->swipeSensitivity > 0.0f ? aim->swipeSensitivity : 0.2f;
    const float dYaw = wantYaw - aim->yRotation;
    const float dPitch = wantPitch - aim->xRotation;
    if (std::fabs(dYaw) + std::fabs(dPitch) > 0.01f) {
        InputEvent move;
        move.type = InputEventType::MouseMotion;
        // Degrees to screen units of swipe, then to the window's mouse pixels.
        move.motion = Vector2{dYaw, dPitch} * (kFollow / sensitivity * viewport.scale);
        events.push_back(move);
    }
    const bool onTarget = bestScore < 1e8f && std::hypot(dYaw, dPitch) < kOnTargetDegrees;
    // Bullets and rockets share one cooldown: the trigger is let go a moment before a rocket.
    const bool rocketDue = onTarget && big && frame - lastRocket_ >= kRocketEveryFrames;
    // A due rocket forces fire to false, so the left button goes up and releasedAt_ records the
    // frame. The right button follows 20 frames later if the big target is still held. As
    // lastRocket_ starts at 0, no rocket is due before frame 240.
    const bool fire = onTarget && !rocketDue;
    if (fire != firing_) {
        events.push_back(Press(MouseButton::Left, fire));
        firing_ = fire;
        releasedAt_ = frame;
    }
    if (rocketDue && !fire && frame - releasedAt_ >= kRocketPauseFrames) {
        events.push_back(Press(MouseButton::Right, true));
        rocketDown_ = true;
        lastRocket_ = frame;
    }
    return events;
}

}  // namespace dg
