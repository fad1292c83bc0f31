#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "platform/engine/Component.h"
#include "platform/services/CloudBackend.h"

namespace dg {

// Keeps a plain-JSON copy of the progress record in the cloud database under an anonymous
// identity: signs in when created, uploads on quit and on request, restores on request.
class FirebaseManager : public Behaviour<FirebaseManager> {
  public:
    // Configuration.
    std::shared_ptr<CloudBackend> backend;
    // How long quitting waits for the upload it starts, so its outcome reaches the log; none
    // where nothing can arrive while it waits (a browser page).
    std::chrono::milliseconds quitGrace{std::chrono::seconds(3)};

    void Awake() override;
    void OnApplicationQuit() override;

    void UploadToCloud();
    void LoadFromCloud();

    bool signedIn() const { return user.has_value(); }

    CloudBackend* auth = nullptr;  // the sign-in service, kept once the backend is ready
    std::optional<CloudUser> user;
    DatabaseReference dbRef;  // the database root, kept once signed in

  private:
    void SignIn();
    // Starts the upload; the flag turns true once its outcome is logged. Nothing when no
    // upload started.
    std::shared_ptr<bool> StartUpload();
    // The caller's own check, done on the one instance as the game reaches it.
    bool Authenticated() const;
    DatabaseReference SaveNode() const;
};

}  // namespace dg
