// The session language as the runner reads a script before running it: the lines split into
// words, each line's command found by its first one or two words, and its arguments parsed. A
// malformed line must be refused with SessionSyntaxError; anything else that escapes, or any
// sanitizer report, is a fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "session/session_commands.hpp"
#include "session/session_script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const sd::session::ScriptLine& entry : sd::session::splitScript(text)) {
        const auto& tokens = entry.line.tokens;
        if (!entry.error.empty() || tokens.empty() || tokens[0].quoted) continue;
        std::size_t words = 1;
        const sd::session::SessionCommand* command = nullptr;
        if (tokens.size() >= 2 && !tokens[1].quoted) {
            command = sd::session::findSessionCommand(tokens[0].text + " " + tokens[1].text);
            if (command) words = 2;
        }
        if (!command) command = sd::session::findSessionCommand(tokens[0].text);
        if (!command) continue;
        try {
            sd::session::SessionArgs args(tokens, words);
            const sd::session::SessionStep step = command->parse(args);
            (void)step;
        } catch (const sd::session::SessionSyntaxError&) {
        }
    }
    // Each line on its own, as the splitter hands it over.
    try {
        (void)sd::session::tokenizeLine(text);
    } catch (const sd::session::SessionSyntaxError&) {
    }
    return 0;
}
