#include "platform/component.hpp"

#include <atomic>

#include "platform/engine.hpp"
#include "platform/game_object.hpp"

namespace sd {

namespace {
std::atomic<std::size_t> nextClassId{0};
}  // namespace

ClassInfo::ClassInfo(std::string name, std::vector<Operation> operations)
    : name_(std::move(name)), operations_(std::move(operations)), id_(nextClassId++) {
    byName_.reserve(operations_.size());
    // The table never changes from here on, so views of its names stay valid.
    for (const Operation& op : operations_) byName_.emplace(op.name, &op);
}

const Operation* ClassInfo::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

Component::~Component() {
    for (auto handle : sequences_) handle.destroy();
}

Engine& Component::engine() const {
    return object_->engine();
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
