/*
 * Owns the tree of scene objects and the systems, and drives both frame by frame. Behaviours
 * register here and get a rising order number; that order sorts both the full list and the list of
 * active ones, which the frame's passes walk. Objects built inside a create batch get their
 * creation callbacks when the batch closes, so these see a finished structure. Tick runs the
 * passes in a fixed order and leaves queued destroys, a pending scene load and the clearing of
 * list gaps to its end.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/store/MemoryStore.h"

namespace lr::platform {

// The scene manager and app keep plain pointers into this world, so it must stay at the address
// where it was built.
World::World(std::uint64_t seed) : random(seed), store(std::make_unique<MemoryStore>()) {
    scenes.world = this;
    app.log = &log;
}

World::~World() {
    // The hooks run while objects and systems still exist. After them the objects go before the
    // systems, so a system outlives the objects it may know about.
    for (auto& f : onTeardown) f();
    // Behaviours are torn down with their objects; OnDestroy is not sent on teardown because
    // it may reach into other objects that are already gone.
    tearingDown = true;
    roots.clear();
    systems.clear();
}

void World::ObjectDestroyed(const SceneObject& obj) {
    for (std::size_t i = 0; i < systems.size(); ++i) systems[i]->OnObjectDestroyed(*this, obj);
}

WorldSystem& World::AddSystem(std::unique_ptr<WorldSystem> system) {
    systems.push_back(std::move(system));
    return *systems.back();
}

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
    auto obj = std::make_unique<SceneObject>(*this, std::move(name));
    // The object lives on the heap, so this reference stays good after ownership moves into the
    // parent's children or the roots.
    SceneObject& ref = *obj;
    if (parent) {
        obj->parentPtr = parent;
        obj->RefreshHierarchyActive();
        parent->children.push_back(std::move(obj));
    } else {
        AddRoot(std::move(obj));
    }
    return ref;
}

void World::AddRoot(std::unique_ptr<SceneObject> obj) {
    obj->parentPtr = nullptr;
    roots.push_back(std::move(obj));
}

// Passes ownership to the caller without destroying anything. The object must be a root, because
// the search result is used directly.
std::unique_ptr<SceneObject> World::TakeRoot(SceneObject& obj) {
    auto it = std::find_if(roots.begin(), roots.end(), [&](const auto& r) { return r.get() == &obj; });
    std::unique_ptr<SceneObject> out = std::move(*it);
    roots.erase(it);
    return out;
}

// Batches nest as a stack, and a behaviour joins the innermost one. A template cloned while
// another is being built therefore gets its callbacks first, when its own batch closes.
void World::BeginCreateBatch() {
    if (spareBatches.empty()) {
        createBatches.emplace_back();
        return;
    }
    createBatches.push_back(std::move(spareBatches.back()));
    spareBatches.pop_back();
}

void World::EndCreateBatch() {
    // The batch leaves the stack before callbacks run, so a behaviour registered by one of them
    // joins the enclosing batch or, without one, is created at once.
    std::vector<Behaviour*> batch = std::move(createBatches.back());
    createBatches.pop_back();
    for (std::size_t i = 0; i < batch.size(); ++i) {
        Behaviour* b = batch[i];
        // A null entry is a behaviour that was unregistered while the batch was still open.
        if (!b || !b->owner) continue;
        b->Reserve();
        CreateIfReady(*b);
    }
    // Kept with its room: a scene clones hundreds of templates, each in a batch of its own.
    batch.clear();
    spareBatches.push_back(std::move(batch));
    if (createBatches.empty()) DropHeldRoutines();
}

void World::DropHeldRoutines() {
    heldRoutines.clear();
    heldRoutineStates.clear();
}

template <class F>
void World::ForEachActive(F&& f) {
    for (std::size_t i = 0; i < activeBehaviours.size(); ++i) {
        Behaviour* b = activeBehaviours[i];
        // Copied before the call, because the callback may destroy the behaviour. With orders 2,
        // 5, 9, if 5 removes 2 the list becomes 5, 9; the search for what follows 5 lands on 9,
        // which a plain index would have skipped. A behaviour activated during the pass is still
        // visited if its order is higher than the current one, otherwise it waits for the next
        // pass.
        const std::uint64_t order = b->order;
        const std::uint64_t changes = activeChanges;
        f(*b);
        if (activeChanges != changes) {
            // The list moved under us: go on after the one just called, wherever it is now.
            const auto next =
                std::upper_bound(activeBehaviours.begin(), activeBehaviours.end(), order,
                                 [](std::uint64_t o, const Behaviour* x) { return o < x->order; });
            i = static_cast<std::size_t>(next - activeBehaviours.begin()) - 1;  // wraps to 0 at ++i
        }
    }
}

void World::AddActive(Behaviour& b) {
    if (b.inActiveList) return;
    b.inActiveList = true;
    // ForEachActive compares this count to learn that its index no longer fits the list.
    ++activeChanges;
    // A newly registered behaviour has the highest order and goes to the end. One that is
    // activated again goes back to its old place: 5 goes between 2 and 9.
    if (activeBehaviours.empty() || activeBehaviours.back()->order < b.order) {
        activeBehaviours.push_back(&b);
        return;
    }
    const auto at = std::upper_bound(activeBehaviours.begin(), activeBehaviours.end(), b.order,
                                     [](std::uint64_t o, const Behaviour* x) { return o < x->order; });
    activeBehaviours.insert(at, &b);
}

void World::RemoveActive(Behaviour& b) {
    if (!b.inActiveList) return;
    b.inActiveList = false;
    ++activeChanges;
    const auto at = std::lower_bound(activeBehaviours.begin(), activeBehaviours.end(), b.order,
                                     [](const Behaviour* x, std::uint64_t o) { return x->order < o; });
    if (at != activeBehaviours.end() && *at == &b) activeBehaviours.erase(at);
}

void World::ActiveInHierarchyChanged(Behaviour& b) {
    if (b.owner->activeInHierarchy())
        AddActive(b);
    else
        RemoveActive(b);
}

void World::RegisterBehaviour(Behaviour& b) {
    behaviours.push_back(&b);
    // Orders only rise, so behaviours and behaviourOrders stay sorted side by side and
    // UnregisterBehaviour can use a binary search.
    b.order = nextBehaviourOrder++;
    behaviourOrders.push_back(b.order);
    ++liveBehaviours;
    // Never more active than registered: activating objects in play needs no room then.
    if (activeBehaviours.capacity() < behaviours.capacity()) activeBehaviours.reserve(behaviours.capacity());
    // The behaviour is listed as active before OnCreate has run, which is why the passes check
    // isCreated or isStarted themselves.
    if (b.owner->activeInHierarchy()) AddActive(b);
    if (!createBatches.empty())
        createBatches.back().push_back(&b);
    else {
        b.Reserve();
        DropHeldRoutines();
        CreateIfReady(b);
    }
}

void World::UnregisterBehaviour(Behaviour& b) {
    RemoveActive(b);
    const auto at = std::lower_bound(behaviourOrders.begin(), behaviourOrders.end(), b.order);
    const auto i = static_cast<std::size_t>(at - behaviourOrders.begin());
    if (at != behaviourOrders.end() && *at == b.order && behaviours[i] == &b) {
        // The slot is emptied rather than erased, so loops that walk the list by index keep their
        // place. Its order number stays for the binary search until CompactBehaviours closes the
        // gap.
        behaviours[i] = nullptr;
        --liveBehaviours;
        behavioursDirty = true;
    }
    for (auto& batch : createBatches)
        for (auto& p : batch)
            if (p == &b) p = nullptr;
}

void World::CreateIfReady(Behaviour& b) {
    // An inactive object's behaviour keeps isCreated false, so a later call can still create it.
    if (!b.owner->activeInHierarchy()) return;
    if (!b.isCreated) {
        b.isCreated = true;
        b.OnCreate();
    }
    // Checked afresh because OnCreate may have disabled the behaviour or deactivated its object.
    // Both flags are set before their callbacks, so a nested call doesn't repeat them.
    if (b.enabled && !b.isEnabledNotified && b.owner->activeInHierarchy()) {
        b.isEnabledNotified = true;
        b.OnEnable();
    }
}

SceneObject* World::Clone(const ObjectTemplate& tmpl, SceneObject* parent) {
    if (!tmpl) {
        log.Error("Clone: the template '" + tmpl.name + "' is empty");
        return nullptr;
    }
    // The batch holds back callbacks until build has returned, so OnCreate can reach the
    // template's other objects and links.
    BeginCreateBatch();
    SceneObject& root = CreateObject(tmpl.name, parent);
    tmpl.build(root);
    EndCreateBatch();
    return &root;
}

SceneObject* World::Clone(const ObjectTemplate& tmpl, const glm::vec3& position, const glm::quat& rotation,
                          SceneObject* parent) {
    if (!tmpl) {
        log.Error("Clone: the template '" + tmpl.name + "' is empty");
        return nullptr;
    }
    BeginCreateBatch();
    SceneObject& root = CreateObject(tmpl.name, parent);
    tmpl.build(root);
    // Placed after build, so that this overrides a placement set there, and before the batch
    // closes, so that OnCreate and OnEnable already see the final one. The parent is attached by
    // now, so world values convert to the right local ones.
    root.transform.SetPosition(position);
    root.transform.SetRotation(rotation);
    EndCreateBatch();
    return &root;
}

namespace {
// Searches depth first, testing a parent before its children. An inactive or destroyed object
// hides everything below it.
SceneObject* FindActive(const SceneObject& o, std::string_view name, bool byTag) {
    if (!o.activeSelf() || o.destroyed()) return nullptr;
    if ((byTag ? o.tag : o.name) == name) return const_cast<SceneObject*>(&o);
    for (const auto& c : o.Children())
        if (auto* f = FindActive(*c, name, byTag)) return f;
    return nullptr;
}
void CollectTagged(const SceneObject& o, std::string_view tag, std::vector<SceneObject*>& out) {
    if (!o.activeSelf() || o.destroyed()) return;
    if (o.tag == tag) out.push_back(const_cast<SceneObject*>(&o));
    for (const auto& c : o.Children()) CollectTagged(*c, tag, out);
}
}  // namespace

SceneObject* World::Find(std::string_view name) const {
    for (const auto& r : roots)
        if (auto* f = FindActive(*r, name, false)) return f;
    return nullptr;
}

SceneObject* World::FindWithTag(std::string_view tag) const {
    for (const auto& r : roots)
        if (auto* f = FindActive(*r, tag, true)) return f;
    return nullptr;
}

// Appends to out without clearing it, so results of several calls can be gathered; a caller
// wanting only this tag passes an empty vector.
void World::FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const {
    for (const auto& r : roots) CollectTagged(*r, tag, out);
}

void World::SendApplicationPause(bool paused) {
    input.Record({paused ? InputEvent::Kind::FocusLost : InputEvent::Kind::FocusGained});
    app.isFocused = !paused;
    for (std::size_t i = 0; i < behaviours.size(); ++i) {
        Behaviour* b = behaviours[i];
        // Disabled behaviours are told too, as long as they have been created and their object is
        // active.
        if (b && b->isCreated && b->owner->activeInHierarchy()) b->OnApplicationPause(paused);
    }
}

void World::FixedStep() {
    time.inFixedStep = true;
    // This stays in force after the step; Tick puts the frame's own value back once its last step
    // is done.
    time.deltaTime = time.fixedDeltaTime;
    ForEachActive([](Behaviour& b) {
        if (b.isStarted && b.enabled) b.OnFixedUpdate();
    });
    // By index: a hook may add a system (a first sound installs the headless mixer).
    for (std::size_t i = 0; i < systems.size(); ++i) systems[i]->OnFixedStep(*this, time.fixedDeltaTime);
    // Advanced after the callbacks, so those of the first step read a fixedTime of 0.
    time.fixedTime += time.fixedDeltaTime;
    time.inFixedStep = false;
}

// One frame:
//  1. input is sampled;
//  2. Start of behaviours that became active and enabled and have not started;
//  3. fixed steps (FixedUpdate, physics, contacts) while the accumulator holds one;
//  4. Update;  5. staged routines;  6. animation controllers and effects;  7. LateUpdate;
//  8. rendering and the debug overlay;  9. deferred destroys, then a requested scene load.
void World::Tick(float realDt) {
    if (realDt < 0) realDt = 0;
    time.realDeltaTime = realDt;
    time.realtimeSinceStartup += realDt;
    // With the default maximum of 1/3 s and a time scale of 0.5, a 0.5 s frame adds 0.5 to
    // realtimeSinceStartup and 0.333 to unscaledTime, and gives a deltaTime of 0.167.
    time.unscaledDeltaTime = std::min(realDt, time.maximumDeltaTime);
    time.unscaledTime += time.unscaledDeltaTime;
    const float frameDt = time.unscaledDeltaTime * time.timeScale;
    time.deltaTime = frameDt;
    time.time += frameDt;
    // Stops at the largest value, since overflowing a signed integer is undefined.
    if (time.frameCount < std::numeric_limits<std::int64_t>::max()) ++time.frameCount;

    input.BeginFrame(time.realtimeSinceStartup);

    ForEachActive([](Behaviour& b) {
        if (b.isCreated && !b.isStarted && b.enabled) {
            // Set before the call, so OnStart runs once even if it leads back here. A behaviour
            // that OnStart activates starts in this same pass if its order is higher, otherwise in
            // the next frame.
            b.isStarted = true;
            b.OnStart();
        }
    });

    if (time.fixedDeltaTime > 0) {
        // With 0.02 s steps, a 0.05 s frame runs two and carries 0.01 s over; the next such frame
        // runs three.
        fixedAccumulator += frameDt;
        // One frame steps at most what one clamped frame and the last one's remainder hold, so
        // no carry or scale (a replay's 1e300, an infinity, a NaN) can keep this loop going.
        const double most = static_cast<double>(time.maximumDeltaTime) + time.fixedDeltaTime;
        // Written as a negated comparison so that NaN fails it as well. With the default values
        // the cap is about 0.353 s, or 17 steps in one frame.
        if (!(fixedAccumulator <= most)) fixedAccumulator = std::isnan(fixedAccumulator) ? 0.0 : most;
        // A tiny tolerance keeps 1/50 s steps from slipping a frame on float round-off.
        while (fixedAccumulator + 1e-7 >= time.fixedDeltaTime) {
            fixedAccumulator -= time.fixedDeltaTime;
            FixedStep();
        }
        // The tolerance can let a step run slightly early and leave a tiny negative remainder,
        // which is dropped here.
        if (fixedAccumulator < 0) fixedAccumulator = 0;
    }
    time.deltaTime = frameDt;

    ForEachActive([](Behaviour& b) {
        if (b.isStarted && b.enabled) b.OnUpdate();
    });

    // Only active objects have routines: deactivating one ends them.
    ForEachActive([](Behaviour& b) {
        // Neither enabled nor isStarted is asked for, so a disabled behaviour's routines go on
        // while its object is active.
        if (!b.routines.empty()) b.ResumeRoutines();
    });

    for (std::size_t i = 0; i < systems.size(); ++i) systems[i]->OnAnimate(*this);

    ForEachActive([](Behaviour& b) {
        if (b.isStarted && b.enabled) b.OnLateUpdate();
    });

    for (std::size_t i = 0; i < systems.size(); ++i) systems[i]->OnRender(*this);
    if (debugGui && app.isDebugBuild) {
        DebugGui& gui = *debugGui;
        ForEachActive([&gui](Behaviour& b) {
            if (b.isStarted && b.enabled) b.OnDebugGui(gui);
        });
    }

    // Queued objects go before the old scene is cleared. Compaction comes last, to close the gaps
    // that both steps leave.
    ProcessDestroys();
    if (scenes.loadPending()) FlushSceneLoad();
    if (behavioursDirty) CompactBehaviours();
}

void World::CompactBehaviours() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < behaviours.size(); ++i) {
        if (!behaviours[i]) continue;
        // kept never passes i, so the lists can be packed in place with their order intact: orders
        // 3, 4, 7 with the middle slot empty become 3, 7.
        behaviours[kept] = behaviours[i];
        behaviourOrders[kept] = behaviourOrders[i];
        ++kept;
    }
    behaviours.resize(kept);
    behaviourOrders.resize(kept);
    behavioursDirty = false;
}

void World::DestroyNow(SceneObject& obj) {
    if (obj.parentPtr) {
        auto& siblings = obj.parentPtr->children;
        auto it =
            std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == &obj; });
        if (it != siblings.end()) {
            // Taken out of the list before it is destroyed, so code run by its destruction finds
            // the list already without it.
            std::unique_ptr<SceneObject> doomed = std::move(*it);
            siblings.erase(it);
            doomed.reset();
        }
    } else {
        auto it = std::find_if(roots.begin(), roots.end(), [&](const auto& r) { return r.get() == &obj; });
        if (it != roots.end()) {
            std::unique_ptr<SceneObject> doomed = std::move(*it);
            roots.erase(it);
            doomed.reset();
        }
    }
}

void World::ProcessDestroys() {
    while (!destroyQueue.empty()) {
        // Anything queued while these are destroyed lands in the emptied queue and gets another
        // round within the same frame.
        std::vector<SceneObject*> queue = std::move(destroyQueue);
        destroyQueue.clear();
        // An object whose ancestor is also queued goes with the ancestor.
        for (SceneObject* o : queue) {
            bool ancestorQueued = false;
            for (SceneObject* p = o->parentPtr; p; p = p->parentPtr)
                if (p->destroyPending) ancestorQueued = true;
            if (!ancestorQueued) DestroyNow(*o);
        }
    }
}

void World::FlushSceneLoad() {
    if (!scenes.loadPending()) return;
    const int index = scenes.pendingIndex;
    // Cleared before loading, so a load requested while the new scene is being built stays pending
    // instead of being wiped afterwards.
    scenes.pendingIndex = -1;
    LoadScene(index);
}

void World::LoadScene(int buildIndex) {
    const SceneManager::Entry* entry = scenes.FindEntry(buildIndex);
    // An unknown index returns before anything is torn down, so the current scene stays as it is.
    if (!entry) {
        log.Error("Scene with build index " + std::to_string(buildIndex) + " is not registered");
        return;
    }
    // Everything not marked to survive goes, in reverse creation order.
    for (std::size_t i = roots.size(); i-- > 0;) {
        // Destroying one root may remove others, so the index is checked against the current size
        // each time.
        if (i >= roots.size() || roots[i]->persistent) continue;
        std::unique_ptr<SceneObject> doomed = std::move(roots[i]);
        roots.erase(roots.begin() + static_cast<std::ptrdiff_t>(i));
        doomed.reset();
    }
    // Entries queued during the teardown may point at objects that are now gone.
    destroyQueue.clear();
    scenes.activeIndex = buildIndex;
    ++scenes.loads;
    // Systems are told when the old scene's objects have gone and before the new ones exist.
    for (std::size_t i = 0; i < systems.size(); ++i) systems[i]->OnSceneLoaded(*this);
    BeginCreateBatch();
    entry->build(*this);
    EndCreateBatch();
    // Objects set loose in play (an explosion left where it went off) become roots.
    constexpr std::size_t kLooseRoots = 64;
    roots.reserve(roots.size() + kLooseRoots);
}

}  // namespace lr::platform
