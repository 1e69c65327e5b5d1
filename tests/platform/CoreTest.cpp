/*
 * Exercises the platform layer through small worlds: frame order, activation, destruction, staged
 * routines, scene loading, random ranges, transforms, lookups and URL opening. Nearly every test
 * builds its own TestWorld, authors a few objects, steps time with Tick, Frames or Seconds, and
 * compares what was logged or can be read back. Callback order is seen through Recorder
 * behaviours, which append lines to a vector owned by the running JournalTest and reached through
 * one global pointer. Routine tests use Waiter instead, which keeps a log of its own. Many tests
 * clear the log midway, so each comparison covers just the steps after that point.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/TestWorld.h"

using namespace lr::platform;
using lr::test::TestWorld;

namespace {

// Non-owning: it points at the running fixture's lines from SetUp to TearDown and is null
// otherwise, in which case Recorder::Note writes nothing.
std::vector<std::string>* journal = nullptr;

// Turns the overridden callbacks into text lines of the form label.Event, so a test can check
// order and count by comparing strings.
class Recorder : public Behaviour {
public:
    // Read at the moment of each note, and tests set it after Add returns, so anything logged
    // inside Add still carries the default "r".
    std::string label = "r";
    void OnCreate() override { Note("Create"); }
    void OnStart() override { Note("Start"); }
    void OnUpdate() override { Note("Update"); }
    void OnFixedUpdate() override { Note("Fixed"); }
    void OnLateUpdate() override { Note("Late"); }
    void OnEnable() override { Note("Enable"); }
    void OnDisable() override { Note("Disable"); }
    void OnApplicationPause(bool) override { Note("Pause"); }
    void Note(const char* what) {
        if (journal) journal->push_back(label + "." + what);
    }
};

struct JournalTest : ::testing::Test {
    std::vector<std::string> lines;
    void SetUp() override { journal = &lines; }
    // Runs after the test body, whose TestWorld is gone by then, so callbacks fired while the
    // world is torn down still find a live vector. Clearing the pointer keeps it from outliving
    // lines.
    void TearDown() override { journal = nullptr; }
    // Matches the whole line, so both label and event must agree: "r.Fixed" does not count
    // "a.Fixed".
    int CountOf(const std::string& s) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), s));
    }
};

}  // namespace

TEST_F(JournalTest, FrameRunsStartFixedUpdateLateInOrder) {
    TestWorld w;
    // Equal to the tick below, so the frame holds exactly one fixed step and one "r.Fixed" is
    // expected.
    w->time.fixedDeltaTime = 0.02f;
    auto& o = w->CreateObject("o");
    o.Add<Recorder>();
    // Drops what creating the object logged, leaving the callbacks of the frame itself.
    lines.clear();
    w->Tick(0.02f);
    const std::vector<std::string> expected{"r.Start", "r.Fixed", "r.Update", "r.Late"};
    EXPECT_EQ(lines, expected);
}

// Switches other objects on and off from inside its own update.
class Switcher : public Recorder {
public:
    // Empty until a test assigns it, so up to then the object behaves as a plain Recorder. It can
    // be replaced between frames.
    std::function<void()> onUpdate;
    void OnUpdate() override {
        // Logged before the callback runs, so a switcher that turns itself off still shows its own
        // update for that frame.
        Recorder::OnUpdate();
        if (onUpdate) onUpdate();
    }
};

// Every pass goes in creation order over what is active when it gets there: an object switched
// on by an earlier behaviour is updated in the same frame when it comes later, not when it
// came earlier; one switched off is skipped; nobody is visited twice.
TEST_F(JournalTest, PassesFollowCreationOrderWhileObjectsSwitchMidFrame) {
    TestWorld w;
    std::vector<SceneObject*> objects;
    Switcher* switcher = nullptr;
    // The list order is the creation order. "e" comes first so that there is an object ahead of
    // the switcher "a", while b, c and d come after it.
    for (const char* name : {"e", "a", "b", "c", "d"}) {
        auto& o = w->CreateObject(name);
        Recorder* r = nullptr;
        if (std::string(name) == "a")
            r = switcher = &o.Add<Switcher>();
        else
            r = &o.Add<Recorder>();
        r->label = name;
        objects.push_back(&o);
    }
    // Indexes follow the name list above: 0 is e, 2 is b and 3 is c. Index 1 is the switcher.
    SceneObject &e = *objects[0], &b = *objects[2], &c = *objects[3];
    w.Frames(1);
    e.SetActive(false);
    b.SetActive(false);
    // When a updates, the pass has already gone by e, so e must wait for the next frame. b and c
    // are still ahead: b is switched on in time to be visited, c is switched off before its turn.
    switcher->onUpdate = [&] {
        e.SetActive(true);
        b.SetActive(true);
        c.SetActive(false);
    };
    lines.clear();
    w.Frames(1);
    std::vector<std::string> updates;
    for (const auto& line : lines)
        if (line.ends_with(".Update")) updates.push_back(line);
    EXPECT_EQ(updates, (std::vector<std::string>{"a.Update", "b.Update", "d.Update"}));

    // e and b stay on and c stays off from the previous frame. a logs its update and then leaves,
    // which must not make the pass skip b, the next in line.
    switcher->onUpdate = [&] { switcher->object().SetActive(false); };
    lines.clear();
    w.Frames(1);
    updates.clear();
    for (const auto& line : lines)
        if (line.ends_with(".Update")) updates.push_back(line);
    EXPECT_EQ(updates, (std::vector<std::string>{"e.Update", "a.Update", "b.Update", "d.Update"}));

    // With a inactive its onUpdate no longer runs, so this frame shows the settled state: e, b and
    // d.
    lines.clear();
    w.Frames(1);
    updates.clear();
    for (const auto& line : lines)
        if (line.ends_with(".Update")) updates.push_back(line);
    EXPECT_EQ(updates, (std::vector<std::string>{"e.Update", "b.Update", "d.Update"}));
}

// Behaviours leave the world's lists in whatever order their objects go, newer ones among
// older ones: every pass afterwards reaches exactly the survivors, in creation order, the
// pause message (sent over the whole registry, inactive objects' too) included.
TEST_F(JournalTest, DestroyedBehavioursLeaveEveryListInAnyOrder) {
    TestWorld w;
    std::vector<std::string> alive;
    std::vector<SceneObject*> objects;
    // Gives each object two Recorders, such as "3" and "3'", so order within one object is checked
    // as well as order between objects. Labels are appended to alive as they are made, which keeps
    // that list in creation order.
    const auto make = [&](const std::string& label) {
        auto& o = w->CreateObject(label);
        o.Add<Recorder>().label = label;
        o.Add<Recorder>().label = label + "'";
        objects.push_back(&o);
        alive.push_back(label);
    };
    for (int i = 0; i < 10; ++i) make(std::to_string(i));
    w.Frames(1);
    // Builds the expected lines from alive and checks three views of the same survivors: the pause
    // message, the update pass and the behaviour count. With only "11" left the pause lines must
    // be "11.Pause" and "11'.Pause", and the count 2.
    const auto expectSurvivors = [&](const char* step) {
        std::vector<std::string> want;
        for (const auto& label : alive) {
            want.push_back(label + ".Pause");
            want.push_back(label + "'.Pause");
        }
        lines.clear();
        w->SendApplicationPause(true);
        EXPECT_EQ(lines, want) << step;
        want.clear();
        for (const auto& label : alive) {
            want.push_back(label + ".Update");
            want.push_back(label + "'.Update");
        }
        lines.clear();
        w.Frames(1);
        std::vector<std::string> updates;
        for (const auto& line : lines)
            if (line.ends_with(".Update")) updates.push_back(line);
        EXPECT_EQ(updates, want) << step;
        EXPECT_EQ(w->BehaviourCount(), 2 * alive.size()) << step;
    };
    // The label must still be in alive, since the result of find is erased without checking for
    // end.
    const auto destroy = [&](const std::string& label) {
        for (auto* o : objects)
            if (o && o->name == label) {
                o->Destroy();
                // The slot is emptied because later calls read name through these pointers, and a
                // destroyed object must not be touched again.
                o = nullptr;
            }
        alive.erase(std::find(alive.begin(), alive.end(), label));
    };
    struct Step {
        const char* what;
        std::vector<std::string> destroyed, made;
    };
    // Traced through, the survivors are 0 1 3 4 6 8 9, then 1 3 4 6 8 10 11, then 1 4 6 8 11 12,
    // and finally 11 alone.
    const Step steps[] = {
        {"middle ones, out of order", {"7", "2", "5"}, {}},
        {"the first and the last", {"9", "0"}, {"10", "11"}},
        {"a new one and an old one", {"10", "3"}, {"12"}},
        {"all but one", {"1", "4", "6", "8", "12"}, {}},
    };
    for (const auto& step : steps) {
        for (const auto& label : step.destroyed) destroy(label);
        // Lets the destruction take effect before replacements are made, so the new behaviours
        // join lists that already have gaps closed and the count is exact.
        w.Frames(1);
        for (const auto& label : step.made) make(label);
        expectSurvivors(step.what);
    }
    // Checks the step table itself: if an edit left alive empty, the comparisons above could pass
    // without proving anything.
    ASSERT_EQ(alive, (std::vector<std::string>{"11"}));
}

TEST_F(JournalTest, FixedStepsFollowScaledTime) {
    TestWorld w;
    w->time.fixedDeltaTime = 0.02f;
    w->CreateObject("o").Add<Recorder>();
    w.Frames(1, 0.1f);  // five steps in one long frame
    EXPECT_EQ(CountOf("r.Fixed"), 5);
    lines.clear();
    // Scaled time stands still, so no fixed step comes due, yet frames go on and each still
    // delivers one update.
    w->time.timeScale = 0;
    w.Frames(10, 0.1f);
    EXPECT_EQ(CountOf("r.Fixed"), 0);
    EXPECT_EQ(CountOf("r.Update"), 10);
}

TEST(Time, DeltaIsClampedAndScaled) {
    TestWorld w;
    w->time.timeScale = 0.5f;
    w->Tick(1.0f);
    // The clamp to a third of a second comes before scaling: 1.0 becomes 0.3333, then half of it,
    // about 0.1667. Scaling first would give 0.5 and then clamp to 0.3333.
    EXPECT_FLOAT_EQ(w->time.deltaTime, (1.0f / 3.0f) * 0.5f);
    // Real time takes neither the clamp nor the scale, so it gains the full 1.0 here and 0.25 more
    // below, even at scale zero.
    EXPECT_DOUBLE_EQ(w->time.realtimeSinceStartup, 1.0);
    w->time.timeScale = 0;
    w->Tick(0.25f);
    EXPECT_FLOAT_EQ(w->time.deltaTime, 0.0f);
    EXPECT_DOUBLE_EQ(w->time.realtimeSinceStartup, 1.25);
    EXPECT_EQ(w->time.frameCount, 2);
}

TEST_F(JournalTest, InactiveCloneIsCreatedOnFirstActivationAndStartsOnce) {
    TestWorld w;
    // The builder switches the root off before it returns, so the clone arrives inactive and no
    // callback may run until it is activated.
    ObjectTemplate tmpl("t", [](SceneObject& root) {
        root.Add<Recorder>();
        root.SetActive(false);
    });
    SceneObject* o = w->Clone(tmpl);
    w.Frames(2);
    EXPECT_TRUE(lines.empty());
    o->SetActive(true);
    // Both lines are present before another frame runs: creation and enabling happen inside
    // SetActive, while Start waits for the next frame.
    EXPECT_EQ(lines, (std::vector<std::string>{"r.Create", "r.Enable"}));
    w.Frames(2);
    EXPECT_EQ(CountOf("r.Start"), 1);
    EXPECT_EQ(CountOf("r.Update"), 2);
    // A second activation enables the object again but must not repeat Create or Start, which
    // belong to the behaviour's first activation.
    o->SetActive(false);
    o->SetActive(true);
    w.Frames(1);
    EXPECT_EQ(CountOf("r.Create"), 1);
    EXPECT_EQ(CountOf("r.Start"), 1);
}

TEST_F(JournalTest, CloneCreatesAfterTheWholeTreeIsAuthored) {
    TestWorld w;
    // Captures whether peer was set at the moment OnCreate ran. Looking at peer after Clone would
    // prove nothing, as it is filled in by then either way.
    struct Linked : Behaviour {
        Behaviour* peer = nullptr;
        bool sawPeer = false;
        void OnCreate() override { sawPeer = peer != nullptr; }
    };
    ObjectTemplate tmpl("t", [](SceneObject& root) {
        auto& a = root.Add<Linked>();
        auto& child = root.CreateChild("child");
        // Assigned well after Add<Linked> has returned, so creating behaviours inside Add would
        // leave sawPeer false. Clone has to hold OnCreate back until the builder is done.
        a.peer = &child.Add<Recorder>();
    });
    SceneObject* o = w->Clone(tmpl);
    EXPECT_TRUE(o->Get<Linked>()->sawPeer);
}

TEST_F(JournalTest, ChildrenFollowTheirParentsActiveState) {
    TestWorld w;
    auto& parent = w->CreateObject("p");
    auto& child = parent.CreateChild("c");
    child.Add<Recorder>();
    parent.SetActive(false);
    // The child's own switch is untouched by its parent. Only the combined state changes, and that
    // is what stops its updates.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    w.Frames(1);
    EXPECT_EQ(CountOf("r.Update"), 0);
    parent.SetActive(true);
    w.Frames(1);
    EXPECT_EQ(CountOf("r.Update"), 1);
}

// The active-in-hierarchy flag is kept rather than found each time: every way an object's
// ancestry or an ancestor's switch changes must reach the whole subtree.
TEST(SceneObjectActive, TheHierarchyFlagFollowsEverySwitchAndMove) {
    TestWorld w;
    auto& top = w->CreateObject("top");
    auto& middle = top.CreateChild("middle");
    auto& leaf = middle.CreateChild("leaf");
    auto& other = w->CreateObject("other");
    // Packs the four flags into one string, in the order top, middle, leaf, other, with a capital
    // for active. "TmlO" means middle and leaf are off while top and other are on.
    auto active = [&] {
        return std::string(top.activeInHierarchy() ? "T" : "t") + (middle.activeInHierarchy() ? "M" : "m") +
               (leaf.activeInHierarchy() ? "L" : "l") + (other.activeInHierarchy() ? "O" : "o");
    };
    EXPECT_EQ(active(), "TMLO");
    top.SetActive(false);
    EXPECT_EQ(active(), "tmlO") << "a switched-off ancestor reaches the grandchild";
    middle.SetActive(false);
    top.SetActive(true);
    EXPECT_EQ(active(), "TmlO") << "a child switched off itself stays off when its parent comes on";
    middle.SetActive(true);
    EXPECT_EQ(active(), "TMLO");

    other.SetActive(false);
    // leaf travels with middle, so both go dark although each one's own switch is on.
    middle.SetParent(&other);
    EXPECT_EQ(active(), "Tmlo") << "moved under a switched-off object";
    EXPECT_FALSE(middle.CreateChild("new").activeInHierarchy()) << "made under it";
    middle.SetParent(nullptr);
    EXPECT_EQ(active(), "TMLo") << "a root again";
    // leaf leaves middle's subtree here, so the last check covers two separate branches: top with
    // leaf, and other with middle.
    leaf.SetParent(&top);
    other.SetActive(true);
    middle.SetParent(&other);
    EXPECT_EQ(active(), "TMLO");
}

namespace {
// Holds the routines under test and the log they write to. Each routine logs around its waits, so
// the log shows how far it has come.
class Waiter : public Behaviour {
public:
    std::vector<std::string> log;
    bool flag = false;
    StagedRoutine Seconds(float s) {
        log.push_back("begin");
        co_await WaitSeconds{s};
        log.push_back("after");
    }
    StagedRoutine UntilFlag() {
        // The lambda captures this and reads flag afresh on every check, so a test can release the
        // wait by setting the field.
        co_await WaitUntil{[this] { return flag; }};
        log.push_back("flag");
    }
    StagedRoutine Frames() {
        co_await NextFrame{};
        log.push_back("f1");
        co_await NextFrame{};
        log.push_back("f2");
    }
    StagedRoutine Child() {
        co_await WaitSeconds{0.5f};
        log.push_back("child");
    }
    StagedRoutine Parent() {
        // Parent has no wait of its own, so it finishes in the same resumption that ends Child.
        co_await Child();
        log.push_back("parent");
    }
    StagedRoutine DeactivatesItself() {
        log.push_back("before");
        object().SetActive(false);
        // Switching the object off ends the routine, but the code already running carries on to
        // its next suspension. It is not resumed from there, so the last line must stay out of the
        // log.
        log.push_back("still running");
        co_await NextFrame{};
        log.push_back("never");
    }
};
}  // namespace

TEST(StagedRoutine, RunsAtOnceToItsFirstWaitThenResumesOnGameTime) {
    TestWorld w;
    auto& waiter = w->CreateObject("o").Add<Waiter>();
    waiter.StartRoutine(waiter.Seconds(1.0f));
    EXPECT_EQ(waiter.log, std::vector<std::string>{"begin"});
    // Frames without a step argument are taken as 1/60 s: 59 of them fall short of one second and
    // the sixtieth reaches it.
    w.Frames(59);
    EXPECT_EQ(waiter.log.size(), 1u);
    w.Frames(1);
    EXPECT_EQ(waiter.log.back(), "after");
}

TEST(StagedRoutine, TimedWaitsFreezeAtTimeScaleZeroButConditionsAreChecked) {
    TestWorld w;
    auto& waiter = w->CreateObject("o").Add<Waiter>();
    w->time.timeScale = 0;
    waiter.StartRoutine(waiter.Seconds(0.1f));
    waiter.StartRoutine(waiter.UntilFlag());
    w.Frames(100);
    EXPECT_EQ(waiter.log, std::vector<std::string>{"begin"});
    waiter.flag = true;
    w.Frames(1);
    EXPECT_EQ(waiter.log.back(), "flag");
    w->time.timeScale = 1;
    // Six frames of 1/60 s make up the 0.1 s wait, and the seventh leaves room for rounding. The
    // 100 frames at scale zero must not have counted towards it.
    w.Frames(7);
    EXPECT_EQ(waiter.log.back(), "after");
}

TEST(StagedRoutine, NextFrameResumesOncePerFrame) {
    TestWorld w;
    auto& waiter = w->CreateObject("o").Add<Waiter>();
    waiter.StartRoutine(waiter.Frames());
    // The routine has run to its first wait inside StartRoutine without logging. Each later frame
    // may carry it past one wait only, so "f1" and "f2" need two frames.
    EXPECT_TRUE(waiter.log.empty());
    w.Frames(1);
    EXPECT_EQ(waiter.log, std::vector<std::string>{"f1"});
    w.Frames(1);
    EXPECT_EQ(waiter.log.back(), "f2");
}

TEST(StagedRoutine, AwaitingAChildRoutineWaitsForItsEnd) {
    TestWorld w;
    auto& waiter = w->CreateObject("o").Add<Waiter>();
    RoutineHandle h = waiter.StartRoutine(waiter.Parent());
    // The child waits 0.5 s, so 0.4 s is too early and the further 0.2 s takes it past the end.
    w.Seconds(0.4);
    EXPECT_TRUE(waiter.log.empty());
    w.Seconds(0.2);
    EXPECT_EQ(waiter.log, (std::vector<std::string>{"child", "parent"}));
    EXPECT_FALSE(h.IsRunning());
}

TEST(StagedRoutine, EndsWithItsObjectAndSurvivesDeactivatingItself) {
    TestWorld w;
    auto& obj = w->CreateObject("o");
    auto& waiter = obj.Add<Waiter>();
    RoutineHandle h = waiter.StartRoutine(waiter.Seconds(1));
    // Deactivation ends the routine rather than pausing it. Switching the object back on and
    // waiting twice its time must not bring "after".
    obj.SetActive(false);
    EXPECT_FALSE(h.IsRunning());
    obj.SetActive(true);
    w.Seconds(2);
    EXPECT_EQ(waiter.log, std::vector<std::string>{"begin"});

    waiter.log.clear();
    // The routine switches its object off inside StartRoutine, so the returned handle already
    // refers to an ended routine.
    RoutineHandle self = waiter.StartRoutine(waiter.DeactivatesItself());
    EXPECT_EQ(waiter.log, (std::vector<std::string>{"before", "still running"}));
    EXPECT_FALSE(self.IsRunning());
    obj.SetActive(true);
    w.Frames(3);
    EXPECT_EQ(waiter.log.size(), 2u);
}

TEST(StagedRoutine, DestroyedObjectEndsItsRoutines) {
    TestWorld w;
    auto& obj = w->CreateObject("o");
    auto& waiter = obj.Add<Waiter>();
    RoutineHandle h = waiter.StartRoutine(waiter.Seconds(1));
    obj.Destroy();
    w.Frames(1);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(w->Find("o"), nullptr);
}

TEST(Scenes, LoadReplacesObjectsExceptSurvivors) {
    TestWorld w;
    // Counts runs of the menu builder alone, to show that reloading the active scene rebuilds
    // "Game" and not "Menu".
    int builds = 0;
    w->scenes.Register(0, "Menu", [&](World& world) {
        ++builds;
        world.CreateObject("menu object");
    });
    w->scenes.Register(1, "Game", [](World& world) { world.CreateObject("game object"); });
    w->scenes.LoadScene(0);
    // Carries out the requested load at once, without running a frame. The second load below is
    // left to the frame instead.
    w->FlushSceneLoad();
    auto& keeper = w->CreateObject("keeper");
    keeper.DontDestroyOnLoad();
    w->scenes.LoadScene("Game");
    EXPECT_NE(w->Find("menu object"), nullptr);  // not before the end of the frame
    w.Frames(1);
    EXPECT_EQ(w->Find("menu object"), nullptr);
    EXPECT_NE(w->Find("game object"), nullptr);
    EXPECT_EQ(w->Find("keeper"), &keeper);
    EXPECT_EQ(w->scenes.activeSceneIndex(), 1);
    EXPECT_EQ(w->scenes.activeSceneName(), "Game");

    SceneObject* before = w->Find("game object");
    // Marks the old instance. The builder makes an object named "game object", so finding that
    // name again and no "renamed" proves the scene was rebuilt, not kept.
    before->name = "renamed";
    w->scenes.ReloadActiveScene();
    w.Frames(1);
    EXPECT_EQ(w->Find("renamed"), nullptr);
    EXPECT_NE(w->Find("game object"), nullptr);
    EXPECT_EQ(builds, 1);
}

TEST(Scenes, UnknownSceneIsLoggedAndIgnored) {
    TestWorld w;
    w->scenes.LoadScene(7);
    // A refused request must leave nothing pending, or a later frame would try to load it.
    EXPECT_FALSE(w->scenes.loadPending());
    EXPECT_EQ(w->log.Count(LogLevel::Error, "build index 7"), 1);
}

TEST(Random, RangesHaveTheDocumentedEnds) {
    TestWorld w(42);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 20000; ++i) {
        // The integer range excludes its upper end, giving 0, 1 or 2, while the float range below
        // may return either end. The many draws make it practically certain that both 0 and 2 turn
        // up.
        const int v = w->random.Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        sawLow |= v == 0;
        sawHigh |= v == 2;
        const float f = w->random.Range(1.0f, 2.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // An empty or reversed range yields the lower argument.
    EXPECT_EQ(w->random.Range(5, 5), 5);
    EXPECT_EQ(w->random.Range(5, 2), 5);
}

TEST(Random, SameSeedSameSequence) {
    Random a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int x = a.Range(0, 1000);
        EXPECT_EQ(x, b.Range(0, 1000));
        // The |= has no short circuit, so c draws on each round and stays in step with the others.
        // Single values may coincide, hence one difference is enough.
        differs |= x != c.Range(0, 1000);
    }
    EXPECT_TRUE(differs);
}

TEST(Transform, ReparentingKeepsOrResetsWorldPlacement) {
    TestWorld w;
    auto& a = w->CreateObject("a");
    a.transform.localPosition = {10, 0, 0};
    a.transform.SetLocalEulerAngles({0, 90, 0});
    auto& b = w->CreateObject("b");
    b.transform.localPosition = {0, 0, 5};
    // Passing true keeps the world placement, so b stays at (0, 0, 5) under a moved and turned
    // parent. Passing false, as for c, keeps the local values and lets the world placement change.
    b.SetParent(&a, true);
    EXPECT_NEAR(glm::distance(b.transform.position(), glm::vec3(0, 0, 5)), 0.0f, 1e-4f);
    auto& c = w->CreateObject("c");
    c.transform.localPosition = {0, 0, 1};
    c.SetParent(&a, false);
    // Local +z of a parent turned 90 degrees about y points along world +x.
    EXPECT_NEAR(glm::distance(c.transform.position(), glm::vec3(11, 0, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(a.transform.forward(), glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
}

// The world placement is kept between reads, yet follows every write of the local fields, of
// the object and of each of its parents, direct or through the setters, and every move to
// another parent: each read equals, to the bit, the product of the local matrices.
TEST(Transform, CachedWorldPlacementFollowsEveryWrite) {
    TestWorld w;
    auto& top = w->CreateObject("top");
    auto& mid = top.CreateChild("mid");
    auto& leaf = mid.CreateChild("leaf");
    auto& other = w->CreateObject("other");
    other.transform.localPosition = {0, 4, 0};
    // Walks up from leaf's parent, putting each ancestor on the left, which gives top * mid. The
    // first matrix is taken as it is, because multiplying by the identity can turn -0.0 into 0.0
    // and spoil a comparison by bits.
    const auto parentsProduct = [&] {
        glm::mat4 m(1.0f);
        bool any = false;
        for (SceneObject* p = leaf.parent(); p; p = p->parent()) {
            m = any ? p->transform.LocalMatrix() * m : p->transform.LocalMatrix();
            any = true;
        }
        return m;
    };
    const auto expected = [&] {
        return leaf.parent() ? parentsProduct() * leaf.transform.LocalMatrix() : leaf.transform.LocalMatrix();
    };
    // The writes build on one another in this order: "other rotated", for instance, matters only
    // because the entry before it moved leaf under other.
    const std::vector<std::pair<const char*, std::function<void()>>> writes = {
        {"leaf position",
         [&] {
             leaf.transform.localPosition = {1, 2, 3};
         }},
        {"top position", [&] { top.transform.localPosition.x += 10; }},
        {"mid rotation",
         [&] {
             mid.transform.SetLocalEulerAngles({0, 90, 0});
         }},
        {"top scale",
         [&] {
             top.transform.localScale = {2, 2, 2};
         }},
        {"mid world position",
         [&] {
             mid.transform.SetPosition({5, 0, 5});
         }},
        {"negative zero", [&] { leaf.transform.localPosition.x = -0.0f; }},
        {"leaf moved to other", [&] { leaf.SetParent(&other, false); }},
        {"other rotated",
         [&] {
             other.transform.Rotate({0, 0, 30});
         }},
        {"leaf back under mid", [&] { leaf.SetParent(&mid, true); }},
        {"leaf a root", [&] { leaf.SetParent(nullptr, true); }},
    };
    for (const auto& [what, write] : writes) {
        (void)leaf.transform.WorldMatrix();  // cached before the write
        write();
        const glm::mat4 m = leaf.transform.WorldMatrix();
        const glm::mat4 want = expected();
        // Compares bytes, since == would treat -0.0 and 0.0 as equal. The grouping in expected
        // matters too, as floating-point products depend on it.
        EXPECT_EQ(std::memcmp(&m, &want, sizeof m), 0) << what;
        const glm::vec3 position =
            leaf.parent() ? glm::vec3(parentsProduct() * glm::vec4(leaf.transform.localPosition, 1.0f))
                          : leaf.transform.localPosition;
        EXPECT_EQ(leaf.transform.position(), position) << what;
    }
}

// A cache made under a parent that is gone never stands for a new parent that took its place.
TEST(Transform, CacheOfADestroyedParentIsNotTakenForItsSuccessor) {
    TestWorld w;
    auto& leaf = w->CreateObject("leaf");
    leaf.transform.localPosition = {1, 0, 0};
    // Repeated so that a new parent may well land at the address of the one just destroyed. The
    // height differs each round: in round 3 a stale cache would give (1, 2, 0) instead of (1, 3,
    // 0).
    for (int round = 0; round < 20; ++round) {
        auto& parent = w->CreateObject("parent");
        parent.transform.localPosition = {0, static_cast<float>(round), 0};
        leaf.SetParent(&parent, false);
        EXPECT_EQ(leaf.transform.position(), glm::vec3(1, round, 0)) << round;
        // Detached first, so that leaf is no child of the parent being destroyed and lives on into
        // the next round.
        leaf.SetParent(nullptr, false);
        parent.Destroy();
        w.Frames(1);
    }
}

TEST(Transform, EulerAnglesRoundTrip) {
    TestWorld w;
    auto& o = w->CreateObject("o");
    const glm::vec3 cases[] = {{10, 20, 30}, {0, 270, 0}, {45, 0, 300}, {350, 100, 5}};
    for (const auto& e : cases) {
        o.transform.SetLocalEulerAngles(e);
        const glm::quat back = EulerDegrees(o.transform.localEulerAngles());
        // Compares rotations, not angles, because several angle triples describe one rotation. A
        // quaternion and its negative do too, so the absolute dot product must be near 1.
        EXPECT_NEAR(std::abs(glm::dot(back, o.transform.localRotation)), 1.0f, 1e-4f);
    }
}

TEST(Transform, LookAtPointsForwardAtTheTarget) {
    TestWorld w;
    auto& o = w->CreateObject("o");
    o.transform.localPosition = {0, 5, 0};
    // Both targets lie at the object's own height, so it only turns about y and its up axis must
    // remain +y.
    o.transform.LookAt({0, 5, 10});
    EXPECT_NEAR(glm::distance(o.transform.forward(), glm::vec3(0, 0, 1)), 0.0f, 1e-5f);
    o.transform.LookAt({10, 5, 0});
    EXPECT_NEAR(glm::distance(o.transform.forward(), glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(o.transform.up(), glm::vec3(0, 1, 0)), 0.0f, 1e-5f);
}

TEST(World, FindSkipsInactiveObjects) {
    TestWorld w;
    auto& a = w->CreateObject("Player");
    a.tag = "Player";
    EXPECT_EQ(w->Find("Player"), &a);
    EXPECT_EQ(w->FindWithTag("Player"), &a);
    a.SetActive(false);
    // The object still exists and keeps its name and tag, so being inactive is the sole reason
    // both lookups come back empty.
    EXPECT_EQ(w->Find("Player"), nullptr);
    EXPECT_EQ(w->FindWithTag("Player"), nullptr);
}

TEST(Application, OnlyWebAddressesAreOpened) {
    TestWorld w;
    EXPECT_TRUE(w->app.OpenURL("https://example.org/privacy"));
    // The scheme is matched without regard to case.
    EXPECT_TRUE(w->app.OpenURL("HTTP://example.org"));
    EXPECT_FALSE(w->app.OpenURL("file:///etc/passwd"));
    EXPECT_FALSE(w->app.OpenURL("javascript:alert(1)"));
    EXPECT_FALSE(w->app.OpenURL("https://example.org/a b"));
    // Refused addresses must leave no trace, so only the two accepted ones are recorded.
    EXPECT_EQ(w->app.openedUrls().size(), 2u);
}
