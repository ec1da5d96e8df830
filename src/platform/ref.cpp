#include "platform/ref.hpp"

namespace sd {

namespace {

// Plain thread-locals, never destroyed: a reference held in a static may be released after the
// thread's other locals are gone.
thread_local LifeToken* freeTokens = nullptr;
thread_local std::size_t freeCount = 0;
// Enough for the largest scene's churn; beyond it freed tokens go back to the heap.
constexpr std::size_t kKeptTokens = 1 << 14;

}  // namespace

LifeToken* LifeToken::make() {
    if (LifeToken* token = freeTokens) {
        freeTokens = token->next_;
        --freeCount;
        token->alive = true;
        token->refs_ = 1;
        token->next_ = nullptr;
        return token;
    }
    return new LifeToken();
}

void LifeToken::recycle(LifeToken* token) {
    if (freeCount >= kKeptTokens) {
        delete token;
        return;
    }
    token->next_ = freeTokens;
    freeTokens = token;
    ++freeCount;
}

}  // namespace sd
