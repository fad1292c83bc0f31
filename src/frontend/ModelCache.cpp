/*
 * Gives each model name a lasting id, building its mesh on the first request and answering later
 * ones from a map, and empties a frame's draw lists for reuse.
 */
#include "frontend/ModelCache.h"

#include "frontend/FrameData.h"
#include "frontend/ModelLibrary.h"

namespace dg::render {

// Batches are emptied in place, not removed, and the flags go back to false so nothing of the
// previous contents lingers.
void FrameData::Clear() {
    for (auto& batch : batches) {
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

// Null catalogues become an empty set, so Find can dereference the pointer unchecked.
ModelCache::ModelCache(std::shared_ptr<const Catalogues> catalogues)
    : catalogues_(catalogues ? std::move(catalogues) : std::make_shared<const Catalogues>()) {}

int ModelCache::Find(std::string_view name) {
    if (const auto it = ids_.find(name); it != ids_.end()) {
        return it->second;
    }
    std::optional<MeshData> mesh = BuildModel(name, *catalogues_);
    // Failures are remembered as kNone too, so a name is built at most once. An empty mesh counts
    // as known; only a name without a model joins unknown_.
    if (!mesh || mesh->empty()) {
        if (!mesh) {
            unknown_.emplace_back(name);
        }
        ids_.emplace(std::string(name), kNone);
        return kNone;
    }
    // The id is the index in both meshes_ and names_, so the two must grow together: with three
    // meshes stored, the next gets 3.
    const int id = static_cast<int>(meshes_.size());
    meshes_.push_back(std::move(*mesh));
    names_.emplace_back(name);
    ids_.emplace(std::string(name), id);
    return id;
}

}  // namespace dg::render
