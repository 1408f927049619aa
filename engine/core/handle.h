#pragma once
// Non-owning references that go invalid when their object is destroyed.
//
// Objects that others may point at without owning (display objects, timers, tweens) carry a
// LifeToken; a Handle<T> pairs a raw pointer with a weak watch on that token, so `get()` answers
// nullptr once the object is gone instead of dangling.
#include <memory>

namespace qe {

class LifeToken {
public:
    LifeToken() : token_(std::make_shared<char>(0)) {}
    LifeToken(const LifeToken&) : token_(std::make_shared<char>(0)) {}  // a copy is a new life
    LifeToken& operator=(const LifeToken&) { return *this; }
    [[nodiscard]] std::weak_ptr<char> watch() const { return token_; }

private:
    std::shared_ptr<char> token_;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(T* object, const LifeToken& token) : ptr_(object), alive_(token.watch()) {}

    [[nodiscard]] T* get() const { return alive_.expired() ? nullptr : ptr_; }
    [[nodiscard]] bool valid() const { return !alive_.expired() && ptr_ != nullptr; }
    explicit operator bool() const { return valid(); }
    T* operator->() const { return get(); }

    template <class U>
    [[nodiscard]] Handle<U> as() const {
        Handle<U> h;
        h.ptr_ = dynamic_cast<U*>(get());
        h.alive_ = alive_;
        return h;
    }
    bool operator==(const Handle& o) const { return get() == o.get(); }

private:
    template <class U> friend class Handle;
    T* ptr_ = nullptr;
    std::weak_ptr<char> alive_;
};

}  // namespace qe
