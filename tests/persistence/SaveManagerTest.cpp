/*
 * Checks the local save from record to file and back: the record is written as JSON, XORed with a
 * repeating key and stored in a temporary folder, and a scene loads it when it starts. A file
 * therefore has to be in place before the scene is built, and listeners for the loading need a
 * scene that has not run its first frame yet. Several tests open a second scene on the same folder
 * as an independent reader. A file that cannot be read is moved aside under another name and a new
 * record takes its place.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "persistence/GameDataJson.h"
#include "persistence/PersistenceScene.h"
#include "persistence/PreferenceKeys.h"
#include "platform/files/Files.h"

namespace dg {
namespace {

using testing::PersistenceScene;
using testing::TempFolder;

std::filesystem::path SaveFile(const TempFolder& folder) {
    return folder.path() / "savefile.json";
}

// ASSERT returns only from the function it stands in, so a failed write marks the test as failed
// but the caller still runs on.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    ASSERT_TRUE(files::WriteFileAtomic(path, bytes).ok);
}

std::vector<std::filesystem::path> KeptAside(const TempFolder& folder) {
    std::vector<std::filesystem::path> out;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        if (entry.path().filename().string().starts_with("savefile.json.corrupt-")) {
            out.push_back(entry.path());
        }
    }
    return out;
}

// A record that differs from a new one almost everywhere, derived values included.
GameData PlayedRecord() {
    GameData d;
    d.baseIncome = 45;
    d.gold = 12345;
    d.maxMapLevel = 7;
    d.totalKills = 321;
    d.totalScore = 9876;
    d.totalGoldSpent = -2500;
    d.totalAmmoSpent = -4410;
    d.ammoCount = 77;
    d.rocketCount = 2;
    d.upgrades[1].IncreaseLevel(450, 800);
    // The track's own current value is 420 by now, not 523. A loader that recomputed the fire rate
    // from the track would restore the rate for 420, and the comparison after loading would fail.
    d.UpdateFireRate(523);
    d.upgrades[2].IncreaseLevel(44, 900);
    d.UpdateAccuracy(48);
    d.upgrades[5].IncreaseLevel(11, 1500);
    d.rocketExplosionRadius = 8;
    d.rewardedAdsWatchCount = 3;
    // The fractions 9999999 and 5 fill and barely touch the seven decimals of a stored time, and
    // the offsets 120 and -480 have opposite signs, so lost digits, padding or signs show up after
    // a reload.
    d.SetLastGoldClaimTime(DateTime::FromParts(2025, 6, 1, 23, 59, 58, 9999999, 120));
    d.SetLastAmmoClaimTime(DateTime::FromParts(2025, 5, 31, 0, 0, 1, 5, -480));
    return d;
}

TEST(SaveFile, NewRecordJsonHasTheDocumentedShape) {
    const std::string json = gamedata_json::Write(GameData());
    EXPECT_TRUE(json.starts_with(R"({"baseIncome":30,"gold":0,"fugitives":0,"maxMapLevel":1,)"));
    EXPECT_NE(json.find(R"("upgrades":[{"id":1,"type":1,"name":"Ammo Damage","level":0,)"
                        R"("currentValue":10,"nextUpgradeLevel":1,"nextUpgradeValue":12,)"
                        R"("nextUpgradeCost":500,"maxLevel":20},{"id":2,)"),
              std::string::npos);
    EXPECT_NE(json.find(R"("playTime":0,"playerMaxTime":0,"ammoCount":1000,)"), std::string::npos);
    // Floats carry as many digits as it takes to read the same value back: 0.45000002 is the float
    // next to 0.45, so the odd tail belongs there.
    EXPECT_NE(json.find(R"("fireRate":0.15,"gunPitchRate":0.45000002,"accuracySpread":0.05,)"),
              std::string::npos);
    EXPECT_NE(json.find(R"("lastAmmoClaimTime":"","lastRocketClaimTime":"",)"
                        R"("lastGoldClaimTime":"","lastRewardedGoldClaimTime":"","upgrades":)"),
              std::string::npos);
    EXPECT_TRUE(json.ends_with(R"("maxLevel":20}]})"));
    EXPECT_EQ(json.find_first_of(" \n\t"), json.find(' '));  // only inside the track names
}

TEST(SaveFile, FileIsTheJsonXoredWithTheKey) {
    TempFolder folder;
    PersistenceScene s(folder.path());
    s.gm->gameData = PlayedRecord();
    s.save->SaveGame();
    EXPECT_TRUE(s.log->Contains(
        LogLevel::Info, "Encrypted game saved to " + folder.path().string() + "/savefile.json"));
    EXPECT_EQ(s.save->saveFilePath, folder.path().string() + "/savefile.json");
    const std::string json = gamedata_json::Write(s.gm->gameData);
    const std::string bytes = files::ReadFile(SaveFile(folder)).value();
    ASSERT_EQ(bytes.size(), json.size());
    const std::string_view key = SaveManager::SaveKey();
    // The loop below repeats this length as its modulus, so both have to change together.
    ASSERT_EQ(key.size(), 31u);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Text and key bytes below 0x80 cannot produce the top bit when XORed.
        ASSERT_LT(static_cast<unsigned char>(bytes[i]), 0x80);
        // Applying the same key byte again undoes the XOR; byte 31 is back at key[0].
        ASSERT_EQ(static_cast<char>(bytes[i] ^ key[i % 31]), json[i]) << i;
    }
}

TEST(SaveFile, WriteThenReadGivesAnEqualBoundRecord) {
    TempFolder folder;
    const GameData played = PlayedRecord();
    {
        PersistenceScene s(folder.path());
        s.gm->gameData = played;
        s.save->SaveGame();
    }
    PersistenceScene s(folder.path());
    EXPECT_TRUE(
        s.log->Contains(LogLevel::Info, "Encrypted game loaded from " + s.save->saveFilePath));
    EXPECT_EQ(s.gm->gameData, played);
    EXPECT_EQ(s.gm->gameData.fireRate, played.fireRate);
    EXPECT_TRUE(s.gm->gameData.GetLastGoldClaimTime().SameInstant(played.GetLastGoldClaimTime()));
    // This time was never set and is stored as an empty string, which has to load as the minimum
    // value.
    EXPECT_EQ(s.gm->gameData.GetLastRocketClaimTime(), DateTime::MinValue());
    // Bound to the live record: buying a level changes the gun as on a new record.
    for (UpgradeData& track : s.gm->gameData.upgrades) {
        ASSERT_TRUE(track.functionToCall) << track.name;
    }
    UpgradeData& speed = s.gm->gameData.upgrades[7];
    // The loaded track's next value, 40, becomes current here and 50 the one after it, so the
    // bound call sets rocketSpeed to 40.
    speed.IncreaseLevel(50, 1200);
    speed.functionToCall(speed.currentValue);
    EXPECT_EQ(s.gm->gameData.rocketSpeed, 40);
}

TEST(SaveFile, FirstStartUsesANewRecordAndSavesOnlyWhenAsked) {
    TempFolder folder;
    PersistenceScene s(folder.path());
    int menuUpdates = 0;
    EXPECT_TRUE(s.log->Contains(LogLevel::Info, "No save file found."));
    EXPECT_EQ(s.gm->gameData, GameData());
    EXPECT_FALSE(std::filesystem::exists(SaveFile(folder)));
    // Subscribed after the start, so the announcement made on loading is not counted and the zero
    // at the end means that saving stays silent.
    s.hub().MainMenuUIChanged.Subscribe([&] { ++menuUpdates; });
    s.Frame();
    s.world.ApplicationPause(false);  // coming back changes nothing
    EXPECT_FALSE(std::filesystem::exists(SaveFile(folder)));

    struct Occasion {
        const char* what;
        std::function<void()> cause;
    };
    const Occasion occasions[] = {
        {"shop", [&] { s.hub().OnShopBuy.Raise(); }},
        {"upgrade", [&] { s.hub().OnUpgradeBuy.Raise(); }},
        {"level end", [&] { s.hub().OnLevelTotallyEnd.Raise(); }},
        {"S key in the menu",
         [&] {
             // Nothing in the table sets the time scale back, so the rows after this one run with
             // time stopped.
             s.world.time.timeScale = 0.0f;
             s.world.input.PressKey(KeyCode::S);
             s.Frame();
         }},
        {"victory, at the end of its frame",
         [&] {
             s.hub().OnLevelComplete.Raise();
             s.Frame();
         }},
        {"advertisement reward", [&] { s.hub().OnAdRewardPaid.Raise(); }},
        {"sent to the background", [&] { s.world.ApplicationPause(true); }},
        {"quit", [&] { s.world.ApplicationQuit(); }},  // last: the quit happens once
    };
    for (const Occasion& o : occasions) {
        // Removing the file first means only this row's cause can have made the one found below,
        // and the extra 10 gold shows that the content is current as well.
        std::filesystem::remove(SaveFile(folder));
        s.gm->gameData.gold += 10;
        o.cause();
        ASSERT_TRUE(std::filesystem::exists(SaveFile(folder))) << o.what;
        PersistenceScene reader(folder.path());
        EXPECT_EQ(reader.gm->gameData.gold, s.gm->gameData.gold) << o.what;
    }
    EXPECT_EQ(menuUpdates, 0);
}

// The id of a process that has ended.
pid_t EndedProcess() {
    const pid_t child = ::fork();
    // The child leaves through _exit, which skips the exit handlers and buffered output inherited
    // from the test program.
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    // The wait has reaped the child, so its id no longer names even a zombie, which would still
    // look like an existing process.
    return child;
}

TEST(SaveFile, StartRemovesTemporariesLeftByAKilledWrite) {
    TempFolder folder;
    // Builds names such as savefile.json.tmp-123, where the number is the id of the writing
    // process.
    const auto temporary = [&](const std::string& suffix) {
        std::filesystem::path path = SaveFile(folder);
        path += ".tmp-" + suffix;
        return path;
    };
    const std::filesystem::path ended = temporary(std::to_string(EndedProcess()));
    const std::filesystem::path ours = temporary(std::to_string(::getpid()));
    const std::filesystem::path running = temporary("1");  // init is always running
    // A suffix that is not a process id marks a file of unknown origin, which is kept.
    const std::filesystem::path other = temporary("notes");
    for (const auto& path : {ended, ours, running, other}) {
        WriteBytes(path, "half a save");
    }
    PersistenceScene s(folder.path());
    EXPECT_FALSE(std::filesystem::exists(ended));
    EXPECT_FALSE(std::filesystem::exists(ours)) << "no save of ours is under way at start";
    EXPECT_TRUE(std::filesystem::exists(running)) << "another running game may be saving";
    EXPECT_TRUE(std::filesystem::exists(other));
}

TEST(SaveFile, QuitOrPauseBeforeTheSaveIsLoadedLeavesTheFileAlone) {
    TempFolder folder;
    const std::string bytes =
        SaveManager::EncryptDecrypt(gamedata_json::Write(PlayedRecord()), SaveManager::SaveKey());
    WriteBytes(SaveFile(folder), bytes);
    PersistenceScene s(folder.path(), false);  // closed before its first frame
    // The scene still holds a new record at this point; saving it would overwrite the player's
    // good file.
    s.world.ApplicationPause(true);
    s.world.Shutdown();
    EXPECT_EQ(files::ReadFile(SaveFile(folder)).value(), bytes);
}

TEST(SaveFile, ASaveThatCannotBeCheckedForIsKeptAsideNotTakenForNone) {
    TempFolder folder;
    // Looking at a link to itself fails with "too many levels of symbolic links".
    std::filesystem::create_symlink(SaveFile(folder), SaveFile(folder));
    // Existence checks on such a link end in an error, not in a plain no. Reading that as a first
    // start would let the next save replace whatever was there.
    PersistenceScene s(folder.path());
    EXPECT_FALSE(s.log->Contains(LogLevel::Info, "No save file found."));
    const auto aside = KeptAside(folder);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_symlink(aside[0]));
    bool reported = false;
    for (const auto& line : s.log->lines) {
        reported = reported || (line.level == LogLevel::Error &&
                                line.text.starts_with("Save file " + s.save->saveFilePath +
                                                      " could not be read (checking for it"));
    }
    EXPECT_TRUE(reported);
    EXPECT_EQ(s.gm->gameData, GameData());
}

TEST(SaveFile, StartAnnouncesTheLoadedProgress) {
    TempFolder folder;
    // Both listeners must be in place before the first frame, because that is when loading is
    // announced.
    PersistenceScene s(folder.path(), false);
    std::vector<std::string> seen;
    s.hub().MainMenuUIChanged.Subscribe([&] { seen.push_back("menu"); });
    s.hub().OnLevelMapUpdate.Subscribe([&] { seen.push_back("map"); });
    s.Frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"menu", "map"}));
}

TEST(SaveFile, UnreadableFileIsKeptAsideAndANewRecordInstalled) {
    const std::string json = gamedata_json::Write(PlayedRecord());
    const std::string good = SaveManager::EncryptDecrypt(json, SaveManager::SaveKey());
    // Each row breaks the file in its own way. The garbage row passes its length because it
    // contains a zero byte that would end a plain literal; plain JSON fails since reading
    // scrambles it; 2147483648 is one more than a 32-bit int can hold.
    const std::pair<const char*, std::string> cases[] = {
        {"garbage", std::string("\x01\x7f\x00zz", 5)},
        {"empty", ""},
        {"truncated", good.substr(0, good.size() / 2)},
        {"other key", SaveManager::EncryptDecrypt(json, "0123456789012345678901234567890")},
        {"not scrambled", json},
        {"wrong kind", SaveManager::EncryptDecrypt(R"({"gold":"lots"})", SaveManager::SaveKey())},
        {"not an object", SaveManager::EncryptDecrypt("[1,2]", SaveManager::SaveKey())},
        {"text after", SaveManager::EncryptDecrypt(json + "x", SaveManager::SaveKey())},
        {"too big", SaveManager::EncryptDecrypt(R"({"gold":2147483648})", SaveManager::SaveKey())},
    };
    for (const auto& [what, bytes] : cases) {
        TempFolder folder;
        WriteBytes(SaveFile(folder), bytes);
        PersistenceScene s(folder.path());
        const auto aside = KeptAside(folder);
        ASSERT_EQ(aside.size(), 1u) << what;
        // The copy must be byte for byte what was found, so that nothing of the player's is lost.
        EXPECT_EQ(files::ReadFile(aside[0]).value(), bytes) << what;
        EXPECT_EQ(s.gm->gameData, GameData()) << what;
        bool reported = false;
        for (const auto& line : s.log->lines) {
            reported =
                reported || (line.level == LogLevel::Error &&
                             line.text.find("kept as " + aside[0].string()) != std::string::npos);
        }
        EXPECT_TRUE(reported) << what;
        s.save->SaveGame();  // the next save starts a new file; the copy stays
        EXPECT_TRUE(std::filesystem::exists(SaveFile(folder)));
        EXPECT_EQ(files::ReadFile(aside[0]).value(), bytes) << what;
    }
}

TEST(SaveFile, MissingMembersTakeStartValuesAndUnknownOnesAreIgnored) {
    TempFolder folder;
    const std::string json =
        R"({"gold":5,"someday":{"x":1},"lastGoldClaimTime":null,)"
        R"("upgrades":[{"type":2,"level":3,"currentValue":460,"extra":true},{"id":9,"type":9}]})";
    WriteBytes(SaveFile(folder), SaveManager::EncryptDecrypt(json, SaveManager::SaveKey()));
    PersistenceScene s(folder.path());
    const GameData& d = s.gm->gameData;
    EXPECT_EQ(d.gold, 5);
    EXPECT_EQ(d.ammoCount, 1000);
    EXPECT_EQ(d.fireRate, 0.15f);  // loading never re-applies the tracks
    // The stored list replaces the start list instead of being merged into it, so two tracks
    // remain.
    ASSERT_EQ(d.upgrades.size(), 2u);
    // Level 3 and value 460 come from the file; type 2 supplies the rest, so the next level stays
    // at 1 with its start value 420 and cost 500. The null function matches a bound track, which
    // shows that equality leaves the function out.
    EXPECT_EQ(d.upgrades[0], UpgradeData(2, 2, "RPM", 3, 460, 1, 420, 500, 20, nullptr));
    EXPECT_TRUE(d.upgrades[0].functionToCall);
    EXPECT_FALSE(d.upgrades[1].functionToCall);  // no update operation for an unknown type
    EXPECT_TRUE(KeptAside(folder).empty());
}

TEST(SaveFile, ReaderTakesAnyWellFormedJson) {
    const std::string json = R"( {
        "name\u0041":"skip", "gold" : -0, "ammoCount":12, "fireRate":1.5e-1,
        "unknown":[{"a":[true,false,null,"x\"y"]},-1.25E+3],
        "lastGoldClaimTime":"2024-01-02T03:04:05.0000000+00:00",
        "upgrades":[{"name":"Ammo \"Damage\" \u00e9\ud83e\udd96","level":2}]
    } )";
    std::string error;
    const auto d = gamedata_json::Read(json, nullptr, &error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->gold, 0);
    EXPECT_EQ(d->ammoCount, 12);
    EXPECT_EQ(d->fireRate, 0.15f);
    EXPECT_EQ(d->upgrades[0].name, "Ammo \"Damage\" \xC3\xA9\xF0\x9F\xA6\x96");
    EXPECT_EQ(d->upgrades[0].level, 2);
    EXPECT_EQ(d->upgrades[0].maxLevel, 20);
    // Written back, the text survives: quotes escaped, other characters as they are.
    const auto again = gamedata_json::Read(gamedata_json::Write(*d), nullptr, &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(*again, *d);

    // In order: trailing comma, leading zero, fraction in an integer, text for a number, unknown
    // escape, raw control character, object for a list, number for a track, unclosed object, empty
    // input.
    for (const char* bad : {R"({"gold":1,})", R"({"gold":01})", R"({"gold":1.5})",
                            R"({"playTime":"0"})", R"({"name":"a\qb"})", "{\"a\":\"\x01\"}",
                            R"({"upgrades":{}})", R"({"upgrades":[1]})", "{", ""}) {
        EXPECT_FALSE(gamedata_json::Read(bad, nullptr, &error)) << bad;
        EXPECT_NE(error.find("at offset"), std::string::npos) << bad;
    }
}

TEST(SaveFile, LeadingByteOrderMarkIsHonoured) {
    TempFolder folder;
    const GameData played = PlayedRecord();
    // The mark stands in front of the scrambled bytes and is not scrambled itself. It has to be
    // dropped before the key is applied, or every byte would meet a key byte three places off.
    WriteBytes(SaveFile(folder),
               "\xEF\xBB\xBF" + SaveManager::EncryptDecrypt(gamedata_json::Write(played),
                                                            SaveManager::SaveKey()));
    PersistenceScene s(folder.path());
    EXPECT_EQ(s.gm->gameData, played);
}

TEST(SaveFile, ScramblingTwiceGivesTheTextBack) {
    const std::string key(SaveManager::SaveKey());
    for (const std::string& text : {std::string("{\"gold\":1}"), std::string(),
                                    std::string("Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\xA6\x96 ok")}) {
        const std::string once = SaveManager::EncryptDecrypt(text, key);
        EXPECT_EQ(SaveManager::EncryptDecrypt(once, key), text);
    }
    // Unit by unit: 'A' ^ 'B' = 0x03, and the key starts over after 31 units.
    EXPECT_EQ(SaveManager::EncryptDecrypt("AA", "BC"), std::string("\x03\x02"));
    // Forty equal characters run past the 31 of the key, so position 31 uses key[0] again and
    // matches position 0.
    const std::string longText(40, 'x');
    const std::string scrambled = SaveManager::EncryptDecrypt(longText, key);
    EXPECT_EQ(scrambled[31], scrambled[0]);
}

TEST(SaveFile, ResetRestoresRecordAndEveryPreferenceDefault) {
    TempFolder folder;
    PersistenceScene s(folder.path());
    s.gm->gameData = PlayedRecord();
    s.save->SaveGame();
    auto& prefs = s.world.prefs;
    // Each value differs from the one expected after the reset, IsGyroOpen being 0 because its
    // default is 1; otherwise a preference left alone would pass as reset.
    prefs.SetFloat(PreferenceKeys::MusicVolume, 0.9f);
    prefs.SetFloat(PreferenceKeys::SfxVolume, 0.9f);
    prefs.SetFloat(PreferenceKeys::GunVolume, 0.9f);
    prefs.SetFloat(PreferenceKeys::SwipeAiming, 0.9f);
    prefs.SetFloat(PreferenceKeys::GyroAiming, 0.3f);
    prefs.SetInt(PreferenceKeys::IsGyroOpen, 0);
    prefs.SetInt(PreferenceKeys::IntroShown, 1);
    prefs.SetInt(PreferenceKeys::Endgame, 1);
    prefs.SetInt(PreferenceKeys::FirstPlay, 1);
    int resets = 0;
    s.hub().OnGameReset.Subscribe([&] { ++resets; });

    s.save->ResetGameData();
    // No volume is -1, so getting the fallback back shows that the key was deleted and not
    // rewritten.
    EXPECT_EQ(prefs.GetFloat(PreferenceKeys::MusicVolume, -1.0f), -1.0f);
    EXPECT_EQ(prefs.GetFloat(PreferenceKeys::SfxVolume, -1.0f), -1.0f);
    EXPECT_EQ(prefs.GetFloat(PreferenceKeys::GunVolume, -1.0f), -1.0f);
    EXPECT_EQ(prefs.GetFloat(PreferenceKeys::SwipeAiming, PreferenceKeys::SwipeAimingDefault),
              0.2f);
    EXPECT_EQ(prefs.GetFloat(PreferenceKeys::GyroAiming, PreferenceKeys::GyroAimingDefault), 1.0f);
    EXPECT_EQ(prefs.GetInt(PreferenceKeys::IsGyroOpen, PreferenceKeys::IsGyroOpenDefault), 1);
    EXPECT_EQ(prefs.GetInt(PreferenceKeys::IntroShown, PreferenceKeys::IntroShownDefault), 0);
    EXPECT_EQ(prefs.GetInt(PreferenceKeys::Endgame, PreferenceKeys::EndgameDefault), 0);
    EXPECT_EQ(prefs.GetInt(PreferenceKeys::FirstPlay, PreferenceKeys::FirstPlayDefault), 0);
    EXPECT_FALSE(prefs.dirty());  // flushed at once

    EXPECT_EQ(s.gm->gameData, GameData());
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(s.log->Contains(LogLevel::Info, "Game data reset to initial values."));
    // A fresh scene shows that the reset reached the file and not only memory.
    PersistenceScene reader(folder.path());
    EXPECT_EQ(reader.gm->gameData, GameData());
}

TEST(SaveFile, FailedWriteIsReportedAndKeepsTheLiveRecord) {
    TempFolder folder;
    {
        PersistenceScene writer(folder.path());
        writer.gm->gameData = PlayedRecord();
        writer.save->SaveGame();
    }
    PersistenceScene s(folder.path());
    ASSERT_EQ(s.gm->gameData, PlayedRecord());
    // A folder where the temporary file would go: the write fails, the old file stays.
    std::filesystem::path blocker = SaveFile(folder);
    blocker += ".tmp-" + std::to_string(::getpid());
    // Made after the scene has started, because starting clears away temporaries that carry this
    // process's own id.
    std::filesystem::create_directories(blocker);
    s.gm->gameData.gold = 4242;
    s.save->SaveGame();
    bool reported = false;
    for (const auto& line : s.log->lines) {
        reported =
            reported ||
            (line.level == LogLevel::Error &&
             line.text.starts_with("Could not save the game to " + s.save->saveFilePath + ": "));
    }
    EXPECT_TRUE(reported);
    // The failure must not roll the live record back to the one on disk.
    EXPECT_EQ(s.gm->gameData.gold, 4242);
    // A reset whose save failed keeps the new record rather than reading the old file back.
    s.save->ResetGameData();
    EXPECT_EQ(s.gm->gameData, GameData());
}

}  // namespace
}  // namespace dg
