/*
 * Turns the JSON texts of the data folder into the typed lists of Catalogues. Each Parse function
 * builds a table of field readers, which tie a JSON key to a struct member, and hands it to code
 * that parses the text and reads entry after entry. LoadCatalogues reads and parses the files in
 * turn and calls CheckReferences last, because names can only be resolved once the complete set is
 * there. Mistakes surface as ContentError, which nothing here catches, so the first one ends the
 * load.
 */
#include "content/CatalogueLoader.h"

#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "content/ContentReader.h"
#include "platform/files/Files.h"

namespace dg {

namespace {

using content::Bounds;
using content::FieldReader;
using content::Json;
using content::Where;

constexpr bool kRequired = true;
constexpr bool kOptional = false;

// Zero passes the first and fails the second, which is the whole difference between them.
const Bounds kNotNegative = content::AtLeast(0.0);
const Bounds kPositive = content::Above(0.0);

// Field readers bound to a member: one line per field in the tables below.
template <class R>
FieldReader<R> Int(std::string_view name, int R::*member, bool required, Bounds bounds = {}) {
    // The lambda captures the member pointer and the bounds by value, because the reader outlives
    // this call and runs later, when the table is applied to an entry.
    return {name, required, [member, bounds](R& r, const Json& v, const Where& w) {
                r.*member = content::ReadInt(v, w, bounds);
            }};
}

// Without bounds both ends stay open, and only the type and the range of a 32-bit float are
// checked.
template <class R>
FieldReader<R> Float(std::string_view name, float R::*member, bool required, Bounds bounds = {}) {
    return {name, required, [member, bounds](R& r, const Json& v, const Where& w) {
                r.*member = content::ReadFloat(v, w, bounds);
            }};
}

template <class R>
FieldReader<R> Bool(std::string_view name, bool R::*member, bool required) {
    return {name, required,
            [member](R& r, const Json& v, const Where& w) { r.*member = content::ReadBool(v, w); }};
}

// Accepts an empty text, unlike Name below, so it suits a label that may be blank.
template <class R>
FieldReader<R> Text(std::string_view name, std::string R::*member, bool required) {
    return {name, required, [member](R& r, const Json& v, const Where& w) {
                r.*member = content::ReadString(v, w);
            }};
}

// Refuses an empty text when the key is present. An optional name that is left out does not reach
// this reader, so the member keeps its default.
template <class R>
FieldReader<R> Name(std::string_view name, std::string R::*member, bool required) {
    return {name, required,
            [member](R& r, const Json& v, const Where& w) { r.*member = content::ReadName(v, w); }};
}

// Takes no required flag: a field that chooses from a fixed list of words has to be given.
template <class R, std::size_t N>
FieldReader<R> Word(std::string_view name, std::string R::*member,
                    const std::array<std::string_view, N>& words) {
    // The word list is captured by reference, so it must outlive the table; do not pass a
    // temporary array.
    return {name, kRequired, [member, &words](R& r, const Json& v, const Where& w) {
                r.*member = content::ReadWord(v, w, words);
            }};
}

template <class R>
FieldReader<R> Vector(std::string_view name, Vector3 R::*member, bool required) {
    return {name, required, [member](R& r, const Json& v, const Where& w) {
                r.*member = content::ReadVector3(v, w);
            }};
}

// Takes Euler angles or a quaternion; ReadRotation tells them apart by the number of elements.
template <class R>
FieldReader<R> Rotation(std::string_view name, Quaternion R::*member, bool required) {
    return {name, required, [member](R& r, const Json& v, const Where& w) {
                r.*member = content::ReadRotation(v, w);
            }};
}

template <class R>
FieldReader<R> Colour(std::string_view name, Color R::*member, bool required) {
    return {name, required, [member](R& r, const Json& v, const Where& w) {
                r.*member = content::ReadColor(v, w);
            }};
}

// Reads a list nested in a field, whereas ParseList handles the main list of a file. An empty list
// passes, so callers that need elements check for themselves, as waypoints and palette do. Element
// cannot be deduced from a lambda through std::function, which is why callers spell it out.
template <class Element>
std::vector<Element> ReadArray(const Json& value, const Where& where,
                               const std::function<Element(const Json&, const Where&)>& read) {
    if (!value.is_array()) {
        where.Fail("expected a list, got " + content::TypeName(value));
    }
    std::vector<Element> elements;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // The child Where carries the index, so a mistake in the third waypoint is reported under
        // waypoints[2] and not just under waypoints.
        elements.push_back(read(value[i], where.Index(i)));
    }
    return elements;
}

// The check sees an entry only after its fields have been read, so it can compare members with
// each other, which the bounds of a single field cannot do. It receives the record as const and
// can refuse it but not complete it.
template <class Record>
std::vector<Record> ParseList(std::string_view text, const std::string& file,
                              std::string_view listName,
                              const std::vector<FieldReader<Record>>& fields,
                              const std::function<void(const Record&, const Where&)>& check = {}) {
    const Json document = content::ParseDocument(text, file);
    return content::ReadList<Record>(document, listName, file,
                                     [&](const Json& value, const Where& where) {
                                         Record record = content::ReadRecord(value, where, fields);
                                         // An omitted check is an empty std::function, and calling
                                         // that would throw std::bad_function_call.
                                         if (check) {
                                             check(record, where);
                                         }
                                         return record;
                                     });
}

// Recipes are our own format, so a repeated name is a copy-and-paste slip, not a quirk to
// carry along.
template <class Recipe>
void RefuseDuplicateNames(const std::vector<Recipe>& recipes, const std::string& file) {
    // Compares each name with the ones before it, so the later twin is blamed and the earlier one
    // is quoted. For the names A, B, A the match comes at i = 2 and j = 0: entry 2 is refused as
    // first used by entry 0.
    for (std::size_t i = 0; i < recipes.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (recipes[j].name == recipes[i].name) {
                Where(file, static_cast<int>(i))
                    .Field("name")
                    .Fail("duplicate name \"" + recipes[i].name + "\", first used by entry " +
                          std::to_string(j));
            }
        }
    }
}

// Only a failed read is refused here. An empty text would pass and then fail in ParseDocument,
// since it is not valid JSON.
std::string ReadFileOrFail(const std::filesystem::path& dataDir, std::string_view name) {
    const std::optional<std::string> text = files::ReadFile(dataDir / name);
    if (!text) {
        // The short name identifies the file as in parse errors, while the problem text carries
        // the full path, so that a wrong data folder shows at once.
        throw ContentError(std::string(name), ContentError::kNoEntry, "",
                           "cannot read " + (dataDir / name).string());
    }
    return *text;
}

}  // namespace

LevelDataList ParseLevels(std::string_view text, const std::string& file) {
    using L = LevelData;
    // A row gives the key, the target member, whether the key must be present and the allowed
    // range. A row without a range still gets the type and 32-bit checks of its reader. Optional
    // keys that are left out keep the defaults of LevelData.
    const std::vector<FieldReader<L>> fields{
        Int("levelId", &L::levelId, kRequired),
        Vector("playerPosition", &L::playerPosition, kOptional),
        Rotation("playerRotation", &L::playerRotation, kOptional),
        Int("baseIncome", &L::baseIncome, kOptional, kNotNegative),
        Int("enemyCount", &L::enemyCount, kOptional),
        Int("levelDifficulty", &L::levelDifficulty, kOptional),
        Vector("spawnPoint", &L::spawnPoint, kOptional),
        Vector("barrelSpawnPoint", &L::barrelSpawnPoint, kOptional),
        Int("spawnRange", &L::spawnRange, kOptional, kNotNegative),
        Float("waveInterval", &L::waveInterval, kOptional, kNotNegative),
        Float("enemySpawnInterval", &L::enemySpawnInterval, kOptional, kNotNegative),
        // The barrel period is drawn from 2 s below to 2 s above this value.
        Float("barrelSpawnInterval", &L::barrelSpawnInterval, kRequired, content::Above(2.0)),
        // Required: the zero default would freeze every dinosaur of the level.
        Float("speedMultiplier", &L::speedMultiplier, kRequired, kPositive),
        Bool("isFoggy", &L::isFoggy, kOptional),
        Float("fogStartDistance", &L::fogStartDistance, kOptional, kNotNegative),
        Float("fogEndDistance", &L::fogEndDistance, kOptional, kNotNegative),
        {"waypoints", kRequired,
         [](L& l, const Json& v, const Where& w) {
             l.waypoints = ReadArray<Vector3>(v, w, content::ReadVector3);
             // The required flag only insists on the key; an empty list would still get through
             // ReadArray.
             if (l.waypoints.empty()) {
                 w.Fail("at least one point is required");
             }
         }},
        Int("maxFugitives", &L::maxFugitives, kOptional, kNotNegative),
        Int("maxTotalDamage", &L::maxTotalDamage, kOptional, kNotNegative),
        Int("FOV", &L::FOV, kOptional, content::Between(1.0, 179.0)),
        Name("levelPrefab", &L::levelPrefab, kRequired),
        Name("skyboxMaterial", &L::skyboxMaterial, kOptional),
    };
    // Both distances are optional, and one that is left out takes part with its default. Equal
    // distances pass: a start of 20 with an end of 20 is accepted, with an end of 10 it is
    // refused.
    const auto check = [](const L& level, const Where& where) {
        if (level.fogEndDistance < level.fogStartDistance) {
            where.Field("fogEndDistance")
                .Fail("must not be below fogStartDistance (" +
                      std::to_string(static_cast<int>(level.fogStartDistance)) + ")");
        }
    };
    return LevelDataList{ParseList<L>(text, file, "levels", fields, check)};
}

EnemiesDataList ParseEnemies(std::string_view text, const std::string& file) {
    using E = EnemyDataNewer;
    // Health has to be at least 1 and size above 0, while speed and moneyMultiplier may be 0. Both
    // ends of the spawnProbability range are valid values.
    const std::vector<FieldReader<E>> fields{
        Int("enemyId", &E::enemyId, kRequired),
        Name("enemyName", &E::enemyName, kRequired),
        Name("enemyPrefab", &E::enemyPrefab, kRequired),
        Int("health", &E::health, kRequired, content::AtLeast(1.0)),
        Float("size", &E::size, kRequired, kPositive),
        Float("speed", &E::speed, kRequired, kNotNegative),
        Float("runSpeedMultiplier", &E::runSpeedMultiplier, kOptional, kNotNegative),
        Int("minLevel", &E::minLevel, kOptional),
        Float("spawnProbability", &E::spawnProbability, kOptional, content::Between(0.0, 1.0)),
        Int("difficultyValue", &E::difficultyValue, kOptional),
        Float("moneyMultiplier", &E::moneyMultiplier, kRequired, kNotNegative),
    };
    // Only the recipe lists go through RefuseDuplicateNames; a repeated enemyId is not refused
    // here.
    return EnemiesDataList{ParseList<E>(text, file, "enemies", fields)};
}

EnemyWavesList ParseWaves(std::string_view text, const std::string& file) {
    using W = EnemyWavesData;
    // The level and enemyId of a wave are read as plain numbers. CheckReferences resolves names
    // only and does not look at waves.
    const std::vector<FieldReader<W>> fields{
        Int("level", &W::level, kRequired),
        Int("waveNumber", &W::waveNumber, kOptional),
        Int("enemyId", &W::enemyId, kRequired),
        Int("enemyCount", &W::enemyCount, kRequired, kNotNegative),
    };
    return EnemyWavesList{ParseList<W>(text, file, "enemyWaves", fields)};
}

LevelStoryDataList ParseStories(std::string_view text, const std::string& file) {
    using S = LevelStoryData;
    // The intro and ending slides use this table too, so they also have to carry a levelId.
    // Because storyText is read as a Name, a slide with an empty text is refused.
    const std::vector<FieldReader<S>> fields{
        Int("levelId", &S::levelId, kRequired),
        Name("storyImage", &S::storyImage, kRequired),
        Name("storyText", &S::storyText, kRequired),
    };
    return LevelStoryDataList{ParseList<S>(text, file, "stories", fields)};
}

ShopList ParseShop(std::string_view text, const std::string& file) {
    using I = ShopItem;
    // An amount or cost of 0 is valid, a negative one is not. Without realMoney the item keeps the
    // default of ShopItem.
    const std::vector<FieldReader<I>> fields{
        Int("itemId", &I::itemId, kRequired),
        Name("itemName", &I::itemName, kRequired),
        Int("amount", &I::amount, kRequired, kNotNegative),
        Int("cost", &I::cost, kRequired, kNotNegative),
        Float("realMoney", &I::realMoney, kOptional, kNotNegative),
    };
    return ShopList{ParseList<I>(text, file, "items", fields)};
}

UpgradeDataList ParseUpgrades(std::string_view text, const std::string& file) {
    using U = UpgradeLevel;
    // The name is read with Text, so it may be blank or missing, whereas type, level, value and
    // cost must be given.
    const std::vector<FieldReader<U>> fields{
        Int("upgradeId", &U::upgradeId, kOptional),
        Int("upgradeType", &U::upgradeType, kRequired, content::Between(1.0, 8.0)),
        Text("upgradeName", &U::upgradeName, kOptional),
        Int("level", &U::level, kRequired, content::AtLeast(1.0)),
        Int("value", &U::value, kRequired, kNotNegative),
        Int("cost", &U::cost, kRequired, kNotNegative),
        Int("minLevel", &U::minLevel, kOptional),
    };
    // This cannot be a bound on the value field, because 0 is valid for the other tracks: a value
    // of 0 passes with upgradeType 3 and is refused with upgradeType 2.
    const auto check = [](const U& step, const Where& where) {
        // The fire rate is 60 divided by the rate track's value.
        if (step.upgradeType == 2 && step.value == 0) {
            where.Field("value").Fail("a rate of fire must be above 0");
        }
    };
    return UpgradeDataList{ParseList<U>(text, file, "upgradeLevels", fields, check)};
}

SceneryRecipeList ParseScenery(std::string_view text, const std::string& file) {
    // This table and turretFields are captured by reference in the rows of `fields`, so they must
    // be declared before it and stay alive until ParseList has returned.
    const std::vector<FieldReader<PropRecipe>> propFields{
        Word("kind", &PropRecipe::kind, kPropKinds),
        Vector("position", &PropRecipe::position, kRequired),
        Rotation("rotation", &PropRecipe::rotation, kOptional),
        {"scale", kOptional,
         [](PropRecipe& p, const Json& v, const Where& w) { p.scale = content::ReadScale(v, w); }},
        Colour("color", &PropRecipe::color, kOptional),
    };
    const std::vector<FieldReader<TurretRecipe>> turretFields{
        Vector("position", &TurretRecipe::position, kRequired),
        Rotation("rotation", &TurretRecipe::rotation, kOptional),
        Bool("active", &TurretRecipe::active, kOptional),
        Float("detectionRange", &TurretRecipe::detectionRange, kOptional, kPositive),
    };
    using S = SceneryRecipe;
    // The nested objects have no member helper, so their rows spell out the lambda and call the
    // reader for the whole object.
    const std::vector<FieldReader<S>> fields{
        Name("name", &S::name, kRequired),
        {"ground", kRequired,
         [](S& s, const Json& v, const Where& w) { s.ground = content::ReadBox(v, w); }},
        Colour("groundColor", &S::groundColor, kOptional),
        {"props", kOptional,
         [&propFields](S& s, const Json& v, const Where& w) {
             // Every prop gets its own Where, so a bad colour in the second prop is reported as
             // props[1].color.
             s.props = ReadArray<PropRecipe>(v, w, [&](const Json& pv, const Where& pw) {
                 return content::ReadRecord(pv, pw, propFields);
             });
         }},
        {"finish", kRequired,
         [](S& s, const Json& v, const Where& w) { s.finish = content::ReadBox(v, w); }},
        {"turret", kOptional,
         [&turretFields](S& s, const Json& v, const Where& w) {
             // A recipe without the key does not get here, and its turret keeps the default of
             // SceneryRecipe.
             s.turret = content::ReadRecord(v, w, turretFields);
         }},
    };
    SceneryRecipeList list{ParseList<S>(text, file, "scenery", fields)};
    // Has to wait for the complete list. Levels refer to scenery by name, so two recipes of one
    // name would make the reference ambiguous.
    RefuseDuplicateNames(list.recipes, file);
    return list;
}

DinosaurModelRecipeList ParseDinosaurs(std::string_view text, const std::string& file) {
    using D = DinosaurModelRecipe;
    // The explosionName only has to be non-empty; CheckReferences does not look it up. A missing
    // accentColor keeps the default of the recipe.
    const std::vector<FieldReader<D>> fields{
        Name("name", &D::name, kRequired),
        Word("shape", &D::shape, kDinosaurShapes),
        Colour("bodyColor", &D::bodyColor, kRequired),
        Colour("accentColor", &D::accentColor, kOptional),
        Name("explosionName", &D::explosionName, kRequired),
    };
    DinosaurModelRecipeList list{ParseList<D>(text, file, "dinosaurs", fields)};
    RefuseDuplicateNames(list.recipes, file);
    return list;
}

// Reads into a helper type first and builds the recipes in a second step, because the default of
// fogColor is not fixed but depends on the horizonColor of the same entry.
SkyRecipeList ParseSkies(std::string_view text, const std::string& file) {
    // The flag records whether the file gave a fog colour. The colour itself cannot tell, since an
    // author may write the very value that is the default.
    struct SkyEntry {
        SkyRecipe sky;
        bool hasFogColor = false;
    };
    const std::vector<FieldReader<SkyEntry>> fields{
        {"name", kRequired,
         [](SkyEntry& e, const Json& v, const Where& w) { e.sky.name = content::ReadName(v, w); }},
        {"topColor", kRequired,
         [](SkyEntry& e, const Json& v, const Where& w) {
             e.sky.topColor = content::ReadColor(v, w);
         }},
        {"horizonColor", kRequired,
         [](SkyEntry& e, const Json& v, const Where& w) {
             e.sky.horizonColor = content::ReadColor(v, w);
         }},
        {"sunDirection", kOptional,
         [](SkyEntry& e, const Json& v, const Where& w) {
             const Vector3 direction = content::ReadVector3(v, w);
             // A vector of almost no length has no usable direction, and normalising it would
             // divide by nearly zero, so the test has to come first. A direction such as [0, 2, 0]
             // passes and is stored as [0, 1, 0].
             if (direction.magnitude() < 1e-4f) {
                 w.Fail("must not be the zero vector");
             }
             e.sky.sunDirection = direction.normalized();
         }},
        {"fogColor", kOptional,
         [](SkyEntry& e, const Json& v, const Where& w) {
             e.sky.fogColor = content::ReadColor(v, w);
             e.hasFogColor = true;
         }},
    };
    // ParseList does not fit here: its check gets a const record and could not fill in the fog
    // colour.
    const Json document = content::ParseDocument(text, file);
    SkyRecipeList list;
    for (const SkyEntry& entry : content::ReadList<SkyEntry>(
             document, "skies", file, [&](const Json&value, const Where&where) {
                 return content::ReadRecord(value, where, fields);
             })) {
        SkyRecipe sky = entry.sky;
        // Decided after the whole entry has been read, so it does not matter whether horizonColor
        // stands before or after the other keys in the file.
        if (!entry.hasFogColor) {
            // Fog that matches the horizon hides where the world ends.
            sky.fogColor = sky.horizonColor;
        }
        list.recipes.push_back(sky);
    }
    RefuseDuplicateNames(list.recipes, file);
    return list;
}

PictureRecipeList ParsePictures(std::string_view text, const std::string& file) {
    using P = PictureRecipe;
    const std::vector<FieldReader<P>> fields{
        Name("name", &P::name, kRequired),
        Word("motif", &P::motif, kPictureMotifs),
        {"palette", kRequired,
         [](P& p, const Json& v, const Where& w) {
             p.palette = ReadArray<Color>(v, w, content::ReadColor);
             // The size is tested after the colours have been read, so a malformed colour is
             // reported before a wrong count. Eight colours pass, nine are refused.
             if (p.palette.empty() || p.palette.size() > 8) {
                 w.Fail("expected 1 to 8 colours, got " + std::to_string(p.palette.size()));
             }
         }},
        Int("seed", &P::seed, kOptional),
        Int("count", &P::count, kOptional, content::Between(1.0, 50.0)),
    };
    PictureRecipeList list{ParseList<P>(text, file, "pictures", fields)};
    RefuseDuplicateNames(list.recipes, file);
    return list;
}

// Looks up each referring name with Find, which answers nullptr for an unknown one. The index in
// the list is reported as the entry number, so the lists must keep the order of their files.
void CheckReferences(const Catalogues& c) {
    // Ends in Fail, which throws, so the first unknown name stops the whole check.
    const auto refuse = [](std::string_view file, std::size_t entry, const std::string& field,
                           const std::string& what, const std::string& name) {
        // Where keeps a pointer to the file name, so the string needs a variable of its own that
        // lives until Fail has copied it into the error.
        const std::string fileName(file);
        Where(fileName, static_cast<int>(entry))
            .Field(field)
            .Fail("unknown " + what + " \"" + name + "\"");
    };
    for (std::size_t i = 0; i < c.levelDataList.levels.size(); ++i) {
        const LevelData& level = c.levelDataList.levels[i];
        if (c.sceneryRecipes.Find(level.levelPrefab) == nullptr) {
            refuse(content_files::kLevels, i, "levelPrefab", "scenery recipe", level.levelPrefab);
        }
        // The sky is optional, and an empty name means that the level gives none; looking it up
        // would refuse such a level.
        if (!level.skyboxMaterial.empty() && c.skies.Find(level.skyboxMaterial) == nullptr) {
            refuse(content_files::kLevels, i, "skyboxMaterial", "sky recipe", level.skyboxMaterial);
        }
    }
    for (std::size_t i = 0; i < c.enemiesDataList.enemies.size(); ++i) {
        const EnemyDataNewer& kind = c.enemiesDataList.enemies[i];
        if (c.dinosaurModels.Find(kind.enemyPrefab) == nullptr) {
            refuse(content_files::kEnemies, i, "enemyPrefab", "dinosaur model", kind.enemyPrefab);
        }
    }
    // The three slide lists share one type and do not know their origin, so the file name comes
    // along to make the error point to the right file.
    const auto checkSlides = [&](const LevelStoryDataList& list, std::string_view file) {
        for (std::size_t i = 0; i < list.stories.size(); ++i) {
            if (c.pictures.Find(list.stories[i].storyImage) == nullptr) {
                refuse(file, i, "storyImage", "picture recipe", list.stories[i].storyImage);
            }
        }
    };
    checkSlides(c.levelStoryList, content_files::kStories);
    checkSlides(c.introStoryList, content_files::kIntro);
    checkSlides(c.endingStoryList, content_files::kEnding);
}

// The parse functions do not depend on each other, so their order only decides which mistake is
// reported when several files are broken.
Catalogues LoadCatalogues(const std::filesystem::path& dataDir) {
    const auto read = [&dataDir](std::string_view name) { return ReadFileOrFail(dataDir, name); };
    // The parse functions take a std::string, and a string_view does not convert to one
    // implicitly.
    const auto file = [](std::string_view name) { return std::string(name); };
    namespace f = content_files;
    Catalogues c;
    // The text that read returns is a temporary and is gone after this statement. That works
    // because the parsed lists hold their own strings and no views into the text.
    c.levelDataList = ParseLevels(read(f::kLevels), file(f::kLevels));
    c.enemiesDataList = ParseEnemies(read(f::kEnemies), file(f::kEnemies));
    c.enemyWavesList = ParseWaves(read(f::kWaves), file(f::kWaves));
    c.levelStoryList = ParseStories(read(f::kStories), file(f::kStories));
    c.shopList = ParseShop(read(f::kShop), file(f::kShop));
    c.upgradeList = ParseUpgrades(read(f::kUpgrades), file(f::kUpgrades));
    c.introStoryList = ParseStories(read(f::kIntro), file(f::kIntro));
    c.endingStoryList = ParseStories(read(f::kEnding), file(f::kEnding));
    c.sceneryRecipes = ParseScenery(read(f::kScenery), file(f::kScenery));
    c.dinosaurModels = ParseDinosaurs(read(f::kDinosaurs), file(f::kDinosaurs));
    c.skies = ParseSkies(read(f::kSkies), file(f::kSkies));
    c.pictures = ParsePictures(read(f::kPictures), file(f::kPictures));
    // Must stay behind the last parse: if the skies were still empty, the first level that names
    // one would be refused.
    CheckReferences(c);
    return c;
}

}  // namespace dg
