#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace sd {

// What a timed sequence waits for before the engine resumes it.
enum class WaitKind { NextFrame, GameSeconds, RealSeconds };

struct WaitRequest {
    WaitKind kind = WaitKind::NextFrame;
    double seconds = 0.0;
};

// A timed sequence: a coroutine that belongs to a component and waits in game time (which stands
// still at time scale 0), in real time, or for the next frame. The engine resumes it; destroying
// the component destroys the coroutine, so a sequence never outlives its owner.
class Sequence {
  public:
    struct promise_type {
        WaitRequest wait;
        std::exception_ptr failure;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { failure = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { reset(); }

    [[nodiscard]] Handle handle() const { return handle_; }
    [[nodiscard]] bool done() const { return !handle_ || handle_.done(); }
    Handle release() { return std::exchange(handle_, {}); }

  private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Awaitables a sequence uses: `co_await waitSeconds(1.0)`, `co_await waitRealSeconds(1.0)`,
// `co_await nextFrame()`.
struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept { h.promise().wait = request; }
    void await_resume() const noexcept {}
};

inline WaitAwaiter waitSeconds(double seconds) {
    return {{WaitKind::GameSeconds, seconds}};
}
inline WaitAwaiter waitRealSeconds(double seconds) {
    return {{WaitKind::RealSeconds, seconds}};
}
inline WaitAwaiter nextFrame() {
    return {{WaitKind::NextFrame, 0.0}};
}

}  // namespace sd
