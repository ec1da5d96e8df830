#pragma once

// What reaches the terminal game from outside its drawing: the process's standard error, which
// libraries and child processes write to, and the web browser a link opens.

#include <sys/types.h>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services.hpp"

namespace sd::term {

// While the curses screen is up, standard error (fd 2) goes into a pipe that the game reads once
// a frame, so that nothing written there lands across the screen. Each line read is handed to the
// front end; the lines are also kept, so that they can be written out once the terminal is back.
class StderrCapture {
  public:
    StderrCapture() = default;
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Sends fd 2 into the pipe. False (and fd 2 left as it was) when the pipe cannot be made.
    bool start();
    // Gives fd 2 back and reads what is left in the pipe.
    void stop();
    [[nodiscard]] bool active() const { return readFd_ >= 0 && savedFd_ >= 0; }

    // Reads what has been written since the last call, without waiting; calls `line` for each
    // complete line (a line longer than the buffer is cut into pieces).
    template <class F>
    void poll(F&& line) {
        pollInto(pending_);
        for (const std::string& l : pending_) line(std::string_view(l));
        pending_.clear();
    }

    // Every line read while the capture ran, up to kKeep (the count says how many in all).
    [[nodiscard]] const std::vector<std::string>& kept() const { return kept_; }
    [[nodiscard]] std::size_t lineCount() const { return lines_; }
    static constexpr std::size_t kKeep = 20;

  private:
    void pollInto(std::vector<std::string>& out);
    void finishLine(std::vector<std::string>& out);

    int readFd_ = -1;
    int savedFd_ = -1;
    std::string partial_;
    std::vector<std::string> pending_;
    std::vector<std::string> kept_;
    std::size_t lines_ = 0;
};

// Opens web addresses with the system's opener (xdg-open) and says what became of each: the
// opener's output goes nowhere, and a link that cannot be opened (no opener, or the opener finds
// no browser) is reported through poll() in the player's words.
class TerminalBrowser final : public Browser {
  public:
    ~TerminalBrowser() override;
    // Always empty text: a link that cannot be opened is told through takeMessages(), in the
    // player's words, rather than logged.
    std::string open(std::string_view url) override;

    // The messages since the last call: one per link that failed to open.
    template <class F>
    void takeMessages(F&& message) {
        reap();
        for (const std::string& m : messages_) message(std::string_view(m));
        messages_.clear();
    }

    // Waits until every opener started has finished (tests; the game only polls).
    void waitForOpeners();

    static constexpr std::string_view kNoOpener =
        "Could not open the link: this machine has no web browser opener (xdg-open)";
    static constexpr std::string_view kNoBrowser =
        "Could not open the link: no web browser on this machine";

  private:
    void reap();
    std::vector<pid_t> running_;
    std::vector<std::string> messages_;
};

}  // namespace sd::term
