/*
 * Empties a frame's draw lists and keeps built models under dense ids. Find and FindFar each check
 * their own name table and call Add on a miss, which builds the mesh and appends it. Failures are
 * stored as kNone too, so a name is built at most once per table.
 */
#include "frontend/models/ModelCache.h"

#include "frontend/models/ModelLibrary.h"
#include "frontend/render/FrameData.h"

namespace dg::render {

void FrameData::Clear() {
    // Clears the inner lists only, so the outer list keeps its length.
    for (auto& batch : batches) {
        batch.clear();
    }
    for (auto& batch : cardBatches) {
        batch.clear();
    }
    for (auto& batch : viewBatches) {
        batch.clear();
    }
    viewGlowSprites.clear();
    glowSprites.clear();
    shadeSprites.clear();
    hasCamera = false;
    hasSky = false;
    fog = false;
    tint = false;
    instanceCount = 0;
}

// A null pointer is replaced by empty catalogues, so Add can dereference it freely.
ModelCache::ModelCache(std::shared_ptr<const Catalogues> catalogues)
    : catalogues_(catalogues ? std::move(catalogues) : std::make_shared<const Catalogues>()) {}

int ModelCache::Find(std::string_view name) {
    if (const auto it = ids_.find(name); it != ids_.end()) {
        return it->second;
    }
    const int id = Add(name, Detail::Full);
    ids_.emplace(std::string(name), id);
    return id;
}

int ModelCache::FindFar(std::string_view name) {
    if (const auto it = farIds_.find(name); it != farIds_.end()) {
        return it->second;
    }
    // Only models with round parts have a coarser version worth drawing.
    const bool coarsens = name.starts_with("dinosaur/") || name.starts_with("prop/");
    const int id = coarsens ? Add(name, Detail::Far) : Find(name);
    farIds_.emplace(std::string(name), id);
    return id;
}

int ModelCache::Add(std::string_view name, Detail detail) {
    std::optional<MeshData> mesh = BuildModel(name, *catalogues_, detail);
    if (!mesh) {
        if (detail == Detail::Full) {
            unknown_.emplace_back(name);
        }
        return kNone;
    }
    // A known model with nothing to draw: kNone, but not listed as unknown.
    if (mesh->empty()) {
        return kNone;
    }
    // The id indexes both lists, so they must grow together. Growing may move meshes, so don't
    // hold a reference from mesh() across a Find.
    const int id = static_cast<int>(meshes_.size());
    meshes_.push_back(std::move(*mesh));
    names_.emplace_back(name);
    return id;
}

}  // namespace dg::render
