/*
 * Copies the followed object's rotation and its position plus the offset; with nothing to follow,
 * the last pose stays.
 */
#include "weapons/FollowPlayer.h"

#include "platform/engine/GameObject.h"

namespace dg {

void FollowPlayer::LateUpdate() {
    const GameObject* followed = player.get();
    if (!followed) {
        return;
    }
    transform().SetPositionAndRotation(followed->transform.position() + offset,
                                       followed->transform.rotation());
}

}  // namespace dg
