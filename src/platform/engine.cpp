#include "platform/engine.hpp"

#include <algorithm>
#include <exception>
#include <limits>
#include <map>

#include "platform/ui.hpp"

namespace sd {

namespace {

// Waits are compared with a small tolerance so that 120 frames of 1/60 s are two seconds.
constexpr double kTimeEpsilon = 1e-9;

template <class V, class P>
void eraseIf(V& v, P pred) {
    v.erase(std::remove_if(v.begin(), v.end(), pred), v.end());
}

const std::vector<Component*> kNoComponents;

// Whether `ancestor` is a parent, grandparent... of `object`.
bool descendsFrom(const GameObject& object, const GameObject& ancestor) {
    for (const GameObject* p = object.parent(); p; p = p->parent()) {
        if (p == &ancestor) return true;
    }
    return false;
}

}  // namespace

Engine::Engine(Services services) : services_(services) {
    if (!services_.store) {
        ownStore_ = std::make_unique<MemoryStore>();
        services_.store = ownStore_.get();
    }
    if (!services_.random) {
        ownRandom_ = std::make_unique<Random>();
        services_.random = ownRandom_.get();
    }
    if (!services_.browser) {
        ownBrowser_ = std::make_unique<RecordingBrowser>();
        services_.browser = ownBrowser_.get();
    }
    if (!services_.clock) {
        ownClock_ = std::make_unique<FakeClock>();
        services_.clock = ownClock_.get();
    }
    if (!services_.culture) {
        ownCulture_ = std::make_unique<Culture>("en-US");
        services_.culture = ownCulture_.get();
    }
    if (!services_.ads) {
        ownAds_ = std::make_unique<SimulatedAdService>();
        services_.ads = ownAds_.get();
    }
    if (!services_.consent) {
        ownConsent_ = std::make_unique<SimulatedConsentService>();
        services_.consent = ownConsent_.get();
    }
    pendingStart_.reserve(256);
    updaters_.reserve(256);
    lateUpdaters_.reserve(64);
    guiDrawers_.reserve(16);
    waiting_.reserve(32);
    scheduled_.reserve(16);
}

Engine::~Engine() {
    if (active_) release(*active_);
    if (persistent_) release(*persistent_);
}

template <class F>
void Engine::guarded(Component& component, const char* occasion, F&& body) {
    // One occasion is one unit of work for the profile, however it ends.
    StoreOccasion unit(prefs());
    try {
        body();
    } catch (const std::exception& e) {
        log_.error(std::string("Exception in ") + component.info().name() + "." + occasion + ": " +
                   e.what() + "; the occasion was cut short and the game goes on");
    } catch (...) {
        log_.error(std::string("Unknown failure in ") + component.info().name() + "." + occasion +
                   "; the occasion was cut short and the game goes on");
    }
}

void Engine::call(Component& target, const Operation& operation, const OpArg& arg) {
    if (!target.alive()) return;
    noteChange();
    guarded(target, operation.name.c_str(), [&] { operation.call(target, arg); });
}

void Engine::registerScene(int buildIndex, SceneBuilder builder) {
    builders_[buildIndex] = {std::move(builder), nullptr, nullptr};
}

void Engine::registerPrototypedScene(int buildIndex, void (*builder)(Scene&),
                                     void (*eachLoad)(Scene&)) {
    builders_[buildIndex] = {builder, builder, eachLoad};
}

void Engine::startGame(int buildIndex) {
    applyLoad(buildIndex);
    runStarts();
}

void Engine::loadScene(int buildIndex) {
    if (!hasScene(buildIndex)) {
        log_.error("Scene " + std::to_string(buildIndex) +
                   " is not in the build; the current scene stays");
        return;
    }
    pendingLoad_ = buildIndex;
}

void Engine::loadSceneAsync(int buildIndex) {
    if (!hasScene(buildIndex)) {
        log_.error("Scene " + std::to_string(buildIndex) +
                   " is not in the build; the current scene stays");
        return;
    }
    pendingAsync_ = buildIndex;
    asyncReadyFrame_ = time.frameCount + 2;
}

void Engine::applyLoad(int buildIndex) {
    noteChange();
    auto it = builders_.find(buildIndex);
    if (it == builders_.end()) {
        log_.error("Scene " + std::to_string(buildIndex) + " is not in the build; nothing loaded");
        return;
    }
    if (active_) release(*active_);
    // Between two scenes a pause costs no frame: the profile does its housekeeping here.
    prefs().maintain();
    active_ = std::make_unique<Scene>(*this, buildIndex);
    // A scene is built alike at every load, by every game of the thread (a simulation runs many):
    // room for as many objects as it had the last time.
    thread_local std::map<int, std::size_t> sceneSizes;
    std::size_t& size = sceneSizes[buildIndex];
    active_->objects_.reserve(size);
    building_ = true;
    if (it->second.prototype) {
        copyPrototype(it->second.prototype, *active_);
        if (it->second.eachLoad) it->second.eachLoad(*active_);
    } else {
        it->second.build(*active_);
    }
    building_ = false;
    size = active_->objects_.size();
    awakenBuilt();
}

void Engine::awakenBuilt() {
    // An awake may move objects to the persistent scene (the ad service does), so walk a list taken
    // before any awake runs. Objects the builder made persistent wake up here too.
    // Kept from load to load: a scene's objects are listed without growing a list each time.
    // Hidden objects are left off: one an awake shows wakes up as it is shown, as it would here.
    std::vector<GameObject*>& built = toAwaken_;
    std::size_t total = 0;
    for (const Scene* scene : {active_.get(), persistent_.get()}) {
        if (scene) total += scene->objects_.size();
    }
    if (built.size() < total) built.resize(total);
    // Every object is written and those to wake counted: no growth check for a menu's hundreds.
    GameObject** const listed = built.data();
    std::size_t count = 0;
    for (const Scene* scene : {active_.get(), persistent_.get()}) {
        if (!scene) continue;
        for (const auto& owned : scene->objects_) {
            GameObject* o = owned.get();
            listed[count] = o;
            count += static_cast<std::size_t>(!o->awakened_ && o->activeInHierarchy_);
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        GameObject* o = listed[i];
        if (o->alive() && o->activeInHierarchy_ && !o->awakened_) awaken(*o);
    }
}

void Engine::unload(Scene& scene) {
    // An object lives in its root's scene, so the scene's live objects are its live roots' whole
    // trees: each is marked dead on its own, in scene order, without walking the trees. The roots
    // are listed for their farewell, and the way down to every component yet to hear onDestroy is
    // marked, so that the farewell walks only those branches of a scene of hundreds of objects.
    releasedFrom_ = doomedObjects_.size();
    for (const auto& owned : scene.objects_) {
        GameObject& o = *owned;
        if (!o.alive()) continue;
        if (!o.transform_.parent_) doomedObjects_.push_back(&o);
        if (!o.killAlone()) continue;
        for (GameObject* p = &o; p && !p->farewellPath_; p = p->parent()) p->farewellPath_ = true;
    }
    releasedTo_ = doomedObjects_.size();
}

void Engine::release(Scene& scene) {
    // Objects that onDestroy reactions build in a scene that is going go with it (Scene::create).
    scene.closing_ = true;
    unload(scene);
    // Hundreds of colliders may go: the physics drops them in one pass, not one search each.
    physics.forgetDead();
    freeDestroyed();
}

void Engine::dontDestroyOnLoad(GameObject& object) {
    if (!object.alive()) return;
    if (object.parent()) {
        log_.error("\"" + object.name() +
                   "\" is not a root object; only a root object can survive scene loads");
        return;
    }
    if (!persistent_) persistent_ = std::make_unique<Scene>(*this, -1);
    moveTree(object, *persistent_);
}

void Engine::moveTree(GameObject& root, Scene& to) {
    Scene& from = root.scene();
    if (&from == &to) return;
    auto isInTree = [&](const GameObject& o) { return &o == &root || descendsFrom(o, root); };
    const std::size_t first = to.objects_.size();
    for (auto& o : from.objects_) {
        if (isInTree(*o)) to.objects_.push_back(std::move(o));
    }
    eraseIf(from.objects_, [](const auto& o) { return !o; });
    // Moved objects now come after every object already in `to`: renumber them, then restore the
    // scene order of their classes' lists.
    for (std::size_t i = first; i < to.objects_.size(); ++i) {
        GameObject& o = *to.objects_[i];
        o.scene_ = &to;
        o.serial_ = ++nextSerial_;
    }
    for (std::size_t i = first; i < to.objects_.size(); ++i) {
        for (const auto& c : to.objects_[i]->components_) restoreSceneOrder(classList(c->info()));
    }
}

void Engine::placeContent(GameObject& root, std::size_t first) {
    auto& objects = root.scene().objects_;
    if (first >= objects.size()) return;
    std::size_t at = 0;
    while (at < first && objects[at].get() != &root) ++at;
    if (at == first) return;  // the root is not among the older objects: nothing to move past
    ++at;
    while (at < first && descendsFrom(*objects[at], root)) ++at;
    if (at == first) return;  // already in place
    std::rotate(objects.begin() + static_cast<std::ptrdiff_t>(at),
                objects.begin() + static_cast<std::ptrdiff_t>(first), objects.end());
    // Scene order is serial order: renumber the scene and restore its classes' lists.
    for (const auto& o : objects) o->serial_ = ++nextSerial_;
    for (ClassList& c : byClass_) restoreSceneOrder(c.components);
}

bool Engine::inSceneOrder(const Component* a, const Component* b) const {
    const GameObject& x = *a->object_;
    const GameObject& y = *b->object_;
    const bool xKept = x.scene_ == persistent_.get();
    const bool yKept = y.scene_ == persistent_.get();
    if (xKept != yKept) return yKept;  // persistent objects come last
    if (x.serial_ != y.serial_) return x.serial_ < y.serial_;
    return a->serial_ < b->serial_;
}

void Engine::restoreSceneOrder(std::vector<Component*>& list) const {
    // A move reorders a few objects: most lists it leaves in order, and checking costs less than
    // sorting them again.
    if (!std::is_sorted(list.begin(), list.end(), sceneOrder())) {
        std::sort(list.begin(), list.end(), sceneOrder());
    }
}

std::vector<Component*>& Engine::classList(const ClassInfo& info) {
    if (info.id() >= byClass_.size()) byClass_.resize(info.id() + 1);
    ClassList& c = byClass_[info.id()];
    c.info = &info;
    return c.components;
}

void Engine::registerComponent(Component& component) {
    registerComponent(component, component.info());
}

void Engine::registerOutOfOrder(Component& component, const ClassInfo& info) {
    std::vector<Component*>& list = classList(info);
    if (list.empty() || inSceneOrder(list.back(), &component)) {
        list.push_back(&component);
        return;
    }
    list.insert(std::upper_bound(list.begin(), list.end(), &component, sceneOrder()), &component);
}

void Engine::awaken(GameObject& object) {
    object.awakened_ = true;
    if (!object.wakeWork_) return;
    // By index: an awake may add components, which wake here too.
    bool work = false;
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        work = work || GameObject::wakeWorkOf(*c.hooks_);
        awakenComponent(c);
    }
    object.wakeWork_ = work;
}

void Engine::awakenComponent(Component& c) {
    if (c.awakened_ || !c.alive()) return;
    c.awakened_ = true;
    if (c.hooks_->awake) guarded(c, "awake", [&] { c.hooks_->awake(c); });
    if (!c.alive()) return;
    const Hooks& hooks = *c.hooks_;
    if (hooks.start) {
        pendingStart_.push_back(&c);
    } else if (hooks.update || hooks.lateUpdate || hooks.gui) {
        // Most of a scene's components (its widgets) have no frame work, and are not listed.
        addToFrameLists(c);
    }
}

void Engine::addToFrameLists(Component& c) {
    if (c.hooks_->update) updaters_.push_back(&c);
    if (c.hooks_->lateUpdate) lateUpdaters_.push_back(&c);
    if (c.hooks_->gui) guiDrawers_.push_back(&c);
}

void Engine::runStarts() {
    // A start may activate objects whose components then start in the same pass.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c->alive()) continue;
        if (!c->object_->activeInHierarchy_) {
            pendingStart_[kept++] = c;
            continue;
        }
        addToFrameLists(*c);
        noteChange();
        guarded(*c, "start", [&] { c->hooks_->start(*c); });
    }
    pendingStart_.resize(kept);
}

bool Engine::timedWorkMayBeDue() const {
    return timedWorkChanged_ || nextFrameWaiting_ ||
           !(time.realtimeSinceStartup + kTimeEpsilon < earliestRealDue_ &&
             time.time + kTimeEpsilon < earliestGameDue_);
}

void Engine::tick(double unscaledSeconds) {
    ++time.frameCount;
    const double scaled = unscaledSeconds * static_cast<double>(time.timeScale);
    time.unscaledDeltaTime = static_cast<float>(unscaledSeconds);
    time.deltaTime = static_cast<float>(scaled);
    time.time += scaled;
    time.realtimeSinceStartup += unscaledSeconds;
    // An opener that failed is told in the game's log, never on the terminal.
    if (const std::string failure = browser().poll(); !failure.empty()) log_.error(failure);

    if (pendingLoad_ >= 0) {
        const int index = std::exchange(pendingLoad_, -1);
        pendingAsync_ = -1;
        applyLoad(index);
    } else if (pendingAsync_ >= 0 && time.frameCount >= asyncReadyFrame_) {
        applyLoad(std::exchange(pendingAsync_, -1));
    }

    runStarts();

    if (time.timeScale > 0.0f) {
        // By index: a reaction may make the physics forget a collider. A reaction to an earlier
        // entry may also switch a later entry's trigger off: that trigger then hears nothing.
        const auto& entries = physics.step(time.deltaTime);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // Named apart, not bound together: a lambda below captures one of them.
            Collider* const trigger = entries[i].first;
            Collider* const body = entries[i].second;
            if (!trigger->alive() || !trigger->enabled || !body->alive()) continue;
            GameObject& object = trigger->gameObject();
            StoreOccasion unit(prefs());  // every component's reaction to one entry
            for (std::size_t k = 0; k < object.components_.size(); ++k) {
                Component& c = *object.components_[k];
                if (!c.alive() || !c.hooks_->triggerEnter || !object.activeInHierarchy_) continue;
                guarded(c, "onTriggerEnter", [&] { c.hooks_->triggerEnter(c, *body); });
            }
        }
    }

    bool still = stillSettled();
    if (still) ++stillFramesSkipped_;
    for (std::size_t i = 0; i < updaters_.size(); ++i) {
        Component* c = updaters_[i];
        if (!c->alive() || !c->object_->activeInHierarchy_) continue;
        if (still && c->hooks_->stillWhileTimeStops) continue;
        guarded(*c, "update", [&] { c->hooks_->update(*c); });
    }

    // The test inline, the walk apart: most frames of a wait have nothing due.
    if (timedWorkMayBeDue()) runSequences();
    // Consent first: its completions may start ad work that is due in this same frame.
    // A service with work queued may run game code in its delivery: nothing is still then.
    if (!services_.consent->idle() || !services_.ads->idle()) noteChange();
    {
        StoreOccasion unit(prefs());
        services_.consent->deliverPending(log_);
    }
    {
        StoreOccasion unit(prefs());
        services_.ads->deliverPending(log_);
    }

    still = stillSettled();
    for (std::size_t i = 0; i < lateUpdaters_.size(); ++i) {
        Component* c = lateUpdaters_[i];
        if (!c->alive() || !c->object_->activeInHierarchy_) continue;
        if (still && c->hooks_->stillWhileTimeStops) continue;
        guarded(*c, "lateUpdate", [&] { c->hooks_->lateUpdate(*c); });
    }

    gui.beginPass();
    for (std::size_t i = 0; i < guiDrawers_.size(); ++i) {
        Component* c = guiDrawers_[i];
        if (!c->alive() || !c->object_->activeInHierarchy_) continue;
        if (still && c->hooks_->stillWhileTimeStops) continue;
        guarded(*c, "onGui", [&] { c->hooks_->gui(*c); });
    }

    // Most frames destroy nothing: the check is made here, without the call.
    if (!doomedObjects_.empty() || !doomedComponents_.empty()) freeDestroyed();

    if (time.timeScale != 0.0f) {
        stillFrames_ = 0;
    } else if (stillFrames_ < 2) {
        ++stillFrames_;
    }
}

void Engine::schedule(Waiting& waiting, const WaitRequest& request) {
    waiting.kind = request.kind;
    waiting.frame = time.frameCount;
    switch (request.kind) {
        case WaitKind::NextFrame:
            waiting.due = 0.0;
            break;
        case WaitKind::GameSeconds:
            waiting.due = time.time + request.seconds;
            break;
        case WaitKind::RealSeconds:
            waiting.due = time.realtimeSinceStartup + request.seconds;
            break;
    }
}

bool Engine::resume(Component& owner, Sequence::Handle handle) {
    noteChange();
    {
        StoreOccasion unit(prefs());  // one step of a timed sequence
        handle.resume();
    }
    auto& promise = handle.promise();
    if (promise.failure) {
        try {
            std::rethrow_exception(std::exchange(promise.failure, nullptr));
        } catch (const std::exception& e) {
            log_.error(std::string("Exception in a timed sequence of ") + owner.info().name() +
                       ": " + e.what() + "; the sequence ends and the game goes on");
        } catch (...) {
            log_.error(std::string("Unknown failure in a timed sequence of ") +
                       owner.info().name());
        }
    }
    if (!handle.done()) return true;
    auto& mine = owner.sequences_;
    mine.erase(std::remove(mine.begin(), mine.end(), handle), mine.end());
    handle.destroy();
    return false;
}

void Engine::startSequence(Component& owner, Sequence sequence) {
    if (!owner.alive() || sequence.done()) return;
    Sequence::Handle handle = sequence.release();
    owner.sequences_.push_back(handle);
    if (!resume(owner, handle)) return;
    Waiting waiting{&owner, handle, WaitKind::NextFrame, 0.0, 0};
    schedule(waiting, handle.promise().wait);
    waiting_.push_back(waiting);
    timedWorkChanged_ = true;
}

void Engine::runSequences() {
    // Most frames of a wait resume nothing: while no wait or call can be due yet, neither list is
    // walked. Entries whose owner is gone meanwhile are dropped at the frame's end all the same.
    if (!timedWorkMayBeDue()) return;
    timedWorkChanged_ = false;
    for (std::size_t i = 0; i < waiting_.size(); ++i) {
        const Waiting w = waiting_[i];  // a resumed sequence may start another and grow the list
        if (!w.handle) continue;
        if (!w.owner->alive()) {
            waiting_[i].handle = {};  // the owner's destruction frees the coroutine
            continue;
        }
        // A wait asked for in this frame ends in a later one, even a wait of zero seconds.
        if (time.frameCount <= w.frame) continue;
        bool due = false;
        switch (w.kind) {
            case WaitKind::NextFrame:
                due = true;
                break;
            case WaitKind::GameSeconds:
                due = time.time + kTimeEpsilon >= w.due;
                break;
            case WaitKind::RealSeconds:
                due = time.realtimeSinceStartup + kTimeEpsilon >= w.due;
                break;
        }
        if (!due) continue;
        if (resume(*w.owner, w.handle)) {
            schedule(waiting_[i], w.handle.promise().wait);
        } else {
            waiting_[i].handle = {};
        }
    }
    eraseIf(waiting_, [](const Waiting& w) { return !w.handle; });

    for (std::size_t i = 0; i < scheduled_.size(); ++i) {
        const Scheduled s = scheduled_[i];
        if (!s.operation) continue;
        if (!s.owner->alive()) {
            scheduled_[i].operation = nullptr;
            continue;
        }
        if (time.frameCount <= s.frame || time.time + kTimeEpsilon < s.due) continue;
        scheduled_[i].operation = nullptr;
        call(*s.owner, *s.operation, OpArg::none());
    }
    eraseIf(scheduled_, [](const Scheduled& s) { return !s.operation; });

    // The soonest anything left can be due (a due that is no number never is).
    nextFrameWaiting_ = false;
    earliestRealDue_ = std::numeric_limits<double>::infinity();
    earliestGameDue_ = std::numeric_limits<double>::infinity();
    for (const Waiting& w : waiting_) {
        switch (w.kind) {
            case WaitKind::NextFrame:
                nextFrameWaiting_ = true;
                break;
            case WaitKind::GameSeconds:
                if (w.due < earliestGameDue_) earliestGameDue_ = w.due;
                break;
            case WaitKind::RealSeconds:
                if (w.due < earliestRealDue_) earliestRealDue_ = w.due;
                break;
        }
    }
    for (const Scheduled& s : scheduled_) {
        if (s.due < earliestGameDue_) earliestGameDue_ = s.due;
    }
}

void Engine::invoke(Component& owner, std::string_view name, double seconds) {
    const Operation* op = owner.info().find(name);
    if (!op || op->arg != ArgKind::None) {
        log_.error(owner.info().name() + " has no operation " + std::string(name) +
                   " without arguments; the scheduled call is dropped");
        return;
    }
    scheduled_.push_back({&owner, op, time.time + seconds, time.frameCount});
    timedWorkChanged_ = true;
}

void Engine::destroy(GameObject& object) {
    markDestroyed(object);
}

void Engine::destroy(Component& component) {
    if (!component.alive()) return;
    component.markDead();
    if (component.object_->copiedAs_ >= 0) component.object_->scene_->reshaped_ = true;
    doomedComponents_.push_back(&component);
}

void Engine::markDestroyed(GameObject& object) {
    if (!object.alive()) return;
    object.kill();
    doomedObjects_.push_back(&object);
}

void Engine::farewell(Component& c) {
    if (c.farewellDone_) return;
    c.farewellDone_ = true;
    if (c.awakened_ && c.hooks_->destroyed) {
        guarded(c, "onDestroy", [&] { c.hooks_->destroyed(c); });
    }
}

void Engine::farewell(GameObject& object) {
    for (std::size_t i = 0; i < object.components_.size(); ++i) farewell(*object.components_[i]);
    for (std::size_t i = 0; i < object.transform_.children_.size(); ++i) {
        farewell(object.transform_.children_[i]->gameObject());
    }
}

void Engine::farewellMarked(GameObject& object) {
    object.farewellPath_ = false;
    for (std::size_t i = 0; i < object.components_.size(); ++i) farewell(*object.components_[i]);
    const auto& children = object.transform_.children_;
    for (std::size_t i = 0; i < children.size(); ++i) {
        GameObject& child = children[i]->gameObject();
        if (child.farewellPath_) farewellMarked(child);
    }
}

void Engine::freeDestroyed() {
    noteChange();
    if (doomedObjects_.empty() && doomedComponents_.empty()) return;

    // Every doomed component hears onDestroy once, before anything is freed. A reaction may
    // destroy more; those join this round, so walk by index.
    std::size_t objectsSeen = 0;
    std::size_t componentsSeen = 0;
    while (objectsSeen < doomedObjects_.size() || componentsSeen < doomedComponents_.size()) {
        while (objectsSeen < doomedObjects_.size()) {
            GameObject& o = *doomedObjects_[objectsSeen];
            if (objectsSeen < releasedFrom_ || objectsSeen >= releasedTo_) {
                farewell(o);
            } else if (o.farewellPath_) {
                farewellMarked(o);
            }
            ++objectsSeen;
        }
        while (componentsSeen < doomedComponents_.size()) {
            farewell(*doomedComponents_[componentsSeen++]);
        }
    }

    auto dead = [](const Component* c) { return !c->alive(); };
    eraseIf(pendingStart_, dead);
    eraseIf(updaters_, dead);
    eraseIf(lateUpdaters_, dead);
    eraseIf(guiDrawers_, dead);
    eraseIf(waiting_, [](const Waiting& w) { return !w.owner->alive(); });
    eraseIf(scheduled_, [](const Scheduled& s) { return !s.owner->alive(); });
    for (ClassList& c : byClass_) eraseIf(c.components, dead);

    for (Component* c : doomedComponents_) {
        GameObject& o = c->gameObject();
        o.components_.eraseIf([c](const auto& owned) { return owned.get() == c; });
    }
    doomedComponents_.clear();

    // Unlink each doomed root from a surviving parent, then free whole scenes' worth at once.
    for (GameObject* root : doomedObjects_) {
        Transform* parent = root->transform_.parent();
        if (parent && parent->gameObject().alive()) root->transform_.detach();
    }
    doomedObjects_.clear();
    releasedFrom_ = releasedTo_ = 0;
    auto free = [this](Scene* scene) {
        if (!scene) return;
        // Nothing of a released scene lives on (what is built in it meanwhile goes with it): its
        // objects go all together, in scene order, or to its prototype to be made again.
        if (scene->closing_) {
            if (scene->prototype_) keepCopy(*scene);
            scene->objects_.clear();
        } else {
            eraseIf(scene->objects_, [](const auto& o) { return !o->alive(); });
        }
    };
    free(active_.get());
    free(persistent_.get());
}

Component* Engine::findActive(const ClassInfo& info) const {
    if (info.id() >= byClass_.size()) return nullptr;
    for (Component* c : byClass_[info.id()].components) {
        if (c->alive() && c->object_->activeInHierarchy_) return c;
    }
    return nullptr;
}

const std::vector<Component*>& Engine::componentsOf(const ClassInfo& info) const {
    return info.id() < byClass_.size() ? byClass_[info.id()].components : kNoComponents;
}

const ClassInfo* Engine::classNamed(std::string_view name) const {
    for (const ClassList& c : byClass_) {
        if (c.info && c.info->name() == name) return c.info;
    }
    return nullptr;
}

void Engine::listTagged(GameObject& object) {
    // Objects come and go with their scenes: the list drops the gone ones as it grows.
    if (tagged_.size() >= 32) std::erase_if(tagged_, [](const Ref<GameObject>& o) { return !o; });
    tagged_.emplace_back(object);
}

GameObject* Engine::findWithTag(std::string_view tag) const {
    // The first in scene order: the loaded scene's objects by their order, the persistent ones
    // after them.
    GameObject* found = nullptr;
    for (const Ref<GameObject>& ref : tagged_) {
        GameObject* o = ref.get();
        if (!o || !o->activeInHierarchy() || !o->compareTag(tag)) continue;
        if (&o->scene() != active_.get() && &o->scene() != persistent_.get()) continue;
        if (!found) {
            found = o;
            continue;
        }
        const bool kept = &o->scene() == persistent_.get();
        const bool foundKept = &found->scene() == persistent_.get();
        if (kept != foundKept ? foundKept : o->serial_ < found->serial_) found = o;
    }
    return found;
}

std::vector<GameObject*> Engine::liveObjects() const {
    std::vector<GameObject*> out;
    for (const Scene* scene : {active_.get(), persistent_.get()}) {
        if (!scene) continue;
        for (const auto& o : scene->objects_) {
            if (o->alive()) out.push_back(o.get());
        }
    }
    return out;
}

void Engine::openUrl(std::string_view url) {
    if (!isWebAddress(url)) {
        log_.error("Refused to open \"" + std::string(url) +
                   "\": only http and https addresses are opened");
        return;
    }
    if (const std::string failure = browser().open(url); !failure.empty()) log_.error(failure);
}

}  // namespace sd
