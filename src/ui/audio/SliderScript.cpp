#include "ui/audio/SliderScript.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"

namespace dg {

void SliderScript::Update() {
    const Camera* camera = Camera::Main(world());
    if (!camera) {
        return;
    }
    transform().LookAt(camera->transform().position());
    // A widget's front faces away from its forward axis.
    transform().Rotate(Vector3(0.0f, 180.0f, 0.0f));
}

}  // namespace dg
