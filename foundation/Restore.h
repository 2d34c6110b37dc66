#pragma once
// Gives a variable a value for the length of a scope and its former value
// back at the end, also when the scope ends by an exception.

#include <utility>

template <typename T>
class TRestore {
public:
    TRestore(T& slot, T value) : slot_(slot), saved_(slot) { slot_ = std::move(value); }
    ~TRestore() { slot_ = std::move(saved_); }
    TRestore(const TRestore&) = delete;
    TRestore& operator=(const TRestore&) = delete;

private:
    T& slot_;
    T saved_;
};
