// The save file as the game reads it: unscrambled with the build's key, then parsed into a
// record. Whatever the bytes, reading gives a record or a reason, and a record read back from
// its own JSON is the same record.
#include "FuzzSupport.h"
#include "persistence/GameDataJson.h"
#include "persistence/SaveManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string json =
        dg::SaveManager::EncryptDecrypt(dg::fuzz::Text(data, size), dg::SaveManager::SaveKey());
    for (const std::string_view text : {std::string_view(json), dg::fuzz::Text(data, size)}) {
        std::string why;
        const std::optional<dg::GameData> record = dg::gamedata_json::Read(text, nullptr, &why);
        if (!record) {
            dg::fuzz::Check(!why.empty());
            continue;
        }
        const std::optional<dg::GameData> again =
            dg::gamedata_json::Read(dg::gamedata_json::Write(*record), nullptr);
        dg::fuzz::Check(again && *again == *record);
    }
    return 0;
}
