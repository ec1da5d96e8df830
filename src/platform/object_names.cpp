/*
 * Resolves a typed name to live objects, suggests close names when one is unknown, and prints the
 * scene as a tree. Suggestions are gathered from the same sources that the lookup matches, then
 * scored by edit distance and common prefix. Lookup and suggestions must number `Class#i` alike,
 * counting live components only, or a suggested name would lead to a different object. The tree
 * printer starts at the parentless objects and recurses through their children.
 */
#include "platform/object_names.hpp"

#include <algorithm>
#include <cctype>
#include <set>

#include "platform/physics.hpp"
#include "platform/ui.hpp"

namespace sd {

namespace {

// `Class#i` split into its class and index, or false.
bool splitIndexed(std::string_view name, std::string_view& cls, std::size_t& index) {
    // The last '#' separates the index, so "A#B#3" gives class "A#B" and index 3. An empty class
    // or an empty index is refused.
    const std::size_t hash = name.rfind('#');
    if (hash == std::string_view::npos || hash == 0 || hash + 1 == name.size()) return false;
    std::size_t value = 0;
    for (char c : name.substr(hash + 1)) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        // Tested before each digit is added, so the largest result is 1'000'000'009, which fits
        // even in 32 bits.
        if (value > 100'000'000) return false;  // no scene has that many; avoids overflow
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    // The outputs are set only on success; after a false return they keep their former values.
    cls = name.substr(0, hash);
    index = value;
    return true;
}

bool carriesClass(const GameObject& object, std::string_view cls) {
    for (const auto& c : object.components()) {
        if (c->alive() && c->info().name() == cls) return true;
    }
    return false;
}

// Counts the insertions, deletions and substitutions that turn one text into the other, ignoring
// letter case: "coin" and "Coins" are 1 apart. One row of the usual table is enough; after pass i,
// row[j] is the distance between the first i characters of `a` and the first j of `b`.
std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Before the overwrite, row[j] is the previous pass's value, which the next column
            // needs as its diagonal.
            const std::size_t above = row[j];
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Unlike editDistance, this respects case: "coin" and "Coin" have distance 0 but no common prefix.
std::size_t commonPrefix(std::string_view a, std::string_view b) {
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
    return n;
}

void showObject(const GameObject& object, int depth, std::ostream& out) {
    // Returning here skips the children as well, so nothing below an inactive object is printed.
    if (!object.alive() || !object.activeInHierarchy()) return;
    out << std::string(static_cast<std::size_t>(depth) * 2 + 2, ' ') << describe(object);
    if (!object.compareTag("Untagged")) out << "  tag " << object.tag();
    if (const Button* b = object.getComponent<Button>()) {
        out << (b->interactable ? "  button" : "  button not-interactable");
    }
    if (const Text* t = object.getComponent<Text>()) out << "  text " << quoted(t->text);
    if (const Collider* c = object.getComponent<Collider>()) {
        out << (c->isTrigger ? "  trigger" : "  collider") << (c->enabled ? "" : " disabled");
    }
    out << '\n';
    for (const Transform* child : object.transform().children()) {
        showObject(child->gameObject(), depth + 1, out);
    }
}

}  // namespace

// The object found through `Class#i`, if there is one, goes first. The second pass runs even then,
// since an object may literally bear a name containing '#'.
std::vector<GameObject*> objectsNamed(const Engine& engine, std::string_view name) {
    std::vector<GameObject*> out;
    std::string_view cls;
    std::size_t index = 0;
    if (splitIndexed(name, cls, index)) {
        if (const ClassInfo* info = engine.classNamed(cls)) {
            std::size_t i = 0;
            for (Component* c : engine.componentsOf(*info)) {
                if (!c->alive()) continue;
                // The counter advances only for live components: with a dead one followed by two
                // live ones, index 1 picks the third.
                if (i++ == index) {
                    out.push_back(&c->gameObject());
                    break;
                }
            }
        }
    }
    for (GameObject* o : engine.liveObjects()) {
        // Only the indexed object can have been added before this loop, and it is at the front, so
        // this one comparison keeps it from being listed twice.
        if (!out.empty() && out.front() == o) continue;
        if (o->hasName(name) || carriesClass(*o, name)) out.push_back(o);
    }
    return out;
}

// A word qualifies by few edits or by a shared beginning, so a short, unfinished name still finds
// longer ones.
std::vector<std::string> nearestWords(const std::vector<std::string>& words, std::string_view word,
                                      std::size_t limit) {
    struct Scored {
        std::size_t distance;
        std::size_t prefix;
        // Points into `words`, so nothing is copied until the final selection.
        const std::string* word;
    };
    std::vector<Scored> scored;
    // Up to 8 characters allow 2 edits, 9 allow 3 and 12 allow 4.
    const std::size_t tolerance = std::max<std::size_t>(2, word.size() / 3);
    for (const std::string& w : words) {
        const std::size_t prefix = commonPrefix(w, word);
        const std::size_t distance = editDistance(w, word);
        // A word shorter than four characters must be matched whole as a prefix; an empty one
        // accepts every candidate, and the shortest then come first.
        if (distance <= tolerance || prefix >= std::min<std::size_t>(4, word.size())) {
            scored.push_back({distance, prefix, &w});
        }
    }
    std::sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        if (a.prefix != b.prefix) return a.prefix > b.prefix;
        // Comparing the text last makes the order of equal scores predictable.
        return *a.word < *b.word;
    });
    std::vector<std::string> out;
    for (const Scored& s : scored) {
        if (out.size() == limit) break;
        out.push_back(*s.word);
    }
    return out;
}

std::vector<std::string> nearestNames(const Engine& engine, std::string_view name,
                                      std::size_t limit) {
    // A set, because many objects may share a name or class and each suggestion should appear
    // once.
    std::set<std::string> pool;
    for (const GameObject* o : engine.liveObjects()) {
        pool.insert(o->name());
        // The lambda's parameter hides the outer `name`, which is still the word being looked for
        // at the end.
        o->forEachName([&pool](std::string_view name) { pool.emplace(name); });
        for (const auto& c : o->components()) {
            if (c->alive()) pool.insert(c->info().name());
        }
    }
    // Class#i for each class present; the classes come from the objects above.
    std::vector<std::string> classes;
    for (const GameObject* o : engine.liveObjects()) {
        for (const auto& c : o->components()) {
            if (c->alive()) classes.push_back(c->info().name());
        }
    }
    // unique() removes only adjacent duplicates, hence the sort.
    std::sort(classes.begin(), classes.end());
    classes.erase(std::unique(classes.begin(), classes.end()), classes.end());
    for (const std::string& cls : classes) {
        const ClassInfo* info = engine.classNamed(cls);
        if (!info) continue;
        std::size_t i = 0;
        for (const Component* c : engine.componentsOf(*info)) {
            // The number advances for live components only, as in objectsNamed.
            if (c->alive()) pool.insert(cls + "#" + std::to_string(i++));
        }
    }
    return nearestWords(std::vector<std::string>(pool.begin(), pool.end()), name, limit);
}

std::string listQuoted(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) {
        if (!out.empty()) out += ", ";
        out += quoted(w);
    }
    return out;
}

std::string describe(const GameObject& object) {
    std::string out = object.name();
    const std::vector<std::string> names = object.names();
    if (!names.empty()) {
        out += " [";
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (i) out += ", ";
            out += names[i];
        }
        out += "]";
    }
    return out;
}

void showScene(const Engine& engine, std::ostream& out) {
    out << "scene " << engine.activeSceneIndex() << ", frame " << engine.time.frameCount
        << ", timescale " << engine.time.timeScale << ", audio "
        << (engine.audio.paused ? "paused" : "playing") << '\n';
    for (const GameObject* o : engine.liveObjects()) {
        // Objects with a parent are reached through it; printing them here too would repeat them.
        if (!o->parent()) showObject(*o, 0, out);
    }
}

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        // Only the quote and the backslash are escaped; a line break goes through unchanged.
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

bool nameContains(const GameObject& o, std::string_view part) {
    bool found = false;
    // Once a name has matched, `found` stays true and later names are no longer searched. An empty
    // `part` matches the first name visited.
    o.forEachName([&](std::string_view n) { found = found || n.find(part) != std::string::npos; });
    return found;
}

}  // namespace sd
