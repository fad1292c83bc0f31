/*
 * Provides the fixture shared by the persistence tests: a private folder on disk and a small world
 * with a game manager, a save manager and a cloud manager wired to a fake backend. A test creates
 * the folder first, passes its path to the scene, then advances time with Frame. Two scenes built
 * one after the other on the same folder act like two runs of the game.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/GameEventManager.h"
#include "core/GameManager.h"
#include "persistence/FirebaseManager.h"
#include "persistence/SaveManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/services/FakeCloudBackend.h"

namespace dg::testing {

// A data folder of its own for each test, removed afterwards.
class TempFolder {
  public:
    // Suite, test name and process id make up the folder name, so parallel test processes do not
    // collide. Two instances alive in the same test would share one path, and the second would
    // wipe the first. Clearing before creating removes what an aborted run left under that name.
    TempFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("dinoguard-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                 std::to_string(::getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// The persistence part of the scene, created in the scene's order: game manager, save file,
// cloud copy. The first frame loads the save.
struct PersistenceScene {
    explicit PersistenceScene(const std::filesystem::path& folder, bool step = true) {
        gm = &world.CreateObject("Game Manager").AddComponent<GameManager>();
        GameObject& saves = world.CreateObject("Save Manager");
        // The object stays inactive while its components are added, so that dataFolder and backend
        // are set before activation.
        saves.SetActive(false);
        save = &saves.AddComponent<SaveManager>();
        save->dataFolder = folder;
        cloud = &saves.AddComponent<FirebaseManager>();
        cloud->backend = backend;
        saves.SetActive(true);
        if (step) {
            Frame();
        }
    }

    GameEventManager& hub() { return GameEventManager::Of(world); }
    void Frame() { world.Step(1.0f / 60.0f); }

    // Must be declared before log and backend, since both are initialised from it and members are
    // initialised in declaration order.
    World world;
    std::shared_ptr<CaptureSink> log = world.log.Capture();
    std::shared_ptr<FakeCloudBackend> backend =
        std::make_shared<FakeCloudBackend>(world.mainThread);
    GameManager* gm = nullptr;
    SaveManager* save = nullptr;
    FirebaseManager* cloud = nullptr;
};

}  // namespace dg::testing
