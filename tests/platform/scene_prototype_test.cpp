// Scenes copied from a prototype: every load gets objects and components of its own, in the
// order and state the builder leaves them, with references turned to the load's own objects.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "platform/ui.hpp"
#include "platform/vehicle.hpp"

namespace sd {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Refers to objects and components built before and after it, singly and in a list.
class Holder final : public Component {
    SD_COMPONENT(Holder)
  public:
    Ref<Text> later;                   // built after the holder
    Ref<GameObject> earlier;           // built before it
    std::vector<Ref<GameObject>> all;  // every object of the scene
    Ref<Component> self;
    int value = 0;
    int awakes = 0;
    std::string note;

    void Set(int v) { value = v; }
    void Note(const std::string& s) { note = s; }

  private:
    void awake() { ++awakes; }
};

const ClassInfo& Holder::classInfo() {
    static const ClassInfo info{
        "Holder", {Operation::of("Set", &Holder::Set), Operation::of("Note", &Holder::Note)}};
    return info;
}

// A second target for a button's actions.
class Tally final : public Component {
    SD_COMPONENT(Tally)
  public:
    int count = 0;
    void Add() { ++count; }
};

const ClassInfo& Tally::classInfo() {
    static const ClassInfo info{"Tally", {Operation::of("Add", &Tally::Add)}};
    return info;
}

int builds = 0;

void buildFixture(Scene& scene) {
    ++builds;
    GameObject& first = scene.create("First");
    GameObject& holderObject = scene.create("Holder", &first);
    Holder& holder = holderObject.addComponent<Holder>();
    holder.earlier = first;
    holder.self = Ref<Component>(&holder);
    holder.value = 7;
    GameObject& hidden = scene.create("Hidden", &first);
    hidden.setActive(false);
    hidden.setTag("Secret");
    hidden.bind("Holder", "later");
    hidden.transform().localPosition = {1.0f, 2.0f, 3.0f};
    Text& text = scene.create("Label", &hidden).addComponent<Text>();
    text.text = "copied";
    holder.later = text;
    // Actions to the controller in a row, and one to another object between them.
    Button& button = scene.create("Button").addComponent<Button>();
    button.addClick(holder, "Set", OpArg::of(3));
    button.addClick(holder, "Note", OpArg::of("a note long enough to be kept off the stack"));
    button.addClick(first.addComponent<Tally>(), "Add");
    button.addClick(holder, "Note", OpArg::of(std::string("short")));
    for (const auto& o : scene.objects()) holder.all.emplace_back(*o);
    // Built when shown, with a reference into the scene captured: it names the object it finds
    // there, or says that the reference leads out of the shown object's scene.
    hidden.buildWhenShown([at = Ref<GameObject>(first)](GameObject& shown) {
        const bool here = at && &at->scene() == &shown.scene();
        shown.scene().create("Shown", &shown).addName(here ? at->name() : "elsewhere");
    });
}

// A scene holding a component that owns something of its own cannot be copied: it is built.
int vehicleBuilds = 0;
void buildWithVehicle(Scene& scene) {
    ++vehicleBuilds;
    scene.create("Car").addComponent<Vehicle>();
}

Holder& holderOf(Engine& engine) {
    Holder* h = engine.findObjectOfType<Holder>();
    EXPECT_NE(h, nullptr);
    return *h;
}

// Turns references to one object to another and counts those it leaves, as a scene copy does.
class OneTurn final : public RefRedirect {
  public:
    OneTurn(const Component& from, const Component& to) : from_(from), to_(to) {}
    void redirect(LifeToken*& life, const void*& ptr) override {
        if (!life) return;
        if (life != from_.life()) {
            ++left;
            return;
        }
        life = to_.life();
        ptr = static_cast<const Component*>(&to_);
    }
    LifeToken* nextToken() override { return nullptr; }
    int left = 0;

  private:
    const Component& from_;
    const Component& to_;
};

TEST(RefTurnsTest, ARunOfReferencesTurnsAsEachAloneWouldAndCountsEveryOneLeft) {
    Text original, copy, outside;
    const std::vector<Ref<Component>> from = {&original, &original, &outside, &outside,
                                              &original, nullptr,   &outside};
    std::vector<Ref<Component>> to(from.size(), Ref<Component>(&outside));
    OneTurn turn(original, copy);
    activeRedirect = &turn;
    RefTurns turns;
    for (std::size_t i = 0; i < from.size(); ++i) to[i].assign(from[i], turns);
    activeRedirect = nullptr;
    const std::vector<Component*> expected = {&copy, &copy,   &outside, &outside,
                                              &copy, nullptr, &outside};
    for (std::size_t i = 0; i < to.size(); ++i) EXPECT_EQ(to[i].get(), expected[i]) << i;
    EXPECT_EQ(turn.left, 3);
}

TEST(ScenePrototypeTest, EveryLoadGetsItsOwnCopyWithItsOwnReferences) {
    Engine engine;
    engine.registerPrototypedScene(0, buildFixture);
    engine.registerPrototypedScene(1, buildFixture);
    const int buildsBefore = builds;
    engine.startGame(0);
    Holder& holder = holderOf(engine);
    const Scene& scene = *engine.activeScene();

    std::vector<std::string> names;
    for (const auto& o : scene.objects()) names.push_back(o->name());
    EXPECT_EQ(names, (std::vector<std::string>{"First", "Holder", "Hidden", "Label", "Button"}));
    EXPECT_EQ(holder.value, 7);
    EXPECT_EQ(holder.awakes, 1);  // woken as a built scene's components are
    // Every reference names an object of this scene, never the prototype's.
    EXPECT_EQ(holder.earlier.get(), scene.objects()[0].get());
    ASSERT_NE(holder.later.get(), nullptr);
    EXPECT_EQ(&holder.later->gameObject(), scene.objects()[3].get());
    EXPECT_EQ(holder.later->text, "copied");
    EXPECT_EQ(holder.self.get(), &holder);
    const Button& button = *scene.objects()[4]->getComponent<Button>();
    ASSERT_EQ(button.clicks().size(), 4u);
    const std::vector<const Component*> targets = {
        &holder, &holder, scene.objects()[0]->getComponent<Tally>(), &holder};
    for (std::size_t i = 0; i < targets.size(); ++i) {
        EXPECT_EQ(button.clicks()[i].target.get(), targets[i]) << i;
    }
    ASSERT_EQ(holder.all.size(), scene.objects().size());
    for (std::size_t i = 0; i < holder.all.size(); ++i) {
        EXPECT_EQ(holder.all[i].get(), scene.objects()[i].get());
    }
    // The hierarchy, activity, tags, names and transforms as built.
    const GameObject& hidden = *scene.objects()[2];
    EXPECT_EQ(hidden.parent(), scene.objects()[0].get());
    EXPECT_EQ(scene.objects()[0]->transform().childCount(), 2u);
    EXPECT_FALSE(hidden.activeSelf());
    EXPECT_FALSE(scene.objects()[3]->activeInHierarchy());
    EXPECT_TRUE(hidden.compareTag("Secret"));
    EXPECT_TRUE(hidden.hasName("Holder.later"));
    EXPECT_EQ(hidden.transform().localPosition, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(engine.componentsOf(Text::classInfo()).size(), 1u);

    // Content built when shown runs with the load's own references.
    scene.objects()[2]->setActive(true);
    ASSERT_EQ(scene.objects().size(), 6u);
    EXPECT_EQ(scene.objects()[4]->name(), "Shown");
    EXPECT_TRUE(scene.objects()[4]->hasName("First"));

    // A load of another index with the same builder copies the same prototype; the old load's
    // references read as none.
    Ref<Text> old = holder.later;
    engine.loadScene(1);
    engine.tick(kFrame);
    EXPECT_EQ(old.get(), nullptr);
    Holder& again = holderOf(engine);
    EXPECT_EQ(&again.later->gameObject(), engine.activeScene()->objects()[3].get());
    EXPECT_FALSE(engine.activeScene()->objects()[2]->activeSelf());  // the prototype's state
    EXPECT_LE(builds - buildsBefore, 1);  // the prototype, once per thread
    EXPECT_EQ(engine.log().errorCount(), 0u);
}

// What a load shows of the fixture: each object's name, parent, children, activity, tag, names,
// place and widget values, and where the holder's references lead.
std::string describe(const Engine& engine) {
    const auto& objects = engine.activeScene()->objects();
    auto at = [&](const GameObject* o) {
        for (std::size_t i = 0; i < objects.size(); ++i) {
            if (objects[i].get() == o) return std::to_string(i);
        }
        return std::string(o ? "elsewhere" : "-");
    };
    std::string out;
    for (const auto& owned : objects) {
        const GameObject& o = *owned;
        out += o.name() + " up=" + at(o.parent()) + " children=";
        for (const Transform* child : o.transform().children())
            out += at(&child->gameObject()) + ",";
        out += " active=" + std::to_string(o.activeSelf()) + std::to_string(o.activeInHierarchy());
        out += " tag=" + o.tag() + " extra=" + std::to_string(o.hasName("Extra"));
        out += " x=" + std::to_string(o.transform().position().x);
        out += " components=" + std::to_string(o.components().size());
        if (const Text* text = o.getComponent<Text>()) out += " text=" + text->text;
        if (const Button* button = o.getComponent<Button>()) {
            out += " interactable=" + std::to_string(button->interactable) + " clicks=";
            std::string name;
            for (const ClickAction& click : button->clicks()) {
                click.writeName(name);
                out += name + "@" + at(click.target ? &click.target->gameObject() : nullptr) + ",";
            }
        }
        if (const Holder* h = o.getComponent<Holder>()) {
            out += " value=" + std::to_string(h->value) + " earlier=" + at(h->earlier.get()) +
                   " later=" + (h->later ? at(&h->later->gameObject()) : "-");
            for (const Ref<GameObject>& r : h->all) out += " " + at(r.get());
        }
        out += "\n";
    }
    const GameObject* tagged = engine.findWithTag("Secret");
    return out + "tagged=" + at(tagged) +
           " texts=" + std::to_string(engine.componentsOf(Text::classInfo()).size());
}

TEST(ScenePrototypeTest, AReleasedCopyIsMadeAgainInPlaceAsAFreshCopy) {
    Engine engine;
    engine.registerPrototypedScene(0, buildFixture);
    engine.startGame(0);
    engine.tick(kFrame);
    const std::string fresh = describe(engine);
    // A visit changes what a load must set again: widgets' values, the hierarchy, a tag, a name,
    // a place, the controller's state.
    const auto& objects = engine.activeScene()->objects();
    GameObject& hidden = *objects[2];
    hidden.setParent(nullptr);
    hidden.setTag("Other");
    hidden.addName("Extra");
    objects[0]->transform().localPosition.x = 5.0f;
    Holder& holder = holderOf(engine);
    holder.value = 8;
    holder.later->text = "changed";
    objects[4]->getComponent<Button>()->interactable = false;
    objects[4]->getComponent<Button>()->addClick(holder, "Note", OpArg::of(std::string("shorT")));
    Ref<Text> old = holder.later;
    const Text* oldLabel = old.get();
    ASSERT_NE(describe(engine), fresh);

    engine.loadScene(0);
    engine.tick(kFrame);
    // The label's memory is the last copy's (made again in place), its old references read none.
    EXPECT_EQ(old.get(), nullptr);
    EXPECT_EQ(holderOf(engine).later.get(), oldLabel);
    EXPECT_EQ(describe(engine), fresh);
    EXPECT_EQ(holderOf(engine).awakes, 1);

    // A visit that changes the objects themselves (content built when shown) leaves a fresh copy
    // to the next load, alike.
    engine.activeScene()->objects()[2]->setActive(true);
    ASSERT_EQ(engine.activeScene()->objects().size(), 6u);
    EXPECT_TRUE(engine.activeScene()->objects()[4]->hasName("First"));
    engine.loadScene(0);
    engine.tick(kFrame);
    EXPECT_EQ(describe(engine), fresh);
    engine.loadScene(0);
    engine.tick(kFrame);
    EXPECT_EQ(describe(engine), fresh);
    // So does one that gives a copied object a component, or takes one from it.
    engine.activeScene()->objects()[0]->addComponent<Text>();
    engine.loadScene(0);
    engine.tick(kFrame);
    EXPECT_EQ(describe(engine), fresh);
    engine.destroy(*engine.activeScene()->objects()[3]->getComponent<Text>());
    engine.tick(kFrame);
    engine.loadScene(0);
    engine.tick(kFrame);
    EXPECT_EQ(describe(engine), fresh);
    EXPECT_EQ(engine.log().errorCount(), 0u);
}

// Buttons whose actions lead to the prototype's controller, to a component gone before the first
// copy, and twice in a row out of the prototype, to a live component of no scene.
Tally outsideTally;
void buildLeadingOut(Scene& scene) {
    Tally& tally = scene.create("Controller").addComponent<Tally>();
    for (const char* name : {"First", "Second"}) {
        Button& button = scene.create(name).addComponent<Button>();
        button.addClick(tally, "Add");
        Tally gone;
        button.addClick(gone, "Add");
        button.addClick(outsideTally, "Add");
        button.addClick(outsideTally, "Add");
    }
    scene.create("Label").addComponent<Text>().text = "copied";
}

TEST(ScenePrototypeTest, EveryCopyLeavesAndCountsEachLiveReferenceOutOfThePrototype) {
    Engine engine;
    engine.registerPrototypedScene(0, buildLeadingOut);
    engine.startGame(0);
    GameObject& kept = engine.activeScene()->create("Kept");
    Text& keptText = kept.addComponent<Text>();
    engine.dontDestroyOnLoad(kept);
    // The first copy makes its objects, the next ones make the kept ones again.
    for (std::size_t load = 0; load < 3; ++load) {
        SCOPED_TRACE(load);
        if (load > 0) {
            engine.loadScene(0);
            engine.tick(kFrame);
        }
        const auto& objects = engine.activeScene()->objects();
        const Component* tally = objects[0]->getComponent<Tally>();
        for (std::size_t place : {1u, 2u}) {
            const std::vector<ClickAction>& clicks =
                objects[place]->getComponent<Button>()->clicks();
            ASSERT_EQ(clicks.size(), 4u);
            EXPECT_EQ(clicks[0].target.get(), tally);
            EXPECT_EQ(clicks[1].target.get(), nullptr);
            EXPECT_EQ(clicks[2].target.get(), &outsideTally);
            EXPECT_EQ(clicks[3].target.get(), &outsideTally);
        }
        // The copy's label before the persistent one.
        const std::vector<Component*>& texts = engine.componentsOf(Text::classInfo());
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0], objects[3]->getComponent<Text>());
        EXPECT_EQ(texts[1], &keptText);
        std::size_t told = 0;
        for (const LogEntry& line : engine.log().entries()) {
            told += line.text.find("holds 4 references") != std::string::npos;
        }
        EXPECT_EQ(told, load + 1);
    }
    EXPECT_EQ(engine.log().errorCount(), 3u);
}

TEST(ScenePrototypeTest, AScenePartsOfWhichCannotBeCopiedIsBuiltAtEveryLoad) {
    Engine engine;
    engine.registerPrototypedScene(0, buildWithVehicle);
    const int before = vehicleBuilds;
    engine.startGame(0);
    engine.loadScene(0);
    engine.tick(kFrame);
    // Once for the prototype, then at both loads.
    EXPECT_EQ(vehicleBuilds - before, 3);
    EXPECT_NE(engine.findObjectOfType<Vehicle>(), nullptr);
}

// What depends on the engine is done at every load, after the copy.
void markLoad(Scene& scene) {
    scene.engine().physics.gravity = 1.0f;
    scene.create("PerLoad", scene.objects().front().get());
}

TEST(ScenePrototypeTest, TheEachLoadStepRunsAfterEveryCopy) {
    Engine engine;
    engine.registerPrototypedScene(0, buildFixture, markLoad);
    for (int load = 0; load < 3; ++load) {
        if (load == 0) {
            engine.startGame(0);
        } else {
            engine.physics.gravity = 0.0f;
            engine.loadScene(0);
            engine.tick(kFrame);
        }
        const auto& objects = engine.activeScene()->objects();
        EXPECT_EQ(objects.back()->name(), "PerLoad");
        EXPECT_EQ(objects.size(), 6u);
        // Under a copied object, whose children are the copy's and this load's alone.
        EXPECT_EQ(objects.front()->transform().childCount(), 3u);
        EXPECT_EQ(engine.physics.gravity, 1.0f);
    }
}

// Hears only onDestroy, which a component hears only once woken.
int farewells = 0;
class Farewell final : public Component {
    SD_COMPONENT(Farewell)

  private:
    void onDestroy() { ++farewells; }
};

const ClassInfo& Farewell::classInfo() {
    static const ClassInfo info{"Farewell"};
    return info;
}

void buildWidgets(Scene& scene) {
    scene.create("Label").addComponent<Text>();
    GameObject& parting = scene.create("Parting");
    parting.addComponent<Text>();
    parting.addComponent<Farewell>();
    scene.create("Holder").addComponent<Holder>();
}

// Objects made again in place remember that their widgets do nothing on waking; those beside a
// component that does still wake it at every load.
TEST(ScenePrototypeTest, ACopyMadeAgainWakesWhatItsPrototypeWouldWake) {
    Engine engine;
    engine.registerPrototypedScene(0, buildWidgets);
    engine.registerScene(1, [](Scene& s) { s.create("Elsewhere"); });
    engine.startGame(0);
    const int before = farewells;
    for (int load = 0; load < 3; ++load) {
        EXPECT_EQ(holderOf(engine).awakes, 1);
        // Shown again: nothing wakes twice.
        engine.activeScene()->objects()[2]->setActive(false);
        engine.activeScene()->objects()[2]->setActive(true);
        EXPECT_EQ(holderOf(engine).awakes, 1);
        engine.loadScene(load == 1 ? 1 : 0);
        engine.tick(kFrame);
        EXPECT_EQ(farewells - before, load + 1);
        if (load == 1) {
            engine.loadScene(0);
            engine.tick(kFrame);
        }
    }
}

// Objects whose names a copy gives them: a plain one, a bound one, a button with no action yet, a
// root whose content is built when shown, and one after it.
void buildNamed(Scene& scene) {
    scene.create("Plain");
    scene.create("Bound").bind("Holder", "later");
    GameObject& quiet = scene.create("Quiet");
    quiet.addComponent<Button>();
    quiet.addComponent<Tally>();
    GameObject& hidden = scene.create("Hidden");
    hidden.setActive(false);
    hidden.buildWhenShown([](GameObject& shown) { shown.scene().create("Shown", &shown); });
    scene.create("Last");
}

void buildAfterCopy(Scene& scene) {
    scene.create("PerLoad");
}

// Whatever a load does to a copied object that may change the names it carries marks it, and only
// it (all of them, once a copied object's components change); the next copy is as made again.
TEST(ScenePrototypeTest, ACopyTellsWhichOfItsObjectsMayCarryOtherNamesThanTheCopyGaveThem) {
    Engine engine;
    engine.registerPrototypedScene(0, buildNamed, buildAfterCopy);
    engine.registerScene(1, buildNamed);
    engine.startGame(0);
    const auto objectAt = [&](std::size_t place) -> GameObject& {
        return *engine.activeScene()->objects()[place];
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        std::size_t first;  // the first place told changed
        std::size_t next;   // the next after it, or 5 when none
    };
    const Case cases[] = {
        {"as copied", [] {}, 5, 5},
        {"given a name", [&] { objectAt(1).addName("Extra"); }, 1, 5},
        {"bound", [&] { objectAt(0).bind("Holder", "note"); }, 0, 5},
        {"tagged", [&] { objectAt(4).setTag("Other"); }, 4, 5},
        {"a button's first action",
         [&] {
             GameObject& quiet = objectAt(2);
             quiet.getComponent<Button>()->addClick(*quiet.getComponent<Tally>(), "Add");
         },
         2, 5},
        {"destroyed", [&] { engine.destroy(objectAt(3)); }, 3, 5},
        // Those after it move up a place.
        {"destroyed and freed",
         [&] {
             engine.destroy(objectAt(1));
             engine.tick(kFrame);
         },
         1, 2},
        // Built right after its root, where the last copied object was: that one moves past the
        // copied places.
        {"content shown", [&] { objectAt(3).setActive(true); }, 4, 5},
        {"a component added", [&] { objectAt(4).addComponent<Text>(); }, 0, 1},
        {"a component destroyed",
         [&] {
             engine.destroy(*objectAt(2).getComponent<Tally>());
             engine.tick(kFrame);
         },
         0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.loadScene(0);
        engine.tick(kFrame);
        const Scene& scene = *engine.activeScene();
        ASSERT_NE(scene.prototype(), nullptr);
        ASSERT_EQ(scene.copiedPlaces(), 5u);  // the object built after the copy is none of them
        ASSERT_EQ(scene.firstChangedCopy(0), 5u);
        c.change();
        EXPECT_EQ(scene.firstChangedCopy(0), c.first);
        EXPECT_EQ(scene.firstChangedCopy(c.first + 1), c.next);
    }
    engine.loadScene(1);
    engine.tick(kFrame);
    EXPECT_EQ(engine.activeScene()->prototype(), nullptr);
    EXPECT_EQ(engine.activeScene()->copiedPlaces(), 0u);
    EXPECT_EQ(engine.log().errorCount(), 0u);
}

}  // namespace
}  // namespace sd
