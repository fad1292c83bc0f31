/*
 * Owns a world's objects and takes their components through waking, enabling, starting, frame
 * calls and destruction. Step runs one frame: queued completions, starts, fixed steps, updates,
 * routines, late updates, the freeing of what Destroy marked, and last the tweens. Components are
 * also held by raw pointer in several lists, which FlushDestroyed cleans before it frees their
 * objects. Callbacks may create, toggle or destroy things at almost any point, so loops go by
 * index or over batches swapped out beforehand, and state flags are set before the callback they
 * belong to.
 */
#include "platform/engine/World.h"

#include <algorithm>
#include <array>
#include <span>

namespace dg {

World::World(WorldConfig config)
    : random(config.seed), prefs(log), routines(time, log), config_(std::move(config)) {
    if (!config_.dataFolder.empty()) {
        prefs.Open(config_.dataFolder / "prefs.json");
    }
}

World::~World() {
    Shutdown();
}

// The object lies in pool memory, so its destructor is run by hand and the slot goes back to the
// pool; a plain delete would hand that memory to the heap.
void World::ObjectDeleter::operator()(GameObject* object) const {
    object->~GameObject();
    pool->Free(object);
}

GameObject& World::NewObject(std::string name, GameObject* parent, bool isTemplate) {
    // Anything made under a template is a template as well, whatever the caller asked for.
    const bool asTemplate = isTemplate || (parent && parent->isTemplate_);
    ObjectPtr owned(objectPool_.Make<GameObject>(*this, std::move(name), asTemplate),
                    ObjectDeleter{&objectPool_});
    GameObject& obj = *owned;
    objects_.push_back(std::move(owned));
    File(obj);
    // The two differ only when a template is asked for under a live parent; it is then left
    // without a parent, so live trees never contain templates.
    if (parent && parent->isTemplate_ == asTemplate) {
        obj.LinkParent(parent);
        parent->children_.push_back(&obj);
    }
    obj.activeInHierarchy_ = !asTemplate && (obj.parent_ ? obj.parent_->activeInHierarchy_ : true);
    return obj;
}

// Serials only rise, so appending keeps a tag's list sorted by serial, which the binary searches
// in Refile rely on.
void World::File(GameObject& object) {
    object.serial_ = nextSerial_++;
    object.filed_ = true;
    tagged_[object.tag.str()].push_back(&object);
}

void World::Refile(GameObject& object, std::string_view oldTag) {
    const auto bySerial = [](const GameObject* a, const GameObject* b) {
        return a->serial_ < b->serial_;
    };
    if (const auto it = tagged_.find(oldTag); it != tagged_.end()) {
        std::vector<GameObject*>& list = it->second;
        const auto at = std::lower_bound(list.begin(), list.end(), &object, bySerial);
        if (at != list.end() && *at == &object) {
            list.erase(at);
        }
    }
    std::vector<GameObject*>& list = tagged_[object.tag.str()];
    // Inserted by serial, not at the end, so the list stays in order of creation: an object with
    // serial 5 lands between 3 and 9 however late it gets the tag.
    list.insert(std::upper_bound(list.begin(), list.end(), &object, bySerial), &object);
}

// Must run while the freed objects still exist, as it reads their tags and keeps views into them.
// Gathering the distinct tags first means each list is walked once, however many of its objects
// go. The input must be sorted by address for the binary search.
void World::UnfileFreed(const std::vector<GameObject*>& freedSorted) {
    std::vector<std::string_view> tags;
    for (const GameObject* o : freedSorted) {
        if (std::find(tags.begin(), tags.end(), o->tag.str()) == tags.end()) {
            tags.push_back(o->tag.str());
        }
    }
    for (const std::string_view tag : tags) {
        if (const auto it = tagged_.find(tag); it != tagged_.end()) {
            std::erase_if(it->second, [&](GameObject* o) {
                return std::binary_search(freedSorted.begin(), freedSorted.end(), o);
            });
        }
    }
}

GameObject& World::CreateObject(std::string name, GameObject* parent) {
    return NewObject(std::move(name), parent, false);
}

GameObject& World::CreateTemplate(std::string name, GameObject* parent) {
    return NewObject(std::move(name), parent, true);
}

GameObject& World::CloneTree(const GameObject& src, GameObject* parent, bool asTemplate) {
    GameObject& copy = NewObject(src.name, parent, asTemplate);
    // Awake waits until the whole tree exists, as the components may look for their children.
    copy.activeInHierarchy_ = false;
    copy.tag = src.tag;
    copy.layer = src.layer;
    // Written straight to the field, so nothing is woken here; the caller runs PropagateActive
    // once the tree is complete.
    copy.activeSelf_ = src.activeSelf_;
    copy.transform.localPosition = src.transform.localPosition;
    copy.transform.localRotation = src.transform.localRotation;
    copy.transform.localScale = src.transform.localScale;
    for (const auto& c : src.components_) {
        copy.Attach(c->Clone(componentStore_));
    }
    for (const GameObject* child : src.children_) {
        if (!child->pendingDestroy_) {
            // The copy is inactive by now, so NewObject makes its children inactive too, and the
            // later PropagateActive sees a change at each level that should be active.
            CloneTree(*child, &copy, asTemplate);
        }
    }
    return copy;
}

GameObject& World::Instantiate(const GameObject& original, GameObject* parent) {
    GameObject& copy = CloneTree(original, parent, false);
    copy.name += "(Clone)";
    PropagateActive(copy, copy.parent_ ? copy.parent_->activeInHierarchy_ : true);
    return copy;
}

GameObject& World::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                               GameObject* parent) {
    GameObject& copy = CloneTree(original, parent, false);
    copy.name += "(Clone)";
    // Placed before PropagateActive, so Awake and OnEnable already see the final world pose.
    copy.transform.SetPosition(position);
    copy.transform.SetRotation(rotation);
    PropagateActive(copy, copy.parent_ ? copy.parent_->activeInHierarchy_ : true);
    return copy;
}

// The rising order_ is what RunPendingStarts sorts by. A new component enters all three frame
// lists; RunLoop drops it from one when that list's skip flag turns out to be set.
void World::RegisterComponent(Component& c) {
    c.order_ = nextOrder_++;
    components_.push_back(&c);
    updateList_.push_back(&c);
    lateUpdateList_.push_back(&c);
    fixedUpdateList_.push_back(&c);
}

void World::Wake(Component& c) {
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    // Checked after Awake, which may itself have disabled the component or deactivated its object.
    if (c.enabled_ && c.owner_->activeInHierarchy_ && !c.destroyed_) {
        Enable(c);
    }
}

void World::Enable(Component& c) {
    if (c.enableCalled_) {
        return;
    }
    c.enableCalled_ = true;
    // Frame calls wait for Start; a component that started earlier gets them back at once.
    c.receivesFrameCalls_ = c.started_;
    // The queued flag keeps a component switched off and on before its Start from entering the
    // queue twice.
    if (!c.started_ && !c.queuedForStart_) {
        c.queuedForStart_ = true;
        toStart_.push_back(&c);
    }
    c.OnEnable();
}

void World::Disable(Component& c) {
    if (!c.enableCalled_) {
        return;
    }
    // Cleared before OnDisable, so a nested Disable from inside the callback returns at once.
    c.enableCalled_ = false;
    c.receivesFrameCalls_ = false;
    c.OnDisable();
}

void World::PropagateActive(GameObject& object, bool parentActive) {
    const bool active = !object.isTemplate_ && object.activeSelf_ && parentActive;
    // An unchanged object ends the walk for its whole subtree: a child with activeSelf_ false
    // stays inactive when its parent wakes, and so does everything below it.
    if (active == object.activeInHierarchy_) {
        return;
    }
    object.activeInHierarchy_ = active;
    // By index and on a copy of the children: callbacks may add components or reparent.
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.destroyed_) {
            continue;
        }
        if (active) {
            Wake(c);
        } else {
            Disable(c);
            if (c.routineCount_ != 0) {  // most have none: spares a call for each
                routines.StopAll(&c);
            }
        }
        if (object.activeInHierarchy_ != active) {
            return;  // a callback flipped the object again; that call has done the rest
        }
    }
    const auto propagate = [&](std::span<GameObject* const> children) {
        for (GameObject* child : children) {
            // Skips a child that a callback moved to another parent. One that a callback destroyed
            // is only marked, so its pointer can still be read.
            if (child->parent_ == &object) {
                PropagateActive(*child, object.activeInHierarchy_);
            }
        }
    };
    // A few children are copied off the heap: this runs for every bullet that lands.
    constexpr size_t kInlineChildren = 8;
    const size_t count = object.children_.size();
    if (count <= kInlineChildren) {
        std::array<GameObject*, kInlineChildren> few;
        for (size_t i = 0; i < count; ++i) {
            few[i] = object.children_[i];
        }
        propagate(std::span(few.data(), count));
    } else {
        const std::vector<GameObject*> many = object.children_;
        propagate(many);
    }
}

// Marks the whole tree at once, so the searches pass over it from now on, but queues only its
// root. Nothing is freed and no callback runs until FlushDestroyed.
void World::Destroy(GameObject& object) {
    if (object.pendingDestroy_) {
        return;
    }
    object.pendingDestroy_ = true;
    pendingDestroy_.push_back(&object);
    std::vector<GameObject*> stack(object.children_.begin(), object.children_.end());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->pendingDestroy_ = true;
        stack.insert(stack.end(), o->children_.begin(), o->children_.end());
    }
}

void World::ForgetInstance(const Component& c) {
    std::erase_if(instances_, [&](const InstanceEntry& e) { return e.component == &c; });
}

void World::DestroyNow(GameObject& root, std::vector<GameObject*>& freed) {
    std::vector<GameObject*> subtree{&root};
    // The list grows while it is read, which puts parents ahead of their children.
    for (size_t i = 0; i < subtree.size(); ++i) {
        subtree.insert(subtree.end(), subtree[i]->children_.begin(), subtree[i]->children_.end());
    }
    // Disabling is a pass of its own, so OnDisable has run across the tree before the first
    // OnDestroy.
    for (GameObject* o : subtree) {
        o->pendingDestroy_ = true;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (o->activeInHierarchy_) {
                Disable(c);
            }
        }
    }
    for (GameObject* o : subtree) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.destroyed_) {
                continue;
            }
            c.destroyed_ = true;
            // Routines may capture their component, so they are stopped before it is torn down.
            routines.StopAll(&c);
            if (c.awoken_) {
                c.OnDestroy();
            }
            routines.StopAll(&c);  // OnDestroy may have started one
            ForgetInstance(c);
        }
        o->activeInHierarchy_ = false;
    }
    if (root.parent_) {
        // Only the link to the surviving parent is cut. Links inside the tree stay, so
        // FlushDestroyed still finds the pending ancestor of a descendant queued separately.
        std::erase(root.parent_->children_, &root);
        root.LinkParent(nullptr);
    }
    freed.insert(freed.end(), subtree.begin(), subtree.end());
}

void World::FlushDestroyed() {
    if (pendingDestroy_.empty()) {
        return;
    }
    std::vector<GameObject*> freed;
    // OnDisable and OnDestroy may destroy further objects; these land in the emptied queue and are
    // taken in the next round.
    while (!pendingDestroy_.empty()) {
        std::vector<GameObject*> batch;
        batch.swap(pendingDestroy_);
        for (GameObject* o : batch) {
            bool ancestorPending = false;
            for (GameObject* p = o->parent_; p; p = p->parent_) {
                ancestorPending = ancestorPending || p->pendingDestroy_;
            }
            // An object below a pending one goes with that ancestor's tree. If a child and then
            // its parent were destroyed, both are queued, but only the parent is passed on, so the
            // child is not torn down twice.
            if (!ancestorPending) {
                DestroyNow(*o, freed);
            }
        }
    }
    // Before the objects are freed: the lists must not keep pointers to them.
    const auto gone = [](const Component* c) { return c == nullptr || c->destroyed_; };
    std::erase_if(components_, gone);
    std::erase_if(toStart_, gone);
    std::erase_if(updateList_, gone);
    std::erase_if(lateUpdateList_, gone);
    std::erase_if(fixedUpdateList_, gone);
    // Sorted by address for the binary searches below. The tag lists are cleaned before objects_
    // lets go, as that erase runs the destructors.
    std::sort(freed.begin(), freed.end());
    UnfileFreed(freed);
    std::erase_if(objects_, [&](const ObjectPtr& o) {
        return std::binary_search(freed.begin(), freed.end(), o.get());
    });
}

// Walks the objects in order of creation, so the oldest match wins. Templates are never active and
// so are never found.
GameObject* World::Find(std::string_view name) const {
    for (const auto& o : objects_) {
        if (o->activeInHierarchy_ && !o->pendingDestroy_ && o->name == name) {
            return o.get();
        }
    }
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    if (const auto it = tagged_.find(tag); it != tagged_.end()) {
        for (GameObject* o : it->second) {
            if (o->activeInHierarchy_ && !o->pendingDestroy_) {
                return o;
            }
        }
    }
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    ForEachGameObjectWithTag(tag, [&out](GameObject& o) { out.push_back(&o); });
    return out;
}

void World::RunPendingStarts() {
    // A Start may create or enable other components; the loop goes on until none is queued, so
    // they start in this same call.
    while (!toStart_.empty()) {
        std::vector<Component*> batch;
        batch.swap(toStart_);
        std::sort(batch.begin(), batch.end(),
                  [](const Component* a, const Component* b) { return a->order_ < b->order_; });
        for (Component* c : batch) {
            // Cleared for the whole batch before any Start runs, so a component that an earlier
            // Start switches off and on can queue again. If it then starts in this batch after
            // all, the started_ check drops the second entry.
            c->queuedForStart_ = false;
        }
        for (Component* c : batch) {
            if (c->destroyed_ || c->started_) {
                continue;
            }
            if (!c->isActiveAndEnabled()) {
                continue;  // queued again when it is next enabled
            }
            c->started_ = true;
            c->receivesFrameCalls_ = c->enableCalled_;
            c->Start();
        }
    }
}

template <class Call>
void World::RunLoop(std::vector<Component*>& list, bool Component::*skip, Call call) {
    // Components added during the loop wait for the next frame; they have not started yet.
    bool pruned = false;
    Component* const* items = list.data();
    for (size_t i = 0, n = list.size(); i < n; ++i) {
        Component* c = items[i];
        if (c->receivesFrameCalls_) {
            call(*c);
            // Read after the call, so a flag set by the call itself counts. Removal waits until
            // the loop is over, because erasing now would shift the entries still to be visited.
            pruned |= (*c).*skip;
            items = list.data();  // the call may have added to the list and so moved it
        }
    }
    if (pruned) {
        std::erase_if(list, [skip](const Component* c) { return (*c).*skip; });
    }
}

void World::Step(float realSeconds) {
    if (shutDown_) {
        return;
    }
    ++time.frameCount;
    input.BeginFrame();
    mainThread.Drain();

    // A long hitch is cut short: with maxDeltaTime at 0.1, a frame of 0.5 seconds advances the
    // clocks by 0.1. A negative time scale counts as 0.
    const float unscaled = std::clamp(realSeconds, 0.0f, time.maxDeltaTime);
    const float scale = std::max(time.timeScale, 0.0f);
    const float delta = unscaled * scale;
    time.unscaledDeltaTime = unscaled;
    time.unscaledTimeExact += unscaled;
    time.unscaledTime = static_cast<float>(time.unscaledTimeExact);

    // Runs ahead of the fixed steps so that waiting components get Start before their first
    // FixedUpdate; the second call below serves those the steps created.
    RunPendingStarts();
    fixedAccumulator_ += delta;
    const double fixedDelta = time.fixedDeltaTime;
    // Whole steps are taken and the rest is carried over: 0.05 gathered at 0.02 a step gives two
    // steps and leaves 0.01. The small slack lets a step run when rounding leaves the sum a hair
    // short.
    while (scale > 0.0f && fixedAccumulator_ + 1e-7 >= fixedDelta) {
        fixedAccumulator_ -= fixedDelta;
        time.fixedTimeExact += fixedDelta;
        time.fixedTime = static_cast<float>(time.fixedTimeExact);
        time.inFixedStep = true;
        time.deltaTime = time.fixedDeltaTime;
        // During a step both clocks read as fixed time; they are set back to the frame's values
        // after the loop.
        time.time = time.fixedTime;
        RunLoop(fixedUpdateList_, &Component::noFixedUpdate_,
                [](Component& c) { c.FixedUpdate(); });
        for (const auto& hook : physicsHooks_) {
            hook(time.fixedDeltaTime);
        }
        time.inFixedStep = false;
    }

    time.timeExact += delta;
    time.time = static_cast<float>(time.timeExact);
    time.deltaTime = delta;

    RunPendingStarts();
    RunLoop(updateList_, &Component::noUpdate_, [](Component& c) { c.Update(); });
    routines.Tick();
    RunLoop(lateUpdateList_, &Component::noLateUpdate_, [](Component& c) { c.LateUpdate(); });
    // Freed only after the late updates, so what was destroyed during the frame stays valid
    // through them.
    FlushDestroyed();
    // Comes after the freeing, so a tween whose owner went this frame finds it gone. Objects
    // destroyed by a tween wait for the next frame's flush.
    tweens.Tick(unscaled);
}

template <class Call>
void World::ForEachLiveComponent(Call call) {
    // By index: a handler may create components, which then hear the call too.
    for (size_t i = 0; i < components_.size(); ++i) {
        // Being inactive does not matter here: a component that has woken once hears the call.
        if (Component* c = components_[i]; c->awoken_ && !c->destroyed_) {
            call(*c);
        }
    }
}

void World::FlushAfterApplicationMoment() {
    // Drained first, as a completion may still change prefs, and the save then includes it.
    mainThread.Drain();
    if (prefs.dirty()) {
        prefs.Save();
    }
}

void World::ApplicationPause(bool paused) {
    if (quitDispatched_) {
        return;
    }
    ForEachLiveComponent([paused](Component& c) { c.OnApplicationPause(paused); });
    FlushAfterApplicationMoment();
}

void World::ApplicationQuit() {
    if (quitDispatched_) {
        return;
    }
    // Set before the handlers run, so a quit asked for from inside one does not start over.
    quitDispatched_ = true;
    ForEachLiveComponent([](Component& c) { c.OnApplicationQuit(); });
    FlushAfterApplicationMoment();
}

void World::Shutdown() {
    if (shutDown_) {
        return;
    }
    // Goes first, while the objects are still whole and the handlers can use them.
    ApplicationQuit();
    shutDown_ = true;
    for (const auto& o : objects_) {
        // Roots are enough, as Destroy marks what lies below them. It only adds to the pending
        // queue, so objects_ can be walked meanwhile.
        if (!o->parent_ && !o->pendingDestroy_) {
            Destroy(*o);
        }
    }
    // Roots of pending trees first; FlushDestroyed frees whole trees at once.
    FlushDestroyed();
    tagged_.clear();
    objects_.clear();
    components_.clear();
    instances_.clear();
    // Subsystems outlast the objects, as components may still leave a Registry in OnDestroy. They
    // are popped from the back, latest entry first, because clear() promises no order.
    while (!subsystemOrder_.empty()) {
        subsystemOrder_.pop_back();
    }
    subsystems_.clear();
}

}  // namespace dg
