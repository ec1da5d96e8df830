// The simulator's players: the built-in policies, their parameters by name and the policy file.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "simulate/simulate.hpp"

namespace sd::sim {

namespace {

// Strips blanks from both ends, and gives an empty view when there is nothing else. The carriage
// return counts as a blank because the policy file is split at '\n' alone, so a line ending in
// "\r\n" still carries it. The result points into the caller's text and owns nothing.
std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Takes the text only if all of it is one finite number: "0.5x" leaves `ptr` short of the end, and
// empty text is an error of from_chars. The isfinite test is needed because from_chars also reads
// "inf" and "nan". It skips no leading blanks, so the value has to arrive trimmed.
std::optional<double> parseNumber(std::string_view text) {
    double value = 0.0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Follows the convention of all the setters here: nullopt means success, a string is the reason
// for refusal, and `into` is written only on success.
std::optional<std::string> chance(std::string_view value, double& into) {
    const auto v = parseNumber(value);
    if (!v || *v < 0.0 || *v > 1.0) {
        return "expected a chance from 0 to 1, got \"" + std::string(value) + "\"";
    }
    into = *v;
    return std::nullopt;
}

// Both bounds are allowed values. The message prints them cut to whole numbers, so a bound such as
// 0.5 would be shown as 0; the table passes whole bounds only.
std::optional<std::string> number(std::string_view value, double lo, double hi, double& into) {
    const auto v = parseNumber(value);
    if (!v || *v < lo || *v > hi) {
        return "expected a number from " + std::to_string(static_cast<long long>(lo)) + " to " +
               std::to_string(static_cast<long long>(hi)) + ", got \"" + std::string(value) + "\"";
    }
    into = *v;
    return std::nullopt;
}

// Parsing as int refuses a fraction: "2.5" stops at the point, so `ptr` is not at the end. A
// number too large for int comes back as an error in `ec` and gets the same message as one out of
// range.
std::optional<std::string> whole(std::string_view value, int lo, int hi, int& into) {
    int v = 0;
    const auto* end = value.data() + value.size();
    const auto [ptr, ec] = std::from_chars(value.data(), end, v);
    if (value.empty() || ec != std::errc() || ptr != end || v < lo || v > hi) {
        return "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
               ", got \"" + std::string(value) + "\"";
    }
    into = v;
    return std::nullopt;
}

// One row ties a parameter's name and help to the code that parses and stores it, so a new row is
// at once settable, listed and named in the error for an unknown parameter. `set` is a plain
// function pointer, so the lambdas in the table can't capture anything.
struct Parameter {
    std::string_view name;
    std::string_view help;
    std::optional<std::string> (*set)(Policy&, std::string_view);
};

// Limits keep a typo from asking for a run that never ends: 24 sessions a day of 200 attempts.
const Parameter kParameters[] = {
    {"sessions-per-day", "mean sessions a day (0 to 24; 1.5: one, and every other day two)",
     [](Policy& p, std::string_view v) { return number(v, 0, 24, p.sessionsPerDay); }},
    {"levels-per-session", "level attempts in a session (1 to 200)",
     [](Policy& p, std::string_view v) { return whole(v, 1, 200, p.levelsPerSession); }},
    {"win-chance", "an attempt reaches the finish line (0 to 1)",
     [](Policy& p, std::string_view v) { return chance(v, p.winChance); }},
    {"fall-chance",
     "an attempt falls off the track and the level reloads (0 to 1; the rest of the attempts "
     "give up and go to the menu)",
     [](Policy& p, std::string_view v) { return chance(v, p.fallChance); }},
    {"coin-chance", "each coin of a coin run is collected (0 to 1)",
     [](Policy& p, std::string_view v) { return chance(v, p.coinChance); }},
    {"free-roam-chance", "an attempt is a free-roam run once the map is owned (0 to 1)",
     [](Policy& p, std::string_view v) { return chance(v, p.freeRoamChance); }},
    {"buy", "what it buys next: cheapest, catalogue (in garage order), priciest or nothing",
     [](Policy& p, std::string_view v) -> std::optional<std::string> {
         // The match is exact and case-sensitive: "Cheapest" is refused.
         if (v == "cheapest") {
             p.buy = BuyOrder::Cheapest;
         } else if (v == "catalogue") {
             p.buy = BuyOrder::Catalogue;
         } else if (v == "priciest") {
             p.buy = BuyOrder::Priciest;
         } else if (v == "nothing") {
             p.buy = BuyOrder::Nothing;
         } else {
             return "expected cheapest, catalogue, priciest or nothing, got \"" + std::string(v) +
                    "\"";
         }
         return std::nullopt;
     }},
    {"open-chests-at", "opens its chests once it holds this many keys (1: at once; 1 to 1000)",
     [](Policy& p, std::string_view v) { return whole(v, 1, 1000, p.openChestsAt); }},
    {"double-ads", "watches the rewarded ad that doubles an offered reward (0 to 1)",
     [](Policy& p, std::string_view v) { return chance(v, p.doubleAds); }},
    {"key-ads", "watches the rewarded ad for a key on a level's result panel (0 to 1)",
     [](Policy& p, std::string_view v) { return chance(v, p.keyAds); }},
    {"missions", "picks the car type and game mode of an open mission: on or off",
     [](Policy& p, std::string_view v) -> std::optional<std::string> {
         if (v != "on" && v != "off") return "expected on or off, got \"" + std::string(v) + "\"";
         p.missions = v == "on";
         return std::nullopt;
     }},
    {"minutes-per-level", "device-clock minutes one attempt takes (0 to 60)",
     [](Policy& p, std::string_view v) { return number(v, 0, 60, p.minutesPerLevel); }},
    {"ad-seconds", "device-clock seconds one full-screen ad takes (0 to 600)",
     [](Policy& p, std::string_view v) { return number(v, 0, 600, p.adSeconds); }},
    {"mistake-chance",
     "with --drive: the autopilot makes one mistake in an attempt, a swerve or a missed braking "
     "at a random point of the track (0 to 1)",
     [](Policy& p, std::string_view v) { return chance(v, p.mistakeChance); }},
};

// Applied to the trimmed text between the brackets of a heading. The ranges are plain ASCII, so
// accented letters and inner spaces are refused.
bool validName(std::string_view name) {
    if (name.empty() || name.size() > 40) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_';
    });
}

}  // namespace

// Fields not set here, such as adSeconds, keep the defaults of Policy. What winChance and
// fallChance leave over is the share of attempts planned as giving up: 1 - 0.55 - 0.35 = 0.10 for
// casual. The order matters when this list is simulated, since a player takes the policy at its
// index modulo the list's size: with these three, player 4 is an ad-watcher.
std::vector<Policy> builtInPolicies() {
    Policy casual;
    casual.name = "casual";
    casual.sessionsPerDay = 1.0;
    casual.levelsPerSession = 3;
    casual.winChance = 0.55;
    casual.fallChance = 0.35;
    casual.coinChance = 0.7;
    casual.freeRoamChance = 0.1;
    casual.buy = BuyOrder::Cheapest;
    casual.openChestsAt = 1;
    casual.doubleAds = 0.1;
    casual.keyAds = 0.0;
    casual.missions = false;
    casual.minutesPerLevel = 2.0;
    casual.mistakeChance = 0.6;

    Policy adWatcher;
    adWatcher.name = "ad-watcher";
    adWatcher.sessionsPerDay = 2.0;
    adWatcher.levelsPerSession = 4;
    adWatcher.winChance = 0.65;
    adWatcher.fallChance = 0.25;
    adWatcher.coinChance = 0.75;
    adWatcher.freeRoamChance = 0.15;
    adWatcher.buy = BuyOrder::Cheapest;
    adWatcher.openChestsAt = 1;
    adWatcher.doubleAds = 1.0;
    adWatcher.keyAds = 1.0;
    adWatcher.missions = false;
    adWatcher.minutesPerLevel = 1.5;
    adWatcher.mistakeChance = 0.45;

    Policy grinder;
    grinder.name = "grinder";
    // A whole mean gives exactly that many sessions each day, as only the fraction is drawn by
    // chance.
    grinder.sessionsPerDay = 3.0;
    grinder.levelsPerSession = 8;
    grinder.winChance = 0.8;
    grinder.fallChance = 0.15;
    grinder.coinChance = 0.9;
    grinder.freeRoamChance = 0.2;
    grinder.buy = BuyOrder::Priciest;
    // Keys are saved up until a menu visit finds five or more, and that visit then goes on opening
    // chests while the button can be pressed.
    grinder.openChestsAt = 5;
    grinder.doubleAds = 0.3;
    grinder.keyAds = 0.3;
    grinder.missions = true;
    grinder.minutesPerLevel = 1.0;
    grinder.mistakeChance = 0.2;
    return {casual, adWatcher, grinder};
}

std::vector<std::pair<std::string, std::string>> policyParameters() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const Parameter& p : kParameters) out.emplace_back(p.name, p.help);
    return out;
}

// The name has to match exactly, while the value is trimmed here. Limits that span two parameters
// are left to checkPolicy, because setting them one by one may pass through a bad sum: going from
// 0.55 and 0.35 to 0.8 and 0.15 gives 1.15 after the first step.
std::optional<std::string> setPolicyParameter(Policy& policy, std::string_view name,
                                              std::string_view value) {
    for (const Parameter& p : kParameters) {
        if (p.name != name) continue;
        // The setter works on a copy, so a refused value leaves the caller's policy as it was.
        Policy changed = policy;
        if (auto why = p.set(changed, trim(value))) return std::string(name) + ": " + *why;
        policy = changed;
        return std::nullopt;
    }
    std::string known;
    for (const Parameter& p : kParameters)
        known += (known.empty() ? "" : ", ") + std::string(p.name);
    return "no policy parameter \"" + std::string(name) + "\" (the parameters: " + known + ")";
}

// An attempt compares one draw with winChance, then with the sum of both. With 0.7 and 0.5, falls
// would get only the 0.3 left below 1, and no attempt would give up.
std::optional<std::string> checkPolicy(const Policy& policy) {
    // The two chances split the attempts that do not give up; a little slack for decimal text.
    if (policy.winChance + policy.fallChance > 1.0 + 1e-9) {
        return "policy " + policy.name + ": win-chance and fall-chance add up to more than 1";
    }
    return std::nullopt;
}

// Edits `policies` in place: a heading with a known name continues that policy, a new name appends
// one. Reading stops at the first error, and the changes from earlier lines stay in the vector.
std::optional<std::string> readPolicyFile(std::string_view text, std::vector<Policy>& policies) {
    Policy* current = nullptr;
    int lineNumber = 0;
    // Captures `lineNumber` by reference, so the message names the line being read at the time of
    // the call.
    auto fail = [&](const std::string& why) {
        return std::optional<std::string>("line " + std::to_string(lineNumber) + ": " + why);
    };
    auto find = [&](std::string_view name) -> Policy* {
        for (Policy& p : policies) {
            if (p.name == name) return &p;
        }
        return nullptr;
    };
    // The policies this file names, with their heading's line, checked once complete.
    std::vector<std::pair<std::string, int>> opened;
    while (!text.empty()) {
        ++lineNumber;
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a final newline `end` is npos: `line` is the whole rest and the empty view ends
        // the loop.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Cuts at the first '#' anywhere, so "buy = priciest # saves up" keeps "buy = priciest".
        if (const auto hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        line = trim(line);
        if (line.empty()) continue;
        if (line.front() == '[') {
            // A lone "[" fails here as well, so the line has at least two characters when the
            // brackets are cut off below.
            if (line.back() != ']')
                return fail("a policy heading is [NAME], got \"" + std::string(line) + "\"");
            const std::string_view name = trim(line.substr(1, line.size() - 2));
            if (!validName(name)) {
                return fail("a policy name is 1 to 40 letters, digits, '-' or '_', got \"" +
                            std::string(name) + "\"");
            }
            current = find(name);
            if (!current) {
                Policy fresh;
                fresh.name = std::string(name);
                policies.push_back(fresh);
                // push_back may move the whole vector, so `current` has to be taken anew after it.
                // Nothing else in the loop adds to `policies`, which keeps the pointer valid until
                // the next heading.
                current = &policies.back();
            }
            // Keeps the name instead of a pointer, as a later heading may move the policies.
            opened.emplace_back(name, lineNumber);
            continue;
        }
        // Splits at the first '='; any later one becomes part of the value.
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            return fail("expected [NAME] or PARAMETER = VALUE, got \"" + std::string(line) + "\"");
        }
        if (!current) return fail("a parameter before the first [NAME] heading");
        const std::string_view key = trim(line.substr(0, equals));
        const std::string_view value = trim(line.substr(equals + 1));
        if (key == "base") {
            const Policy* base = find(value);
            if (!base) return fail("base: no policy \"" + std::string(value) + "\" defined before");
            // The copy replaces every field, the name included, so the name is saved and put back.
            // Parameters given above `base` under the same heading are overwritten too; only those
            // below it adjust the copied policy.
            const std::string name = current->name;
            *current = *base;
            current->name = name;
            continue;
        }
        if (auto why = setPolicyParameter(*current, key, value)) return fail(*why);
    }
    // The sum is tested only now, so the two chances may come in either order. The lookup can't
    // fail, since each name was found or added at its heading and no policy is removed. A policy
    // opened twice is reported at its first heading.
    for (const auto& [name, heading] : opened) {
        if (auto why = checkPolicy(*find(name))) {
            return "line " + std::to_string(heading) + ": " + *why;
        }
    }
    return std::nullopt;
}

}  // namespace sd::sim
