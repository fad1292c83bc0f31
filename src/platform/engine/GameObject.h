#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"

namespace dg {

class GameObject;
class World;

// An object's tag. Assigning one files the object under it in its world, so that the objects
// carrying a tag are found without reading every object of the scene.
class Tag {
  public:
    explicit Tag(GameObject& owner) : owner_(&owner) {}
    Tag(const Tag&) = delete;
    Tag& operator=(const Tag& other) { return *this = std::string_view(other.value_); }
    Tag& operator=(std::string_view value);

    const std::string& str() const { return value_; }
    operator std::string_view() const { return value_; }
    friend bool operator==(const Tag& tag, std::string_view value) { return tag.value_ == value; }

  private:
    GameObject* owner_;
    std::string value_ = "Untagged";
};
std::ostream& operator<<(std::ostream& out, const Tag& tag);

// A scene object: name, tag, layer, active flag, parent and children, transform and
// components. Created and destroyed through its World, which owns it.
class GameObject : public Object {
    struct Lookup {
        const std::type_info* type;
        const void* found;
    };
    static constexpr size_t kFirstLookups = 4;

    // What the frame's loops and the contacts read of every object comes first, on as few
    // lines as may be: a crowd's objects are read by the thousand, each for a few of these,
    // and with the names and the rarely used lists among them they took two lines more.
  public:
    Transform transform;

  private:
    World* world_;
    GameObject* parent_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool isTemplate_;
    bool pendingDestroy_ = false;
    // GetComponent's answers so far: the first ones here, the rest in a list further on.
    mutable uint32_t firstLookupCount_ = 0;
    // Bit i: component i has shown it does nothing on a trigger's enter. Every hit reaches
    // every component of both objects, each in its own pool: this spares reading them.
    uint64_t quietOnTriggerEnter_ = 0;
    std::vector<ComponentPtr> components_;

  public:
    Tag tag{*this};  // asked of every walker each frame and of both parties to each hit

  private:
    mutable std::array<Lookup, kFirstLookups> firstLookups_{};

  public:
    std::string name;
    int layer = 0;

    GameObject(World& world, std::string name, bool isTemplate);
    // Parent, children and components hold pointers to this very object, so it must not be copied.
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    World& world() const { return *world_; }
    bool activeSelf() const { return activeSelf_; }
    // Where its flags lie, for a caller that keeps it to bring them toward the caches ahead of
    // asking them (an address that may outlive the object: a prefetch of it is harmless).
    const void* flagsAddress() const { return &activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }
    // Templates ("prefabs") stay out of the scene: never found, updated or awoken.
    bool isTemplate() const { return isTemplate_; }
    bool isDestroyed() const { return pendingDestroy_; }

    GameObject* parent() const { return parent_; }
    // This is the live list: SetParent on a child changes it, so loop over a copy when
    // reparenting.
    const std::vector<GameObject*>& children() const { return children_; }
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    // A child by name, or a path "a/b"; inactive ones included.
    GameObject* FindChild(std::string_view path) const;
    // The first descendant with this name, depth first; inactive ones included.
    GameObject* FindDescendant(std::string_view name) const;

    template <class T, class... A>
    T& AddComponent(A&&... args) {
        ComponentPtr owned = Store().Make<T>(std::forward<A>(args)...);
        T& ref = static_cast<T&>(*owned);
        Attach(std::move(owned));
        return ref;
    }
    // Each answer is kept until a component is added (none is ever taken away on its own):
    // widgets and game code ask the same few types of the same objects every frame, and a
    // dynamic_cast down the list each time was the larger part of drawing the interface.
    //
    // The first few answers are kept in the object itself: a crowd's per-frame code asks one
    // type of each of thousands of objects, and a list of its own was one more place in memory
    // to fetch for each.
    template <class T>
    T* GetComponent() const {
        const std::type_info* type = &typeid(T);
        for (size_t i = 0; i < firstLookupCount_; ++i) {
            if (firstLookups_[i].type == type) {
                return static_cast<T*>(const_cast<void*>(firstLookups_[i].found));
            }
        }
        for (const Lookup& known : moreLookups_) {
            if (known.type == type) {
                return static_cast<T*>(const_cast<void*>(known.found));
            }
        }
        T* found = nullptr;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                found = t;
                break;
            }
        }
        Remember({type, found});
        return found;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
            }
        }
        return out;
    }
    // This object first, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && !isTemplate_) {
            return nullptr;
        }
        if (T* t = GetComponent<T>()) {
            return t;
        }
        for (GameObject* child : children_) {
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_) {
            if (T* t = o->GetComponent<T>()) {
                return t;
            }
        }
        return nullptr;
    }
    const std::vector<ComponentPtr>& components() const { return components_; }

    // Delivers a trigger contact to every component of this object.
    void SendTriggerEnter(Collider& other);
    // Bit i is set once component i has shown it does nothing on a trigger's enter, so that
    // whoever delivers contacts need not bring it into the caches beforehand.
    uint64_t quietOnTriggerEnter() const { return quietOnTriggerEnter_; }

  private:
    friend class World;
    friend class Transform;
    friend class Tag;

    ComponentStore& Store() const;
    void Attach(ComponentPtr component);
    // The parent, for the object and its transform alike.
    void LinkParent(GameObject* parent) {
        parent_ = parent;
        transform.parent_ = parent ? &parent->transform : nullptr;
    }
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_ && !isTemplate_) {
            return;
        }
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
            }
        }
        for (GameObject* child : children_) {
            child->CollectInChildren(out, includeInactive);
        }
    }

    void Remember(Lookup lookup) const;
    void ForgetLookups();

    std::vector<GameObject*> children_;
    uint64_t serial_ = 0;  // creation order, which the tag lists keep
    bool filed_ = false;   // under its tag in the world's lists
    mutable std::vector<Lookup> moreLookups_;
};

// Defined here because it needs the full GameObject, which Component.h only declares. It searches
// the owner's components, so the caller itself can be the result.
template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

// Here rather than out of line: every frame's code asks these of every component.
inline Transform& Component::transform() const {
    return owner_->transform;
}
inline World& Component::world() const {
    return owner_->world();
}
inline bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy();
}

}  // namespace dg
