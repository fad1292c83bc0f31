#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace dg {

class Component;

// The memory of one component type, handed out from blocks of many slots, so that the
// components of a type lie side by side and the per-frame loops walk memory in order instead
// of hopping across the heap. A freed slot is reused by the next component of the type; the
// blocks live as long as the pool.
class ComponentPool {
  public:
    ComponentPool(size_t slotSize, size_t align);
    ComponentPool(const ComponentPool&) = delete;
    ComponentPool& operator=(const ComponentPool&) = delete;
    ~ComponentPool();

    void* Allocate();
    void Free(void* slot);
    // A T made in a slot of this pool; the slot is given back if the constructor throws (a
    // guard rather than a catch, as some of the browser build's code is compiled without
    // exceptions).
    template <class T, class... A>
    T* Make(A&&... args) {
        SlotGuard guard{this, Allocate()};
        T* made = ::new (guard.slot) T(std::forward<A>(args)...);
        guard.slot = nullptr;
        return made;
    }

  private:
    struct SlotGuard {
        ComponentPool* pool;
        void* slot;
        ~SlotGuard() {
            if (slot) {
                pool->Free(slot);
            }
        }
    };
    struct Block {
        std::byte* memory;
        size_t bytes;
        size_t align;
    };
    void AddBlock();

    size_t slotSize_;
    size_t align_;
    std::vector<Block> blocks_;
    size_t held_ = 0;            // the bytes of all blocks
    std::byte* next_ = nullptr;  // the unused rest of the newest block
    std::byte* end_ = nullptr;
    std::vector<void*> free_;
};

// Ends a component and gives its slot back to the pool it came from.
struct ComponentDeleter {
    ComponentPool* pool = nullptr;
    void operator()(Component* component) const;
};
using ComponentPtr = std::unique_ptr<Component, ComponentDeleter>;

// The component memory of one world: a pool per component type.
class ComponentStore {
  public:
    template <class T, class... A>
    ComponentPtr Make(A&&... args) {
        ComponentPool& pool = PoolFor(typeid(T), sizeof(T), alignof(T));
        return ComponentPtr(pool.Make<T>(std::forward<A>(args)...), ComponentDeleter{&pool});
    }

  private:
    ComponentPool& PoolFor(std::type_index type, size_t slotSize, size_t align);

    std::unordered_map<std::type_index, std::unique_ptr<ComponentPool>> pools_;
};

}  // namespace dg
