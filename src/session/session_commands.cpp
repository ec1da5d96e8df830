#include "session/session_commands.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace sd::session {

namespace {

// Built on first use: rows register from other files' static objects in any order.
std::map<std::string, std::unique_ptr<SessionCommand>, std::less<>>& table() {
    static std::map<std::string, std::unique_ptr<SessionCommand>, std::less<>> rows;
    return rows;
}

}  // namespace

void registerSessionCommand(SessionCommand command) {
    auto& rows = table();
    if (rows.count(command.name)) {
        // Two features claiming one command is a build mistake; refuse to run rather than guess.
        std::fprintf(stderr, "session command \"%s\" is registered twice\n", command.name.c_str());
        std::abort();
    }
    std::string name = command.name;
    rows.emplace(std::move(name), std::make_unique<SessionCommand>(std::move(command)));
}

const SessionCommand* findSessionCommand(std::string_view name) {
    auto& rows = table();
    auto it = rows.find(name);
    return it == rows.end() ? nullptr : it->second.get();
}

std::vector<const SessionCommand*> sessionCommands() {
    std::vector<const SessionCommand*> out;
    for (const auto& [name, row] : table()) out.push_back(row.get());
    return out;
}

}  // namespace sd::session
