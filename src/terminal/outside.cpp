/*
 * Handles text written to standard error and links opened in a browser. StderrCapture swaps file
 * descriptor 2 for a pipe in start, splits what arrives into lines in pollInto, and puts the old
 * descriptor back in stop. TerminalBrowser starts one process per link and collects its exit
 * status later, in reap without waiting or in waitForOpeners by waiting; failures become messages.
 */
#include "terminal/outside.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

extern char** environ;

namespace sd::term {

namespace {

// Room for a burst of library warnings between two frames without the writer having to wait.
constexpr int kPipeBytes = 1 << 20;
constexpr std::size_t kLongestLine = 4096;

}  // namespace

StderrCapture::~StderrCapture() {
    stop();
}

// If it fails, the descriptors opened here are closed and standard error is left as it was.
bool StderrCapture::start() {
    if (active()) return true;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    (void)fcntl(fds[1], F_SETPIPE_SZ, kPipeBytes);
    (void)fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    // Text buffered so far belongs to the old standard error, so it is flushed before the switch.
    std::fflush(stderr);
    const int saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved < 0 || dup2(fds[1], STDERR_FILENO) < 0) {
        if (saved >= 0) close(saved);
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    close(fds[1]);  // fd 2 is now the pipe's only writing end
    readFd_ = fds[0];
    savedFd_ = saved;
    return true;
}

void StderrCapture::stop() {
    if (savedFd_ >= 0) {
        // Order matters: flush while fd 2 is still the pipe, restore it, then drain what is left
        // into pending_, including a last line without a newline. The -1 values make a second call
        // do nothing.
        std::fflush(stderr);
        dup2(savedFd_, STDERR_FILENO);
        close(savedFd_);
        savedFd_ = -1;
    }
    if (readFd_ >= 0) {
        pollInto(pending_);
        if (!partial_.empty()) finishLine(pending_);
        close(readFd_);
        readFd_ = -1;
    }
}

void StderrCapture::finishLine(std::vector<std::string>& out) {
    if (!partial_.empty() && partial_.back() == '\r') partial_.pop_back();
    if (!partial_.empty()) {
        // Blank lines are dropped and not counted. Once kept_ holds kKeep lines, later ones are
        // still counted and passed on.
        ++lines_;
        if (kept_.size() < kKeep) kept_.push_back(partial_);
        out.push_back(partial_);
    }
    partial_.clear();
}

void StderrCapture::pollInto(std::vector<std::string>& out) {
    if (readFd_ < 0) return;
    char buf[4096];
    for (;;) {
        const ssize_t n = read(readFd_, buf, sizeof buf);
        // The pipe is non-blocking, so an empty one ends the loop instead of stalling the caller.
        // Text after the last newline waits in partial_ for the next call.
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            break;
        }
        for (ssize_t i = 0; i < n; ++i) {
            if (buf[i] == '\n') {
                finishLine(out);
            } else {
                partial_ += buf[i];
                if (partial_.size() >= kLongestLine) finishLine(out);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------

TerminalBrowser::~TerminalBrowser() {
    // Openers still running are left to finish; only the finished ones are collected.
    reap();
}

// The result is always empty; a failed start is reported through messages_.
std::string TerminalBrowser::open(std::string_view url) {
    // argv needs a writable, null-terminated string, which a string_view does not promise.
    std::string address(url);
    char opener[] = "xdg-open";
    char* argv[] = {opener, address.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener reads nothing and draws nothing over the game.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawnp(&pid, opener, &actions, nullptr, argv, environ) == 0) {
        running_.push_back(pid);
    } else {
        messages_.emplace_back(kNoOpener);
    }
    posix_spawn_file_actions_destroy(&actions);
    return {};
}

void TerminalBrowser::waitForOpeners() {
    for (const pid_t pid : running_) {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            continue;
        }
        messages_.emplace_back(kNoBrowser);
    }
    running_.clear();
}

void TerminalBrowser::reap() {
    for (std::size_t i = 0; i < running_.size();) {
        int status = 0;
        const pid_t done = waitpid(running_[i], &status, WNOHANG);
        if (done == 0) {
            ++i;
            continue;
        }
        // xdg-open exits non-zero when it finds no browser to hand the address to.
        if (done < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            messages_.emplace_back(kNoBrowser);
        }
        // i stays put because the next entry moves into this slot.
        running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

}  // namespace sd::term
