/*
 * Keeps a tree of scene objects in which each parent owns its children through unique pointers and
 * the world owns the roots. Whether an object is active in the hierarchy is cached on it, so
 * activation and reparenting run in two passes: first the cached flags of the subtree are
 * refreshed, then behaviours are created or told they are disabled. Destruction is requested
 * through a queue in the world, and the destructor does the actual teardown, children before
 * parents.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>

#include "platform/core/World.h"

namespace lr::platform {

SceneObject::SceneObject(World& world, std::string objectName)
    : name(std::move(objectName)), worldPtr(&world) {}

SceneObject::~SceneObject() {
    // Children go first, each behaviour is told and leaves the world's lists.
    children.clear();
    worldPtr->ObjectDestroyed(*this);
    // Every OnDestroy runs while all sibling behaviours still exist, since the objects are freed
    // only in the loop below. Behaviours that were never created get no OnDestroy, nor does any
    // while the world is tearing down.
    for (auto& b : behaviours) {
        b->StopAllRoutines();
        if (b->isCreated && !worldPtr->tearingDown) b->OnDestroy();
        worldPtr->UnregisterBehaviour(*b);
    }
    // Last added first, each one out of the list before it is destroyed: a destructor that
    // looks up its siblings (a collider asking for its body's collider) never meets one that
    // is already gone.
    while (!behaviours.empty()) {
        std::unique_ptr<Behaviour> last = std::move(behaviours.back());
        behaviours.pop_back();
        last.reset();
    }
}

void SceneObject::RefreshHierarchyActive() {
    // Reads the parent's cached flag, so a parent must be refreshed before its children.
    const bool now = selfActive && (!parentPtr || parentPtr->hierarchyActive);
    // Unchanged here, unchanged below.
    if (now == hierarchyActive) return;
    hierarchyActive = now;
    for (auto& b : behaviours) worldPtr->ActiveInHierarchyChanged(*b);
    for (auto& c : children) c->RefreshHierarchyActive();
}

void SceneObject::SetActive(bool active) {
    if (selfActive == active) return;
    // Under an inactive parent the effective state stays false either way, so no callbacks are
    // due.
    const bool parentActive = !parentPtr || parentPtr->activeInHierarchy();
    selfActive = active;
    // The whole subtree knows before the first OnEnable or OnDisable runs.
    RefreshHierarchyActive();
    if (parentActive) PropagateActivation(active);
}

void SceneObject::PropagateActivation(bool nowActive) {
    if (nowActive) {
        for (auto& b : behaviours) worldPtr->CreateIfReady(*b);
    } else {
        for (auto& b : behaviours) {
            b->StopAllRoutines();
            if (b->isEnabledNotified) {
                // Cleared before the call, so a nested deactivation from inside OnDisable cannot
                // send it twice.
                b->isEnabledNotified = false;
                b->OnDisable();
            }
        }
    }
    // Index loop: a callback above may add children.
    for (std::size_t i = 0; i < children.size(); ++i)
        if (children[i]->selfActive) children[i]->PropagateActivation(nowActive);
}

std::unique_ptr<SceneObject> SceneObject::DetachFromParent() {
    if (!parentPtr) return worldPtr->TakeRoot(*this);
    auto& siblings = parentPtr->children;
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    // The caller now holds the only owner; dropping it would destroy this object.
    std::unique_ptr<SceneObject> self = std::move(*it);
    siblings.erase(it);
    parentPtr = nullptr;
    return self;
}

void SceneObject::SetParent(SceneObject* newParent, bool worldPositionStays) {
    if (newParent == parentPtr) return;
    // Moving an object under itself or its own descendant would make a cycle, so the request is
    // ignored.
    if (newParent && (newParent == this || newParent->IsChildOf(*this))) return;
    const bool wasActive = activeInHierarchy();
    const glm::vec3 pos = transform.position();
    const glm::quat rot = transform.rotation();
    const glm::vec3 scale = transform.lossyScale();

    std::unique_ptr<SceneObject> self = DetachFromParent();
    if (newParent) {
        parentPtr = newParent;
        newParent->children.push_back(std::move(self));
    } else {
        worldPtr->AddRoot(std::move(self));
    }
    // Once, where the object has landed.
    RefreshHierarchyActive();
    if (worldPositionStays) {
        transform.SetPosition(pos);
        transform.SetRotation(rot);
        const glm::vec3 parentScale = parentPtr ? parentPtr->transform.lossyScale() : glm::vec3(1.0f);
        // Per axis: a world scale of 6 under a parent scale of 2 gives a local scale of 3.
        transform.localScale = scale / parentScale;
    }
    const bool nowActive = activeInHierarchy();
    if (wasActive != nowActive && selfActive) PropagateActivation(nowActive);
}

bool SceneObject::IsChildOf(const SceneObject& ancestor) const {
    for (const SceneObject* o = parentPtr; o; o = o->parentPtr)
        if (o == &ancestor) return true;
    return false;
}

SceneObject& SceneObject::Root() {
    SceneObject* o = this;
    while (o->parentPtr) o = o->parentPtr;
    return *o;
}

SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* current = this;
    // For "a/b" the first pass finds "a" and leaves "b", the second finds "b" and leaves nothing.
    // An empty path answers this object. The first child with a matching name is taken, with no
    // return to a later namesake if the rest fails.
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (const auto& c : current->children)
            if (c->name == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(current);
}

SceneObject* SceneObject::FindInDescendants(std::string_view childName) const {
    for (const auto& c : children) {
        // A match inside an earlier child's subtree wins over a later direct child.
        if (c->name == childName) return c.get();
        if (auto* found = c->FindInDescendants(childName)) return found;
    }
    return nullptr;
}

SceneObject& SceneObject::CreateChild(std::string childName) {
    return worldPtr->CreateObject(std::move(childName), this);
}

void SceneObject::AttachBehaviour(std::unique_ptr<Behaviour> b) {
    b->owner = this;
    // Taken before the move, which leaves b null.
    Behaviour& ref = *b;
    behaviours.push_back(std::move(b));
    worldPtr->RegisterBehaviour(ref);
}

void SceneObject::Destroy() {
    if (destroyPending) return;
    // Keeps the object from being queued twice.
    destroyPending = true;
    worldPtr->destroyQueue.push_back(this);
}

void SceneObject::DontDestroyOnLoad() {
    // Marks the root, so a call on a child keeps its whole tree.
    Root().persistent = true;
}

}  // namespace lr::platform
