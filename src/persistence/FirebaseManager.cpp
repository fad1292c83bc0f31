/*
 * Moves the progress record between the running game and one node per user in the cloud database.
 * Awake starts a chain of asynchronous steps: the dependency check sets auth, then the sign-in
 * sets user and dbRef, and until both are there Authenticated turns every upload and load away.
 * Each completion holds a Ref to the manager and gives up if it is gone by the time the answer
 * comes. Uploads and loads find the record through the GameManager instance and leave its JSON
 * form to gamedata_json.
 */
#include "persistence/FirebaseManager.h"

#include "core/GameEventManager.h"
#include "core/GameManager.h"
#include "persistence/GameDataJson.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace dg {
namespace {

// The backend's own text wins, even for a cancelled request; the fixed words are used only when it
// gave none.
std::string FailureText(const CloudResult& r) {
    if (!r.error.empty()) {
        return r.error;
    }
    return r.cancelled ? "cancelled" : "unknown error";
}

}  // namespace

void FirebaseManager::Awake() {
    // A second manager removes its own object and starts no sign-in, so the first one stays the
    // registered instance.
    if (FirebaseManager* existing = world().Instance<FirebaseManager>();
        existing && existing != this) {
        world().Destroy(gameObject());
        return;
    }
    world().SetInstance(this);
    if (!backend) {
        world().log.Error("Firebase dependencies failed: Unavailable (no cloud backend)");
        return;
    }
    // The answer can come after this component is destroyed, so the callback captures a Ref and
    // tests it instead of capturing this.
    const Ref<FirebaseManager> self(this);
    backend->CheckAndFixDependencies([self](const DependencyResult& result) {
        FirebaseManager* me = self.get();
        if (!me) {
            return;
        }
        if (result.status != DependencyStatus::Available) {
            me->world().log.Error(
                "Firebase dependencies failed: " +
                (result.description.empty() ? std::string("Unavailable") : result.description));
            return;
        }
        // A plain pointer into the object that backend owns, valid as long as backend keeps it. It
        // must be set before SignIn, which calls through it.
        me->auth = me->backend.get();
        me->SignIn();
    });
}

void FirebaseManager::SignIn() {
    const Ref<FirebaseManager> self(this);
    auth->SignInAnonymously([self](const CloudResult& result, std::optional<CloudUser> signedIn) {
        FirebaseManager* me = self.get();
        if (!me) {
            return;
        }
        if (result.cancelled || !result.succeeded || !signedIn) {
            // A request that succeeded without returning a user carries no error text and would be
            // logged as "unknown error", so a copy is given a reason of its own.
            CloudResult failure = result;
            if (failure.error.empty() && !failure.cancelled && result.succeeded) {
                failure.error = "no user was returned";
            }
            me->world().log.Error("Anonymous sign-in failed: " + FailureText(failure));
            return;
        }
        me->user = std::move(signedIn);
        me->world().log.Info("Signed in as user: " + me->user->userId);
        // The root reference is made only after user is stored; SaveNode needs both to build its
        // path.
        me->dbRef = DatabaseReference(*me->backend, "");
    });
}

void FirebaseManager::OnApplicationQuit() {
    // Null means no upload was started and the reason is already in the log, so there is nothing
    // to wait for.
    const std::shared_ptr<bool> reported = StartUpload();
    // Without a grace (a browser page, whose answers come only after this returns) the upload
    // is on its way and its outcome is reported if the page still runs by then.
    if (!reported || quitGrace.count() <= 0) {
        return;
    }
    // No frame runs after this: run the completions here until the upload's has come.
    const auto deadline = std::chrono::steady_clock::now() + quitGrace;
    MainThreadQueue& mainThread = world().mainThread;
    // A drained task may belong to some other request, so the flag is tested again after each
    // round. The loop ends when the flag is set or WaitForTask reports that nothing came before
    // the deadline.
    while (!*reported && mainThread.WaitForTask(deadline)) {
        mainThread.Drain();
    }
    if (!*reported) {
        world().log.Warning("Failed to upload save: no answer within " +
                            std::to_string(quitGrace.count()) + " ms of quitting");
    }
}

bool FirebaseManager::Authenticated() const {
    const FirebaseManager* instance = world().Instance<FirebaseManager>();
    if (!instance || !user || !dbRef.valid()) {
        world().log.Warning("User not authenticated.");
        return false;
    }
    return true;
}

// Gives saves/<userId> under the root. It dereferences user, so callers must have passed
// Authenticated first.
DatabaseReference FirebaseManager::SaveNode() const {
    return dbRef.Child("saves").Child(user->userId);
}

void FirebaseManager::UploadToCloud() {
    StartUpload();
}

std::shared_ptr<bool> FirebaseManager::StartUpload() {
    if (!Authenticated()) {
        return nullptr;
    }
    GameManager* gm = world().Instance<GameManager>();
    if (!gm) {
        world().log.Error("FirebaseManager: no GameManager in the scene.");
        return nullptr;
    }
    // Built now, so later changes of the record do not reach an upload in flight.
    std::string json = gamedata_json::Write(gm->gameData);
    const Ref<FirebaseManager> self(this);
    // Shared with the completion because the answer may come after OnApplicationQuit has given up
    // waiting, when a local flag would no longer exist.
    auto reported = std::make_shared<bool>(false);
    SaveNode().SetRawJsonValue(std::move(json), [self, reported](const CloudResult& result) {
        FirebaseManager* me = self.get();
        if (!me) {
            return;
        }
        if (result.succeeded && !result.cancelled) {
            me->world().log.Info("Save uploaded to cloud.");
        } else {
            me->world().log.Warning("Failed to upload save: " + FailureText(result));
        }
        *reported = true;
    });
    return reported;
}

void FirebaseManager::LoadFromCloud() {
    if (!Authenticated()) {
        return;
    }
    const Ref<FirebaseManager> self(this);
    SaveNode().GetValue([self](const CloudResult& result, const CloudSnapshot& snapshot) {
        FirebaseManager* me = self.get();
        if (!me) {
            return;
        }
        // A failed request, a cancelled one and an empty node all end here, with the local
        // progress left untouched.
        if (!result.succeeded || result.cancelled || !snapshot.exists) {
            me->world().log.Info("No cloud save found.");
            return;
        }
        GameManager* gm = me->world().Instance<GameManager>();
        if (!gm) {
            me->world().log.Error("FirebaseManager: no GameManager in the scene.");
            return;
        }
        std::string why;
        // The whole text is read into a separate record first, so a damaged save cannot leave the
        // game with half of its values replaced.
        auto record =
            gamedata_json::Read(snapshot.rawJson, &GameEventManager::Of(me->world()), &why);
        if (!record) {
            me->world().log.Error("Cloud save could not be read (" + why +
                                  "); keeping the progress on this device.");
            return;
        }
        // The cloud record replaces the local one entirely; nothing is merged or compared for age.
        gm->gameData = std::move(*record);
        me->world().log.Info("Cloud save loaded!");
    });
}

}  // namespace dg
