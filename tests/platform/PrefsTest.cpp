/*
 * Checks that preferences survive from one World to the next through prefs.json, and that atomic
 * file writes either replace the whole file or leave it alone. The tests work in a directory of
 * their own and mostly run two worlds in turn over it, so that the second can only know what the
 * first wrote. Saving is reached by three ways: an explicit Save, a pause of the application and
 * the end of the World.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/World.h"
#include "platform/files/Files.h"

namespace dg {
namespace {

// Has to be declared before any World that uses it: locals are destroyed in reverse order, so the
// World's last save still finds the directory.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        path =
            std::filesystem::temp_directory_path() /
            ("dinoguard-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that was cut short may have left under the same name; an old
        // prefs.json would otherwise be read by the World under test.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

TEST(Prefs, GoingToTheBackgroundSavesChangedPreferences) {
    TempDir dir;
    World world(WorldConfig{dir.path, 1});
    world.prefs.SetInt("IntroShown", 1);
    world.ApplicationPause(true);
    EXPECT_EQ(*files::ReadFile(dir.path / "prefs.json"), R"({"IntroShown":1})");
}

TEST(Prefs, RoundTripKeepsTypesAndShortestFloats) {
    TempDir dir;
    {
        World world(WorldConfig{dir.path, 1});
        world.prefs.SetFloat("MusicVolume", 0.2f);
        world.prefs.SetFloat("Whole", 1.0f);
        world.prefs.SetInt("IntroShown", 1);
        world.prefs.SetString("Name", "Ann \"Cat\" Lee");
        world.prefs.Save();
        // The keys come out sorted by name, not in the order they were set. The whole float is
        // written as 1.0, which keeps it apart from an int when it is read back.
        EXPECT_EQ(*files::ReadFile(dir.path / "prefs.json"),
                  R"({"IntroShown":1,"MusicVolume":0.2,"Name":"Ann \"Cat\" Lee","Whole":1.0})");
    }
    World world(WorldConfig{dir.path, 1});
    EXPECT_FLOAT_EQ(world.prefs.GetFloat("MusicVolume"), 0.2f);
    EXPECT_FLOAT_EQ(world.prefs.GetFloat("Whole", 5.0f), 1.0f);
    EXPECT_EQ(world.prefs.GetInt("Whole", 5), 5);  // a float is not an int
    EXPECT_EQ(world.prefs.GetInt("IntroShown"), 1);
    EXPECT_EQ(world.prefs.GetString("Name"), "Ann \"Cat\" Lee");
    EXPECT_EQ(world.prefs.GetInt("Missing", 3), 3);
    world.prefs.DeleteAll();
    EXPECT_FALSE(world.prefs.HasKey("IntroShown"));
}

TEST(Prefs, UnsavedChangesReachTheFileAtShutdown) {
    TempDir dir;
    {
        // The inner scope ends this World without a call to Save, so its destruction alone has to
        // write the file.
        World world(WorldConfig{dir.path, 1});
        world.prefs.SetInt("FirstPlay", 1);
    }
    World world(WorldConfig{dir.path, 1});
    EXPECT_EQ(world.prefs.GetInt("FirstPlay"), 1);
}

TEST(Prefs, CorruptFileIsKeptAsideAndReported) {
    TempDir dir;
    { std::ofstream(dir.path / "prefs.json") << "{\"MusicVolume\": 0.3,"; }
    World world(WorldConfig{dir.path, 1});
    // The broken text holds 0.3 and the default is 0.2, so getting 0.2 shows that nothing was
    // taken from the part before the break.
    EXPECT_FLOAT_EQ(world.prefs.GetFloat("MusicVolume", 0.2f), 0.2f);
    // The world reads the file before the front end attaches its log output: the line waits.
    const auto log = world.log.Capture();
    ASSERT_EQ(log->lines.size(), 1u);
    EXPECT_EQ(log->lines[0].level, LogLevel::Error);
    EXPECT_TRUE(log->lines[0].text.starts_with(
        "Preferences file " + (dir.path / "prefs.json").string() + " could not be read"))
        << log->lines[0].text;
    int aside = 0;
    // The end of the set-aside file's name is not fixed here, so it is searched for by its prefix.
    // Its content must be the broken text unchanged, so the player's data can still be recovered
    // by hand.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
        if (entry.path().filename().string().starts_with("prefs.json.corrupt-")) {
            ++aside;
            EXPECT_EQ(*files::ReadFile(entry.path()), "{\"MusicVolume\": 0.3,");
        }
    }
    EXPECT_EQ(aside, 1);
    EXPECT_FALSE(std::filesystem::exists(dir.path / "prefs.json"));
}

TEST(Files, AtomicWriteReplacesAndReportsFailure) {
    TempDir dir;
    const auto file = dir.path / "f.txt";
    ASSERT_TRUE(files::WriteFileAtomic(file, "one").ok);
    ASSERT_TRUE(files::WriteFileAtomic(file, "two").ok);
    EXPECT_EQ(*files::ReadFile(file), "two");
    // f.txt is a file, not a directory, so nothing can be created beneath it. The failure has to
    // come back in the result, with f.txt keeping its text.
    const auto bad = files::WriteFileAtomic(dir.path / "f.txt" / "x", "three");
    EXPECT_FALSE(bad.ok);
    EXPECT_FALSE(bad.error.empty());
    EXPECT_EQ(*files::ReadFile(file), "two");
}

}  // namespace
}  // namespace dg
