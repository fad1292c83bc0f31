#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/Catalogues.h"
#include "frontend/models/Mesh.h"

namespace dg::render {

// Model names drawn by the renderer besides those the scene assembly gives its templates
// ("dinosaur/<recipe>", "prop/<kind>", "ground", "turret", "barrel", "pickup/...").
namespace models {
inline constexpr std::string_view kGun = "gun";
inline constexpr std::string_view kBullet = "bullet";
inline constexpr std::string_view kRocket = "rocket";
inline constexpr std::string_view kFinish = "finish";
}  // namespace models

enum class Detail { Full, Far };

// Builds the low-poly model a MeshRenderer names, from primitives. Dinosaurs take their
// silhouette from the recipe's shape and their colours from its body and accent colours;
// props are shaded so that their material colour tints them. Unknown names give nothing.
// The Far detail is the same model with coarser round parts, for figures a few pixels tall.
std::optional<MeshData> BuildModel(std::string_view name, const Catalogues& catalogues,
                                   Detail detail = Detail::Full);

// Every name BuildModel must know for the shipped content: each dinosaur recipe, each prop
// kind, and the fixed models of level play and the gun rig.
std::vector<std::string> RequiredModelNames(const Catalogues& catalogues);

// The dinosaur of one shape, for pictures and previews as well as the scene.
MeshData BuildDinosaur(std::string_view shape, Color body, Color accent,
                       Detail detail = Detail::Full);
MeshData BuildProp(std::string_view kind, Detail detail = Detail::Full);

}  // namespace dg::render
