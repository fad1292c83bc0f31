#pragma once

#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/render/Material.h"

namespace dg {

// Draws a procedural model (named by its recipe) with a material.
class MeshRenderer : public Behaviour<MeshRenderer> {
  public:
    MeshRenderer() = default;
    // The copy looks like the original, private tint included, but shares nothing it could
    // tint back: it takes a private material of its own only when asked.
    MeshRenderer(const MeshRenderer& other);

    std::string model;
    // The template's material, shared by every copy that has not asked for its own.
    std::shared_ptr<Material> sharedMaterial;

    // This renderer's private copy of the shared material, made on first use; changing it
    // tints this object alone.
    Material& material();
    bool hasPrivateMaterial() const { return private_ != nullptr; }
    // What the frontend draws: the private copy if there is one, else the shared material;
    // null when neither is set.
    const Material* drawnMaterial() const;

    void Awake() override;
    void OnDestroy() override;

  private:
    std::shared_ptr<Material> private_;
};

}  // namespace dg
