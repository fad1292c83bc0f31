#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/Random.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Time.h"
#include "platform/engine/Tweener.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/prefs/PlayerPrefs.h"

namespace dg {

struct WorldConfig {
    // Where preferences and saves live; empty keeps everything in memory (tests).
    std::filesystem::path dataFolder;
    uint64_t seed = 0x5EEDu;
};

// A heavy engine system owned by one world (physics, audio, ...), created on first use.
class WorldSubsystem {
  public:
    virtual ~WorldSubsystem() = default;
};

// Everything of one running game. No global state: worlds can exist side by side.
class World {
  public:
    explicit World(WorldConfig config = {});
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    const WorldConfig& config() const { return config_; }

    // Objects.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    GameObject& CreateTemplate(std::string name, GameObject* parent = nullptr);
    // Deep copy; the copy's root is named "<name>(Clone)".
    GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                            GameObject* parent = nullptr);
    GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);
    // Deferred to the end of the frame; a second request is ignored.
    void Destroy(GameObject& object);

    // Active scene objects only.
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    // The same objects in the same order, each handed over as it is found rather than listed
    // first: one pass over a crowd instead of two. The visit must not create objects nor
    // retag any (destroying is deferred, so it may destroy).
    template <class Visit>
    void ForEachGameObjectWithTag(std::string_view tag, Visit&& visit) const {
        if (const auto it = tagged_.find(tag); it != tagged_.end()) {
            for (GameObject* o : it->second) {
                if (o->activeInHierarchy_ && !o->pendingDestroy_) {
                    visit(*o);
                }
            }
        }
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : components_) {
            if (c && (includeInactive || c->isActiveAndEnabled())) {
                if (auto* t = dynamic_cast<T*>(c)) {
                    return t;
                }
            }
        }
        return nullptr;
    }
    size_t ObjectCount() const { return objects_.size(); }

    // Per-world singletons ("instance" in the game's words).
    template <class T>
    T* Instance() const {
        const std::type_info* type = &typeid(T);
        for (const InstanceEntry& e : instances_) {
            if (e.type == type) {
                return static_cast<T*>(e.component);
            }
        }
        return nullptr;
    }
    template <class T>
    void SetInstance(T* component) {
        const std::type_info* type = &typeid(T);
        for (InstanceEntry& e : instances_) {
            if (e.type == type) {
                e.component = component;
                return;
            }
        }
        instances_.push_back({type, component});
    }

    template <class T>
    T& Subsystem() {
        const std::type_info* key = &typeid(T);
        if (const auto it = subsystems_.find(key); it != subsystems_.end()) {
            return static_cast<T&>(*it->second);
        }
        auto owned = std::make_unique<T>(*this);
        T& ref = *owned;
        subsystems_.emplace(key, owned.get());
        subsystemOrder_.push_back(std::move(owned));
        return ref;
    }
    template <class T>
    T* FindSubsystem() const {
        const auto it = subsystems_.find(&typeid(T));
        return it == subsystems_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Runs in every physics step after the FixedUpdate calls.
    void AddPhysicsHook(std::function<void(float)> hook) {
        physicsHooks_.push_back(std::move(hook));
    }

    // One frame: input, fixed steps, Start/Update, routines, LateUpdate, destruction, tweens.
    void Step(float realSeconds);
    // The platform's moments in the application's life, the same on every frontend (desktop,
    // browser, phone): each reaches OnApplicationPause / OnApplicationQuit of every live
    // component in creation order, and pending main-thread completions and preferences are
    // flushed after it, as the process may be gone soon.
    //
    // ApplicationPause(true): the system takes the game off the screen (a phone's app sent to
    // the background, a browser tab hidden); it may never come back, so this is the moment to
    // save. ApplicationPause(false): it is back. Ignored once the quit has been dispatched.
    void ApplicationPause(bool paused);
    // The application is about to end (window closed, SIGTERM or SIGINT, page unload, the end
    // of a headless run). Runs once; later calls, and Shutdown's own, do nothing more.
    void ApplicationQuit();
    // Tears the scene down, after ApplicationQuit when it has not run yet.
    void Shutdown();
    bool isShutDown() const { return shutDown_; }

    Time time;
    Random random;
    Log log;
    Input input;
    Screen screen;
    PlayerPrefs prefs;
    RoutineScheduler routines;
    Tweener tweens;
    MainThreadQueue mainThread;

  private:
    friend class GameObject;
    friend class Component;
    friend class Tag;

    struct TagHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    GameObject& NewObject(std::string name, GameObject* parent, bool isTemplate);
    GameObject& CloneTree(const GameObject& src, GameObject* parent, bool asTemplate);
    void RegisterComponent(Component& c);
    void Wake(Component& c);
    void PropagateActive(GameObject& object, bool parentActive);
    void Enable(Component& c);
    void Disable(Component& c);
    void RunPendingStarts();
    void FlushDestroyed();
    void DestroyNow(GameObject& root, std::vector<GameObject*>& freed);
    void ForgetInstance(const Component& c);
    void File(GameObject& object);
    void Refile(GameObject& object, std::string_view oldTag);
    void UnfileFreed(const std::vector<GameObject*>& freedSorted);
    template <class Call>
    void ForEachLiveComponent(Call call);
    void FlushAfterApplicationMoment();
    template <class Call>
    static void RunLoop(std::vector<Component*>& list, bool Component::*skip, Call call);

    WorldConfig config_;
    // Ends an object and gives its slot back to the world's pool of objects.
    struct ObjectDeleter {
        ComponentPool* pool = nullptr;
        void operator()(GameObject* object) const;
    };
    using ObjectPtr = std::unique_ptr<GameObject, ObjectDeleter>;

    // Before the objects: the components' memory outlives them.
    ComponentStore componentStore_;
    // The objects side by side, each starting on a line of its own: the frame's loops read
    // thousands of them, and the heap had them among everything else.
    ComponentPool objectPool_{sizeof(GameObject), alignof(GameObject)};
    std::vector<ObjectPtr> objects_;      // scene objects and templates
    std::vector<Component*> components_;  // creation order
    // Every object under its tag, in creation order: the objects with a tag are asked for
    // every frame, and reading the whole scene for them grew with the crowd.
    std::unordered_map<std::string, std::vector<GameObject*>, TagHash, std::equal_to<>> tagged_;
    uint64_t nextSerial_ = 0;
    // The per-frame loops; a component leaves one once it shows it has nothing to do there.
    std::vector<Component*> updateList_;
    std::vector<Component*> lateUpdateList_;
    std::vector<Component*> fixedUpdateList_;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<Component*> toStart_;
    uint64_t nextOrder_ = 1;
    double fixedAccumulator_ = 0.0;
    // Keyed by the type's one type_info (the game is linked into one program): looked up on
    // every hit, where hashing the type's name was a measurable share of a crowded frame. A
    // game has a handful: a short list read in order beats even a hash table's division.
    struct InstanceEntry {
        const std::type_info* type;
        Component* component;
    };
    std::vector<InstanceEntry> instances_;
    std::unordered_map<const std::type_info*, WorldSubsystem*> subsystems_;
    std::vector<std::unique_ptr<WorldSubsystem>> subsystemOrder_;
    std::vector<std::function<void(float)>> physicsHooks_;
    bool shutDown_ = false;
    bool quitDispatched_ = false;
};

}  // namespace dg
