#pragma once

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
    // The caller's own check, done on the one instance as the game reaches it.
    bool Authenticated() const;
    DatabaseReference SaveNode() const;
};

}  // namespace dg
