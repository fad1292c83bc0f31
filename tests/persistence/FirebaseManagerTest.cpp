/*
 * Exercises the cloud copy of the record in a scene whose backend is a scriptable fake with a
 * database map and read and write counters. Requests start at once but their answers arrive on a
 * later frame, so the tests start an operation, run a frame and then look at the log, the record
 * or the database. Sign-in has to be finished first; without a user, uploads and loads are refused
 * with a warning. Quitting is the exception to the frame rule: shutdown itself waits for the
 * answer, up to quitGrace.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "persistence/GameDataJson.h"
#include "persistence/PersistenceScene.h"

namespace dg {
namespace {

using testing::PersistenceScene;
using testing::TempFolder;

// Dependency check, then sign-in: each answers on the next frame.
void SignIn(PersistenceScene& s) {
    s.Frame();
    s.Frame();
}

TEST(CloudSave, SignsInAnonymouslyAndKeepsTheRoot) {
    TempFolder folder;
    PersistenceScene s(folder.path());
    EXPECT_FALSE(s.cloud->signedIn());
    SignIn(s);
    ASSERT_TRUE(s.cloud->signedIn());
    EXPECT_EQ(s.cloud->user->userId, "fake-user-1");
    EXPECT_TRUE(s.log->Contains(LogLevel::Info, "Signed in as user: fake-user-1"));
    EXPECT_EQ(s.world.Instance<FirebaseManager>(), s.cloud);
}

TEST(CloudSave, QuittingBeforeSignInSendsNothing) {
    TempFolder folder;
    PersistenceScene s(folder.path());
    // Shutdown tries to upload, but without a user it stops at the warning and never reaches the
    // backend.
    s.world.Shutdown();
    EXPECT_TRUE(s.log->Contains(LogLevel::Warning, "User not authenticated."));
    EXPECT_EQ(s.backend->writes, 0);
}

TEST(CloudSave, UploadsOnQuitAndOnSync) {
    TempFolder folder;
    PersistenceScene s(folder.path());
    SignIn(s);
    s.gm->gameData.gold = 640;
    s.save->SyncGameData();
    const std::string path = "saves/fake-user-1";
    // The fake stores the text as soon as the write starts; only the answer waits for the frame.
    ASSERT_TRUE(s.backend->database.contains(path));
    s.gm->gameData.gold = 700;  // the upload in flight keeps what was sent
    s.Frame();
    EXPECT_TRUE(s.log->Contains(LogLevel::Info, "Save uploaded to cloud."));
    // Plain JSON, not scrambled.
    EXPECT_EQ(nlohmann::json::parse(s.backend->database[path]),
              nlohmann::json::parse(gamedata_json::Write([] {
                  GameData d;
                  d.gold = 640;
                  return d;
              }())));
    s.world.Shutdown();
    // One line is from the sync and one from the quit; no frame runs after Shutdown, so it has to
    // collect the second answer itself.
    EXPECT_EQ(s.log->Count("Save uploaded to cloud."), 2u) << "the upload at quit is reported";
    EXPECT_EQ(s.backend->writes, 2);
    EXPECT_EQ(nlohmann::json::parse(s.backend->database[path])["gold"], 700);
}

TEST(CloudSave, RoundTripRestoresTheUploadedRecordWithBoundTracks) {
    TempFolder folder;
    PersistenceScene s(folder.path());
    SignIn(s);
    GameData uploaded;
    uploaded.gold = 5000;
    uploaded.maxMapLevel = 9;
    uploaded.upgrades[0].IncreaseLevel(14, 700);
    uploaded.UpdateAmmoDamage(12);
    uploaded.UpdateFireRate(517);
    uploaded.SetLastAmmoClaimTime(DateTime::FromParts(2025, 1, 2, 3, 4, 5, 6, 60));
    s.gm->gameData = uploaded;
    s.cloud->UploadToCloud();
    s.Frame();
    // The database handed the members back sorted by name, not in the written order.
    const std::string& stored = s.backend->database["saves/fake-user-1"];
    // Written text starts with baseIncome, so a leading accuracy proves that this copy is
    // reordered and that loading must go by member name.
    EXPECT_TRUE(stored.starts_with(R"({"accuracy":)"));

    // The reset and the marker value 1 leave nothing of the uploaded record behind, so a match
    // afterwards can only come from the cloud.
    s.gm->ResetGameData();
    s.gm->gameData.gold = 1;
    s.cloud->LoadFromCloud();
    EXPECT_EQ(s.gm->gameData.gold, 1);  // nothing changes before the answer arrives
    s.Frame();
    EXPECT_TRUE(s.log->Contains(LogLevel::Info, "Cloud save loaded!"));
    EXPECT_EQ(s.gm->gameData, uploaded);
    // The loaded tracks must act on the live record, not on the one they were parsed into.
    // IncreaseLevel moves the old next value, 420, into currentValue and keeps 440 as the
    // following one, so rpm becomes 420.
    UpgradeData& rpm = s.gm->gameData.upgrades[1];
    rpm.IncreaseLevel(440, 600);
    rpm.functionToCall(rpm.currentValue);
    EXPECT_EQ(s.gm->gameData.rpm, 420);
}

TEST(CloudSave, NoCopyOrFailedReadKeepsTheLocalProgress) {
    TempFolder folder;
    PersistenceScene s(folder.path());
    SignIn(s);
    s.gm->gameData.gold = 321;
    s.cloud->LoadFromCloud();
    s.Frame();
    EXPECT_TRUE(s.log->Contains(LogLevel::Info, "No cloud save found."));
    s.backend->database["saves/fake-user-1"] = R"({"gold":1})";
    // A copy exists now, but this one read is made to fail. It ends in the same message as a
    // missing copy, hence the count of two.
    s.backend->nextRead = CloudResult{false, false, "Network error"};
    s.cloud->LoadFromCloud();
    s.Frame();
    EXPECT_EQ(s.log->Count("No cloud save found."), 2u);
    // Text in a number's place makes the whole copy unreadable, so the local record stays
    // untouched.
    s.backend->database["saves/fake-user-1"] = R"({"gold":"many"})";
    s.cloud->LoadFromCloud();
    s.Frame();
    EXPECT_EQ(s.gm->gameData.gold, 321);
    bool reported = false;
    for (const auto& line : s.log->lines) {
        reported = reported || (line.level == LogLevel::Error &&
                                line.text.starts_with("Cloud save could not be read"));
    }
    EXPECT_TRUE(reported);
}

TEST(CloudSave, FailuresAreReportedAndRefuseLaterOperations) {
    struct Case {
        const char* what;
        DependencyResult dependencies;
        CloudResult signIn;
        const char* error;
    };
    const DependencyResult ready{DependencyStatus::Available, "Available"};
    // The first row scripts a sign-in that would succeed, so staying signed out shows that failed
    // dependencies stop the sequence before it.
    const Case cases[] = {
        {"dependencies",
         {DependencyStatus::Unavailable, "UnavailableMissing"},
         {true, false, {}},
         "Firebase dependencies failed: UnavailableMissing"},
        {"sign-in",
         ready,
         {false, false, "Network down"},
         "Anonymous sign-in failed: Network down"},
        {"cancelled", ready, {false, true, {}}, "Anonymous sign-in failed: cancelled"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        // The scene is held before its first frame, so the scripted answers are in place when
        // start-up asks for them.
        PersistenceScene s(folder.path(), false);
        s.backend->dependencies = c.dependencies;
        s.backend->signIn = c.signIn;
        SignIn(s);
        EXPECT_TRUE(s.log->Contains(LogLevel::Error, c.error)) << c.what;
        EXPECT_FALSE(s.cloud->signedIn());
        s.cloud->UploadToCloud();
        s.cloud->LoadFromCloud();
        EXPECT_EQ(s.log->Count("User not authenticated."), 2u) << c.what;
        EXPECT_EQ(s.backend->writes + s.backend->reads, 0) << c.what;
    }
}

TEST(CloudSave, FailedUploadIsAWarning) {
    TempFolder folder;
    PersistenceScene s(folder.path());
    SignIn(s);
    s.backend->nextWrite = CloudResult{false, false, "Permission denied"};
    s.cloud->UploadToCloud();
    s.Frame();
    EXPECT_TRUE(s.log->Contains(LogLevel::Warning, "Failed to upload save: Permission denied"));
    EXPECT_FALSE(s.backend->database.contains("saves/fake-user-1"));
}

TEST(CloudSave, QuitWaitsForItsUploadWithinTheGraceAndLogsTheOutcome) {
    struct Case {
        const char* what;
        std::optional<CloudResult> failure;
        bool answered;
        std::string line;
    };
    const Case cases[] = {
        {"failed", CloudResult{false, false, "Permission denied"}, true,
         "Failed to upload save: Permission denied"},
        {"never answered", std::nullopt, false,
         "Failed to upload save: no answer within 100 ms of quitting"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        PersistenceScene s(folder.path());
        SignIn(s);
        s.cloud->quitGrace = std::chrono::milliseconds(100);
        s.backend->nextWrite = c.failure;
        // With completions held back the answer never comes, and Shutdown has to give up once the
        // grace is over.
        s.backend->holdCompletions = !c.answered;
        s.world.Shutdown();
        EXPECT_TRUE(s.log->Contains(LogLevel::Warning, c.line)) << c.what;
    }
}

TEST(CloudSave, QuitWithoutAGraceStartsTheUploadAndReturnsAtOnce) {
    TempFolder folder;
    PersistenceScene s(folder.path());
    SignIn(s);
    // A zero grace means not waiting: the write is started, and no missing answer is reported.
    s.cloud->quitGrace = std::chrono::milliseconds(0);
    s.backend->holdCompletions = true;
    s.world.Shutdown();
    EXPECT_EQ(s.backend->writes, 1);
    EXPECT_FALSE(s.log->Contains(LogLevel::Warning,
                                 "Failed to upload save: no answer within 0 ms of quitting"));
}

TEST(CloudSave, SecondComponentIsDestroyedAsADuplicate) {
    TempFolder folder;
    PersistenceScene s(folder.path());
    auto& extra = s.world.CreateObject("Another Firebase").AddComponent<FirebaseManager>();
    // The second component's whole object is gone after this frame, so the checks ask the world
    // and leave the reference extra alone.
    s.Frame();
    EXPECT_EQ(s.world.Find("Another Firebase"), nullptr);
    EXPECT_EQ(s.world.Instance<FirebaseManager>(), s.cloud);
    (void)extra;
}

}  // namespace
}  // namespace dg
