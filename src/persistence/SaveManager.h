#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"

namespace dg {

class GameManager;

// Keeps the progress record in one scrambled file in the data folder, resets the game and
// passes sync requests on to the cloud copy.
class SaveManager : public Behaviour<SaveManager> {
  public:
    static constexpr const char* SaveFileName = "/savefile.json";

    // Where the file goes when the world has no data folder of its own (tests).
    std::filesystem::path dataFolder;

    void Awake() override;
    void Start() override;
    void Update() override;
    // After the game manager's, whose end-of-frame totals the victory's save holds.
    void LateUpdate() override;
    // Leaving the application, or the system taking it off the screen, saves: it may not
    // come back. Nothing is written before the save has been loaded.
    void OnApplicationQuit() override;
    void OnApplicationPause(bool paused) override;

    void SaveGame();
    void LoadGame();
    void ResetGameData();
    void SyncGameData();

    // XOR of every 16-bit text unit with the key's, the key cycled; its own inverse.
    static std::string EncryptDecrypt(std::string_view data, std::string_view key);
    // The build's save key: 31 ASCII letters and digits.
    static std::string_view SaveKey();

    std::string saveFilePath;

  private:
    // False when nothing was written; the reason is logged.
    bool WriteSave();
    GameManager* Manager() const;

    // Set when an unreadable save could not be moved aside: it must not be overwritten.
    bool protectUnreadableFile_ = false;
    // Until the record is loaded the live one is a blank: saving it would erase the player's.
    bool loaded_ = false;
    bool victoryToSave_ = false;
};

}  // namespace dg
