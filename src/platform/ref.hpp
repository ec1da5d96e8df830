#pragma once

#include <memory>
#include <stdexcept>

namespace sd {

// Shared by an object and every reference to it; cleared the moment the object is destroyed, so a
// reference held anywhere reads as none at once, even after the engine itself is gone.
struct LifeToken {
    bool alive = true;
};

// Raised when code reaches through a reference whose object is gone, the engine's equivalent of a
// null reference. The engine catches it at the edge of every occasion and logs it.
class NullReference : public std::runtime_error {
  public:
    NullReference() : std::runtime_error("Object reference not set to an instance of an object") {}
};

// Base of everything a reference can point at: game objects and components.
class Object {
  public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { life_->alive = false; }

    [[nodiscard]] bool alive() const { return life_->alive; }
    [[nodiscard]] const std::shared_ptr<LifeToken>& life() const { return life_; }

  protected:
    void markDead() { life_->alive = false; }

  private:
    std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
};

// A weak reference to an object: tests false once the object is destroyed, checked on every use.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        if (object) {
            life_ = object->life();
            ptr_ = object;
        }
    }
    Ref(T& object) : life_(object.life()), ptr_(&object) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    [[nodiscard]] T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    // Reaching through a dead reference raises NullReference, never touches freed memory.
    T* operator->() const { return &deref(); }
    T& operator*() const { return deref(); }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }

  private:
    T& deref() const {
        T* p = get();
        if (!p) throw NullReference();
        return *p;
    }

    std::shared_ptr<LifeToken> life_;
    T* ptr_ = nullptr;
};

}  // namespace sd
