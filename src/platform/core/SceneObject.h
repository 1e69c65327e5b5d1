#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Transform.h"

namespace lr::platform {

class World;

// An entity of a scene: a name, a tag, a placement, children and behaviours. Owned by its
// parent, or by the world for a root object.
class SceneObject {
public:
    std::string name;
    std::string tag = "Untagged";
    Transform transform{*this};

    SceneObject(World& world, std::string name);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    World& world() const { return *worldPtr; }

    bool activeSelf() const { return selfActive; }
    // Kept up to date as objects are activated and moved rather than found by walking up the
    // parents: every frame asks it of every behaviour.
    bool activeInHierarchy() const { return hierarchyActive; }
    void SetActive(bool active);

    SceneObject* parent() const { return parentPtr; }
    std::size_t ChildCount() const { return children.size(); }
    SceneObject* Child(std::size_t index) const {
        return index < children.size() ? children[index].get() : nullptr;
    }
    const std::vector<std::unique_ptr<SceneObject>>& Children() const { return children; }
    // Room for this many children, so objects parked under this one in play (pickups riding
    // with the car) take none from the heap.
    void ReserveChildren(std::size_t count) { children.reserve(count); }
    // Moves this object under a new parent (nullptr: a root of its scene). worldPositionStays
    // keeps the world placement; otherwise the local placement is kept.
    void SetParent(SceneObject* newParent, bool worldPositionStays = true);
    bool IsChildOf(const SceneObject& ancestor) const;
    SceneObject& Root();

    // A direct child by name, or a path "a/b/c" through children.
    SceneObject* Find(std::string_view path) const;
    // The first descendant (depth first, self excluded) with that name.
    SceneObject* FindInDescendants(std::string_view name) const;

    SceneObject& CreateChild(std::string childName);

    template <class T, class... Args>
    T& Add(Args&&... args) {
        static_assert(std::is_base_of_v<Behaviour, T>);
        auto b = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *b;
        AttachBehaviour(std::move(b));
        return ref;
    }

    template <class T>
    T* Get() const {
        for (const auto& b : behaviours)
            if (auto* t = dynamic_cast<T*>(b.get())) return t;
        return nullptr;
    }

    template <class T>
    T* GetInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = Get<T>()) return t;
        for (const auto& c : children)
            if (auto* t = c->GetInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    template <class T>
    void GetAllInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (const auto& b : behaviours)
            if (auto* t = dynamic_cast<T*>(b.get())) out.push_back(t);
        for (const auto& c : children) c->GetAllInChildren<T>(out, includeInactive);
    }

    const std::vector<std::unique_ptr<Behaviour>>& Behaviours() const { return behaviours; }

    // Destroyed at the end of the frame, with its children.
    void Destroy();
    bool destroyed() const { return destroyPending; }

    // Survives scene loads (only meaningful on a root object).
    void DontDestroyOnLoad();
    bool survivesSceneLoads() const { return persistent; }

private:
    friend class World;
    friend class Behaviour;

    void AttachBehaviour(std::unique_ptr<Behaviour> b);
    // Activation changes of the hierarchy below (and including) this object.
    void PropagateActivation(bool nowActive);
    // hierarchyActive again from selfActive and the parent's, for this object and below.
    void RefreshHierarchyActive();
    std::unique_ptr<SceneObject> DetachFromParent();

    World* worldPtr;
    SceneObject* parentPtr = nullptr;
    bool selfActive = true;
    bool hierarchyActive = true;  // selfActive and every ancestor's
    bool destroyPending = false;
    bool persistent = false;
    std::vector<std::unique_ptr<SceneObject>> children;
    std::vector<std::unique_ptr<Behaviour>> behaviours;
};

inline bool Behaviour::isActiveAndEnabled() const {
    return enabled && owner->activeInHierarchy();
}

template <class T>
T* Behaviour::Get() const {
    return owner->Get<T>();
}

}  // namespace lr::platform
