#pragma once

#include <functional>
#include <string_view>

#include "platform/engine.hpp"
#include "platform/sequence.hpp"

namespace sd {

// What scene flow and level play ask of the advertising service. The service's component (on the
// object tagged "AdmobTag", which outlives scene loads) implements it; callers find it at the
// moment of use through `liveAdService` and never keep it.
class AdRequests {
  public:
    virtual void ShowInterstitialAd() = 0;
    virtual void ShowKeyRewardedAd() = 0;

  protected:
    ~AdRequests() = default;
};

inline constexpr std::string_view kAdServiceTag = "AdmobTag";
// The line every caller writes when no advertising service exists; the request then counts as
// failed and the caller goes on.
inline constexpr std::string_view kMissingAdService =
    "Error: No ha cargado el gameobject Admobpru.";

// The live advertising service of `engine`, or null while none exists.
[[nodiscard]] AdRequests* liveAdService(Engine& engine);
// Ask the service; with none, write the missing-service line and return false.
bool askInterstitial(Engine& engine);
bool askKeyRewardedAd(Engine& engine);

// The interstitial pacing rules on the counter `contadorPlayerPref`. Each writes the counter and
// returns whether an interstitial is due now.
// Level rule: re-reads the stored counter into `contador` (and logs it); every third level
// transition is due, and in free roam a counter of 0 jumps to 2.
bool applyLevelPacing(Engine& engine, int& contador, int freeRoamStatus);
// Fall rule: works on the `contador` its owner read when the scene started; due when it is 1 or
// more, and always in free roam.
bool applyFallPacing(Engine& engine, int& contador, int freeRoamStatus);
// The menu's mark that the start-up interstitial may be shown once enough games were started.
void applyStartAdMark(Engine& engine);

// One scene transition: hide the interface, show the loading screen (the owner does both), then
// this sequence: one second of real time, the variant's extra steps and pacing rule, and the
// target scene loaded at once.
struct TransitionPlan {
    enum class Extra { None, ResumeTimeAndAudio, StartAdMark };
    enum class Pacing { None, Level, Fall };
    // The target that means "the scene now active" (a reload).
    static constexpr int kActiveScene = -1;

    int target = kActiveScene;
    Extra extra = Extra::None;
    Pacing pacing = Pacing::None;
};

// The owner's side of a transition. The references point into the owning component, which also
// owns the sequence, so they live as long as it runs.
struct TransitionOwner {
    bool& hasExecuted;                   // set once a transition has passed its wait; never cleared
    int* contador = nullptr;             // the owner's pacing copy (Level and Fall pacing)
    int freeRoamStatus = 0;              // non-zero in free roam
    std::function<void()> showIntersAd;  // the owner's interstitial request, when pacing is due
    // Shows the owner's interface and hides its loading screen again, when the target scene is not
    // in the build and the transition is called off.
    std::function<void()> showInterface;
};

// The transition sequence shared by every owner; start it with the owner's `startSequence`. A
// target scene that is not in the build calls the transition off after its wait, before any of
// its steps: the owner's interface comes back and `hasExecuted` stays clear, so that the buttons
// work again.
[[nodiscard]] Sequence runTransition(Engine& engine, TransitionOwner owner, TransitionPlan plan);

}  // namespace sd
