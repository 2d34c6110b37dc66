// The test input method as the platform's input context: a plugin the
// platform finds among the binary's own (static) plugins by its name.
#include "TestInputMethod.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QtPlugin>
#include <QtGui/QGuiApplication>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QTextCharFormat>
#include <QtGui/qpa/qplatforminputcontext.h>
#include <QtGui/qpa/qplatforminputcontextplugin_p.h>

namespace {

// Lets tests drive composition by hand and record what editors ask for. Qt asks the plugin for a
// context by key; the context owns the method object and publishes it through this pointer, which
// is null before a context exists and after it is destroyed. Editor requests arrive through the
// context and are logged, and input events go back out through Send.
TTestInputMethod* installedMethod = nullptr;

class TTestInputContext : public QPlatformInputContext {
public:
    TTestInputContext() { installedMethod = &method_; }
    ~TTestInputContext() override { installedMethod = nullptr; }
    bool isValid() const override { return true; }
    void commit() override { method_.CommitAsked(); }
    void reset() override { method_.ResetAsked(); }
    void invokeAction(QInputMethod::Action action, int cursorPosition) override {
        if (action == QInputMethod::Click) method_.ClickAsked(cursorPosition);
    }

private:
    TTestInputMethod method_;
};

}  // namespace

class TTestInputContextPlugin : public QPlatformInputContextPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QPlatformInputContextFactoryInterface.5.1" FILE "TestInputMethod.json")
public:
    QPlatformInputContext* create(const QString& key, const QStringList&) override {
        return key.compare(QLatin1String(TTestInputMethod::kName), Qt::CaseInsensitive) == 0 ? new TTestInputContext
                                                                                              : nullptr;
    }
};

// Registers the static plugin with Qt at startup; without it the key would not be found.
Q_IMPORT_PLUGIN(TTestInputContextPlugin)

TTestInputMethod* TTestInputMethod::Installed() { return installedMethod; }

void TTestInputMethod::Compose(const QString& shown, int cursor) { Send(shown, cursor, QString()); }

void TTestInputMethod::Commit(const QString& letters) { Send(QString(), 0, letters); }

void TTestInputMethod::Reset() {
    target_ = nullptr;
    composing_.clear();
    requests_.clear();
    committingWhenAsked = true;
}

void TTestInputMethod::CommitAsked() {
    requests_ << QStringLiteral("commit");
    // A copy, taken because Commit and Compose change the stored entry.
    const QString shown = Composing();
    if (shown.isEmpty()) return;
    if (committingWhenAsked) {
        Commit(shown);
    } else {
        Compose(QString(), 0);
    }
}

// As Fcitx 5 takes a click: at the composition's start or end it commits it.
void TTestInputMethod::ClickAsked(int unit) {
    requests_ << QStringLiteral("click %1").arg(unit);
    const QString shown = Composing();
    // With "abc" composed, units 0 and 3 commit and log "click N" then "commit"; 1 and 2 log only
    // the click.
    if (!shown.isEmpty() && (unit <= 0 || unit >= shown.size())) CommitAsked();
}

void TTestInputMethod::ResetAsked() {
    requests_ << QStringLiteral("reset");
    // Drops only the record kept here; no event goes to the editor.
    composing_.remove(Target());
}

// A destroyed target turns null in the QPointer, so events then fall back to the focus object.
QObject* TTestInputMethod::Target() const { return target_ ? target_.data() : QGuiApplication::focusObject(); }

void TTestInputMethod::Send(const QString& shown, int cursor, const QString& commit) {
    QObject* target = Target();
    // The record changes before the event is sent, so an editor that asks for a commit while
    // handling it sees the new state.
    if (shown.isEmpty()) {
        composing_.remove(target);
    } else {
        composing_[target] = shown;
    }
    QList<QInputMethodEvent::Attribute> looks;
    if (!shown.isEmpty()) {
        QTextCharFormat underlined;
        underlined.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        looks = {{QInputMethodEvent::TextFormat, 0, int(shown.size()), underlined},
                 {QInputMethodEvent::Cursor, cursor, 1, QVariant()}};
    }
    // With both strings empty the event still goes out, which clears the editor's preedit text.
    QInputMethodEvent event(shown, looks);
    if (!commit.isEmpty()) event.setCommitString(commit);
    if (target) QCoreApplication::sendEvent(target, &event);
}

#include "TestInputMethod.moc"
