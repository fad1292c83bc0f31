/*
 * Builds meshes on the CPU, from the content catalogues and from a bare MeshBuilder, and checks
 * their geometry: bounds, normals, part tags, baked colours and triangle counts. The catalogue
 * tests load the data afresh and loop over the names or recipes found there, so added content is
 * covered without touching the tests. The builder tests compare against counts that can be worked
 * out by hand. Nothing is drawn and no state passes from one test to another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "content/CatalogueLoader.h"
#include "frontend/models/ModelLibrary.h"

namespace dg::render {
namespace {

// The relative fallback is resolved against the working directory, so without the variable the
// tests must run from a folder that holds "data".
Catalogues Shipped() {
    const char* dir = std::getenv("DINOGUARD_DATA");
    return LoadCatalogues(dir ? dir : "data");
}

// The result is in vertices, three for each triangle, and not in parts. Both sides are cast to int
// so that the tag compares the same whatever type a vertex stores it in.
int PartCount(const MeshData& mesh, AnimPart part) {
    int n = 0;
    for (const Vertex& v : mesh.vertices) {
        n += static_cast<int>(v.part) == static_cast<int>(part);
    }
    return n;
}

TEST(ModelLibrary, EveryModelTheContentNamesIsBuiltSoundly) {
    const Catalogues shipped = Shipped();
    for (const std::string& name : RequiredModelNames(shipped)) {
        SCOPED_TRACE(name);
        const std::optional<MeshData> mesh = BuildModel(name, shipped);
        // Both checks are fatal because the code below dereferences the mesh and reads its bounds.
        // A failure ends the whole test, so the names after it are not tried.
        ASSERT_TRUE(mesh.has_value());
        ASSERT_FALSE(mesh->empty());
        // The mesh is a plain triangle list at this stage, three vertices to a triangle with no
        // indices.
        EXPECT_EQ(mesh->vertices.size() % 3, 0u);
        for (const Vertex& v : mesh->vertices) {
            const float n = std::sqrt(v.normal[0] * v.normal[0] + v.normal[1] * v.normal[1] +
                                      v.normal[2] * v.normal[2]);
            // A zero-length or NaN normal fails here as well. Stopping at the first bad vertex
            // avoids one report for each vertex of a broken mesh.
            ASSERT_NEAR(n, 1.0f, 1e-3f);
            for (const float c : v.position) {
                ASSERT_TRUE(std::isfinite(c));
            }
        }
        // Everything stands on the ground, close to its origin.
        EXPECT_GT(mesh->boundsMin.y, -0.7f);
        EXPECT_LT(mesh->boundsMax.y, 3.5f);
    }
}

TEST(ModelLibrary, DinosaursFitTheirBodyAndWalkOnTheirOwnLegs) {
    const Catalogues shipped = Shipped();
    for (const DinosaurModelRecipe& recipe : shipped.dinosaurModels.recipes) {
        SCOPED_TRACE(recipe.name);
        const MeshData mesh = BuildDinosaur(recipe.shape, recipe.bodyColor, recipe.accentColor);
        // The hit box of a size-1 body is 1.2 x 1.8 x 2.4 around (0, 0.9, 0).
        EXPECT_NEAR(mesh.boundsMin.y, 0.0f, 0.05f);
        // The limits leave some slack around the hit box for snouts and tails: 2.3 against 1.8 in
        // height, 1.6 against 1.2 in width and 3.0 against 2.4 in length.
        EXPECT_LT(mesh.boundsMax.y, 2.3f);
        EXPECT_LT(mesh.boundsMax.x - mesh.boundsMin.x, 1.6f);
        EXPECT_LT(mesh.boundsMax.z - mesh.boundsMin.z, 3.0f);
        EXPECT_GT(mesh.boundsMax.z, 0.5f);  // faces +z
        EXPECT_GT(PartCount(mesh, AnimPart::LegBackLeft), 0);
        // Only the vertex counts are compared, so a leg missing on one side shows up but a
        // misplaced one does not.
        EXPECT_EQ(PartCount(mesh, AnimPart::LegBackLeft), PartCount(mesh, AnimPart::LegBackRight));
        EXPECT_GT(PartCount(mesh, AnimPart::Tail), 0);
        EXPECT_GT(PartCount(mesh, AnimPart::Head), 0);
        // The accent colour is baked in, untinted by the material.
        bool accent = false;
        for (const Vertex& v : mesh.vertices) {
            // One matching vertex is enough. Recipe colours run from 0 to 1 and vertex colours
            // from 0 to 255, so 0.5 becomes 127.5 and may be stored as 127 or 128; the tolerance
            // of 1.5 accepts either.
            accent = accent || (v.color[3] == 0 &&
                                std::abs(v.color[0] - recipe.accentColor.r * 255.0f) < 1.5f &&
                                std::abs(v.color[1] - recipe.accentColor.g * 255.0f) < 1.5f &&
                                std::abs(v.color[2] - recipe.accentColor.b * 255.0f) < 1.5f);
        }
        EXPECT_TRUE(accent);
    }
}

TEST(ModelLibrary, EveryShapeHasItsOwnSilhouette) {
    // The key is the vertex count with the height in hundredths, so a height of 1.834 counts as
    // 183. Two shapes clash only if both numbers agree.
    std::map<std::pair<size_t, int>, std::string> seen;
    for (const std::string_view shape : kDinosaurShapes) {
        const MeshData mesh = BuildDinosaur(shape, Color::white(), Color::red());
        ASSERT_FALSE(mesh.empty()) << shape;
        const auto key = std::make_pair(mesh.vertices.size(),
                                        static_cast<int>(std::lround(mesh.boundsMax.y * 100.0f)));
        // On a clash emplace keeps the earlier entry, so the message can name the shape that
        // already holds the key.
        EXPECT_TRUE(seen.emplace(key, std::string(shape)).second)
            << shape << " looks like " << seen[key];
    }
}

TEST(ModelLibrary, CornersAreSharedOnTheGpuAndFarModelsAreLighter) {
    MeshBuilder b;
    b.Box({0.0f, 0.5f, 0.0f}, Vector3::one(), {});
    const IndexedMesh box = Index(b.Build());
    // Six faces of two triangles need 36 indices, while eight vertices means each corner is stored
    // once for the three faces meeting there.
    EXPECT_EQ(box.vertices.size(), 8u);
    EXPECT_EQ(box.indices.size(), 36u);

    const Catalogues shipped = Shipped();
    for (const DinosaurModelRecipe& recipe : shipped.dinosaurModels.recipes) {
        const MeshData near = BuildDinosaur(recipe.shape, recipe.bodyColor, recipe.accentColor);
        const MeshData far =
            BuildDinosaur(recipe.shape, recipe.bodyColor, recipe.accentColor, Detail::Far);
        // The far mesh must have fewer than half the vertices: against 1000 near ones, 499 pass
        // and 500 fail.
        EXPECT_LT(far.vertices.size() * 2, near.vertices.size()) << recipe.name;
        // Same figure: the far one fills the same space.
        EXPECT_NEAR(far.boundsMax.y, near.boundsMax.y, 0.25f) << recipe.name;
        EXPECT_GT(PartCount(far, AnimPart::LegBackLeft), 0) << recipe.name;
    }
}

TEST(ModelLibrary, AFarConeStandingOnSomethingLeavesOffItsHiddenBase) {
    struct Case {
        bool coarse;
        bool seated;
        size_t triangles;
    };
    // With six sides asked for, the full cone has 6 slopes and 6 base triangles, and being seated
    // changes nothing. Coarse halves that to 3 and 3, and only coarse and seated together drop the
    // base, leaving 3.
    for (const Case c : {Case{false, true, 12}, Case{true, false, 6}, Case{true, true, 3}}) {
        MeshBuilder b;
        b.SetCoarse(c.coarse);
        MeshBuilder::Style style;
        style.seated = c.seated;
        b.Cylinder({}, 0.5f, 0.0f, 1.0f, 6, style);
        const MeshData cone = b.Build();
        EXPECT_EQ(cone.vertices.size(), c.triangles * 3) << c.coarse << c.seated;
        if (c.coarse && c.seated) {
            for (const Vertex& v : cone.vertices) {
                EXPECT_GT(v.normal[1], 0.0f);  // only the slopes, none facing the ground
            }
        }
    }
}

// The ground's top is one quad coloured by its patches, a shade of its colour each (tinted
// like the rest of it), and its sides are solid.
TEST(ModelLibrary, TheGroundIsOneQuadOverItsPatches) {
    MeshBuilder b;
    MeshBuilder::Style style;
    style.color = Color{0.5f, 0.4f, 0.2f};
    b.Grid(4, style, 7u);
    const MeshData ground = b.Build();
    ASSERT_EQ(ground.patchCells, 4);
    // Four by four patches at four bytes each, 64 in all.
    ASSERT_EQ(ground.patchColors.size(), 4u * 4u * 4u);
    EXPECT_EQ(PartCount(ground, AnimPart::Patched), 6);
    EXPECT_EQ(ground.vertices.size(), 6u + 10u * 3u);  // the top and five sides
    std::set<int> shades;
    for (size_t patch = 0; patch < 16; ++patch) {
        const uint8_t* rgba = &ground.patchColors[patch * 4];
        // The shade is recovered from red, whose full value is 127.5. A red of 120 gives about
        // 0.94, and green must then be near 102 * 0.94 = 96, which shows that a patch is darkened
        // evenly and keeps its hue.
        const float shade = static_cast<float>(rgba[0]) / (0.5f * 255.0f);
        EXPECT_GT(shade, 0.85f);
        EXPECT_LT(shade, 1.03f);
        EXPECT_NEAR(rgba[1], 0.4f * 255.0f * shade, 1.5f);
        EXPECT_EQ(rgba[3], 255);
        shades.insert(rgba[0]);
    }
    // At least five different reds among the sixteen patches, so the ground cannot come out flat.
    EXPECT_GT(shades.size(), 4u);
    for (const Vertex& v : ground.vertices) {
        if (static_cast<int>(v.part) == static_cast<int>(AnimPart::Patched)) {
            EXPECT_FLOAT_EQ(v.position[1], 0.5f);
            EXPECT_EQ(v.color[0], 255);  // the patches' colours come through as they are
        }
    }
}

TEST(ModelLibrary, UnknownNamesGiveNothing) {
    const Catalogues shipped = Shipped();
    // An empty optional means the name is not known, which differs from a known model whose mesh
    // has no vertices. A familiar prefix is not enough to make a name known.
    EXPECT_FALSE(BuildModel("dinosaur/no such kind", shipped).has_value());
    EXPECT_FALSE(BuildModel("prop/spaceship", shipped).has_value());
    EXPECT_FALSE(BuildModel("", shipped).has_value());
    // The escape volume is known but drawn as nothing.
    const std::optional<MeshData> finish = BuildModel(models::kFinish, shipped);
    ASSERT_TRUE(finish.has_value());
    EXPECT_TRUE(finish->empty());
}

}  // namespace
}  // namespace dg::render
