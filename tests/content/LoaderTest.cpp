/*
 * Checks the content parsers from both sides: text they must refuse, with the place the error must
 * name, and text they must accept, with the values that come out. The refusals are rows of one
 * table run by one parameterised test, and many rows start from a valid entry and spoil a single
 * thing in it. The later tests parse valid documents and look at defaults, alternative notations,
 * repeated ids and row order. The last two go beyond a single file: one checks names across
 * catalogues built in memory, the other loads a directory copied from the one that DINOGUARD_DATA
 * points to, so that variable must be set.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "content/CatalogueLoader.h"

namespace dg {
namespace {

using Json = nlohmann::ordered_json;

// ParseLevels accepts this entry as it stands, so a test that changes one field gets a complaint
// about that field and no other. The values keep clear of the limits tested below: the barrel
// interval of 10 is above 2 and the prefab name is not empty.
Json MinimalLevel(int id) {
    // A braced list made up of pairs that start with a string becomes a JSON object. Json::array
    // spells out the lists where bare braces could be read either way, such as the route with its
    // single point.
    return Json{{"levelId", id},
                {"barrelSpawnInterval", 10},
                {"speedMultiplier", 1},
                {"waypoints", Json::array({Json::array({0, 0, 20})})},
                {"levelPrefab", "field"}};
}

// Has neither props nor a turret, which the parser allows, so a test can add one and know that the
// blame falls on the addition. The name is a parameter because two sceneries in one list must not
// share it.
Json MinimalScenery(const std::string& name) {
    return Json{{"name", name},
                {"ground", {{"center", {0, -0.5, 0}}, {"size", {100, 1, 100}}}},
                {"finish", {{"center", {0, 2, 20}}, {"size", {20, 4, 20}}}}};
}

// The single pair of a string and a value makes an object, so "levels" with a list gives
// {"levels":[...]}. dump() without an indent writes no spaces, and ReplaceLast depends on that
// when it searches the text.
std::string Document(const std::string& list, const Json& entries) {
    return Json{{list, entries}}.dump();
}

struct BrokenCase {
    const char* what;
    std::function<void(const std::string&)> parse;  // the text of the file
    std::string text;
    // Counts from 0 in the list and has nothing to do with the entry's own id; -1 marks an error
    // that belongs to the file as a whole.
    int entry;
    // A path inside the entry, with dots for nested objects and brackets for list positions, as in
    // "props[1].color". Empty when the entry itself or the whole text is to blame.
    std::string field;
    std::string problem;  // a part of the message
};

// GoogleTest finds this through the namespace of BrokenCase, so it must stay beside the struct.
// Without it a failing row would be shown as raw bytes instead of its description.
void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.what;
}

// Puts the spoiled level behind a valid one, so the expected entry is 1. A parser that blamed the
// first entry regardless would be caught.
std::string Levels(const std::function<void(Json& second)>& breakIt) {
    Json second = MinimalLevel(2);
    // Must run before Document, which turns the entries into text; a later change to the JSON
    // value would not reach it.
    breakIt(second);
    return Document("levels", Json::array({MinimalLevel(1), second}));
}

// For what a JSON value cannot hold, such as a number beyond any double.
std::string ReplaceLast(std::string text, const std::string& from, const std::string& to) {
    // Searching from the end hits the second entry when the text comes from Levels. The searched
    // text must be present: otherwise rfind returns npos and replace throws std::out_of_range.
    return text.replace(text.rfind(from), from.size(), to);
}

// These wrappers drop the parsers' differing return types, so that one std::function signature
// fits them all. The second argument is just the name that errors carry; the content comes from
// the first.
const auto kLevels = [](const std::string& text) { ParseLevels(text, "levels.json"); };
const auto kEnemies = [](const std::string& text) { ParseEnemies(text, "enemies.json"); };
const auto kWaves = [](const std::string& text) { ParseWaves(text, "waves.json"); };
const auto kStories = [](const std::string& text) { ParseStories(text, "stories.json"); };
const auto kShop = [](const std::string& text) { ParseShop(text, "shop.json"); };
const auto kUpgrades = [](const std::string& text) { ParseUpgrades(text, "upgrades.json"); };
const auto kScenery = [](const std::string& text) { ParseScenery(text, "scenery.json"); };
const auto kDinosaurs = [](const std::string& text) { ParseDinosaurs(text, "dinosaurs.json"); };
const auto kSkies = [](const std::string& text) { ParseSkies(text, "skies.json"); };
const auto kPictures = [](const std::string& text) { ParsePictures(text, "pictures.json"); };

// Holds no state. It binds the parameter type, so that each row of the table runs and fails as a
// test of its own.
class BrokenContentTest : public testing::TestWithParam<BrokenCase> {};

// A row passes when the parser throws ContentError and both the error's parts and its readable
// message point at the right place. An exception of another type is not caught here and fails the
// row.
TEST_P(BrokenContentTest, IsRefusedNamingFileEntryAndField) {
    const BrokenCase& c = GetParam();
    try {
        c.parse(c.text);
        // Reached when the parser returned normally. FAIL records the failure without throwing, so
        // the handler below does not run.
        FAIL() << "accepted: " << c.text;
    } catch (const ContentError& error) {
        // Entry and field must match exactly, while the problem is searched for as a substring, so
        // rows can quote just the telling part of a reason.
        EXPECT_EQ(error.entry(), c.entry) << error.what();
        EXPECT_EQ(error.field(), c.field) << error.what();
        EXPECT_NE(error.problem().find(c.problem), std::string::npos) << error.what();
        const std::string message = error.what();
        // Position 0 means that the message opens with the file name, as in "levels.json: entry 1:
        // field ...".
        EXPECT_EQ(message.find(error.file()), 0u) << message;
        // An error about the whole file has no entry number, so the message is not searched for
        // one.
        if (c.entry != ContentError::kNoEntry) {
            EXPECT_NE(message.find("entry " + std::to_string(c.entry)), std::string::npos);
        }
        if (!c.field.empty()) {
            // The quotes belong to the search, so the path has to appear in the message whole:
            // "waypoints" would not match where the message says "waypoints[1]".
            EXPECT_NE(message.find("\"" + c.field + "\""), std::string::npos) << message;
        }
    }
}

const std::string kScenery2 =
    Document("scenery", Json::array({MinimalScenery("a"), MinimalScenery("b")}));

// GoogleTest numbers the rows by position, so a row inserted in the middle shifts the numbers in
// the names of those after it; select a row by its printed description rather than by its number.
INSTANTIATE_TEST_SUITE_P(
    Snippets, BrokenContentTest,
    testing::Values(
        BrokenCase{"not JSON", kLevels, "{\"levels\": [", -1, "", "not valid JSON"},
        BrokenCase{"no list", kLevels, "{}", -1, "levels", "missing required field"},
        BrokenCase{"list is an object", kLevels, "{\"levels\": {}}", -1, "levels",
                   "expected a list"},
        BrokenCase{"unknown top field", kLevels, "{\"levels\": [], \"extra\": 1}", -1, "extra",
                   "unknown field"},
        BrokenCase{"entry not an object", kLevels, "{\"levels\": [3]}", 0, "",
                   "expected an object"},
        BrokenCase{"id as text", kLevels, Levels([](Json& l) { l["levelId"] = "2"; }), 1, "levelId",
                   "expected an integer, got a text"},
        BrokenCase{"fractional id", kLevels, Levels([](Json& l) { l["levelId"] = 2.5; }), 1,
                   "levelId", "expected an integer, got a fractional number"},
        BrokenCase{"id too large", kLevels, Levels([](Json& l) { l["levelId"] = 3000000000LL; }), 1,
                   "levelId", "does not fit a 32-bit integer"},
        BrokenCase{"misspelt field", kLevels, Levels([](Json& l) { l["fogEnd"] = 80; }), 1,
                   "fogEnd", "unknown field"},
        BrokenCase{"no waypoints", kLevels, Levels([](Json& l) { l.erase("waypoints"); }), 1,
                   "waypoints", "missing required field"},
        BrokenCase{"empty route", kLevels, Levels([](Json& l) { l["waypoints"] = Json::array(); }),
                   1, "waypoints", "at least one point is required"},
        BrokenCase{"flat waypoint", kLevels, Levels([](Json& l) {
                       // The minimal level already has a point at index 0, so this one with two
                       // numbers lands at index 1, which the expected path names.
                       l["waypoints"].push_back(Json::array({1, 2}));
                   }),
                   1, "waypoints[1]", "expected a list of 3 numbers"},
        BrokenCase{"text in a vector", kLevels, Levels([](Json& l) {
                       // The list has the right length and just its middle element is wrong, so
                       // the path must go down to that element.
                       l["spawnPoint"] = Json::array({1, "a", 3});
                   }),
                   1, "spawnPoint[1]", "expected a number"},
        BrokenCase{"barrel period of 2", kLevels,
                   Levels([](Json& l) { l["barrelSpawnInterval"] = 2; }), 1, "barrelSpawnInterval",
                   "must be above 2, got 2"},
        BrokenCase{
            "a number beyond any float", kLevels,
            ReplaceLast(Levels([](Json&) {}), "\"speedMultiplier\":1", "\"speedMultiplier\":1e400"),
            1, "speedMultiplier", "does not fit a 32-bit float"},
        BrokenCase{"a number beyond any float in a list", kLevels,
                   "{\"levels\": [{\"levelId\": 1, \"waypoints\": [[0, 0, 20], [1, -1e999, 2]]}]}",
                   0, "waypoints[1][1]", "does not fit a 32-bit float"},
        BrokenCase{"no speed", kLevels, Levels([](Json& l) { l.erase("speedMultiplier"); }), 1,
                   "speedMultiplier", "missing required field"},
        BrokenCase{"fog ends first", kLevels, Levels([](Json& l) {
                       // Both distances have to be set. With the start alone at 50, the end would
                       // keep its default of 100 and the level would be valid.
                       l["fogStartDistance"] = 50;
                       l["fogEndDistance"] = 40;
                   }),
                   1, "fogEndDistance", "must not be below fogStartDistance"},
        BrokenCase{"zero zoom", kLevels, Levels([](Json& l) { l["FOV"] = 0; }), 1, "FOV",
                   "must be at least 1, got 0"},
        BrokenCase{"negative limit", kLevels, Levels([](Json& l) { l["maxFugitives"] = -1; }), 1,
                   "maxFugitives", "must be at least 0"},
        BrokenCase{"fog as number", kLevels, Levels([](Json& l) { l["isFoggy"] = 1; }), 1,
                   "isFoggy", "expected true or false"},
        BrokenCase{"rotation of two angles", kLevels, Levels([](Json& l) {
                       // Three numbers are read as Euler angles and four as a quaternion; two fit
                       // neither form.
                       l["playerRotation"] = Json::array({0, 90});
                   }),
                   1, "playerRotation", "Euler angles [x, y, z] or a quaternion"},
        BrokenCase{"quaternion not unit", kLevels, Levels([](Json& l) {
                       // Four numbers pass the check on the count, so this row gets as far as the
                       // length: four zeros have length 0 and not 1.
                       l["playerRotation"] = Json::array({0, 0, 0, 0});
                   }),
                   1, "playerRotation", "must have length 1"},
        BrokenCase{"no scenery", kLevels, Levels([](Json& l) { l["levelPrefab"] = ""; }), 1,
                   "levelPrefab", "must not be empty"},
        BrokenCase{"harmless kind", kEnemies,
                   Document("enemies", Json::array({Json{{"enemyId", 2},
                                                         {"enemyName", "Raptor"},
                                                         {"enemyPrefab", "raptor"},
                                                         {"health", 0},
                                                         {"size", 1},
                                                         {"speed", 6},
                                                         {"moneyMultiplier", 1}}})),
                   0, "health", "must be at least 1, got 0"},
        BrokenCase{"kind without gold", kEnemies,
                   Document("enemies", Json::array({Json{{"enemyId", 2},
                                                         {"enemyName", "Raptor"},
                                                         {"enemyPrefab", "raptor"},
                                                         {"health", 30},
                                                         {"size", 1},
                                                         {"speed", 6}}})),
                   0, "moneyMultiplier", "missing required field"},
        BrokenCase{"negative wave", kWaves,
                   Document("enemyWaves",
                            Json::array({Json{{"level", 1}, {"enemyId", 2}, {"enemyCount", 3}},
                                         Json{{"level", 1}, {"enemyId", 2}, {"enemyCount", -3}}})),
                   1, "enemyCount", "must be at least 0, got -3"},
        BrokenCase{
            "silent story", kStories,
            Document("stories",
                     Json::array({Json{{"levelId", 1}, {"storyImage", "a"}, {"storyText", ""}}})),
            0, "storyText", "must not be empty"},
        BrokenCase{"price as text", kShop,
                   Document("items", Json::array({Json{{"itemId", 6},
                                                       {"itemName", "Ammo"},
                                                       {"amount", 500},
                                                       {"cost", "cheap"}}})),
                   0, "cost", "expected an integer, got a text"},
        BrokenCase{"ninth track", kUpgrades,
                   Document("upgradeLevels",
                            Json::array({Json{
                                {"upgradeType", 9}, {"level", 2}, {"value", 1}, {"cost", 1}}})),
                   0, "upgradeType", "must be at most 8, got 9"},
        BrokenCase{"stopped gun", kUpgrades,
                   Document("upgradeLevels",
                            Json::array({Json{
                                {"upgradeType", 2}, {"level", 2}, {"value", 0}, {"cost", 1}}})),
                   0, "value", "a rate of fire must be above 0"},
        BrokenCase{
            "unknown prop", kScenery,
            Document(
                "scenery", Json::array({[] {
                    // The lambda is called on the spot, which allows statements inside the table;
                    // the row stores the finished text.
                    Json s = MinimalScenery("a");
                    // The position is valid, so that the unknown kind is the one thing to refuse.
                    s["props"] = Json::array({Json{{"kind", "castle"}, {"position", {1, 0, 1}}}});
                    return s;
                }()})),
            0, "props[0].kind", "unknown value \"castle\""},
        BrokenCase{"short colour", kScenery,
                   Document("scenery", Json::array({[] {
                                Json s = MinimalScenery("a");
                                // The first rock is sound and leaves out its colour, which is
                                // allowed. The second has five hex digits where the accepted forms
                                // have six or eight, so the path must say props[1].
                                s["props"] =
                                    Json::array({Json{{"kind", "rock"}, {"position", {1, 0, 1}}},
                                                 Json{{"kind", "rock"},
                                                      {"position", {1, 0, 1}},
                                                      {"color", "#12345"}}});
                                return s;
                            }()})),
                   0, "props[1].color", "expected a colour"},
        BrokenCase{"flat escape volume", kScenery,
                   Document("scenery", Json::array({[] {
                                Json s = MinimalScenery("a");
                                // Just the x size is zero, so the path ends in [0]. A volume needs
                                // an extent above 0 on that axis even if the others have one.
                                s["finish"]["size"] = Json::array({0, 4, 20});
                                return s;
                            }()})),
                   0, "finish.size[0]", "must be above 0"},
        BrokenCase{"turret without place", kScenery,
                   Document("scenery", Json::array({[] {
                                Json s = MinimalScenery("a");
                                // Leaving the turret out altogether is allowed, but once the
                                // object is there it needs a position, even with active set to
                                // false.
                                s["turret"] = Json{{"active", false}};
                                return s;
                            }()})),
                   0, "turret.position", "missing required field"},
        BrokenCase{"twin scenery", kScenery,
                   Document("scenery", Json::array({MinimalScenery("a"), MinimalScenery("b"),
                                                    MinimalScenery("a")})),
                   2, "name", "duplicate name \"a\", first used by entry 0"},
        BrokenCase{"unknown shape", kDinosaurs,
                   Document("dinosaurs", Json::array({Json{{"name", "raptor"},
                                                           {"shape", "dragon"},
                                                           {"bodyColor", "#808080"},
                                                           {"explosionName", "Boom"}}})),
                   0, "shape", "unknown value \"dragon\""},
        BrokenCase{"colour out of range", kDinosaurs,
                   Document("dinosaurs", Json::array({Json{{"name", "raptor"},
                                                           {"shape", "raptor"},
                                                           {"bodyColor", {0.5, 1.5, 0}},
                                                           {"explosionName", "Boom"}}})),
                   0, "bodyColor[1]", "must be at most 1"},
        BrokenCase{"sunless sky", kSkies,
                   Document("skies", Json::array({Json{{"name", "noon"},
                                                       {"topColor", "#0000FF"},
                                                       {"horizonColor", "#FFFFFF"},
                                                       {"sunDirection", {0, 0, 0}}}})),
                   0, "sunDirection", "must not be the zero vector"},
        BrokenCase{"colourless picture", kPictures,
                   Document("pictures",
                            Json::array({Json{
                                {"name", "cats"}, {"motif", "cats"}, {"palette", Json::array()}}})),
                   0, "palette", "expected 1 to 8 colours, got 0"}));

// An absent key must leave the record's own default alone. A level, a prop and a sky are each
// written with few fields, and the rest is compared with the expected defaults.
TEST(LoaderTest, AbsentOptionalFieldsKeepTheRecordDefaults) {
    const LevelDataList levels =
        ParseLevels(Document("levels", Json::array({MinimalLevel(7)})), "levels.json");
    // Fatal on purpose: the next line takes element 0, which an empty list does not have.
    ASSERT_EQ(levels.levels.size(), 1u);
    const LevelData& level = levels.levels[0];
    EXPECT_EQ(level.levelId, 7);
    EXPECT_TRUE(level.isFoggy);
    EXPECT_EQ(level.fogStartDistance, 15.0f);
    EXPECT_EQ(level.fogEndDistance, 100.0f);
    EXPECT_EQ(level.FOV, 30);
    EXPECT_EQ(level.maxFugitives, 0);
    // The default is the identity and not four zeros, which the parser would refuse as a
    // quaternion without length 1.
    EXPECT_EQ(level.playerRotation, Quaternion::identity());
    // An empty sky name is a legal value: CheckReferences also passes a level that names no sky.
    EXPECT_TRUE(level.skyboxMaterial.empty());

    const SceneryRecipeList scenery = ParseScenery(
        Document("scenery", Json::array({[] {
                     Json s = MinimalScenery("a");
                     s["props"] = Json::array({Json{{"kind", "rock"}, {"position", {1, 0, 1}}}});
                     return s;
                 }()})),
        "scenery.json");
    const SceneryRecipe& field = scenery.recipes.at(0);
    // An absent turret stays an empty optional, so users of the recipe have to ask before they
    // read it.
    EXPECT_FALSE(field.turret.has_value());
    EXPECT_EQ(field.props.at(0).scale, Vector3::one());
    EXPECT_EQ(field.props.at(0).color, Color::white());

    const SkyRecipeList skies = ParseSkies(
        Document("skies",
                 Json::array({Json{
                     {"name", "dusk"}, {"topColor", "#000080"}, {"horizonColor", "#FF8000"}}})),
        "skies.json");
    // Without a fog colour of its own the fog takes the horizon's.
    EXPECT_EQ(skies.recipes.at(0).fogColor, (Color{1.0f, 128.0f / 255.0f, 0.0f, 1.0f}));
}

// Content may be written in several forms: a rotation as angles or a quaternion, a scale as one
// number or three, a colour as hex text or a list. Both forms of each are parsed here and compared
// with the same kind of value.
TEST(LoaderTest, RotationsColoursAndScalesAcceptTheirAuthoringForms) {
    Json level = MinimalLevel(1);
    level["playerRotation"] = Json::array({0, 90, 0});
    Json quaternion = MinimalLevel(2);
    // The same quarter turn about y, with the order x, y, z, w: the sine and the cosine of half
    // the angle, 45 degrees, are both 0.70710678. The squares add up to 1, as the length check
    // demands.
    quaternion["playerRotation"] = Json::array({0, 0.70710678, 0, 0.70710678});
    const LevelDataList levels =
        ParseLevels(Document("levels", Json::array({level, quaternion})), "levels.json");
    // A quarter turn about y carries forward onto +x. This pins the direction of the turn as well,
    // because the opposite one would give x = -1.
    const Vector3 ahead = levels.levels[0].playerRotation * Vector3::forward();
    EXPECT_NEAR(ahead.x, 1.0f, 1e-5f);
    EXPECT_NEAR(ahead.z, 0.0f, 1e-5f);
    // Compared through the angle between them and not by component, since a quaternion and its
    // negative are the same rotation and rounding differs between the two forms.
    EXPECT_NEAR(Quaternion::Angle(levels.levels[0].playerRotation, levels.levels[1].playerRotation),
                0.0f, 0.05f);

    Json scenery = MinimalScenery("a");
    scenery["props"] = Json::array(
        {Json{{"kind", "tree"}, {"position", {0, 0, 0}}, {"scale", 2}, {"color", "#FF000080"}},
         Json{{"kind", "tree"},
              {"position", {0, 0, 0}},
              {"scale", {1, 2, 3}},
              {"color", {0, 0.5, 1}}}});
    const SceneryRecipeList list = ParseScenery(Document("scenery", Json::array({scenery})), "s");
    const std::vector<PropRecipe>& props = list.recipes[0].props;
    // A single number stands for the same scale on all three axes.
    EXPECT_EQ(props[0].scale, (Vector3{2, 2, 2}));
    // The fourth hex pair is the alpha: 80 is 128, so 128/255.
    EXPECT_EQ(props[0].color, (Color{1, 0, 0, 128.0f / 255.0f}));
    EXPECT_EQ(props[1].scale, (Vector3{1, 2, 3}));
    // A list holds fractions from 0 to 1 and not bytes; three numbers leave the alpha at 1.
    EXPECT_EQ(props[1].color, (Color{0, 0.5f, 1, 1}));
}

// Level ids may repeat, unlike scenery names, which are refused when used twice. Both records stay
// in the list, and the lookup settles on the earlier one.
TEST(LoaderTest, DuplicateIdsLoadAndTheFirstOneIsFound) {
    Json first = MinimalLevel(3);
    // The incomes of 40 and 90 are the sole difference between the two records with id 3, so they
    // tell which one was found.
    first["baseIncome"] = 40;
    Json second = MinimalLevel(3);
    second["baseIncome"] = 90;
    const LevelDataList levels =
        ParseLevels(Document("levels", Json::array({MinimalLevel(1), first, second})), "l");
    ASSERT_EQ(levels.levels.size(), 3u);
    EXPECT_EQ(levels.FindLevel(3)->baseIncome, 40);
}

// The rows for level 4 stand in the file with wave numbers 3, 1, 2, and their enemy ids are 10
// plus that number. They must come back as 13, 11, 12; sorting by wave would give 11, 12, 13. The
// row for level 5 lies between them to show that it is filtered out without disturbing the order.
TEST(LoaderTest, WavesKeepFileOrderWhateverTheirNumbers) {
    const EnemyWavesList waves = ParseWaves(
        Document("enemyWaves",
                 Json::array(
                     {Json{{"level", 4}, {"waveNumber", 3}, {"enemyId", 13}, {"enemyCount", 1}},
                      Json{{"level", 4}, {"waveNumber", 1}, {"enemyId", 11}, {"enemyCount", 2}},
                      Json{{"level", 5}, {"waveNumber", 1}, {"enemyId", 2}, {"enemyCount", 9}},
                      Json{{"level", 4}, {"waveNumber", 2}, {"enemyId", 12}, {"enemyCount", 3}}})),
        "waves.json");
    const std::vector<EnemyWavesData> rows = waves.WavesForLevel(4);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].enemyId, 13);
    EXPECT_EQ(rows[1].enemyId, 11);
    EXPECT_EQ(rows[2].enemyId, 12);
}

// Builds the catalogues by hand, without a parser, so that just the links between them are tested.
// A set whose names all resolve comes first, then copies with one wrong name each.
TEST(LoaderTest, TemplateNamesMustNameRecipes) {
    Catalogues c;
    c.sceneryRecipes.recipes.push_back(SceneryRecipe{"field", {}, {}, {}, {}, {}});
    c.skies.recipes.push_back(SkyRecipe{"noon", {}, {}, {}, {}});
    c.dinosaurModels.recipes.push_back(DinosaurModelRecipe{"raptor", "raptor", {}, {}, "Boom"});
    c.pictures.recipes.push_back(PictureRecipe{"cats", "cats", {Color::white()}, 0, 1});
    // Two levels, so that an error can be shown to name the right entry. The first keeps its sky
    // name empty, which must pass.
    c.levelDataList.levels.resize(2);
    c.levelDataList.levels[0].levelPrefab = "field";
    c.levelDataList.levels[1].levelPrefab = "field";
    c.levelDataList.levels[1].skyboxMaterial = "noon";
    c.enemiesDataList.enemies.push_back(EnemyDataNewer{2, "Raptor", "raptor"});
    c.levelStoryList.stories.push_back(LevelStoryData{1, "cats", "Hello"});
    c.endingStoryList.stories.push_back(LevelStoryData{1, "cats", "Bye"});
    // The unbroken set has to pass first; otherwise a refusal below could come from the set itself
    // and not from the name changed there.
    EXPECT_NO_THROW(CheckReferences(c));

    // Takes its catalogues by value and turns the outcome into text. "accepted" equals none of the
    // expected messages, so a check that throws nothing fails the comparison.
    const auto refusal = [](Catalogues broken) {
        try {
            CheckReferences(broken);
        } catch (const ContentError& error) {
            return std::string(error.what());
        }
        return std::string("accepted");
    };
    Catalogues noSky = c;
    noSky.levelDataList.levels[1].skyboxMaterial = "mars";
    // The whole message is compared, file name included. No file was read here, so CheckReferences
    // must itself know which file a catalogue belongs to.
    EXPECT_EQ(refusal(noSky),
              "levels.json: entry 1: field \"skyboxMaterial\": unknown sky recipe \"mars\"");
    Catalogues noBody = c;
    noBody.enemiesDataList.enemies[0].enemyPrefab = "dragon";
    EXPECT_EQ(refusal(noBody),
              "enemies.json: entry 0: field \"enemyPrefab\": unknown dinosaur model \"dragon\"");
    Catalogues noPicture = c;
    // The ordinary story still names an existing picture, so the error has to blame ending.json
    // and not the other list of stories.
    noPicture.endingStoryList.stories[0].storyImage = "dogs";
    EXPECT_EQ(refusal(noPicture),
              "ending.json: entry 0: field \"storyImage\": unknown picture recipe \"dogs\"");
    Catalogues noScenery = c;
    noScenery.levelDataList.levels[0].levelPrefab = "moon";
    EXPECT_EQ(refusal(noScenery),
              "levels.json: entry 0: field \"levelPrefab\": unknown scenery recipe \"moon\"");
}

// Runs LoadCatalogues on real files in three states: complete, with one file broken, with one file
// missing. It works on a copy, so the source directory is not changed.
TEST(LoaderTest, ABrokenOrMissingFileStopsTheLoad) {
    // getenv returns null for a variable that is not set, and the assertion stops the test before
    // a path is built from that.
    const char* shipped = std::getenv("DINOGUARD_DATA");
    ASSERT_NE(shipped, nullptr);
    // The random suffix keeps runs that share the temporary directory out of each other's files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("dinoguard-content-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    // Copies the .json files at the top of the directory; the iterator does not go down into
    // subdirectories.
    for (const auto& file : std::filesystem::directory_iterator(shipped)) {
        if (file.path().extension() == ".json") {
            std::filesystem::copy_file(file.path(), dir / file.path().filename());
        }
    }
    // Shows that the copied set is sound, so that the failures below come from the changes made
    // here.
    EXPECT_NO_THROW(LoadCatalogues(dir));

    // The stream is a temporary that is destroyed at the end of the statement, which writes out
    // and closes the file before the load reads it.
    std::ofstream(dir / "waves.json", std::ios::trunc) << "{\"enemyWaves\": [{\"level\": 1}]}";
    try {
        LoadCatalogues(dir);
        // Not fatal, unlike FAIL, so the test goes on to remove its directory at the end.
        ADD_FAILURE() << "broken waves accepted";
    } catch (const ContentError& error) {
        EXPECT_STREQ(error.what(),
                     "waves.json: entry 0: field \"enemyId\": missing required field");
    }

    // The broken waves must be repaired first, or they could be reported in place of the missing
    // file. copy_file refuses an existing target unless told to overwrite it.
    std::filesystem::copy_file(std::filesystem::path(shipped) / "waves.json", dir / "waves.json",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(dir / "skies.json");
    try {
        LoadCatalogues(dir);
        ADD_FAILURE() << "missing file accepted";
    } catch (const ContentError& error) {
        // A file that cannot be read is reported through the same error type as bad content, again
        // with the bare file name and no directory.
        EXPECT_EQ(error.file(), "skies.json");
        EXPECT_NE(error.problem().find("cannot read"), std::string::npos);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace dg
