#include "platform/component.hpp"

#include "platform/engine.hpp"
#include "platform/game_object.hpp"

namespace sd {

Component::~Component() {
    for (auto handle : sequences_) handle.destroy();
}

Engine& Component::engine() const {
    return object_->engine();
}

void Component::startSequence(Sequence sequence) {
    engine().startSequence(*this, std::move(sequence));
}

void Component::invoke(std::string_view name, double seconds) {
    engine().invoke(*this, name, seconds);
}

}  // namespace sd
