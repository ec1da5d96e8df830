#pragma once

#include <string>

namespace sd {
class Button;
class MenuManager;
}  // namespace sd

namespace sd::term {

// Why `button` cannot be pressed, in the player's words, as far as the screen shows it: a price
// against the balance the menu shows, a select button beside the buy button of what it selects, a
// countdown beside it. Written into `out`; without such a sign, that it cannot be pressed now.
void disabledReason(const Button& button, const MenuManager* menu, std::string& out);

}  // namespace sd::term
