#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/GameData.h"

namespace dg {

class GameEventManager;

// The stored form of the progress record, shared by the save file and the cloud copy.
namespace gamedata_json {

// One object without white space, members in declaration order, the tracks' bindings left
// out, floats as the shortest text that reads back to the same float, absent texts as "".
std::string Write(const GameData& data);

// A record from its JSON, tracks bound to it and announcing on `events`. Members may come
// in any order; a missing one keeps its start value and an unknown one is ignored. Text
// that is not such an object, or a member of the wrong kind, gives nothing and says why in
// `error`.
std::optional<GameData> Read(std::string_view json, GameEventManager* events,
                             std::string* error = nullptr);

}  // namespace gamedata_json
}  // namespace dg
