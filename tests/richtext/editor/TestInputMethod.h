#pragma once
// An input method of the tests, installed as the platform's own: the
// offscreen platform takes the one QT_IM_MODULE names, and the main of a
// binary built with ZORBIT_TEST_INPUT_METHOD names this one. A test composes
// through it, as a real input method sends its events, and it hears what the
// editors ask of the platform (a commit, a click on the composition, a reset)
// and answers as Fcitx 5 does: a commit asked for commits what it shows; a
// click at the composition's start or end commits it, one inside it leaves it
// open. So two editors given the same steps can be held to the same requests
// and the same text.

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <utility>

class TTestInputMethod {
public:
    static constexpr const char* kName = "zorbit-test";

    // The one the platform took; null in a binary without it.
    static TTestInputMethod* Installed();

    // Where its events go: the object given (the focus object where none is).
    void SetTarget(QObject* target) { target_ = target; }
    // A composition shown, underlined, its cursor at `cursor`; an empty one
    // takes the composition back.
    void Compose(const QString& shown, int cursor);
    // Letters committed, ending the composition.
    void Commit(const QString& letters);
    // What it shows the target now (empty where it composes nothing there).
    QString Composing() const { return composing_.value(Target()); }
    // Whether a commit asked for commits what it shows (Fcitx, IBus), or
    // takes its composition back (an input method that commits nothing
    // left unchosen).
    bool committingWhenAsked = true;
    // The requests heard since the last call, in order: "commit", "click N",
    // "reset".
    QStringList TakeRequests() { return std::exchange(requests_, {}); }
    // As it starts: nothing composed, no target, every request forgotten.
    void Reset();

    // The platform's requests (the input context calls them).
    void CommitAsked();
    void ClickAsked(int unit);
    void ResetAsked();

private:
    void Send(const QString& shown, int cursor, const QString& commit);
    QObject* Target() const;

    QPointer<QObject> target_;
    QHash<QObject*, QString> composing_;  // by target: each editor's composition its own
    QStringList requests_;
};

// The test input method as it starts, before and after a test that uses it.
class TTestInputMethodScope {
public:
    TTestInputMethodScope() : method_(TTestInputMethod::Installed()) {
        if (method_) method_->Reset();
    }
    ~TTestInputMethodScope() {
        if (method_) method_->Reset();
    }
    TTestInputMethodScope(const TTestInputMethodScope&) = delete;
    TTestInputMethodScope& operator=(const TTestInputMethodScope&) = delete;
    TTestInputMethod* operator->() const { return method_; }
    TTestInputMethod& operator*() const { return *method_; }
    explicit operator bool() const { return method_ != nullptr; }

private:
    TTestInputMethod* method_;
};
