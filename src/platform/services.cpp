/*
 * Draws random integers, checks web addresses and opens them in an external program. An opener
 * runs as a child process: open starts it and records its pid, and poll later collects its exit
 * status without blocking. A failure to start is returned by open, and a failure after that by
 * poll.
 */
#include "platform/services.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace sd {

int Random::range(int lo, int hi) {
    // Forced values are used up first, in the order given, and leave the generator's state
    // untouched.
    if (!forced_.empty()) {
        const int value = forced_.front();
        forced_.erase(forced_.begin());
        if (value < lo || value >= hi) {
            error_ = "forced draw " + std::to_string(value) + " lies outside the draw's range [" +
                     std::to_string(lo) + ", " + std::to_string(hi) + ")";
            return lo;
        }
        return value;
    }
    // An empty range gives lo; the distribution below requires its lower bound not to exceed its
    // upper one.
    if (hi <= lo) return lo;
    // The distribution includes both ends, so range(0, 3) draws from 0 to 2.
    std::uniform_int_distribution<int> dist(lo, hi - 1);
    return dist(engine_);
}

bool isWebAddress(std::string_view url) {
    std::string_view rest;
    if (url.starts_with("https://")) {
        rest = url.substr(8);
    } else if (url.starts_with("http://")) {
        rest = url.substr(7);
    } else {
        return false;
    }
    // No host: nothing left, or the path, query or fragment at once.
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') {
        return false;
    }
    // Read as unsigned, bytes from 0x80 up pass; as negative chars they would count as control
    // characters.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

std::string SystemBrowser::open(std::string_view url) {
    // argv needs writable, null-terminated text, which a string_view can't give.
    std::string address(url);
    std::string opener = opener_;
    char* argv[] = {opener.data(), address.data(), nullptr};
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener must not draw over the terminal game, nor read its keys.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int err = posix_spawnp(&pid, opener.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (err != 0) {
        return "Could not open " + address + ": " + opener_ + " could not be started (" +
               std::strerror(err) + ")";
    }
    running_.push_back({pid, std::move(address)});
    return {};
}

std::string SystemBrowser::poll() {
    std::string failure;
    for (std::size_t i = 0; i < running_.size();) {
        int status = 0;
        const pid_t done = ::waitpid(running_[i].pid, &status, WNOHANG);
        // 0 means still running; an interrupted call is tried again at the next poll.
        if (done == 0 || (done < 0 && errno == EINTR)) {
            ++i;
            continue;
        }
        if (done > 0 && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            failure =
                "Could not open " + running_[i].url + ": " + opener_ +
                (WIFEXITED(status) ? " ended with status " + std::to_string(WEXITSTATUS(status))
                                   : std::string(" was stopped by a signal"));
        }
        // The next entry moves into place i, so i stays put.
        running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return failure;
}

SystemBrowser::~SystemBrowser() {
    // Openers that have ended are reaped; one still running (a browser that stays in front) is
    // left to run, and the system reaps it once this game has ended.
    poll();
}

}  // namespace sd
