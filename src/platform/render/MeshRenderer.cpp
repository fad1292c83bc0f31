/*
 * Gives a renderer its own material only when asked for one, and lists it in its world's registry
 * from Awake until OnDestroy.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/engine/Registry.h"

namespace dg {

// private_ stays null in the copy: a private tint is cloned into a new sharedMaterial, so the two
// renderers never point at the same tinted material.
MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Behaviour(other),
      model(other.model),
      sharedMaterial(other.private_ ? std::make_shared<Material>(*other.private_)
                                    : other.sharedMaterial) {}

Material& MeshRenderer::material() {
    // Once the private copy exists, later changes to sharedMaterial no longer show on this object.
    if (!private_) {
        private_ = sharedMaterial ? std::make_shared<Material>(*sharedMaterial)
                                  : std::make_shared<Material>();
    }
    return *private_;
}

const Material* MeshRenderer::drawnMaterial() const {
    return private_ ? private_.get() : sharedMaterial.get();
}

void MeshRenderer::Awake() {
    world().Subsystem<Registry<MeshRenderer>>().Add(*this);
}

void MeshRenderer::OnDestroy() {
    world().Subsystem<Registry<MeshRenderer>>().Remove(*this);
}

}  // namespace dg
