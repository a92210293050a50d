// Raises a flag for the life of a scope (a walk, a call that must not run again inside itself) and gives it back
// its earlier value when the scope ends, also when an exception leaves it.
// Lifetime: a scope guard; the flag must outlive it.
#pragma once

namespace kestrum::rt {

class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~ScopedFlag() { flag_ = was_; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& flag_;
    bool was_;
};

} // namespace kestrum::rt
