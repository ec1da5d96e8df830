/*
 * Heap allocation for life tokens when the kept list is empty or full.
 */
#include "platform/ref.hpp"

namespace sd {

LifeToken* LifeToken::makeNew() {
    return new LifeToken();
}

void LifeToken::free(LifeToken* token) {
    delete token;
}

}  // namespace sd
