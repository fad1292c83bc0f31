#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace dg {

// Recipes are what the catalogues' template names stand for: the scene assembly builds
// scenery and dinosaur bodies from them, the frontend draws skies and story pictures.
// Every position of a scenery recipe is in the level's frame; the scenery template sits at
// the origin unturned, so that frame is the scene's.

struct BoxVolume {
    Vector3 center;
    Vector3 size;
};

// One decorative object of a level: rocks, trees, fences, huts, the cats being guarded.
struct PropRecipe {
    std::string kind;  // one of kPropKinds
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::one();
    Color color = Color::white();
};

// The auto turret that a rewarded advertisement switches on. It is authored inactive, so it
// is always the offer's reward and never a free gift on the first levels.
struct TurretRecipe {
    Vector3 position;
    Quaternion rotation;
    bool active = false;
    float detectionRange = 10.0f;
};

struct SceneryRecipe {
    std::string name;
    BoxVolume ground;  // solid: barrels land on it
    Color groundColor = Color{0.35f, 0.55f, 0.25f, 1.0f};
    std::vector<PropRecipe> props;
    BoxVolume finish;  // the escape volume tagged "Finish" around the route's end
    std::optional<TurretRecipe> turret;
};

// The body of one dinosaur kind, built from primitives in the shape of its family.
struct DinosaurModelRecipe {
    std::string name;
    std::string shape;  // one of kDinosaurShapes
    Color bodyColor = Color::white();
    Color accentColor = Color::white();
    std::string explosionName;  // effect played when it dies
};

struct SkyRecipe {
    std::string name;
    Color topColor;
    Color horizonColor;
    Vector3 sunDirection = Vector3{0.0f, -1.0f, 0.0f};  // the way the light travels
    Color fogColor;
};

// A story picture drawn procedurally: a motif painted in a palette, varied by a seed.
struct PictureRecipe {
    std::string name;
    std::string motif;  // one of kPictureMotifs
    std::vector<Color> palette;
    int seed = 0;
    int count = 1;  // how many figures the motif shows
};

template <class Recipe>
struct RecipeList {
    std::vector<Recipe> recipes;

    const Recipe* Find(const std::string& name) const {
        for (const Recipe& recipe : recipes) {
            if (recipe.name == name) {
                return &recipe;
            }
        }
        return nullptr;
    }
};

using SceneryRecipeList = RecipeList<SceneryRecipe>;
using DinosaurModelRecipeList = RecipeList<DinosaurModelRecipe>;
using SkyRecipeList = RecipeList<SkyRecipe>;
using PictureRecipeList = RecipeList<PictureRecipe>;

// The vocabularies the builders understand; content naming anything else is refused.
inline constexpr std::array<std::string_view, 14> kPropKinds{
    "rock", "boulder", "tree", "pine",  "palm",  "bush", "fence",
    "hut",  "tower",   "log",  "bones", "crate", "cat",  "volcano"};
inline constexpr std::array<std::string_view, 14> kDinosaurShapes{
    "compy", "raptor", "crest",  "runner", "dome",  "hadro",  "theropod",
    "stego", "trike",  "ankylo", "trex",   "spino", "bronto", "boss"};
inline constexpr std::array<std::string_view, 16> kPictureMotifs{
    "cats",   "raptors", "herd",  "trex",  "volcano", "map",     "turret", "ammo",
    "rocket", "barrels", "storm", "night", "sunrise", "victory", "defeat", "boss"};

}  // namespace dg
