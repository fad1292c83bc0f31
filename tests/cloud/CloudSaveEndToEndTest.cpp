#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "CloudTestSupport.h"
#include "cloud/CloudConfig.h"
#include "cloud/HttpCloudBackend.h"
#include "core/GameManager.h"
#include "persistence/FirebaseManager.h"
#include "persistence/SaveManager.h"
#include "platform/engine/World.h"
#include "platform/files/Files.h"

namespace dg::cloud {
namespace {

// The persistence part of the game scene, with the real HTTP backend instead of a fake: one
// run of the game on one device (its data folder).
struct Game {
    Game(const std::filesystem::path& dataFolder, const std::string& cloudUrl) {
        gm = &world.CreateObject("Game Manager").AddComponent<GameManager>();
        GameObject& saves = world.CreateObject("Save Manager");
        saves.SetActive(false);
        save = &saves.AddComponent<SaveManager>();
        save->dataFolder = dataFolder;
        cloud = &saves.AddComponent<FirebaseManager>();
        cloud->backend = MakeGameCloudBackend(world.mainThread, dataFolder, cloudUrl, world.log);
        saves.SetActive(true);
    }

    bool Logged(const std::string& start) const {
        for (const auto& line : log->lines) {
            if (line.text.starts_with(start)) {
                return true;
            }
        }
        return false;
    }
    // Frames run until a log line starts with `start` (the backend answers from its own
    // thread).
    bool RunUntil(const std::string& start) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!Logged(start)) {
            if (std::chrono::steady_clock::now() > deadline) {
                for (const auto& line : log->lines) {
                    std::printf("  log: %s\n", line.text.c_str());
                }
                return false;
            }
            world.Step(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    World world;
    std::shared_ptr<CaptureSink> log = world.log.Capture();
    GameManager* gm = nullptr;
    SaveManager* save = nullptr;
    FirebaseManager* cloud = nullptr;
};

TEST(CloudSaveEndToEnd, SignInUploadLoadAndQuitAgainstTheRealServer) {
    test::BlockBrokenPipe();
    test::TempDir dir;
    test::LiveServer server("sqlite:" + (dir.path() / "server.db").string());
    const auto device = dir.path() / "device";

    GameData uploaded;
    std::string userId;
    {
        Game game(device, server.url());
        ASSERT_TRUE(game.RunUntil("Signed in as user: "));
        userId = game.cloud->user->userId;
        EXPECT_TRUE(game.log->Contains(LogLevel::Info, "Signed in as user: " + userId));

        game.cloud->LoadFromCloud();
        ASSERT_TRUE(game.RunUntil("No cloud save found."));

        game.gm->gameData.gold = 5000;
        game.gm->gameData.maxMapLevel = 9;
        game.gm->gameData.upgrades[0].IncreaseLevel(14, 700);
        game.gm->gameData.UpdateAmmoDamage(12);
        uploaded = game.gm->gameData;
        game.cloud->UploadToCloud();
        ASSERT_TRUE(game.RunUntil("Save uploaded to cloud."));

        game.gm->gameData.gold = 1;
        game.cloud->LoadFromCloud();
        ASSERT_TRUE(game.RunUntil("Cloud save loaded!"));
        EXPECT_EQ(game.gm->gameData, uploaded);

        game.gm->gameData.gold = 777;
        game.world.Shutdown();  // uploads on quit; the backend goes with the scene
        EXPECT_EQ(game.log->Count("Save uploaded to cloud."), 2u)
            << "quitting waits for its answer";
    }
    const auto stored = server.store().FindAccount(userId, true);
    ASSERT_TRUE(stored && stored->save);
    EXPECT_EQ(nlohmann::json::parse(*stored->save)["gold"], 777) << "the upload at quit arrived";

    {
        Game again(device, server.url());
        ASSERT_TRUE(again.RunUntil("Signed in as user: "));
        EXPECT_EQ(again.cloud->user->userId, userId) << "the device keeps its identity";
        again.cloud->LoadFromCloud();
        ASSERT_TRUE(again.RunUntil("Cloud save loaded!"));
        EXPECT_EQ(again.gm->gameData.gold, 777);
        EXPECT_EQ(again.gm->gameData.maxMapLevel, 9);
    }
    {
        Game otherDevice(dir.path() / "other-device", server.url());
        ASSERT_TRUE(otherDevice.RunUntil("Signed in as user: "));
        EXPECT_NE(otherDevice.cloud->user->userId, userId);
        otherDevice.cloud->LoadFromCloud();
        ASSERT_TRUE(otherDevice.RunUntil("No cloud save found."));
    }
}

TEST(CloudSaveEndToEnd, WithoutAServerTheGameSaysWhyOnceAndRefusesCloudOperations) {
    test::TempDir dir;
    std::shared_ptr<CaptureSink> log;
    {
        Game game(dir.path() / "device", "");
        log = game.log;
        ASSERT_TRUE(game.RunUntil("Firebase dependencies failed: "));
        game.cloud->UploadToCloud();
        EXPECT_TRUE(game.log->Contains(LogLevel::Warning, "User not authenticated."));
        game.world.Shutdown();  // the upload at quit
    }
    size_t explained = 0;
    for (const auto& line : log->lines) {
        if (line.text.starts_with("Firebase dependencies failed: ")) {
            EXPECT_EQ(line.level, LogLevel::Error);
            EXPECT_TRUE(
                line.text.starts_with("Firebase dependencies failed: no cloud server "
                                      "configured: start the game with --cloud-url URL"))
                << line.text;
            ++explained;
        }
        EXPECT_FALSE(line.text.starts_with("Signed in as user: ")) << line.text;
        EXPECT_NE(line.text, "Save uploaded to cloud.");
    }
    EXPECT_EQ(explained, 1u);
}

TEST(CloudSaveEndToEnd, WithoutACommandLineUrlTheServerInCloudJsonIsUsed) {
    test::BlockBrokenPipe();
    test::TempDir dir;
    test::LiveServer server("sqlite:" + (dir.path() / "server.db").string());
    const auto device = dir.path() / "device";
    const nlohmann::json config = {{"url", server.url()}};
    ASSERT_TRUE(files::WriteFileAtomic(device / "cloud.json", config.dump()).ok);
    Game game(device, "");
    ASSERT_TRUE(game.RunUntil("Signed in as user: "));
    game.cloud->UploadToCloud();
    ASSERT_TRUE(game.RunUntil("Save uploaded to cloud."));
    const auto stored = server.store().FindAccount(game.cloud->user->userId, true);
    EXPECT_TRUE(stored && stored->save);
}

}  // namespace
}  // namespace dg::cloud
