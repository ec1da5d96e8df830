/*
 * Checks a button's click actions from the moment they are added by operation name to the moment
 * they run, along with the names a button answers to and when it can be pressed. Target supplies
 * the operations and records each call in a list, so the tests can compare what ran, in which
 * order and with which argument. The fixture builds the target, a panel and a button below it
 * while scene 0 loads. Failures are read from the engine's log, because a click is expected to
 * carry on past them.
 */
#include "platform/ui.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.hpp"

namespace sd {
namespace {

// The operations a button can call, writing what they got.
class Target final : public Component {
    SD_COMPONENT(Target)
  public:
    std::vector<std::string> calls;
    // Stays unset, so that using it raises the null reference error Broken is there to provoke.
    Ref<GameObject> missing;

    void Plain() { calls.push_back("Plain"); }
    void Numbered(int n) { calls.push_back("Numbered " + std::to_string(n)); }
    void Named(const std::string& s) { calls.push_back("Named " + s); }
    // Records the call before failing, so the list shows that the operation was reached even
    // though it did not finish.
    void Broken() {
        calls.push_back("Broken");
        missing->setActive(false);
    }
    // The scene index is read after the load is requested: "Load 0" in the list shows that the old
    // scene was still in place at that point.
    void Load(int index) {
        engine().loadScene(index);
        calls.push_back("Load " + std::to_string(gameObject().scene().buildIndex()));
    }
};

// Maps the names given to addClick to operations and the arguments they take. Row shows an
// operation without a method of its own: an argument of -2 is recorded as "Numbered -20", while
// the action's name keeps the -2.
const ClassInfo& Target::classInfo() {
    static const ClassInfo info{
        "Target",
        {
            Operation::of("Plain", &Target::Plain),
            Operation::of("Numbered", &Target::Numbered),
            Operation::of("Named", &Target::Named),
            Operation::of("Broken", &Target::Broken),
            Operation::of("Load", &Target::Load),
            Operation::rowInt<Target>("Row", [](Target& t, int n) { t.Numbered(n * 10); }),
        }};
    return info;
}

// A text assigned over another equals it, whatever its length and wherever the two differ.
TEST(TextTest, AssignedTextEqualsItsSource) {
    // Runs from empty to 40 characters, which takes in strings stored inside the object as well as
    // those on the heap in the common libraries.
    for (std::size_t n = 0; n <= 40; ++n) {
        std::string source;
        for (std::size_t i = 0; i < n; ++i) source += static_cast<char>('a' + i % 26);
        for (std::size_t at = 0; at < n; ++at) {
            Text from, to;
            from.text = source;
            to.text = source;
            // The source holds only the letters a to z, so '#' differs from it at whichever place
            // it is put.
            to.text[at] = '#';
            to = from;
            EXPECT_EQ(to.text, source) << n << " " << at;
        }
        // Here the target holds the whole source plus one character, so comparing only the shared
        // length would wrongly leave the "!" behind. At n = 0 the result must be empty.
        Text from, longer;
        from.text = source;
        longer.text = source + "!";
        longer = from;
        EXPECT_EQ(longer.text, source) << n;
    }
}

class ButtonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The builder runs when startGame loads the scene; until then the three pointers are null.
        // They point at objects of scene 0 and do not follow a later load.
        engine.registerScene(0, [this](Scene& s) {
            target = &s.create("Controller").addComponent<Target>();
            panel = &s.create("Panel");
            button = &s.create("PlayButton", panel).addComponent<Button>();
        });
        engine.registerScene(1, [](Scene& s) { s.create("Next"); });
        engine.startGame(0);
    }
    bool logged(const std::string& line) { return engine.log().contains(line); }

    Engine engine;
    Target* target = nullptr;
    GameObject* panel = nullptr;
    Button* button = nullptr;
};

TEST_F(ButtonTest, ClickRunsItsActionsInOrderAndNamesTheButton) {
    button->addClick(*target, "Named", OpArg::of(std::string("https://example.org/a")));
    GameObject& o = button->gameObject();
    o.bind("Menu", "play");  // given between two actions: listed between them
    o.bind("Menu", "entries", 12);
    o.addName("Menu.entries[12]");  // the same name again is no second name
    button->addClick(*target, "Plain");
    button->addClick(*target, "Numbered", OpArg::of(3));
    button->addClick(*target, "Row", OpArg::of(-2));
    button->click();
    EXPECT_EQ(target->calls, (std::vector<std::string>{"Named https://example.org/a", "Plain",
                                                       "Numbered 3", "Numbered -20"}));
    for (const char* name :
         {"PlayButton", "Menu.play", "Menu.entries[12]", "Target.Named(https://example.org/a)",
          "Target.Plain", "Target.Numbered(3)", "Target.Row(-2)"}) {
        EXPECT_TRUE(o.hasName(name)) << name;
    }
    // A name must match whole, argument and closing bracket included; neither a shortened form nor
    // one with a further digit counts.
    EXPECT_FALSE(o.hasName("Target.Numbered"));
    EXPECT_FALSE(o.hasName("Target.Numbered(30)"));
    EXPECT_FALSE(o.hasName("Target.Row(-2"));
    for (const char* name :
         {"Menu.entries[1]", "Menu.entries[12", "Menu.entries", "Menu.play[0]"}) {
        EXPECT_FALSE(o.hasName(name)) << name;
    }
    button->addClick(*target, "Plain");  // the same action again is no second name
    // Names come in the order they were first given, with bindings and click actions mixed. The
    // object's own name is found by hasName but is not listed here.
    EXPECT_EQ(o.names(), (std::vector<std::string>{"Target.Named(https://example.org/a)",
                                                   "Menu.play", "Menu.entries[12]", "Target.Plain",
                                                   "Target.Numbered(3)", "Target.Row(-2)"}));
}

// A builder may bind from a text it changes in place: each binding keeps what the text said.
TEST_F(ButtonTest, BindingsFromOneTextChangedInPlaceKeepTheirOwnNames) {
    GameObject& o = *panel;
    std::string field = "alpha";
    o.bind("Menu", field);
    field = "gamma";  // same characters' place, other characters
    // Index 0 is a real index and shows up as "[0]", unlike a binding given without one.
    o.bind("Menu", field, 0);
    EXPECT_EQ(o.names(), (std::vector<std::string>{"Menu.alpha", "Menu.gamma[0]"}));
}

TEST_F(ButtonTest, UnknownOperationIsLoggedWithTheObjectAndLeftOut) {
    // Three refusals with two messages: an unknown name is reported as such, while a known name
    // with a missing or an unwanted argument is reported as not fitting the argument.
    button->addClick(*target, "Plai");
    button->addClick(*target, "Numbered");  // needs an int
    button->addClick(*target, "Plain", OpArg::of(1));
    button->addClick(*target, "Plain");
    EXPECT_EQ(button->clicks().size(), 1u);
    EXPECT_TRUE(
        logged("Button \"PlayButton\": Target has no operation Plai; the click action is "
               "left out"));
    EXPECT_TRUE(
        logged("Button \"PlayButton\": Target has no operation Numbered with that "
               "argument; the click action is left out"));
    EXPECT_TRUE(
        logged("Button \"PlayButton\": Target has no operation Plain with that argument; "
               "the click action is left out"));
    button->click();
    EXPECT_EQ(target->calls, (std::vector<std::string>{"Plain"}));
    // A refused action leaves no name behind either.
    EXPECT_FALSE(button->gameObject().hasName("Target.Plai"));
}

TEST_F(ButtonTest, PressableFollowsVisibilityAndInteractable) {
    struct Case {
        bool panelActive;
        bool buttonActive;
        bool interactable;
        bool pressable;
    };
    const std::vector<Case> cases = {
        {true, true, true, true},   {true, true, false, false},   {true, false, true, false},
        {false, true, true, false}, {false, false, false, false},
    };
    for (const auto& c : cases) {
        panel->setActive(c.panelActive);
        button->gameObject().setActive(c.buttonActive);
        button->interactable = c.interactable;
        EXPECT_EQ(button->pressable(), c.pressable)
            << c.panelActive << c.buttonActive << c.interactable;
    }
    // Puts all three conditions back to true first, so that only the destruction can explain the
    // false below. It must show at once, before any frame has run.
    panel->setActive(true);
    button->gameObject().setActive(true);
    button->interactable = true;
    engine.destroy(button->gameObject());
    EXPECT_FALSE(button->pressable());
}

// A failing action is logged and the next one still runs; a destroyed target is passed over; a
// scene load from an action waits for the next frame.
TEST_F(ButtonTest, EachActionIsItsOwnOccasion) {
    Target& other = engine.activeScene()->create("Other").addComponent<Target>();
    button->addClick(*target, "Broken");
    button->addClick(other, "Plain");
    button->addClick(*target, "Load", OpArg::of(1));
    button->addClick(*target, "Plain");
    button->click();
    // "Plain" comes after "Load 0", so neither the failure nor the requested load stops the
    // actions that follow.
    EXPECT_EQ(target->calls, (std::vector<std::string>{"Broken", "Load 0", "Plain"}));
    EXPECT_EQ(other.calls, (std::vector<std::string>{"Plain"}));
    EXPECT_TRUE(
        logged("Exception in Target.Broken: Object reference not set to an instance of an "
               "object; the occasion was cut short and the game goes on"));
    EXPECT_EQ(engine.activeSceneIndex(), 0);

    engine.destroy(other);
    // The second click adds three calls to the target, making six, and none to the destroyed
    // component. No frame has run yet, so the first load is still waiting as well.
    button->click();
    EXPECT_EQ(other.calls.size(), 1u);
    EXPECT_EQ(target->calls.size(), 6u);
    engine.tick(1.0 / 60.0);
    EXPECT_EQ(engine.activeSceneIndex(), 1);
}

}  // namespace
}  // namespace sd
