/*
 * Keeps an object's place in the tree, its active state, tag and component list in step with the
 * world that holds it. Changes are written to the object first and the world is told afterwards,
 * so it sees the new state; templates change without the world hearing of their activation or
 * components. Attaching a component also drops the remembered lookups, and trigger contacts go
 * through the same component list, with a bit mask to pass over the quiet ones.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>
#include <bit>
#include <ostream>
#include <utility>

#include "platform/engine/World.h"

namespace dg {

GameObject::GameObject(World& world, std::string name_, bool isTemplate)
    : transform(*this), world_(&world), isTemplate_(isTemplate), name(std::move(name_)) {}

GameObject::~GameObject() = default;

Tag& Tag::operator=(std::string_view value) {
    if (value_ != value) {
        // The old tag is kept because the world needs it to refile the object, and value_ already
        // holds the new one.
        const std::string before = std::exchange(value_, std::string(value));
        if (owner_->filed_) {
            owner_->world().Refile(*owner_, before);
        }
    }
    return *this;
}

std::ostream& operator<<(std::ostream& out, const Tag& tag) {
    return out << tag.str();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    if (isTemplate_) {
        return;
    }
    // A root has no parent to hold it back, so it counts as being under an active one.
    world_->PropagateActive(*this, parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_ || newParent == this) {
        return;
    }
    if (newParent && newParent->isTemplate_ != isTemplate_) {
        return;  // templates and scene objects never mix
    }
    for (const GameObject* p = newParent; p; p = p->parent_) {
        if (p == this) {
            return;  // would make a cycle
        }
    }
    // Read before the link changes, as the world pose depends on the parent.
    const Vector3 pos = transform.position();
    const Quaternion rot = transform.rotation();
    const Vector3 scale = transform.lossyScale();
    if (parent_) {
        std::erase(parent_->children_, this);
    }
    LinkParent(newParent);
    if (parent_) {
        parent_->children_.push_back(this);
    }
    if (worldPositionStays) {
        transform.SetPosition(pos);
        transform.SetRotation(rot);
        const Vector3 ps = parent_ ? parent_->transform.lossyScale() : Vector3::one();
        // A world scale of 6 under a parent of scale 2 becomes a local 3. An axis where the
        // parent's scale is 0 takes the world scale undivided.
        transform.localScale = {ps.x != 0 ? scale.x / ps.x : scale.x,
                                ps.y != 0 ? scale.y / ps.y : scale.y,
                                ps.z != 0 ? scale.z / ps.z : scale.z};
    }
    if (!isTemplate_) {
        world_->PropagateActive(*this, parent_ ? parent_->activeInHierarchy_ : true);
    }
}

GameObject* GameObject::FindChild(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    // The first live child with the head's name decides: for "a/b", a second child "a" is not
    // tried if the first has no "b".
    for (GameObject* child : children_) {
        if (child->name == head && !child->pendingDestroy_) {
            return slash == std::string_view::npos ? child
                                                   : child->FindChild(path.substr(slash + 1));
        }
    }
    return nullptr;
}

GameObject* GameObject::FindDescendant(std::string_view childName) const {
    for (GameObject* child : children_) {
        if (child->name == childName && !child->pendingDestroy_) {
            return child;
        }
        // A child awaiting destruction is no match itself, yet its descendants are still searched.
        if (GameObject* found = child->FindDescendant(childName)) {
            return found;
        }
    }
    return nullptr;
}

ComponentStore& GameObject::Store() const {
    return world_->componentStore_;
}

void GameObject::Attach(ComponentPtr component) {
    Component& c = *component;
    c.owner_ = this;
    components_.push_back(std::move(component));
    // A remembered null would otherwise hide the new component from GetComponent.
    ForgetLookups();
    if (isTemplate_) {
        return;
    }
    world_->RegisterComponent(c);
    if (activeInHierarchy_) {
        world_->Wake(c);
    }
}

void GameObject::Remember(Lookup lookup) const {
    if (firstLookupCount_ < kFirstLookups) {
        firstLookups_[firstLookupCount_++] = lookup;
    } else {
        moreLookups_.push_back(lookup);
    }
}

void GameObject::ForgetLookups() {
    firstLookupCount_ = 0;
    moreLookups_.clear();
}

void GameObject::SendTriggerEnter(Collider& other) {
    // By index: a handler may add components to this object.
    constexpr size_t kMarked = 64;
    for (size_t i = 0; i < components_.size(); ++i) {
        if (i < kMarked) {
            // Straight on to the next one not known to be quiet: a dinosaur's body has one
            // listener among its parts.
            const uint64_t open = ~quietOnTriggerEnter_ >> i;
            if (open == 0) {
                // The loop's own increment then moves on to 64, the first index without a bit.
                i = kMarked - 1;
                continue;
            }
            // With bits 0 and 1 set and i at 0, the lowest open bit is 2, so i becomes 2.
            i += static_cast<size_t>(std::countr_zero(open));
            if (i >= components_.size()) {
                break;
            }
        }
        const uint64_t bit = i < kMarked ? uint64_t{1} << i : 0;
        Component& c = *components_[i];
        if (c.awoken_ && !c.destroyed_ && !c.noTriggerEnter_) {
            c.OnTriggerEnter(other);
        }
        // Asked after the call, since the empty default handler sets the flag while it runs. The
        // reference still holds if the handler made the list grow, as the list stores pointers.
        if (c.noTriggerEnter_) {
            quietOnTriggerEnter_ |= bit;
        }
    }
}

}  // namespace dg
