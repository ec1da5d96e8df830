#include "platform/services.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdio>

extern char** environ;

namespace sd {

int Random::range(int lo, int hi) {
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
    if (hi <= lo) return lo;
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
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

void SystemBrowser::open(std::string_view url) {
    std::string address(url);
    char opener[] = "xdg-open";
    char* argv[] = {opener, address.data(), nullptr};
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener must not draw over the terminal game.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid, opener, &actions, nullptr, argv, environ) == 0) {
        waitpid(pid, nullptr, WNOHANG);
    } else {
        std::fprintf(stderr, "Could not start xdg-open to open %s\n", address.c_str());
    }
    posix_spawn_file_actions_destroy(&actions);
}

}  // namespace sd
