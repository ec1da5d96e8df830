#include "platform/log.hpp"

namespace sd {

void Log::write(LogLevel level, std::string_view text) {
    entries_.push_back({level, std::string(text)});
    if (sink_) sink_(entries_.back());
}

bool Log::contains(std::string_view text, std::size_t from) const {
    for (std::size_t i = from; i < entries_.size(); ++i) {
        if (entries_[i].text == text) return true;
    }
    return false;
}

}  // namespace sd
