/*
 * Keeps the player's progress record in a scrambled file and ties saving to game events, a key
 * press and the application's pausing or closing. Saving turns the live record into JSON,
 * scrambles it with the build's key and writes it out; loading runs the same steps backwards and
 * falls back to a fresh record when that fails. Awake must come before Start, because it settles
 * the file path that the first load uses. Two flags guard the player's file: one holds back the
 * saves on quit and pause until a load has run, the other blocks writing over a file that could be
 * neither read nor moved aside.
 */
#include "persistence/SaveManager.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "core/GameEventManager.h"
#include "core/GameManager.h"
#include "persistence/FirebaseManager.h"
#include "persistence/GameDataJson.h"
#include "platform/engine/World.h"
#include "platform/files/Files.h"
#include "platform/text/Utf8.h"

namespace dg {
namespace {

constexpr std::string_view kSaveKey = DINOGUARD_SAVE_KEY;
static_assert(kSaveKey.size() == 31, "the save key is 31 letters and digits");

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// UTF-8 to 16-bit text units; a malformed sequence becomes U+FFFD, as a text decoder does.
std::u16string ToUtf16(std::string_view s) {
    std::u16string out;
    // One unit per byte is an upper bound: a four-byte sequence gives two units, and a malformed
    // byte gives one.
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        // These defaults stand for a malformed sequence: only its first byte is consumed and
        // decoding resumes at the next one. A cut-off E2 82 at the end of the text therefore gives
        // two U+FFFD.
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        auto cont = [&](size_t k) {
            return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        };
        // Has no bounds check of its own, so it may only be called once cont has accepted the same
        // offset.
        auto bits = [&](size_t k) { return static_cast<unsigned char>(s[i + k]) & 0x3Fu; };
        if (b0 < 0x80) {
            cp = b0;
        } else if (b0 >= 0xC2 && b0 < 0xE0 && cont(1)) {
            cp = ((b0 & 0x1Fu) << 6) | bits(1);
            len = 2;
        } else if (b0 >= 0xE0 && b0 < 0xF0 && cont(1) && cont(2)) {
            const uint32_t v = ((b0 & 0x0Fu) << 12) | (bits(1) << 6) | bits(2);
            // Rejects values that fit in a shorter sequence, and surrogates, which are not
            // characters of their own in UTF-8.
            if (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) {
                cp = v;
                len = 3;
            }
        } else if (b0 >= 0xF0 && b0 < 0xF5 && cont(1) && cont(2) && cont(3)) {
            const uint32_t v = ((b0 & 0x07u) << 18) | (bits(1) << 12) | (bits(2) << 6) | bits(3);
            if (v >= 0x10000 && v <= 0x10FFFF) {
                cp = v;
                len = 4;
            }
        }
        if (cp >= 0x10000) {
            // Splits the value into a surrogate pair. U+1F600 leaves 0xF600, whose upper bits 0x3D
            // give D83D and whose lower ten bits 0x200 give DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += len;
    }
    return out;
}

// A lone surrogate has no UTF-8 form and is written as U+FFFD.
std::string ToUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const char16_t u = s[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            // Joins a pair again: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The extra
            // step of i skips the low half, which has been used up here.
            text::AppendUtf8(out, 0x10000 + ((uint32_t{u} - 0xD800) << 10) + (s[i + 1] - 0xDC00u));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            text::AppendUtf8(out, 0xFFFD);
        } else {
            text::AppendUtf8(out, u);
        }
    }
    return out;
}

}  // namespace

std::string_view SaveManager::SaveKey() {
    return kSaveKey;
}

std::string SaveManager::EncryptDecrypt(std::string_view data, std::string_view key) {
    // Without this check, both the first key lookup and the modulo by the key's length would be
    // invalid.
    if (key.empty()) {
        return std::string(data);
    }
    // Both paths give the same text for ASCII input. The XOR of two values below 0x80 stays below
    // 0x80, so the scrambled text is ASCII as well and takes this path again on the way back.
    if (IsAscii(data) && IsAscii(key)) {
        // ASCII text is one unit per byte, so the units can be scrambled in place.
        std::string out(data);
        for (size_t i = 0, k = 0; i < out.size(); ++i) {
            out[i] = static_cast<char>(out[i] ^ key[k]);
            k = k + 1 == key.size() ? 0 : k + 1;
        }
        return out;
    }
    std::u16string units = ToUtf16(data);
    const std::u16string keyUnits = ToUtf16(key);
    for (size_t i = 0; i < units.size(); ++i) {
        // An ASCII key changes only the low seven bits of a unit, so a high surrogate stays high
        // and a low one stays low. Pairs therefore survive the trip through UTF-8, and a second
        // pass restores them.
        units[i] = static_cast<char16_t>(units[i] ^ keyUnits[i % keyUnits.size()]);
    }
    return ToUtf8(units);
}

GameManager* SaveManager::Manager() const {
    GameManager* gm = world().Instance<GameManager>();
    if (!gm) {
        world().log.Error("SaveManager: no GameManager in the scene.");
    }
    return gm;
}

void SaveManager::Awake() {
    auto& hub = GameEventManager::Of(world());
    hub.OnShopBuy.Subscribe(*this, [this] { SaveGame(); });
    hub.OnUpgradeBuy.Subscribe(*this, [this] { SaveGame(); });
    hub.OnLevelTotallyEnd.Subscribe(*this, [this] { SaveGame(); });
    // A won level, its unlock and totals, and an advertisement's reward must survive the
    // application being closed on the screen that follows. The victory is saved at the end of
    // its frame, once the last kill has been counted too.
    hub.OnLevelComplete.Subscribe(*this, [this] { victoryToSave_ = true; });
    hub.OnAdRewardPaid.Subscribe(*this, [this] { SaveGame(); });
    const std::filesystem::path& folder =
        world().config().dataFolder.empty() ? dataFolder : world().config().dataFolder;
    // With neither folder set the path is left as it was; while it is empty, loading starts a new
    // record and WriteSave refuses.
    if (!folder.empty()) {
        saveFilePath = folder.string() + SaveFileName;
    }
}

void SaveManager::Start() {
    // A kill in the middle of a save leaves its temporary file behind; nothing else removes it.
    if (!saveFilePath.empty()) {
        files::RemoveStaleTemporaries(saveFilePath);
    }
    LoadGame();
    // Raised after the load, so that handlers reading the record find the loaded or freshly reset
    // one.
    auto& hub = GameEventManager::Of(world());
    hub.MainMenuUIChanged.Raise();
    hub.OnLevelMapUpdate.Raise();
}

void SaveManager::Update() {
    if (world().input.GetKeyDown(KeyCode::S)) {
        SaveGame();
    }
}

void SaveManager::LateUpdate() {
    if (victoryToSave_) {
        // Cleared before saving, so one victory leads to one attempt, even if the write fails.
        victoryToSave_ = false;
        SaveGame();
    }
}

void SaveManager::OnApplicationQuit() {
    if (loaded_) {
        SaveGame();
    }
}

void SaveManager::OnApplicationPause(bool paused) {
    if (paused && loaded_) {
        SaveGame();
    }
}

void SaveManager::SaveGame() {
    WriteSave();
}

// The checks run before anything is serialized, so a refused save leaves the file untouched.
// ResetGameData depends on the result; SaveGame drops it.
bool SaveManager::WriteSave() {
    GameManager* gm = Manager();
    if (!gm) {
        return false;
    }
    if (saveFilePath.empty()) {
        world().log.Error("No data folder is set; the game cannot be saved.");
        return false;
    }
    if (protectUnreadableFile_) {
        world().log.Error("Not saving: " + saveFilePath +
                          " could not be read or kept aside, and would be lost.");
        return false;
    }
    const std::string scrambled = EncryptDecrypt(gamedata_json::Write(gm->gameData), kSaveKey);
    const files::WriteResult result = files::WriteFileAtomic(saveFilePath, scrambled);
    if (!result.ok) {
        world().log.Error("Could not save the game to " + saveFilePath + ": " + result.error);
        return false;
    }
    world().log.Info("Encrypted game saved to " + saveFilePath);
    return true;
}

void SaveManager::LoadGame() {
    GameManager* gm = Manager();
    if (!gm) {
        return;
    }
    // Set before the outcome is known, since each path below leaves the manager with either the
    // stored record or a reset one.
    loaded_ = true;
    std::error_code ec;
    const bool exists = !saveFilePath.empty() && std::filesystem::exists(saveFilePath, ec);
    // A missing file is the normal first run and is not an error. A failed check goes on to the
    // handling of unreadable files instead.
    if (!exists && !ec) {
        world().log.Info("No save file found.");
        gm->ResetGameData();
        return;
    }
    std::string why;
    if (ec) {
        // Not knowing whether there is a save is not "no save": whatever is there is kept.
        why = "checking for it failed: " + ec.message();
    } else if (std::optional<std::string> bytes = files::ReadFile(saveFilePath)) {
        std::string_view text = *bytes;
        // The mark has to go before unscrambling: it would count as one text unit and shift the
        // key by one for everything after it.
        if (text.starts_with(kByteOrderMark)) {
            text.remove_prefix(kByteOrderMark.size());
        }
        const std::string json = EncryptDecrypt(text, kSaveKey);
        if (auto record = gamedata_json::Read(json, &GameEventManager::Of(world()), &why)) {
            gm->gameData = std::move(*record);
            world().log.Info("Encrypted game loaded from " + saveFilePath);
            return;
        }
    } else {
        why = "the file cannot be read";
    }
    // The player's progress may still be recoverable from this file: move it out of the way
    // before a new record is ever saved over it.
    const std::filesystem::path aside = files::KeepAside(saveFilePath);
    if (aside.empty()) {
        // Nothing clears this flag again, so WriteSave refuses for as long as this object lives.
        protectUnreadableFile_ = true;
        world().log.Error("Save file " + saveFilePath + " could not be read (" + why +
                          ") nor kept aside; starting a new record that will not be saved.");
    } else {
        world().log.Error("Save file " + saveFilePath + " could not be read (" + why +
                          "); kept as " + aside.string() + ", starting a new record.");
    }
    gm->ResetGameData();
}

// The live record and the preferences are reset first, then the blank record is written and read
// back. If the write fails, the reset record stays in memory and the event is still raised.
void SaveManager::ResetGameData() {
    GameManager* gm = Manager();
    if (!gm) {
        return;
    }
    gm->ResetGameData();
    world().prefs.DeleteAll();
    world().prefs.Save();
    // Reading back a file that was not written would bring the old progress back.
    if (WriteSave()) {
        LoadGame();
    }
    world().log.Info("Game data reset to initial values.");
    GameEventManager::Of(world()).OnGameReset.Raise();
}

void SaveManager::SyncGameData() {
    if (FirebaseManager* cloud = world().Instance<FirebaseManager>()) {
        cloud->UploadToCloud();
    } else {
        world().log.Warning("User not authenticated.");
    }
}

}  // namespace dg
