#include "platform/component.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>

#include "platform/engine.hpp"
#include "platform/game_object.hpp"

namespace sd {

namespace {
std::atomic<std::size_t> nextClassId{0};
}  // namespace

ClassInfo::ClassInfo(std::string name, std::vector<Operation> operations)
    : name_(std::move(name)), operations_(std::move(operations)), id_(nextClassId++) {
    // At most half full, so that a probe ends at an empty slot within a step or two. The table of
    // operations never changes from here on, so the slots' pointers into it stay valid.
    byName_.resize(std::bit_ceil(std::max<std::size_t>(4, 2 * operations_.size())));
    const std::size_t mask = byName_.size() - 1;
    for (const Operation& op : operations_) {
        const std::uint64_t hash = hashText(op.name);
        std::size_t i = static_cast<std::size_t>(hash) & mask;
        bool taken = false;  // the first operation of a name is the one found
        for (; byName_[i].op; i = (i + 1) & mask) {
            taken = taken || (byName_[i].hash == hash && byName_[i].op->name == op.name);
        }
        if (!taken) byName_[i] = {hash, &op};
    }
}

const Operation* ClassInfo::find(std::string_view name) const {
    const std::uint64_t hash = hashText(name);
    const std::size_t mask = byName_.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(hash) & mask; byName_[i].op; i = (i + 1) & mask) {
        const Slot& slot = byName_[i];
        if (slot.hash == hash && slot.op->name == name) return slot.op;
    }
    return nullptr;
}

Component::~Component() {
    for (auto handle : sequences_) handle.destroy();
}

Engine& Component::engine() const {
    return object_->engine();
}

bool consumePrefix(std::string_view& rest, std::string_view part) {
    if (!rest.starts_with(part)) return false;
    rest.remove_prefix(part.size());
    return true;
}

bool isNumbered(std::string_view rest, char open, std::int32_t number, char close) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    return consumePrefix(rest, std::string_view(&open, 1)) &&
           consumePrefix(rest, std::string_view(digits, static_cast<std::size_t>(end - digits))) &&
           rest == std::string_view(&close, 1);
}

void Component::deriveNames(std::size_t, NameSink&) const {}

bool Component::derivesName(std::string_view) const {
    return false;
}

void Component::deriveNamesFromNowOn() {
    object_->derivedNames_ = true;
}

void Component::startSequence(Sequence sequence) {
    engine().startSequence(*this, std::move(sequence));
}

void Component::invoke(std::string_view name, double seconds) {
    engine().invoke(*this, name, seconds);
}

}  // namespace sd
