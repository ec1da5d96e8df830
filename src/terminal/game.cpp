#include "terminal/game.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cwchar>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>

#include <ncursesw/curses.h>

#include "platform/engine.hpp"
#include "terminal/grid.hpp"
#include "terminal/outside.hpp"
#include "terminal/screen.hpp"

namespace sd::term {

namespace {

using term::Grid;
using term::Key;
using term::KeyEvent;

volatile std::sig_atomic_t gStop = 0;

extern "C" void onStopSignal(int) {
    gStop = 1;
}

// Frames longer than this are cut into steps of at most this, so that a slow frame never moves
// the car through a trigger volume; a stall longer than kMaxCatchUp (a suspended process) is
// dropped rather than replayed.
constexpr double kMaxStep = 1.0 / 30.0;
constexpr double kMaxCatchUp = 0.25;

// Paints a grid on the terminal through curses, which sends only what changed.
class Painter {
  public:
    Painter() {
        if (has_colors()) {
            start_color();
            use_default_colors();
            colors_ = COLORS;
        }
        utf8_ = MB_CUR_MAX > 1;
    }

    void paint(const Grid& grid) {
        for (int y = 0; y < grid.height(); ++y) {
            for (int x = 0; x < grid.width(); ++x) {
                const term::Cell& c = grid.at(x, y);
                wchar_t text[2] = {glyph(c.ch), L'\0'};
                int pair = pairOf(c.style.fg, c.style.bg);
                cchar_t cc;
                setcchar(&cc, text, attrsOf(c.style.attrs), 0, &pair);
                mvadd_wch(y, x, &cc);
            }
        }
        refresh();
    }

  private:
    wchar_t glyph(char32_t ch) const {
        if (ch < 0x20) return L' ';
        if (ch >= 0x80 && !utf8_) return L'?';
        return static_cast<wchar_t>(ch);
    }

    static attr_t attrsOf(std::uint8_t a) {
        attr_t out = A_NORMAL;
        if (a & term::kBold) out |= A_BOLD;
        if (a & term::kDim) out |= A_DIM;
        if (a & term::kReverse) out |= A_REVERSE;
        if (a & term::kUnderline) out |= A_UNDERLINE;
        return out;
    }

    int colorOf(std::int16_t c) const {
        if (c < 0) return -1;
        if (colors_ >= 256) return c;
        return term::basicColor(c);
    }

    int pairOf(std::int16_t fg, std::int16_t bg) {
        if (colors_ < 8) return 0;
        if (fg == lastFg_ && bg == lastBg_) return lastPair_;
        const int pair = alloc_pair(colorOf(fg), colorOf(bg));
        lastFg_ = fg;
        lastBg_ = bg;
        lastPair_ = pair < 0 ? 0 : pair;
        return lastPair_;
    }

    int colors_ = 0;
    bool utf8_ = false;
    std::int16_t lastFg_ = -2, lastBg_ = -2;
    int lastPair_ = 0;
};

// Restores the terminal however the game ends.
class CursesSession {
  public:
    explicit CursesSession(SCREEN* screen) : screen_(screen) {}
    ~CursesSession() {
        curs_set(1);
        endwin();
        delscreen(screen_);
    }
    CursesSession(const CursesSession&) = delete;
    CursesSession& operator=(const CursesSession&) = delete;

  private:
    SCREEN* screen_;
};

// Interrupt and hang-up end the game the way Q does, with the terminal restored.
class StopSignals {
  public:
    StopSignals() {
        gStop = 0;
        struct sigaction sa {};
        sa.sa_handler = onStopSignal;
        sigemptyset(&sa.sa_mask);
        for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &sa, &old_[i]);
    }
    ~StopSignals() {
        for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &old_[i], nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

  private:
    static constexpr int kSignals[3] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction old_[3];
};

bool keyEvent(int status, wint_t ch, KeyEvent& out) {
    if (status == KEY_CODE_YES) {
        switch (ch) {
            case KEY_UP:
                out = KeyEvent::of(Key::Up);
                return true;
            case KEY_DOWN:
                out = KeyEvent::of(Key::Down);
                return true;
            case KEY_LEFT:
                out = KeyEvent::of(Key::Left);
                return true;
            case KEY_RIGHT:
                out = KeyEvent::of(Key::Right);
                return true;
            case KEY_BTAB:
                out = KeyEvent::of(Key::BackTab);
                return true;
            case KEY_ENTER:
                out = KeyEvent::of(Key::Enter);
                return true;
            case KEY_PPAGE:
                out = KeyEvent::of(Key::PageUp);
                return true;
            case KEY_NPAGE:
                out = KeyEvent::of(Key::PageDown);
                return true;
            default:
                return false;  // KEY_RESIZE among others: the next frame reads the new size
        }
    }
    switch (ch) {
        case L'\t':
            out = KeyEvent::of(Key::Tab);
            return true;
        case L'\n':
        case L'\r':
            out = KeyEvent::of(Key::Enter);
            return true;
        case L' ':
            out = KeyEvent::of(Key::Space);
            return true;
        case 27:
            out = KeyEvent::of(Key::Escape);
            return true;
        default:
            break;
    }
    if (ch < 0x20 || ch == 0x7f) return false;
    out = KeyEvent::character(static_cast<char32_t>(ch));
    return true;
}

// Ctrl-L: paint the whole screen again, as terminal programs do.
constexpr wint_t kRedrawKey = 12;

// What reached standard error while the game was on screen, once the terminal is back.
void reportStderr(const StderrCapture& capture, std::ostream& err) {
    if (capture.lineCount() == 0) return;
    err << "stuntdrive play: standard error received " << capture.lineCount()
        << (capture.lineCount() == 1 ? " line" : " lines") << " during the game:\n";
    for (const std::string& line : capture.kept()) err << "  " << line << '\n';
    if (capture.lineCount() > capture.kept().size()) {
        err << "  (" << capture.lineCount() - capture.kept().size() << " more not kept)\n";
    }
}

// Where the log stood when the game was handed to the terminal.
struct LogMark {
    std::size_t line;
    std::size_t errors;
};

// The engine's error lines of the game, once the terminal is back. The count covers every error
// written since `from`; the line quoted is the newest error the log still keeps, and lines the
// log no longer keeps are said to be dropped rather than passed over in silence.
void reportErrors(Engine& engine, LogMark from, std::ostream& err) {
    const Log& log = engine.log();
    const std::size_t count = log.errorCount() - std::min(from.errors, log.errorCount());
    if (count == 0) return;
    const LogEntry* last = nullptr;
    for (std::size_t p = log.size(); p > std::max(from.line, log.firstKept()) && !last; --p) {
        const LogEntry* entry = log.at(p - 1);
        if (entry && entry->level == LogLevel::Error) last = entry;
    }
    err << "stuntdrive play: the game logged " << count << (count == 1 ? " error" : " errors");
    if (last) err << "; the last: " << last->text;
    if (from.line < log.firstKept()) {
        const std::size_t dropped = log.firstKept() - from.line;
        err << (last ? " (" : "; ") << dropped << " older log "
            << (dropped == 1 ? "line was" : "lines were") << " dropped from memory"
            << (last ? ")" : ", the last error among them");
    }
    err << '\n';
}

}  // namespace

int runTerminalGame(Engine& engine, const TerminalOptions& options) {
    std::ostream& err = options.err ? *options.err : std::cerr;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        err << "stuntdrive play: standard input and output must be a terminal to play; nothing "
               "was started (session scripts run without one: stuntdrive run SCRIPT)\n";
        return kNoUsableTerminal;
    }
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 &&
        (size.ws_col < term::kMinWidth || size.ws_row < term::kMinHeight)) {
        err << "stuntdrive play: this terminal is " << size.ws_col << "x" << size.ws_row
            << "; the game needs at least " << term::kMinWidth << "x" << term::kMinHeight
            << ". Enlarge the window and start it again.\n";
        return kNoUsableTerminal;
    }

    // Only the character type follows the locale: numbers keep their one format everywhere.
    std::setlocale(LC_CTYPE, "");
    SCREEN* screen = newterm(nullptr, stdout, stdin);
    if (!screen) {
        const char* termName = std::getenv("TERM");
        err << "stuntdrive play: cannot drive this terminal (TERM="
            << (termName ? termName : "unset") << "); set TERM to your terminal's type\n";
        return kNoUsableTerminal;
    }

    const LogMark logFrom{engine.log().size(), engine.log().errorCount()};
    StderrCapture stderrPipe;
    {
        CursesSession session(screen);
        // From here on nothing but the drawing reaches the screen.
        stderrPipe.start();
        StopSignals signals;
        cbreak();
        noecho();
        nonl();
        intrflush(stdscr, FALSE);
        keypad(stdscr, TRUE);
        nodelay(stdscr, TRUE);
        curs_set(0);
        set_escdelay(25);
        Painter painter;

        if (!engine.activeScene()) engine.startGame(options.startScene);
        // The engine's own simulated ads, unless the caller hands the front end another service.
        SimulatedAdService* ads =
            options.ads ? options.ads : dynamic_cast<SimulatedAdService*>(&engine.ads());
        term::TerminalScreen play({ads, options.rewardedAdSeconds});
        Grid grid;

        using Clock = std::chrono::steady_clock;
        const auto frame = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(1.0 / std::max(1, options.framesPerSecond)));
        auto last = Clock::now();
        auto next = last + frame;
        bool quit = false;
        while (!quit && !gStop && !engine.quitRequested()) {
            wint_t ch = 0;
            int status;
            while ((status = get_wch(&ch)) != ERR) {
                if (status == OK && ch == kRedrawKey) {
                    clearok(curscr, TRUE);
                    continue;
                }
                KeyEvent ev;
                if (keyEvent(status, ch, ev) && !play.key(engine, ev)) quit = true;
            }
            if (quit || engine.quitRequested()) break;

            int h = 0, w = 0;
            getmaxyx(stdscr, h, w);
            if (w != grid.width() || h != grid.height()) {
                grid.resize(w, h);
                clearok(stdscr, TRUE);
            }

            const auto now = Clock::now();
            double elapsed = std::chrono::duration<double>(now - last).count();
            last = now;
            // While the terminal is too small the game waits, and so does its time.
            if (w >= term::kMinWidth && h >= term::kMinHeight) {
                elapsed = std::min(elapsed, kMaxCatchUp);
                const int steps = std::max(1, static_cast<int>(std::ceil(elapsed / kMaxStep)));
                for (int i = 0; i < steps && !engine.quitRequested(); ++i) {
                    play.beforeFrame(engine);
                    engine.tick(elapsed / steps);
                    play.afterFrame(engine);
                }
            }
            if (play.quitting()) break;
            stderrPipe.poll([&](std::string_view line) {
                engine.log().info("standard error: " + std::string(line));
                play.notice(engine, line);
            });
            if (options.browser) {
                options.browser->takeMessages([&](std::string_view m) { play.notice(engine, m); });
            }
            play.draw(engine, grid);
            painter.paint(grid);

            std::this_thread::sleep_until(next);
            next += frame;
            if (Clock::now() > next + frame * 6) next = Clock::now() + frame;  // fell behind
        }
    }
    stderrPipe.stop();
    stderrPipe.poll([](std::string_view) {});
    reportStderr(stderrPipe, err);
    reportErrors(engine, logFrom, err);
    return 0;
}

}  // namespace sd::term
