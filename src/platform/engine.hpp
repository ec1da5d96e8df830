#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ads.hpp"
#include "platform/clock.hpp"
#include "platform/component.hpp"
#include "platform/culture.hpp"
#include "platform/game_object.hpp"
#include "platform/gui.hpp"
#include "platform/log.hpp"
#include "platform/physics.hpp"
#include "platform/preference_store.hpp"
#include "platform/scene.hpp"
#include "platform/services.hpp"

namespace sd {

// The outside things a running game uses. The engine does not own them: a script's profile, clock
// and random draws outlive a restart of the game. Any left null gets a default owned by the engine
// (an in-memory store, a seeded random source, a recording browser, a fake clock at its fixed
// start, the en-US culture; simulated ad and consent services: every ad fills, no consent is
// needed).
struct Services {
    PreferenceStore* store = nullptr;
    Random* random = nullptr;
    Browser* browser = nullptr;
    DeviceClock* clock = nullptr;
    Culture* culture = nullptr;
    AdService* ads = nullptr;
    ConsentService* consent = nullptr;
};

// One running game: the scenes, time, log and services. No globals: a test makes its own engine
// and steps its frames by hand.
class Engine {
  public:
    explicit Engine(Services services = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Scene build indices and what each builds.
    void registerScene(int buildIndex, SceneBuilder builder);
    // A scene loaded as a copy of a prototype that `builder` builds once per thread: a load copies
    // the prototype's objects and components instead of running the builder again. The builder
    // must build the same objects at every load and only build them: no engine settings, no
    // reads of the profile, clock, random source or culture, no wake-up work. A prototype holding
    // a component that cannot be copied is not used: such a scene is built at every load.
    // `eachLoad`, when given, runs on every load after the copy: what depends on the engine (its
    // settings, what the player chose to show).
    void registerPrototypedScene(int buildIndex, void (*builder)(Scene&),
                                 void (*eachLoad)(Scene&) = nullptr);
    // An engine of its own holding `builder`'s scene as built, never woken: what such scenes are
    // copied from.
    static std::unique_ptr<Engine> prototypeEngine(void (*builder)(Scene&));
    [[nodiscard]] bool hasScene(int buildIndex) const { return builders_.count(buildIndex) != 0; }
    // Loads scene `buildIndex` now and runs its start hooks, before any frame: the game starts.
    void startGame(int buildIndex);
    // A load asked for during a frame takes effect at the start of the next frame.
    void loadScene(int buildIndex);
    // A background load: the new scene replaces the old one a frame after a plain load would; the
    // old scene keeps running meanwhile.
    void loadSceneAsync(int buildIndex);
    [[nodiscard]] int activeSceneIndex() const { return active_ ? active_->buildIndex() : -1; }
    [[nodiscard]] Scene* activeScene() const { return active_.get(); }
    // The object (a root) survives every later scene load.
    void dontDestroyOnLoad(GameObject& object);

    // One frame of `unscaledSeconds` real time, in the engine's frame order.
    void tick(double unscaledSeconds);
    // While the game's time is stopped and nothing has changed for two frames, the per-frame
    // hooks of classes that are still while time stops are left out (see Hooks). Off by default:
    // a runner turns it on that changes the game only through calls, services and the game's own
    // hooks (the simulator), or says noteChange() after any other change.
    bool skipStillWork = false;
    // Frames that left still hooks out, since the start.
    [[nodiscard]] std::uint64_t stillFramesSkipped() const { return stillFramesSkipped_; }
    // Said by a caller that changes a component's state other than through a call, an object's
    // activity or its place (say, a field written directly) while time stands still: the next
    // frames run every hook again.
    void noteChange() { stillFrames_ = 0; }

    void destroy(GameObject& object);
    void destroy(Component& component);

    // The single active component of class T in the loaded scenes, or null.
    template <class T>
    [[nodiscard]] T* findObjectOfType() const {
        return static_cast<T*>(findActive(T::classInfo()));
    }
    [[nodiscard]] Component* findActive(const ClassInfo& info) const;
    // Live components of a class in scene order (persistent objects last), active or not.
    [[nodiscard]] const std::vector<Component*>& componentsOf(const ClassInfo& info) const;
    [[nodiscard]] const ClassInfo* classNamed(std::string_view name) const;
    [[nodiscard]] GameObject* findWithTag(std::string_view tag) const;
    // Every live object of the loaded scenes, in scene order (persistent objects last).
    [[nodiscard]] std::vector<GameObject*> liveObjects() const;

    // Opens an http or https address in the browser; anything else is refused and logged.
    void openUrl(std::string_view url);
    void quit() { quitRequested_ = true; }
    // Runs an operation as one occasion: a failure inside it is logged, never passed on.
    void call(Component& target, const Operation& operation, const OpArg& arg);
    [[nodiscard]] bool quitRequested() const { return quitRequested_; }

    Time time;
    Audio audio;
    Input input;
    RenderSettings render;
    GuiRecorder gui;
    Physics physics;
    [[nodiscard]] Log& log() { return log_; }
    [[nodiscard]] PreferenceStore& prefs() { return *services_.store; }
    [[nodiscard]] Random& random() { return *services_.random; }
    [[nodiscard]] Browser& browser() { return *services_.browser; }
    [[nodiscard]] DeviceClock& clock() { return *services_.clock; }
    [[nodiscard]] const Culture& culture() { return *services_.culture; }
    // Their completions and ad events are delivered in the frame's sequence phase.
    [[nodiscard]] AdService& ads() { return *services_.ads; }
    [[nodiscard]] ConsentService& consent() { return *services_.consent; }

  private:
    friend class Component;
    friend class GameObject;
    friend class Scene;

    struct Waiting {
        Component* owner;
        Sequence::Handle handle;
        WaitKind kind;
        double due;
        std::uint64_t frame;
    };
    struct Scheduled {
        Component* owner;
        const Operation* operation;
        double due;
        std::uint64_t frame;  // asked for in this frame: due at the earliest in the next
    };

    void applyLoad(int buildIndex);
    // Fills `to` with a copy of the prototype that `builder` builds (scene_prototype.cpp).
    void copyPrototype(void (*builder)(Scene&), Scene& to);
    // A released copy's objects handed to its prototype for the next copy, when they are still the
    // copy's own objects with the components it gave them; false leaves them to be freed.
    bool keepCopy(Scene& scene);
    void unload(Scene& scene);
    void release(Scene& scene);
    void awakenBuilt();
    void awaken(GameObject& object);
    void awakenComponent(Component& component);
    void addToFrameLists(Component& component);
    void registerComponent(Component& component);
    // With its class known where it is added (no virtual lookup). Inline: a level's load adds some
    // seventy components of a dozen classes, each of them coming last in its class's list.
    void registerComponent(Component& component, const ClassInfo& info) {
        component.serial_ = ++nextSerial_;
        const std::size_t id = info.id();
        if (id < byClass_.size()) {
            ClassList& listed = byClass_[id];
            std::vector<Component*>& list = listed.components;
            // After a component of an older object of the same scene, or of its own object.
            if (listed.info && !list.empty()) {
                const GameObject& last = *list.back()->object_;
                const GameObject& object = *component.object_;
                if (last.scene_ == object.scene_ && last.serial_ <= object.serial_) {
                    list.push_back(&component);
                    return;
                }
            }
        }
        registerOutOfOrder(component, info);
    }
    // The rest: a class seen for the first time or an empty list, a component placed among others.
    void registerOutOfOrder(Component& component, const ClassInfo& info);
    void runStarts();
    void runSequences();
    [[nodiscard]] bool timedWorkMayBeDue() const;
    void startSequence(Component& owner, Sequence sequence);
    bool resume(Component& owner, Sequence::Handle handle);
    void schedule(Waiting& waiting, const WaitRequest& request);
    void invoke(Component& owner, std::string_view name, double seconds);
    void markDestroyed(GameObject& object);
    // Tag searches walk the few objects ever given a tag other than "Untagged", not the scenes.
    void listTagged(GameObject& object);
    void freeDestroyed();
    void farewell(GameObject& object);
    void farewell(Component& component);
    // farewell(object) down the branches unload marked, the only ones with components to hear it.
    void farewellMarked(GameObject& object);
    // Puts the objects built as `root`'s content (from `first` on in its scene) right after its
    // subtree, where they would be had they been built with it.
    void placeContent(GameObject& root, std::size_t first);
    // Moves `root` and its descendants to the end of `to`, keeping their order.
    void moveTree(GameObject& root, Scene& to);
    [[nodiscard]] bool inSceneOrder(const Component* a, const Component* b) const;
    // inSceneOrder as a comparison, for sorting and searching the class lists.
    [[nodiscard]] auto sceneOrder() const {
        return [this](const Component* a, const Component* b) { return inSceneOrder(a, b); };
    }
    // Sorts a class list back into scene order after objects moved in it.
    void restoreSceneOrder(std::vector<Component*>& list) const;
    template <class F>
    void guarded(Component& component, const char* occasion, F&& body);

    Services services_;
    std::unique_ptr<MemoryStore> ownStore_;
    std::unique_ptr<Random> ownRandom_;
    std::unique_ptr<RecordingBrowser> ownBrowser_;
    std::unique_ptr<FakeClock> ownClock_;
    std::unique_ptr<Culture> ownCulture_;
    std::unique_ptr<SimulatedAdService> ownAds_;
    std::unique_ptr<SimulatedConsentService> ownConsent_;
    Log log_;

    struct Registered {
        SceneBuilder build;
        void (*prototype)(Scene&) = nullptr;  // set for a scene copied from a prototype
        void (*eachLoad)(Scene&) = nullptr;   // run after each copy
    };
    std::map<int, Registered> builders_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    int pendingLoad_ = -1;
    int pendingAsync_ = -1;
    std::uint64_t asyncReadyFrame_ = 0;
    bool quitRequested_ = false;
    bool building_ = false;
    std::uint64_t nextSerial_ = 0;  // creation order of objects and components

    std::vector<Component*> pendingStart_;
    std::vector<GameObject*> toAwaken_;  // awakenBuilt's list
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    std::vector<Component*> guiDrawers_;
    // Frames in a row that ran with the game's time stopped and in which nothing but per-frame
    // hooks ran: no call, load, start, sequence step, service delivery, destruction or change of
    // an object's activity or place, between the frames or within them.
    std::uint32_t stillFrames_ = 0;
    std::uint64_t stillFramesSkipped_ = 0;
    // The first frame after a change runs every hook; the one after lets what it changed reach
    // the hooks that ran before it; from the third on, still hooks would change nothing.
    [[nodiscard]] bool stillSettled() const {
        return stillFrames_ >= 2 && time.timeScale == 0.0f && skipStillWork;
    }
    std::vector<Waiting> waiting_;
    std::vector<Scheduled> scheduled_;
    // What runSequences left: whether a sequence waits for the next frame, and the soonest due of
    // the timed waits and calls (game time covers both), until a sequence or call is added.
    bool timedWorkChanged_ = false;
    bool nextFrameWaiting_ = false;
    double earliestRealDue_ = 0.0;
    double earliestGameDue_ = 0.0;
    // Live components of each class in scene order, by class id.
    struct ClassList {
        const ClassInfo* info = nullptr;
        std::vector<Component*> components;
    };
    std::vector<ClassList> byClass_;
    // Per class, while a scene is copied: whether its list ended with persistent components.
    static constexpr std::uint8_t kTailUnknown = 0, kTailOpen = 1, kTailPersistent = 2;
    std::vector<std::uint8_t> copyTails_;
    std::vector<Component*>& classList(const ClassInfo& info);
    std::vector<Ref<GameObject>> tagged_;
    std::vector<GameObject*> doomedObjects_;
    // The roots of a released scene among doomedObjects_: their farewell walks marked branches.
    std::size_t releasedFrom_ = 0;
    std::size_t releasedTo_ = 0;
    std::vector<Component*> doomedComponents_;
};

}  // namespace sd
