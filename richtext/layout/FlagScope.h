#pragma once

// Sets a flag for the length of a scope, also when it ends by an exception.
class TFlagScope {
public:
    explicit TFlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~TFlagScope() { flag_ = false; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& flag_;
};

// Gives a flag a value for the length of a scope and its former value back
// at the end, also when the scope ends by an exception.
class TFlagHold {
public:
    TFlagHold(bool& flag, bool value) : flag_(flag), saved_(flag) { flag_ = value; }
    ~TFlagHold() { flag_ = saved_; }
    TFlagHold(const TFlagHold&) = delete;
    TFlagHold& operator=(const TFlagHold&) = delete;

private:
    bool& flag_;
    bool saved_;
};
