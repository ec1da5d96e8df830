#include "platform/component.hpp"

#include <array>
#include <atomic>
#include <charconv>

#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/sanitizer.hpp"

namespace sd {

namespace {
std::atomic<std::size_t> nextClassId{0};
}  // namespace

ClassInfo::ClassInfo(std::string name, std::vector<Operation> operations)
    : name_(std::move(name)),
      operations_(std::move(operations)),
      byName_(operations_.size()),
      id_(nextClassId++) {
    // The table of operations never changes from here on, so views of its names stay valid.
    for (const Operation& op : operations_) byName_.add(op.name, &op);
}

const Operation* ClassInfo::find(std::string_view name) const {
    const Operation* const* op = byName_.find(name);
    return op ? *op : nullptr;
}

void detail::giveBack(void* block) noexcept {
    ::operator delete(block);
}

void* Component::operator new(std::size_t size) {
    using namespace detail;
    const std::size_t at = keptSizeClass(size);
    if (kKeepFreed && at < kKeptSizes) {
        if (void* block = keptComponents.take(at)) return block;
        // Made in its class's full size, so that any component of that size can take it later.
        return ::operator new((at + 1) * kKeptSizeStep);
    }
    return ::operator new(size);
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
    // A widget kept for the next copy of its scene must hold no sequence of its own.
    if (object_->copiedAs_ >= 0 && resetsInPlace()) object_->scene_->reshaped_ = true;
    engine().startSequence(*this, std::move(sequence));
}

void Component::invoke(std::string_view name, double seconds) {
    engine().invoke(*this, name, seconds);
}

}  // namespace sd
