#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "content/Catalogues.h"
#include "frontend/models/Mesh.h"
#include "frontend/models/ModelLibrary.h"

namespace dg::render {

// The models of one running game by name, built on first use and kept. Ids are dense, so the
// frame's batches are a plain vector.
class ModelCache {
  public:
    static constexpr int kNone = -1;

    explicit ModelCache(std::shared_ptr<const Catalogues> catalogues);

    // The id of the named model, building it the first time; kNone for a name no recipe
    // knows (remembered, so an unknown name costs one lookup per frame).
    int Find(std::string_view name);
    // The far version of the named model, or the model itself when it has none.
    int FindFar(std::string_view name);
    const MeshData& mesh(int id) const { return meshes_.at(static_cast<size_t>(id)); }
    const std::string& name(int id) const { return names_.at(static_cast<size_t>(id)); }
    size_t size() const { return meshes_.size(); }
    const std::vector<std::string>& unknownNames() const { return unknown_; }

  private:
    // Looked up by string_view without building a string each frame.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    std::shared_ptr<const Catalogues> catalogues_;
    int Add(std::string_view name, Detail detail);

    std::unordered_map<std::string, int, NameHash, std::equal_to<>> ids_;
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> farIds_;
    std::vector<MeshData> meshes_;
    std::vector<std::string> names_;
    std::vector<std::string> unknown_;
};

}  // namespace dg::render
