#include "simulate/names.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "platform/ui.hpp"

namespace sd::sim {
namespace {

constexpr int kKind = 5;

// How the next load of the test scene is built: by default a ramp and two coins.
struct Variant {
    std::string ramp = "Ramp";
    std::string firstCoin = "Coin";
    std::string secondCoin = "Coin";
    std::string between;    // an object made between the coins, when named
    int fillers = 0;        // objects made after it
    bool lazyCoin = false;  // a third coin, built when its root is shown
};

std::vector<GameObject*> coinsOf(const SceneNames& names) {
    std::vector<GameObject*> out;
    for (const Ref<GameObject>& coin : names.objectsNamed(kCoin)) out.push_back(coin.get());
    return out;
}

std::vector<GameObject*> finishLinesOf(const SceneNames& names) {
    std::vector<GameObject*> out;
    for (const Ref<GameObject>& line : names.objectsNamed(kFinishLine)) out.push_back(line.get());
    return out;
}

std::vector<GameObject*> objectsNamed(const Scene& scene, std::string_view name) {
    std::vector<GameObject*> out;
    for (const auto& object : scene.objects()) {
        if (object->alive() && object->name() == name) out.push_back(object.get());
    }
    return out;
}

class SceneNamesTest : public ::testing::Test {
  protected:
    SceneNamesTest() {
        engine.registerScene(kKind, [this](Scene& scene) {
            scene.create(variant.ramp);
            scene.create(variant.firstCoin);
            if (!variant.between.empty()) scene.create(variant.between);
            for (int i = 0; i < variant.fillers; ++i) scene.create("Filler");
            scene.create(variant.secondCoin);
            if (variant.lazyCoin) {
                GameObject& hidden = scene.create("Hidden");
                hidden.setActive(false);
                hidden.buildWhenShown([](GameObject& root) { root.scene().create("Coin", &root); });
            }
        });
        engine.startGame(kKind);
    }

    void reload() {
        engine.loadScene(kKind);
        engine.tick(1.0 / 60.0);
    }

    Engine engine;
    Variant variant;
    SceneNames names;
};

TEST_F(SceneNamesTest, ASceneBuiltAlikeReusesThePlacesAndPointsAtItsOwnObjects) {
    names.index(*engine.activeScene());
    EXPECT_FALSE(names.reused());
    EXPECT_EQ(coinsOf(names), objectsNamed(*engine.activeScene(), "Coin"));

    reload();
    names.index(*engine.activeScene());
    EXPECT_TRUE(names.reused());
    ASSERT_EQ(coinsOf(names).size(), 2u);
    EXPECT_EQ(coinsOf(names), objectsNamed(*engine.activeScene(), "Coin"));
}

// Names met in turn keep each its own objects in scene order, walked or reused; a text alike but
// for its middle letters is none of them.
TEST_F(SceneNamesTest, NamesMetInTurnKeepTheirOwnObjects) {
    variant.between = "FinishLine";
    reload();
    for (const char* load : {"first load", "second load", "third load"}) {
        SCOPED_TRACE(load);
        names.index(*engine.activeScene());
        EXPECT_EQ(coinsOf(names), objectsNamed(*engine.activeScene(), "Coin"));
        EXPECT_EQ(coinsOf(names).size(), 2u);
        EXPECT_EQ(finishLinesOf(names), objectsNamed(*engine.activeScene(), "FinishLine"));
        EXPECT_EQ(finishLinesOf(names).size(), 1u);
        reload();
    }
    EXPECT_TRUE(names.reused());

    variant.between = "FallBeside";
    reload();
    names.index(*engine.activeScene());
    EXPECT_TRUE(finishLinesOf(names).empty());
    EXPECT_EQ(coinsOf(names).size(), 2u);
}

// A scene built alike whose places are partly taken before one fails is indexed as it is: nothing
// taken before the failure stays in the index.
TEST_F(SceneNamesTest, APartTakenBeforeAFailedPlaceLeavesNothingBehind) {
    names.index(*engine.activeScene());

    variant.ramp = "Coin";        // as long, a coin now
    variant.secondCoin = "Cain";  // as long, no longer a coin
    reload();
    names.index(*engine.activeScene());
    EXPECT_FALSE(names.reused());
    EXPECT_EQ(coinsOf(names), objectsNamed(*engine.activeScene(), "Coin"));
    EXPECT_EQ(coinsOf(names).size(), 2u);
}

// Scenes that differ from the last one from the same object on, and end alike, are told apart by
// what lies between: each is indexed as it is, whichever was seen before.
TEST_F(SceneNamesTest, ScenesThatEndAlikeAreToldApart) {
    variant.fillers = 5;
    variant.lazyCoin = true;  // never taken whole
    const auto load = [&](const char* first, const char* between) {
        variant.firstCoin = first;
        variant.between = between;
        reload();
        names.index(*engine.activeScene());
        EXPECT_EQ(coinsOf(names), objectsNamed(*engine.activeScene(), "Coin"));
        EXPECT_EQ(finishLinesOf(names), objectsNamed(*engine.activeScene(), "FinishLine"));
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        load("Cone", "FinishLine");
        load("Coin", "FinishLine");
        EXPECT_EQ(finishLinesOf(names).size(), 1u);
        load("Cone", "FinishLine");
        load("Coin", "FinishLina");
        EXPECT_TRUE(finishLinesOf(names).empty());
        EXPECT_EQ(coinsOf(names).size(), 2u);
    }
}

// Each scene differs from the one first indexed in a way a reuse of the places would miss or
// get wrong; each is walked again and indexed as it is.
TEST_F(SceneNamesTest, ASceneBuiltOtherwiseIsWalkedAgain) {
    names.index(*engine.activeScene());

    variant.secondCoin = "Cain";  // as long, no longer a coin
    reload();
    names.index(*engine.activeScene());
    EXPECT_FALSE(names.reused());
    EXPECT_EQ(coinsOf(names), objectsNamed(*engine.activeScene(), "Coin"));
    EXPECT_EQ(coinsOf(names).size(), 1u);

    variant = {};
    variant.lazyCoin = true;
    reload();
    engine.activeScene()->objects().back()->setActive(true);
    names.index(*engine.activeScene());
    EXPECT_FALSE(names.reused());
    EXPECT_EQ(coinsOf(names).size(), 3u);

    // Destroyed but not yet freed: listed nowhere, and the scene is not taken as built alike.
    variant = {};
    reload();
    names.index(*engine.activeScene());
    names.index(*engine.activeScene());
    ASSERT_TRUE(names.reused());
    GameObject* gone = objectsNamed(*engine.activeScene(), "Coin").front();
    engine.destroy(*gone);
    names.index(*engine.activeScene());
    EXPECT_FALSE(names.reused());
    EXPECT_EQ(coinsOf(names), objectsNamed(*engine.activeScene(), "Coin"));
    EXPECT_EQ(coinsOf(names).size(), 1u);
}

// A scene holding content still to build is never taken whole; the objects alike from the first
// on take the last walk's places, and those after them are looked up as they are now.
TEST_F(SceneNamesTest, ASceneWithContentToBuildTakesThePlacesOfItsLikeStart) {
    variant.lazyCoin = true;
    names.index(*engine.activeScene());
    ASSERT_EQ(coinsOf(names).size(), 2u);

    reload();
    names.index(*engine.activeScene());
    EXPECT_EQ(coinsOf(names), objectsNamed(*engine.activeScene(), "Coin"));

    variant.secondCoin = "Cain";
    reload();
    names.index(*engine.activeScene());
    EXPECT_EQ(coinsOf(names), objectsNamed(*engine.activeScene(), "Coin"));
    EXPECT_EQ(coinsOf(names).size(), 1u);

    variant.secondCoin = "Coin";
    reload();
    names.index(*engine.activeScene());
    EXPECT_EQ(coinsOf(names), objectsNamed(*engine.activeScene(), "Coin"));
    EXPECT_EQ(coinsOf(names).size(), 2u);
}

// A kind copied from a prototype, as the menu and the level's frame are, with objects built after
// the copy as a level's level and car are.
constexpr int kCopiedKind = 6;
int builtAfterCopy = 0;

// Its action gives a button one of the table's names.
class Rater final : public Component {
    SD_COMPONENT(Rater)
  public:
    void NotNow() {}
};

const ClassInfo& Rater::classInfo() {
    static const ClassInfo info{"RateManager", {Operation::of("NotNow", &Rater::NotNow)}};
    return info;
}

void buildCopied(Scene& scene) {
    scene.create("Coin");
    scene.create("Ramp");
    GameObject& rate = scene.create("Rate");
    rate.addComponent<Button>().addClick(rate.addComponent<Rater>(), "NotNow");
    GameObject& quiet = scene.create("Quiet");
    quiet.addComponent<Button>();
    quiet.addComponent<Rater>();
    GameObject& hidden = scene.create("Hidden");
    hidden.setActive(false);
    hidden.buildWhenShown([](GameObject& root) { root.scene().create("Coin", &root); });
    scene.create("FinishLine");
}

void buildAfterCopy(Scene& scene) {
    for (int i = 0; i < builtAfterCopy; ++i) scene.create(i % 2 == 0 ? "Coin" : "Cone");
}

// Each name of the table has, in the index, the live objects that carry it now, in scene order.
void expectIndexedAsCarried(const SceneNames& names, const Scene& scene) {
    for (int id = 0; id < kNameCount; ++id) {
        const std::string& name = nameTable().names[static_cast<std::size_t>(id)];
        std::vector<const GameObject*> carried;
        for (const auto& object : scene.objects()) {
            if (!name.empty() && object->alive() && object->hasName(name)) {
                carried.push_back(object.get());
            }
        }
        std::vector<const GameObject*> indexed;
        for (const Ref<GameObject>& ref : names.objectsNamed(id)) indexed.push_back(ref.get());
        EXPECT_EQ(indexed, carried) << name;
    }
}

// Whatever a load did to the copied objects or built after them, the index holds what they carry,
// and the next copy, its objects as copied again, holds the prototype's names.
TEST(CopiedSceneNamesTest, EveryCopyIsIndexedAsItsObjectsCarryTheirNamesNow) {
    Engine engine;
    engine.registerPrototypedScene(kCopiedKind, buildCopied, buildAfterCopy);
    builtAfterCopy = 0;
    engine.startGame(kCopiedKind);
    const auto objectAt = [&](std::size_t place) -> GameObject& {
        return *engine.activeScene()->objects()[place];
    };
    struct Step {
        const char* what;
        int after;  // objects built after the copy
        std::function<void()> change;
    };
    const Step steps[] = {
        // First, so that the index's first walk finds a copied object changed.
        {"a copied object given a name", 0, [&] { objectAt(0).addName("FinishLine"); }},
        {"the copy after it", 0, [] {}},
        {"objects built after the copy", 3, [] {}},
        {"fewer of them", 1, [] {}},
        {"a button's first action", 0,
         [&] {
             GameObject& quiet = objectAt(3);
             quiet.getComponent<Button>()->addClick(*quiet.getComponent<Rater>(), "NotNow");
         }},
        {"content built in the copy", 2, [&] { objectAt(4).setActive(true); }},
        {"a copied object destroyed", 2, [&] { engine.destroy(objectAt(0)); }},
        {"destroyed and freed", 2,
         [&] {
             engine.destroy(objectAt(0));
             engine.tick(1.0 / 60.0);
         }},
        {"a copied object given a component", 1,
         [&] {
             objectAt(1).addComponent<Button>().addClick(*objectAt(2).getComponent<Rater>(),
                                                         "NotNow");
         }},
        {"the copy after it", 1, [] {}},
        {"a copied button destroyed", 0,
         [&] {
             engine.destroy(*objectAt(2).getComponent<Button>());
             engine.tick(1.0 / 60.0);
         }},
        {"the copy after it", 0, [] {}},
    };
    SceneNames names;
    for (int round = 0; round < 2; ++round) {
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(step.what) + ", round " + std::to_string(round));
            builtAfterCopy = step.after;
            engine.loadScene(kCopiedKind);
            engine.tick(1.0 / 60.0);
            step.change();
            names.index(*engine.activeScene());
            expectIndexedAsCarried(names, *engine.activeScene());
        }
    }
    EXPECT_TRUE(names.reused());
    EXPECT_EQ(engine.log().errorCount(), 0u);
}

}  // namespace
}  // namespace sd::sim
