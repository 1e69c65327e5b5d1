#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/Application.h"
#include "platform/core/DebugGui.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/StagedRoutine.h"
#include "platform/core/Time.h"
#include "platform/core/WorldSystem.h"
#include "platform/input/Input.h"
#include "platform/store/SettingsStore.h"

namespace lr::platform {

// One game world: its clocks, random generator, log, input, store, scenes, objects and engine
// systems. The engine keeps no other global state, so tests build as many worlds as they like.
class World {
public:
    Time time;
    Random random;
    Log log;
    Input input;
    Application app;
    SceneManager scenes;
    std::unique_ptr<SettingsStore> store;
    // The overlay drawn each frame in development builds (nullptr: none).
    DebugGui* debugGui = nullptr;

    explicit World(std::uint64_t seed = 1);
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    // One frame of the world; see the .cpp for the exact order.
    void Tick(float realDt);
    // Runs a requested scene load now (program start, tests).
    void FlushSceneLoad();
    void SendApplicationPause(bool paused);

    // The fixed-step accumulator: with the clocks and the random state, what a replay must
    // restore for its first frame to step exactly as the recorded one did.
    double fixedStepCarry() const { return fixedAccumulator; }
    void SetFixedStepCarry(double carry) { fixedAccumulator = carry; }

    // A root object of the active scene, created active.
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // Builds the template's tree (under parent when given, keeping the template's local
    // placement), then creates its behaviours.
    SceneObject* Clone(const ObjectTemplate& tmpl, SceneObject* parent = nullptr);
    SceneObject* Clone(const ObjectTemplate& tmpl, const glm::vec3& position, const glm::quat& rotation,
                       SceneObject* parent = nullptr);

    // Active objects only, as a game engine's global look-ups.
    SceneObject* Find(std::string_view name) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    void FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& r : roots)
            if (auto* t = r->GetInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        for (const auto& r : roots) r->GetAllInChildren<T>(out, includeInactive);
    }

    const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return roots; }
    std::size_t BehaviourCount() const { return liveBehaviours; }

    template <class T>
    T* GetSystem() const {
        for (const auto& s : systems)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    template <class T, class... Args>
    T& GetOrAddSystem(Args&&... args) {
        if (auto* t = GetSystem<T>()) return *t;
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        systems.push_back(std::move(s));
        return ref;
    }
    WorldSystem& AddSystem(std::unique_ptr<WorldSystem> system);

    // Behaviours created inside a batch get OnCreate when the batch closes, after the whole
    // tree and its references are authored.
    void BeginCreateBatch();
    void EndCreateBatch();

    // Called when the world is torn down (the game clears its static access point).
    std::vector<std::function<void()>> onTeardown;

private:
    friend class SceneObject;
    friend class Behaviour;
    friend class Transform;

    void RegisterBehaviour(Behaviour& b);
    // Keeps b in or out of the active list as its object's activeInHierarchy says.
    void ActiveInHierarchyChanged(Behaviour& b);
    void AddActive(Behaviour& b);
    void RemoveActive(Behaviour& b);
    // Calls f on every behaviour active in the hierarchy, in registration order, as the list
    // stands when each is reached: one activated by a callback is visited when it comes after
    // the one being called, one deactivated is skipped from then on, as a pass over every
    // behaviour asking each would do.
    template <class F>
    void ForEachActive(F&& f);
    void UnregisterBehaviour(Behaviour& b);
    void CreateIfReady(Behaviour& b);
    void AddRoot(std::unique_ptr<SceneObject> obj);
    std::unique_ptr<SceneObject> TakeRoot(SceneObject& obj);
    void DestroyNow(SceneObject& obj);
    void ObjectDestroyed(const SceneObject& obj);
    void ProcessDestroys();
    void LoadScene(int buildIndex);
    void FixedStep();

    std::vector<std::unique_ptr<SceneObject>> roots;
    std::vector<Behaviour*> behaviours;  // creation order; nullptr marks removed entries
    // The registration order of each entry of behaviours, kept for removed ones too: a
    // behaviour is found by binary search, so tearing a scene down is not quadratic.
    std::vector<std::uint64_t> behaviourOrders;
    void CompactBehaviours();
    // The behaviours whose objects are active in the hierarchy, in creation order: the frame's
    // passes visit these, not the pooled objects waiting inactive. Room for every behaviour is
    // kept, so activating an object in play takes nothing from the heap.
    std::vector<Behaviour*> activeBehaviours;
    std::uint64_t activeChanges = 0;
    std::uint64_t nextBehaviourOrder = 0;
    std::size_t liveBehaviours = 0;
    bool behavioursDirty = false;
    std::vector<std::vector<Behaviour*>> createBatches;
    std::vector<std::vector<Behaviour*>> spareBatches;  // closed batches, emptied, for the next ones
    std::vector<SceneObject*> destroyQueue;
    // Routines and their states set aside by Behaviour::ReserveRoutines while objects are
    // built; dropped when the outermost batch closes, which leaves their blocks for reuse.
    std::vector<StagedRoutine> heldRoutines;
    std::vector<std::shared_ptr<RoutineState>> heldRoutineStates;
    void DropHeldRoutines();
    std::vector<std::unique_ptr<WorldSystem>> systems;
    double fixedAccumulator = 0;
    bool tearingDown = false;
    // Stamps of the transforms' world caches, unique in the world: a cache made under a parent
    // since destroyed never matches another object that took its place in memory.
    std::uint64_t transformCacheStamps = 0;
};

}  // namespace lr::platform
