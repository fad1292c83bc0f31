// The authored catalogues: any text is read by every file's reader, and each either gives its
// records or refuses with a ContentError. Anything else escaping is a finding.
#include "FuzzSupport.h"
#include "content/CatalogueLoader.h"
#include "content/ContentError.h"

namespace {

template <class Parse>
void Refuses(Parse parse, std::string_view text) {
    try {
        parse(text, std::string("fuzz.json"));
    } catch (const dg::ContentError&) {
        // The refusal content authors are meant to see.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = dg::fuzz::Text(data, size);
    Refuses(dg::ParseLevels, text);
    Refuses(dg::ParseEnemies, text);
    Refuses(dg::ParseWaves, text);
    Refuses(dg::ParseStories, text);
    Refuses(dg::ParseShop, text);
    Refuses(dg::ParseUpgrades, text);
    Refuses(dg::ParseScenery, text);
    Refuses(dg::ParseDinosaurs, text);
    Refuses(dg::ParseSkies, text);
    Refuses(dg::ParsePictures, text);
    return 0;
}
