#pragma once

#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace sd {

// Shared by an object and every reference to it; cleared the moment the object is destroyed, so a
// reference held anywhere reads as none at once, even after the engine itself is gone. Counted
// without atomics: an engine and everything that refers into it live on one thread. Scenes make
// and free thousands of them, so freed ones are kept for reuse, per thread; taking and giving back
// a kept one is inline, as every object and component does it.
class LifeToken {
  public:
    static LifeToken* make() {
        LifeToken* token = kept;
        if (!token) return makeNew();
        kept = token->next_;
        // A scene copy takes hundreds in a row: the next one's link is on its way meanwhile.
        __builtin_prefetch(kept);
        --keptCount;
        token->alive = true;
        token->refs_ = 1;
        token->next_ = nullptr;
        return token;
    }
    void retain() { ++refs_; }
    // A dead token that its object alone holds comes alive again: no reference can tell.
    bool revive() {
        if (refs_ != 1) return false;
        alive = true;
        return true;
    }
    void release() {
        if (--refs_ != 0) return;
        if (keptCount >= kKept) {
            free(this);
            return;
        }
        next_ = kept;
        kept = this;
        ++keptCount;
    }
    bool alive = true;

  private:
    static LifeToken* makeNew();
    static void free(LifeToken* token);
    // Enough for the largest scene's churn; beyond it freed tokens go back to the heap.
    static constexpr std::uint32_t kKept = 1 << 14;
    // Plain thread-locals, never destroyed: a reference held in a static may be released after
    // the thread's other locals are gone.
    static constinit inline thread_local LifeToken* kept = nullptr;
    static constinit inline thread_local std::uint32_t keptCount = 0;

    std::uint32_t refs_ = 1;
    LifeToken* next_ = nullptr;  // in the free list
};

// Raised when code reaches through a reference whose object is gone, the engine's equivalent of a
// null reference. The engine catches it at the edge of every occasion and logs it.
class NullReference : public std::runtime_error {
  public:
    NullReference() : std::runtime_error("Object reference not set to an instance of an object") {}
};

// The last reference a redirect moved, and where to: tried before the redirect is asked again, as
// most references of a scene lead to a few objects (every button's actions to the menu's
// controller). A reference the redirect leaves as it is (one to an object outside the prototype)
// is never remembered, so the redirect is asked about it, and counts it, every time.
class LastTurn {
  public:
    template <class Ask>
    void turn(LifeToken*& life, const void*& ptr, Ask&& ask) {
        if (life == fromLife_ && ptr == fromPtr_) {
            life = toLife_;
            ptr = toPtr_;
            return;
        }
        LifeToken* const from = life;
        const void* const fromPtr = ptr;
        ask(life, ptr);
        if (life == from) return;
        fromLife_ = from;
        fromPtr_ = fromPtr;
        toLife_ = life;
        toPtr_ = ptr;
    }

  private:
    const LifeToken* fromLife_ = nullptr;
    const void* fromPtr_ = nullptr;
    LifeToken* toLife_ = nullptr;
    const void* toPtr_ = nullptr;
};

// While a scene is copied from its prototype, references copied with its objects are turned to the
// copies: `redirect` gets the prototype's target (its token and address) and returns the copy's,
// or leaves them as they are for a target outside the prototype. Set on one thread for the length
// of one copy, so a reference copied anywhere else pays one test of a thread-local.
class RefRedirect {
  public:
    virtual void redirect(LifeToken*& life, const void*& ptr) = 0;
    // The token of the next object the copy constructs (see Object's copy constructor).
    virtual LifeToken* nextToken() = 0;

    // `redirect`, the last target it moved across the whole copy tried first, inline.
    void turn(LifeToken*& life, const void*& ptr) {
        last_.turn(life, ptr, [this](LifeToken*& l, const void*& p) { redirect(l, p); });
    }

  protected:
    ~RefRedirect() = default;

  private:
    LastTurn last_;
};
inline thread_local RefRedirect* activeRedirect = nullptr;

// Turns a run of references under the active redirect (a button's actions), its own last turn
// tried before the redirect is reached at all.
class RefTurns {
  public:
    void turn(LifeToken*& life, const void*& ptr) {
        if (!life) return;
        last_.turn(life, ptr, [](LifeToken*& l, const void*& p) {
            if (RefRedirect* redirect = activeRedirect) redirect->turn(l, p);
        });
    }

  private:
    LastTurn last_;
};

// Base of everything a reference can point at: game objects and components.
class Object {
  public:
    Object() : life_(LifeToken::make()) {}
    Object& operator=(const Object&) = delete;
    virtual ~Object() {
        life_->alive = false;
        life_->release();
    }

    // Read from the object itself, whose line the caller has at hand, rather than the token.
    [[nodiscard]] bool alive() const { return alive_; }
    [[nodiscard]] LifeToken* life() const { return life_; }

  protected:
    // A copy is an object of its own: it gets a token of its own (the one a scene copy made for it
    // ahead, so that references to it could be copied before it was).
    Object(const Object&)
        : life_(activeRedirect ? activeRedirect->nextToken() : LifeToken::make()) {}
    void markDead() {
        alive_ = false;
        life_->alive = false;
    }
    // An object kept to be made again (a scene copied once more): a token of its own, the old one
    // left dead for the references that still hold it.
    void renewLife() {
        alive_ = true;
        if (life_->revive()) return;
        LifeToken* fresh = LifeToken::make();
        life_->release();
        life_ = fresh;
    }

  private:
    LifeToken* life_;
    // The token's state for this object's own token, kept beside the object's hot fields.
    bool alive_ = true;
};

// A weak reference to an object: tests false once the object is destroyed, checked on every use.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        if (object) hold(object->life(), object);
    }
    Ref(T& object) { hold(object.life(), &object); }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}
    Ref(const Ref& other) {
        if (RefRedirect* redirect = activeRedirect) [[unlikely]] {
            LifeToken* life = other.life_;
            const void* ptr = other.ptr_;
            redirect->redirect(life, ptr);
            hold(life, static_cast<T*>(const_cast<void*>(ptr)));
            return;
        }
        hold(other.life_, other.ptr_);
    }
    Ref(Ref&& other) noexcept
        : life_(std::exchange(other.life_, nullptr)), ptr_(std::exchange(other.ptr_, nullptr)) {}
    // Turned, retained and released in one step: a scene copied again assigns its widgets'
    // references by the thousand. The new target is held before the old one is let go, so an
    // assignment to itself keeps its target.
    Ref& operator=(const Ref& other) {
        LifeToken* life = other.life_;
        const void* ptr = other.ptr_;
        if (RefRedirect* redirect = activeRedirect) [[unlikely]]
            redirect->redirect(life, ptr);
        take(life, ptr);
        return *this;
    }
    // As `*this = other`, turned through `turns` (one run of a widget's references).
    void assign(const Ref& other, RefTurns& turns) {
        LifeToken* life = other.life_;
        const void* ptr = other.ptr_;
        turns.turn(life, ptr);
        take(life, ptr);
    }
    Ref& operator=(Ref&& other) noexcept {
        if (this == &other) return *this;
        LifeToken* old = std::exchange(life_, std::exchange(other.life_, nullptr));
        ptr_ = std::exchange(other.ptr_, nullptr);
        if (old) old->release();
        return *this;
    }
    ~Ref() {
        if (life_) life_->release();
    }

    [[nodiscard]] T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    // Reaching through a dead reference raises NullReference, never touches freed memory.
    T* operator->() const { return &deref(); }
    T& operator*() const { return deref(); }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }

  private:
    void hold(LifeToken* life, T* ptr) {
        if (life) life->retain();
        life_ = life;
        ptr_ = ptr;
    }
    void take(LifeToken* life, const void* ptr) {
        if (life) life->retain();
        if (life_) life_->release();
        life_ = life;
        ptr_ = static_cast<T*>(const_cast<void*>(ptr));
    }
    T& deref() const {
        T* p = get();
        if (!p) throw NullReference();
        return *p;
    }

    LifeToken* life_ = nullptr;
    T* ptr_ = nullptr;
};

}  // namespace sd
