/*
 * Runs short session scripts against three tiny scenes and compares the resulting reports with
 * exact text. Most tests pass a script to run(), which hands it to runSessionScripts with a config
 * that registers the scenes; the script drives the game, and Probe and Gate leave their effects in
 * a label and the log, where later script lines look for them. Two tests call the tokenizer and
 * the line splitter directly. Line numbers in the expected messages count from 1 within the
 * script, so adding a line to a script shifts them.
 */
#include "session/session_runner.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/content.hpp"
#include "platform/clock.hpp"
#include "platform/physics.hpp"
#include "platform/ui.hpp"
#include "session/session_script.hpp"

namespace sd {

// A small test scene's controller: writes what happened into its label and the log.
class Probe final : public Component {
    SD_COMPONENT(Probe)
  public:
    // Bound in scene 0 only. Roll and Count write through it and so belong to scripts that run
    // scene 0, while Say needs nothing but the log and works in all three scenes.
    Ref<Text> label;
    void Say(const std::string& line) { engine().log().info(line); }
    // The upper bound is exclusive, so the draw is 0, 1 or 2. The random test relies on 3 being
    // just outside.
    void Roll() { label->text = "rolled " + std::to_string(engine().random().range(0, 3)); }
    void Count(int n) { label->text = "count " + std::to_string(n); }

  private:
    // Writes a line for each frame, which lets scripts tell how many frames have passed. Tests
    // that count log lines must not run frames in between.
    void update() { engine().log().info("frame " + std::to_string(engine().time.frameCount)); }
};

// A trigger volume that counts the car's entries into a label.
class Gate final : public Component {
    SD_COMPONENT(Gate)
  public:
    Ref<Text> label;

  private:
    // Counts entries, not frames spent inside, so the label stays at "entered 1" while the car
    // remains in the volume.
    void onTriggerEnter(Collider&) { label->text = "entered " + std::to_string(++entries_); }
    int entries_ = 0;
};

// The function-local static is built on the first call, and later calls return the same object.
const ClassInfo& Gate::classInfo() {
    static const ClassInfo info{"Gate"};
    return info;
}

// The strings here are the names scripts use, as in `call Probe.Count 7`; renaming a method does
// not change them. The parameter type of each operation decides which argument a script has to
// give.
const ClassInfo& Probe::classInfo() {
    static const ClassInfo info{
        "Probe",
        {Operation::of("Say", &Probe::Say), Operation::of("Roll", &Probe::Roll),
         Operation::of("Count", &Probe::Count)}};
    return info;
}

namespace session {
namespace {

using content::bind;
using content::button;
using content::label;
using content::node;

// Scene 0: a probe with its label, a visible and a hidden "Twin", a button of each kind, a car
// and a trigger. Scene 1: two probes.
void registerTestScenes(Engine& engine) {
    engine.registerScene(0, [](Scene& scene) {
        GameObject& root = node(scene, "Root");
        Probe& probe = root.addComponent<Probe>();
        // Binding gives the object a second name, so scripts can reach it as Label or as
        // Probe.label, and `show` prints the bound name in brackets.
        probe.label = bind(label(scene, "Label", &root, "idle").gameObject(), "Probe", "label")
                          .getComponent<Text>();
        label(scene, "Twin", &root, "shown").color = {1.0f, 0.5f, 0.0f, 1.0f};
        // The Drawer is created inactive, which hides this Twin and leaves the other as the one
        // visible match for the name.
        label(scene, "Twin", &node(scene, "Drawer", &root, false), "tucked away");
        // Buttons are numbered in the order they are created here: Hello is Button#0, Locked is
        // Button#1 and the two Doubles are #2 and #3. Adding or moving a button changes what the
        // Button#i lines in the tests refer to.
        button(scene, "Hello", &root, "Hello", probe, "Say", OpArg::of(std::string("hello")));
        button(scene, "Locked", &root, "Locked").interactable = false;
        // Both are visible on purpose, so the name stays ambiguous and lookups have to fail.
        button(scene, "Double", &root, "A");
        button(scene, "Double", &root, "B");
        GameObject& car = node(scene, "Car", &root);
        // `enter` looks for a visible object with this tag and a non-trigger Collider, and needs
        // both.
        car.setTag("CarCollider");
        car.addComponent<Collider>();
        GameObject& finish = node(scene, "Finish");
        finish.addComponent<Collider>().isTrigger = true;
        // Shares the probe's label, so an entry shows up as the text of Label.
        finish.addComponent<Gate>().label = probe.label;
    });
    engine.registerScene(1, [](Scene& scene) {
        node(scene, "A").addComponent<Probe>();
        // Inactive, so a call to Probe in this scene has a single active target, A. Scene 2 has
        // the same two nodes but both active, which makes the call ambiguous.
        node(scene, "B", nullptr, false).addComponent<Probe>();
    });
    engine.registerScene(2, [](Scene& scene) {
        node(scene, "A").addComponent<Probe>();
        node(scene, "B").addComponent<Probe>();
    });
}

// A test that wants to look at saved keys after the run passes its own profile and keeps ownership
// of it; the config holds a plain pointer, so the profile must outlive the run.
SessionConfig testConfig(AppProfile* profile = nullptr) {
    SessionConfig config;
    config.registerScenes = registerTestScenes;
    config.profile = profile;
    return config;
}

// The third field of a script is its read error. It is empty here; a non-empty one makes the
// script count as failed, as c.session does further down.
SessionReport run(const std::string& text, AppProfile* profile = nullptr) {
    return runSessionScripts({{"t.session", text, ""}}, testConfig(profile));
}

// The first line of the report that starts with "t.session:".
std::string failureLine(const SessionReport& r) {
    // A passing script's "t.session: passed" line matches too, so a non-empty result does not by
    // itself mean failure. If no newline follows, the subtraction gives a huge count and substr
    // takes the rest of the output.
    const auto at = r.output.find("t.session:");
    if (at == std::string::npos) return "";
    return r.output.substr(at, r.output.find('\n', at) - at);
}

TEST(SessionScript, TokenizesWordsQuotesAndComments) {
    struct Case {
        std::string line;
        std::vector<std::string> words;  // quoted ones with a leading '"'
    };
    const std::vector<Case> cases{
        {"tap Loading.ButtonAcceptPrivacy", {"tap", "Loading.ButtonAcceptPrivacy"}},
        {"  expect   scene\t2  ", {"expect", "scene", "2"}},
        {R"(expect text A "say \"hi\" \\ now")", {"expect", "text", "A", R"("say "hi" \ now)"}},
        {R"(set k str "")", {"set", "k", "str", "\""}},
        {"tap Coin#0 # the first coin", {"tap", "Coin#0"}},
        {"# only a comment", {}},
        {"", {}},
        {R"(expect text X "<color=#FF0000>a # b</color>")",
         {"expect", "text", "X", "\"<color=#FF0000>a # b</color>"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        // The added quote mark keeps a quoted word distinct from a bare one with the same text,
        // and makes an empty quoted text visible as a lone mark.
        for (const SessionToken& t : tokenizeLine(c.line))
            got.push_back((t.quoted ? "\"" : "") + t.text);
        EXPECT_EQ(got, c.words) << c.line;
    }
    // In turn: a quote never closed, a quote inside a bare word, text right after a closing quote,
    // an escape other than \" and \\, and a backslash that escapes the closing quote and so leaves
    // the text open.
    for (const std::string bad :
         {R"(expect text A "open)", R"(tap a"b)", R"(x "a"b)", R"(x "\n")", R"(x "trailing\)"}) {
        EXPECT_THROW((void)tokenizeLine(bad), SessionSyntaxError) << bad;
    }
}

TEST(SessionScript, KeepsLineNumbersAcrossBlankLinesAndCrLf) {
    const auto lines = splitScript("# header\r\n\r\nstart\r\n  \nframes 2\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].line.number, 3);
    EXPECT_EQ(lines[0].line.source, "start");
    EXPECT_EQ(lines[1].line.number, 5);
}

TEST(SessionRunner, MalformedLineStopsTheScriptBeforeAnythingRuns) {
    struct Case {
        std::string line;
        std::string message;  // what the report says after the quoted line
    };
    // Several cases sit just past a limit: 10000001 frames is one above the maximum, and
    // 2147483648 is one above the largest 32-bit int.
    const std::vector<Case> cases{
        {"frames x", "N must be a whole number from 0 to 10000000, got \"x\" (usage: frames N)"},
        {"frames 10000001", "N must be a whole number from 0 to 10000000"},
        {"wait -1", "SECONDS must be a number from 0 to"},
        {"wait 1e3", "SECONDS must be a number"},
        {"set k int 2147483648", "N must be a whole number from -2147483648 to 2147483647"},
        {"set k str bare", "TEXT must be \"quoted text\", got \"bare\""},
        {"set k float 1", "the type must be one of int, str, got \"float\""},
        {"expect text Label idle", "TEXT must be \"quoted text\""},
        {"expect key k < \"a\"", "a text can only be compared with ="},
        {"expect key k ~ 1", "OP must be one of =, !=, <, <=, >, >=, missing"},
        {"expect color Label 1 0 0 2", "A must be a number from 0 to 1"},
        {"expect scene", "N is missing"},
        {"tap A B", "unexpected \"B\" at the end"},
        {"call Probe", "Class.Operation must be a class and an operation joined by a dot"},
        {"call Probe.Count 1.5", "ARG must be a whole number"},
        {"clock utc 2026-01-01T10:00:00", "the time must be YYYY-MM-DDTHH:MM:SSZ"},
        {"clock advance 5d", "DURATION must be hours, minutes and seconds"},
        {"clock offset 02:00", "the offset must be +HH:MM or -HH:MM up to 18:00"},
        {"clock offset +19:00", "the offset must be"},
        {"culture xx-!!", "culture \"xx-!!\" is not a well-formed culture name (usage"},
        {"expect frob X", "unknown command \"expect frob\"; nearest commands:"},
        {"tapp X", "unknown command \"tapp\"; nearest commands: \"tap\""},
        {"\"start\"", "a line must start with a command word"},
        {"expect text A \"open", "quoted text is not closed"},
    };
    for (const Case& c : cases) {
        // A new profile for each case, so a key saved by one case cannot show up in the next.
        auto profile = AppProfile::inMemory();
        const SessionReport r = run("set before int 1\n\n" + c.line + "\nstart\n", profile.get());
        EXPECT_EQ(r.failed, 1) << c.line;
        const std::string line = failureLine(r);
        // rfind with position 0 can match only at the start of the string, so this is a prefix
        // test.
        EXPECT_EQ(line.rfind("t.session:3: malformed line '" + c.line + "': ", 0), 0u) << line;
        EXPECT_NE(line.find(c.message), std::string::npos) << line;
        EXPECT_FALSE(profile->value("before")) << "the script ran before its malformed line";
    }
}

TEST(SessionRunner, FailureReportsFileLineAndSkipsToTheNextScript) {
    auto profile = AppProfile::inMemory();
    // The three scripts cover a failed expectation, a pass and a file that could not be read. They
    // run in one call, so b.session passing shows that the failure in a.session did not stop the
    // run.
    const SessionReport r =
        runSessionScripts({{"a.session", "start\nexpect scene 3\nset after int 1\n", ""},
                           {"b.session", "start\nexpect scene 0\n", ""},
                           {"c.session", "", "No such file or directory"}},
                          testConfig(profile.get()));
    EXPECT_EQ(r.passed, 1);
    EXPECT_EQ(r.failed, 2);
    EXPECT_NE(r.output.find("a.session:2: expected scene 3, got scene 0\n"), std::string::npos);
    // The `set` comes after the failing line, so a missing key shows that the rest of the script
    // was skipped.
    EXPECT_FALSE(profile->value("after"));
    EXPECT_NE(r.output.find("b.session: passed\n"), std::string::npos);
    EXPECT_NE(r.output.find("c.session: cannot be read: No such file or directory\n"),
              std::string::npos);
    EXPECT_TRUE(r.output.ends_with("\n1 passed, 2 failed\n")) << r.output;
}

TEST(SessionRunner, ExpectationFailuresSayWhatWasExpectedAndGot) {
    struct Case {
        std::string line;
        std::string failure;  // empty: passes
    };
    // The color cases bracket the tolerance: against a stored 0.5, a wanted 0.502 passes and 0.52
    // fails. In the Button cases, #3 is the last button of scene 0, so #4 counts as gone.
    const std::vector<Case> cases{
        {"expect scene 0", ""},
        {"expect active Label", ""},
        {"expect inactive Label", "expected Label inactive, got active"},
        {"expect hidden Drawer", ""},
        {"expect visible Drawer", "expected Drawer visible, got hidden"},
        {"expect active Drawer/Twin", "expected an object named \"Drawer/Twin\", got none"},
        {"expect not-interactable Locked", ""},
        {"expect interactable Locked", "expected Locked interactable, got not-interactable"},
        {"expect interactable Label",
         "expected Label to be a button, got an object with no Button"},
        {"expect text Probe.label \"idle\"", ""},
        {"expect text Label \"busy\"", "expected text of Label \"busy\", got \"idle\""},
        {"expect text Car \"x\"", "expected text of Car \"x\", got an object with no Text"},
        // Two objects are named Twin; the visible one is read.
        {"expect text Twin \"shown\"", ""},
        {"expect color Twin 1 0.5 0 1", ""},
        {"expect color Twin 1 0.502 0 1", ""},
        {"expect color Twin 1 0.52 0 1", "expected color of Twin 1 0.52 0 1, got 1 0.5 0 1"},
        {"expect text Double \"A\"",
         "expected one object named \"Double\" (or one visible), got 2 "
         "with 2 visible: Double (visible); Double (visible); use a "
         "unique name or Class#i"},
        {"expect active Probe#0", ""},
        {"expect gone Nobody", ""},
        {"expect gone Button#3", "expected no live object named \"Button#3\", got 1: Double"},
        {"expect gone Button#4", ""},
        {"expect timescale 1", ""},
        {"expect timescale 0.5", "expected timescale 0.5, got 1"},
        {"expect audio playing", ""},
        {"expect audio paused", "expected audio paused, got playing"},
    };
    for (const Case& c : cases) {
        const SessionReport r = run("start\n" + c.line + "\n");
        if (c.failure.empty()) {
            EXPECT_EQ(r.failed, 0) << c.line << "\n" << r.output;
        } else {
            // 13 is the length of "t.session:2: ". Only that prefix plus the expected message is
            // compared, so a tail such as a list of nearest names may follow.
            EXPECT_EQ(failureLine(r).substr(0, 13 + c.failure.size()), "t.session:2: " + c.failure)
                << c.line;
        }
    }
}

TEST(SessionRunner, UnknownNameListsTheNearestNames) {
    // "Lable" has two letters swapped and is close enough to bring up Label; the second script
    // uses a name close to nothing in the scene.
    const SessionReport r = run("start\nexpect text Lable \"idle\"\n");
    EXPECT_EQ(failureLine(r),
              "t.session:2: expected an object named \"Lable\", got none; nearest names: "
              "\"Label\"");
    const SessionReport far = run("start\ntap Zzzzzzzzzz\n");
    EXPECT_EQ(failureLine(far),
              "t.session:2: expected an object named \"Zzzzzzzzzz\", got none (and no similar "
              "name)");
}

TEST(SessionRunner, ExpectKeyComparesWithTheKeysType) {
    struct Case {
        std::string line;
        bool passes;
        std::string got;
    };
    // A key holding 0 and a missing key are different: `zero = 0` passes while `gone = 0` reports
    // missing. Likewise an empty text is not 0, and the int 5 is not the text "5".
    const std::vector<Case> cases{
        {"expect key n = 5", true, ""},
        {"expect key n != 4", true, ""},
        {"expect key n < 6", true, ""},
        {"expect key n <= 5", true, ""},
        {"expect key n > 4", true, ""},
        {"expect key n >= 5", true, ""},
        {"expect key n > 5", false, "got 5"},
        {"expect key n = 0", false, "got 5"},
        {"expect key zero = 0", true, ""},
        {"expect key gone = 0", false, "got missing"},
        {"expect key s = \"hi\"", true, ""},
        {"expect key s = \"ho\"", false, "got \"hi\""},
        {"expect key s = 0", false, "got str \"hi\""},
        {"expect key empty = 0", false, "got str \"\""},
        {"expect key n = \"5\"", false, "got int 5"},
        {"expect key gone missing", true, ""},
        {"expect key n missing", false, "got int 5"},
    };
    for (const Case& c : cases) {
        // There is no `start` here: setting and checking keys works without a running game, unlike
        // `tap`.
        const SessionReport r =
            run("set n int 5\nset zero int 0\nset s str \"hi\"\nset empty str "
                "\"\"\n" +
                c.line + "\n");
        EXPECT_EQ(r.failed == 0, c.passes) << c.line << "\n" << r.output;
        if (!c.passes) {
            // The leading ", " ties the match to the start of the "got" part, so a longer value
            // ending in the same text does not pass.
            EXPECT_TRUE(failureLine(r).ends_with(", " + c.got)) << failureLine(r);
        }
    }
}

TEST(SessionRunner, TapUsesTheOneVisibleInteractableButton) {
    EXPECT_EQ(run("start\ntap Hello\nexpect log \"hello\"\n").failed, 0);
    // A button can also be named by the operation it is bound to, with its argument in
    // parentheses.
    EXPECT_EQ(run("start\ntap Probe.Say(hello)\nexpect log \"hello\"\n").failed, 0);
    EXPECT_EQ(failureLine(run("start\ntap Locked\n")),
              "t.session:2: tap Locked: expected an interactable button, got it not interactable");
    EXPECT_EQ(failureLine(run("start\ntap Label\n")),
              "t.session:2: tap Label: expected a button, got an object with no Button");
    EXPECT_EQ(failureLine(run("start\ntap Double\n")),
              "t.session:2: tap Double: expected one visible button, got 2: Double; Double");
    // Button#1 is Locked. Picking a button by index still applies the interactable check.
    EXPECT_EQ(failureLine(run("start\ntap Button#1\nexpect log \"hello\"\n")),
              "t.session:2: tap Button#1: expected an interactable button, got it not "
              "interactable");
    EXPECT_EQ(run("start\ntap Button#0\nexpect log \"hello\"\n").failed, 0);
    EXPECT_EQ(failureLine(run("tap Hello\n")),
              "t.session:1: no game is running: the script must `start` one first");
}

TEST(SessionRunner, CallChecksTheClassTheOperationAndItsArgument) {
    // The bare 7 is read as an int and the quoted "7" in the next script as text; no conversion is
    // made between them, even though the digits are the same.
    EXPECT_EQ(run("start\ncall Probe.Count 7\nexpect text Label \"count 7\"\n").failed, 0);
    EXPECT_EQ(failureLine(run("start\ncall Probe.Count \"7\"\n")),
              "t.session:2: call Probe.Count: expected an int argument, got a text argument");
    EXPECT_EQ(failureLine(run("start\ncall Probe.Count\n")),
              "t.session:2: call Probe.Count: expected an int argument, got no argument");
    EXPECT_EQ(failureLine(run("start\ncall Probe.Sya \"x\"\n")),
              "t.session:2: call Probe.Sya: expected an operation Sya of Probe, got none; "
              "nearest: \"Say\"");
    EXPECT_EQ(failureLine(run("start\ncall Prob.Say \"x\"\n")),
              "t.session:2: call Prob.Say: expected a live component of class Prob, got none; "
              "nearest classes: \"Probe\"");
    // Scene 1: one active probe and one inactive; scene 2: two active.
    EXPECT_EQ(run("start 1\ncall Probe.Say \"from A\"\nexpect log \"from A\"\n").failed, 0);
    EXPECT_EQ(failureLine(run("start 2\ncall Probe.Say \"x\"\n")),
              "t.session:2: call Probe.Say: expected one live component of class Probe (or one "
              "active), got 2 with 2 active");
}

TEST(SessionRunner, EnterQueuesTheCarsEntryForTheNextPhysicsStep) {
    // The first check still reads "idle" because `enter` only queues the entry; the next frame
    // delivers it. The further 5 frames show that it is delivered once and not repeated.
    EXPECT_EQ(run("start\nenter Finish\nexpect text Label \"idle\"\nframes 1\n"
                  "expect text Label \"entered 1\"\nframes 5\nexpect text Label \"entered 1\"\n")
                  .failed,
              0);
    EXPECT_EQ(failureLine(run("start\nenter Label\n")),
              "t.session:2: enter Label: expected one visible object of that name with a trigger "
              "Collider, got 0");
    // Scene 1 has no car, and that is what gets reported, although A has no trigger Collider
    // either.
    EXPECT_EQ(failureLine(run("start 1\nenter A\n")),
              "t.session:2: enter A: expected one visible object tagged CarCollider with a "
              "non-trigger Collider, got 0");
}

TEST(SessionRunner, ExpectLogSearchesOnFromTheLastMatch) {
    const std::string says =
        "start 1\ncall Probe.Say \"a\"\ncall Probe.Say \"b\"\ncall Probe.Say \"a\"\n";
    // The second match is the third line written, which leaves nothing after it; the b between the
    // two matches is already behind the search position.
    EXPECT_EQ(run(says + "expect log \"a\"\nexpect log \"a\"\nexpect no-log \"b\"\n").failed, 0);
    EXPECT_EQ(failureLine(run(says + "expect log \"a\"\nexpect log \"a\"\nexpect log \"a\"\n")),
              "t.session:7: expected log \"a\", got no such line among the 0 written since the "
              "last match (it was written before that match)");
    // Matching b moves the search past the first a but not past the last one, so the no-log check
    // finds it.
    EXPECT_EQ(failureLine(run(says + "expect log \"b\"\nexpect no-log \"a\"\n")),
              "t.session:6: expected no log \"a\" since the last match, got it");
    EXPECT_EQ(failureLine(run(says + "expect log \"c\"\n")),
              "t.session:5: expected log \"c\", got no such line among the 3 written since the "
              "last match; the last: \"a\", \"b\", \"a\"");
}

TEST(SessionRunner, WaitRoundsToWholeFramesAndRestartKeepsProfileAndLog) {
    // The probe logs "frame N" on every frame.
    EXPECT_EQ(run("start\nwait 1.9\nexpect log \"frame 114\"\nexpect no-log \"frame 115\"\n"
                  "wait 0.2\nexpect log \"frame 126\"\nexpect no-log \"frame 127\"\n")
                  .failed,
              0);
    // Frame numbers begin again at 1 after the second start, while the log and the search position
    // carry on. The match on "frame 3" already lies behind, so "frame 1" has to come from the
    // second game, and the first game's "frame 2" does not upset the no-log check.
    EXPECT_EQ(run("start\nframes 3\nexpect log \"frame 3\"\nset kept int 4\nstart\nframes 1\n"
                  "expect log \"frame 1\"\nexpect key kept = 4\nexpect no-log \"frame 2\"\n")
                  .failed,
              0);
    EXPECT_EQ(failureLine(run("start 9\n")), "t.session:1: start 9: scene 9 is not in the build");
}

TEST(SessionRunner, RandomForcesTheNextDrawAndFailsOutsideItsRange) {
    // The forced value is given before `start` and survives until the first draw.
    EXPECT_EQ(run("random 2\nstart\ncall Probe.Roll\nexpect text Label \"rolled 2\"\n").failed, 0);
    EXPECT_EQ(failureLine(run("start\nrandom 3\ncall Probe.Roll\nexpect scene 0\n")),
              "t.session:3: random: forced draw 3 lies outside the draw's range [0, 3)");
    // A seed makes the unforced draws repeat.
    SessionConfig config = testConfig();
    // `show` prints the label after each roll, so comparing the two outputs compares the drawn
    // numbers.
    config.seed = 77;
    const std::string rolls = "start\ncall Probe.Roll\nshow\ncall Probe.Roll\nshow\n";
    EXPECT_EQ(runSessionScripts({{"t.session", rolls, ""}}, config).output,
              runSessionScripts({{"t.session", rolls, ""}}, config).output);
}

// A command of this test's own, registered as a later feature registers its commands.
struct ProbeState {
    // Counts how often the command has run in one script. The printed number reaches 2 across two
    // restarts and is back at 1 in the next script, which shows how long such state lives.
    int probes = 0;
};
// Constructed during static initialization, so the command is known before the tests run. The
// outer function handles the arguments at parse time and returns the step that runs later with the
// session.
const SessionCommandRegistrar kProbeCommands{
    {"probe clock", "probe clock", "print the device clock, its offset and the culture",
     [](SessionArgs& a) -> SessionStep {
         // Rejects leftover words, so a line with extra arguments fails before the script starts.
         a.end();
         return [](Session& s) {
             s.print(formatIso8601Utc(s.clock().utcNow()) + " " +
                     std::to_string(s.clock().localOffset().count()) + " " + s.culture().name() +
                     " #" + std::to_string(++s.state<ProbeState>().probes));
         };
     }},
};

TEST(SessionRunner, ClockAndCultureOutliveRestartsAndLaterCommandsPlugIn) {
    SessionConfig config = testConfig();
    // The starting culture for each script; `culture de-DE` changes it only until the end of the
    // script that uses it.
    config.culture = "fr-FR";
    const SessionReport r = runSessionScripts(
        {{"t.session",
          "probe clock\nclock utc 2026-03-01T10:00:00Z\nclock advance 1h30m\nclock offset -05:30\n"
          "culture de-DE\nstart\nstart\nprobe clock\n",
          ""},
         {"u.session", "probe clock\n", ""}},
        config);
    EXPECT_EQ(r.failed, 0) << r.output;
    EXPECT_NE(r.output.find("2026-01-01T00:00:00Z 0 fr-FR #1\n"), std::string::npos) << r.output;
    // 10:00 plus 1h30m gives 11:30, and the offset -05:30 is printed in minutes as -330. The #2 is
    // the second probe of the same script, after both starts.
    EXPECT_NE(r.output.find("2026-03-01T11:30:00Z -330 de-DE #2\n"), std::string::npos);
    // The next script starts afresh.
    EXPECT_NE(r.output.find("2026-01-01T00:00:00Z 0 fr-FR #1\nu.session: passed"),
              std::string::npos);
}

TEST(SessionRunner, ShowPrintsTheVisibleObjectsWithTheirNamesTextsAndFlags) {
    const SessionReport r = run("start\nshow\n");
    EXPECT_NE(r.output.find("scene 0, frame 0, timescale 1, audio playing\n"), std::string::npos);
    // The indentation shows depth: Label sits below Root and has four spaces, while Finish is a
    // root object and has two.
    EXPECT_NE(r.output.find("\n    Label [Probe.label]  text \"idle\"\n"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("\n    Locked  button not-interactable  text \"Locked\"\n"),
              std::string::npos);
    EXPECT_NE(r.output.find("\n    Car  tag CarCollider  collider\n"), std::string::npos);
    EXPECT_NE(r.output.find("\n  Finish  trigger\n"), std::string::npos);
    // This text belongs to the Twin inside the inactive Drawer, so its absence shows that hidden
    // objects are left out.
    EXPECT_EQ(r.output.find("tucked away"), std::string::npos);
}

}  // namespace
}  // namespace session
}  // namespace sd
