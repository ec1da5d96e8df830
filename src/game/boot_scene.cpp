#include "flow/loading.hpp"
#include "game/ads_content.hpp"
#include "game/content.hpp"
#include "game/scenes.hpp"

namespace sd {

namespace {

// The policy addresses behind the panel's link buttons.
constexpr const char* kPrivacyPolicyUrl = "https://stuntdrive.example/privacy";
constexpr const char* kTermsUrl = "https://stuntdrive.example/terms";

}  // namespace

void buildBootScene(Scene& scene) {
    using namespace content;
    GameObject& root = node(scene, "BootScreen");
    Loading& loading = root.addComponent<Loading>();
    label(scene, "Title", &root, "<b>STUNT DRIVE</b>");
    label(scene, "LoadingText", &root, "Loading...");

    GameObject& policy = bind(node(scene, "PolicyPanel", &root, false), "Loading", "policyCanvas");
    loading.policyCanvas = policy;
    label(scene, "PolicyText", &policy,
          "We use your data to show ads and to keep your progress. Please read and accept our "
          "privacy policy.");
    button(scene, "PrivacyLink", &policy, "Privacy policy", loading, "URLManager",
           OpArg::of(std::string(kPrivacyPolicyUrl)));
    button(scene, "TermsLink", &policy, "Terms of use", loading, "URLManager",
           OpArg::of(std::string(kTermsUrl)));
    button(scene, "AcceptButton", &policy, "Accept", loading, "ButtonAcceptPrivacy");

    // The advertising service's object lives in the boot scene: every way to the menu passes here.
    buildAdService(scene);
}

}  // namespace sd
