// The reasons a disabled button gives when pressed, read off what the scene shows beside it.
#include "terminal/reasons.hpp"

#include <charconv>
#include <optional>
#include <string_view>

#include "game/content.hpp"
#include "menu/menu_manager.hpp"
#include "platform/game_object.hpp"
#include "platform/ui.hpp"

namespace sd::term {

namespace {

// Reads the number at the start of the text and ignores what follows, so "1 key)" gives 1. Text
// that starts with anything else, a space included, or a number too large for long long gives
// nothing.
std::optional<long long> number(std::string_view text) {
    long long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end == text.data()) return std::nullopt;
    return v;
}

// A label that is gone or shows no number gives nothing, and the callers then skip the comparison
// rather than take the balance as 0.
std::optional<long long> balance(const Ref<Text>& label) {
    const Text* t = label.get();
    return t ? number(t->text) : std::nullopt;
}

// forEachName visits the names through a callback whose result is not used to stop it, so a match
// has to be kept while later names go by.
bool nameHas(const GameObject& o, std::string_view part) {
    bool found = false;
    o.forEachName(
        [&](std::string_view n) { found = found || n.find(part) != std::string_view::npos; });
    return found;
}

// Checks the shape only: two digits, colon, two digits, colon, two digits. "07:59:59" passes;
// "7:59:59" is one character short and fails.
bool isCountdown(std::string_view t) {
    if (t.size() != 8 || t[2] != ':' || t[5] != ':') return false;
    for (std::size_t i : {0, 1, 3, 4, 6, 7}) {
        if (t[i] < '0' || t[i] > '9') return false;
    }
    return true;
}

// A shown countdown under `o`, with the label just before it as its caption.
bool findCountdown(const GameObject& o, const Text*& caption, const Text*& countdown) {
    // Searches depth first in child order. `before` belongs to one level of the tree, so a caption
    // is a sibling of its countdown, and it stays null when the countdown comes first. The two
    // outputs are written only when a countdown is found.
    const Transform& t = o.transform();
    const Text* before = nullptr;
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        const GameObject& c = t.child(i).gameObject();
        if (!c.alive() || !c.activeInHierarchy()) continue;
        if (const Text* text = c.getComponent<Text>(); text && !c.getComponent<Button>()) {
            if (isCountdown(text->text)) {
                caption = before;
                countdown = text;
                return true;
            }
            before = text;
        }
        if (findCountdown(c, caption, countdown)) return true;
    }
    return false;
}

// The shown buy button beside `button`, if any.
const Button* buyBeside(const Button& button) {
    // Looks among the siblings only, not deeper, and skips the button itself, so a buy button is
    // not reported as standing beside itself.
    const GameObject* parent = button.gameObject().parent();
    if (!parent) return nullptr;
    const Transform& t = parent->transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        const GameObject& c = t.child(i).gameObject();
        const Button* b = c.getComponent<Button>();
        if (b && b != &button && c.activeInHierarchy()) {
            if (nameHas(c, "BuyButtons[")) return b;
        }
    }
    return nullptr;
}

void appendCount(std::string& out, long long n, std::string_view one, std::string_view many) {
    out += std::to_string(n);
    out += ' ';
    out += n == 1 ? one : many;
}

}  // namespace

void disabledReason(const Button& button, const MenuManager* menu, std::string& out) {
    // The checks below run from the most specific sign to the least, and the first that fits
    // returns. Without a menu there are no balances, so the price and key checks cannot fit and
    // the later ones decide.
    const Text* caption = content::caption(button);
    const std::string_view text = caption ? std::string_view(caption->text) : std::string_view();
    out.clear();

    // "Buy 300" against the money shown.
    if (text.starts_with("Buy ")) {
        // "Buy 300" leaves "300" after the four characters cut off. With 120 shown this gives
        // "Needs 300 money; you have 120"; with 300 or more, money is not the obstacle and the
        // search goes on.
        const auto price = number(text.substr(4));
        const auto money = menu ? balance(menu->moneyText) : std::nullopt;
        if (price && money && *money < *price) {
            out = "Needs " + std::to_string(*price) + " money; you have " + std::to_string(*money);
            return;
        }
    }
    // "Open a chest (1 key)" against the keys shown.
    if (const std::size_t open = text.rfind('('); open != std::string_view::npos) {
        // For "Open a chest (1 key)" this is "1 key)", which reads as 1. With no keys the text
        // becomes "Needs 1 key; you have 0 keys". The word "key" is required so that another
        // number in brackets is not compared with the keys.
        const std::string_view inside = text.substr(open + 1);
        const auto need = number(inside);
        const auto keys = menu ? balance(menu->keyText) : std::nullopt;
        if (need && keys && *keys < *need && inside.find("key") != std::string_view::npos) {
            out = "Needs ";
            appendCount(out, *need, "key", "keys");
            out += "; you have ";
            appendCount(out, *keys, "key", "keys");
            return;
        }
    }
    // A select button beside the buy button of what it selects.
    if (const Button* buy = buyBeside(button)) {
        const Text* price = content::caption(*buy);
        out = "Not yours yet: buy it first";
        if (price) out += " (" + price->text + ")";
        return;
    }
    // A mission's claim button beside the mission it pays for.
    if (nameHas(button.gameObject(), "ClaimButton")) {
        // The first shown, non-empty text in the row that is not itself a button is taken as the
        // mission's wording, so the order of the row's children matters.
        if (const GameObject* row = button.gameObject().parent()) {
            const Transform& t = row->transform();
            for (std::size_t i = 0; i < t.childCount(); ++i) {
                const GameObject& c = t.child(i).gameObject();
                const Text* mission = c.getComponent<Text>();
                if (mission && !c.getComponent<Button>() && c.activeInHierarchy() &&
                    !mission->text.empty()) {
                    out = "Not done yet: " + mission->text;
                    return;
                }
            }
        }
    }
    if (text == "Daily gift car") {
        out = "This car is not for sale: it is the last of the 14 daily gifts";
        return;
    }
    if (text == "Claimed") {
        out = "Today's gift is claimed: the next one comes tomorrow";
        return;
    }
    // A countdown beside it.
    if (const GameObject* parent = button.gameObject().parent()) {
        // The search covers everything under the button's parent, nested groups included. A
        // countdown without a caption reads "Ready in 07:59:59".
        const Text* countdownCaption = nullptr;
        const Text* countdown = nullptr;
        if (findCountdown(*parent, countdownCaption, countdown)) {
            out = countdownCaption ? countdownCaption->text : std::string("Ready in");
            out += ' ';
            out += countdown->text;
            return;
        }
    }
    // Nothing on screen explains it, so the button is named by its caption, or by its object's
    // name when it has none.
    out = "\"";
    out += caption ? caption->text : button.gameObject().name();
    out += "\" cannot be pressed now";
}

}  // namespace sd::term
