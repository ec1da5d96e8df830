/*
 * Runs session scripts in two passes and turns the outcome into report lines. The first pass
 * resolves each line to a registered command and lets it parse its arguments into a step; the
 * first bad line ends the script before a session exists. The second pass creates one session and
 * runs the steps in order, turning exceptions, random source errors and failed saves into a
 * message with the line number. The multi-script entry point appends each script's lines to one
 * shared output and counts the verdicts.
 */
#include "session/session_runner.hpp"

#include <exception>

#include "platform/object_names.hpp"

namespace sd::session {

namespace {

// A step that parsed without error, with its line number kept for a failure that appears only when
// it runs.
struct CompiledLine {
    int number;
    SessionStep step;
};

// A line of only spaces and tabs gives an empty string. For "  frames 5" plus a tab, first is 2
// and last is 9, so 8 characters are kept.
std::string trimmed(std::string_view line) {
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = line.find_last_not_of(" \t");
    return std::string(line.substr(first, last - first + 1));
}

// The row a line names and how many words its name took; null when there is none.
const SessionCommand* commandOf(const SessionLine& line, std::size_t& words) {
    const auto& t = line.tokens;
    // The longer name is tried first: `expect gui box` finds "expect gui" and leaves `box` as the
    // first argument. `fps on` has no two-word row, so it falls back to "fps" with one word used.
    // Quoted text is an argument, never part of a name.
    if (t.size() >= 2 && !t[1].quoted) {
        if (const SessionCommand* c = findSessionCommand(t[0].text + " " + t[1].text)) {
            words = 2;
            return c;
        }
    }
    words = 1;
    return findSessionCommand(t[0].text);
}

std::string unknownCommand(const SessionLine& line) {
    const auto& t = line.tokens;
    std::vector<std::string> names;
    bool group = false;  // the first word starts known two-word commands (`expect ...`)
    for (const SessionCommand* c : sessionCommands()) {
        names.push_back(c->name);
        // The added space demands a whole first word: "expect" matches "expect gui", but "exp"
        // does not.
        if (c->name.starts_with(t[0].text + " ")) group = true;
    }
    // The second word joins the search only for a known group, so `expect guy` is compared as
    // "expect guy", while `fraems 10` is compared as "fraems" without its number.
    const std::string asked = group && t.size() >= 2 ? t[0].text + " " + t[1].text : t[0].text;
    const auto near = nearestWords(names, asked);
    return "unknown command \"" + asked + "\"" +
           (near.empty() ? "" : "; nearest commands: " + listQuoted(near));
}

}  // namespace

bool runSessionScript(const SessionScript& script, const SessionConfig& config,
                      std::string& output) {
    // Lines must be reportable before a Session exists, so this writes to the output and the echo
    // directly, as Session::print does.
    auto say = [&](std::string_view text) {
        output.append(text);
        output += '\n';
        if (config.echo) config.echo(text);
    };
    auto at = [&](int line) { return script.file + ":" + std::to_string(line) + ": "; };

    if (!script.readError.empty()) {
        say(script.file + ": cannot be read: " + script.readError);
        say(script.file + ": failed");
        return false;
    }

    std::vector<CompiledLine> compiled;
    for (const ScriptLine& entry : splitScript(script.text)) {
        const SessionLine& line = entry.line;
        std::string problem = entry.error;
        std::string usage;
        // The tokens are looked at only when splitting the line reported no error.
        if (problem.empty() && line.tokens[0].quoted) {
            problem = "a line must start with a command word, got quoted text";
        }
        if (problem.empty()) {
            std::size_t words = 0;
            const SessionCommand* command = commandOf(line, words);
            if (!command) {
                problem = unknownCommand(line);
            } else {
                try {
                    // `args` lives only for this parse call, so the returned step has to own
                    // whatever it needs.
                    SessionArgs args(line.tokens, words);
                    compiled.push_back({line.number, command->parse(args)});
                } catch (const SessionSyntaxError& e) {
                    problem = e.what();
                    usage = command->usage;
                }
            }
        }
        if (!problem.empty()) {
            say(at(line.number) + "malformed line '" + trimmed(line.source) + "': " + problem +
                (usage.empty() ? "" : " (usage: " + usage + ")"));
            say(script.file + ": failed");
            return false;
        }
    }

    Session session(config, script.file, output);
    for (const CompiledLine& line : compiled) {
        std::string failure;
        const PreferenceStore& store = session.profile().store();
        // The count is taken afresh before each step, so a failed save is blamed on the line that
        // ran it, and failures already counted on a shared profile are ignored.
        const std::uint64_t saveFailures = store.saveFailures();
        try {
            line.step(session);
            // These checks run only when the step did not throw, and a random source error takes
            // precedence over a failed save.
            if (auto error = session.random().takeError()) failure = "random: " + *error;
            // A script whose saves did not reach the profile fails, with the player's words.
            if (failure.empty() && store.saveFailures() != saveFailures) {
                failure = std::string(store.lastSaveFailure());
            }
        } catch (const SessionFailure& e) {
            failure = e.what();
        } catch (const std::exception& e) {
            failure = std::string("the command stopped on an unexpected error: ") + e.what();
        }
        if (!failure.empty()) {
            say(at(line.number) + failure);
            // Closing comes before the verdict because objects may still log errors as the game
            // goes down, and the sink prints those; the verdict thus stays the script's last line.
            session.close();
            say(script.file + ": failed");
            return false;
        }
    }
    session.close();
    say(script.file + ": passed");
    return true;
}

SessionReport runSessionScripts(const std::vector<SessionScript>& scripts,
                                const SessionConfig& config) {
    SessionReport report;
    for (const SessionScript& script : scripts) {
        if (runSessionScript(script, config, report.output)) {
            ++report.passed;
        } else {
            ++report.failed;
        }
    }
    const std::string summary =
        std::to_string(report.passed) + " passed, " + std::to_string(report.failed) + " failed";
    report.output += summary + '\n';
    // The echo receives whole lines without the newline that the stored output needs.
    if (config.echo) config.echo(summary);
    return report;
}

}  // namespace sd::session
