#pragma once
// Gives the keyboard back to the owner when one of the program's windows
// that held it is hidden: a dialog's owner, or the main window for windows
// without one. The desktop does this where a window manager runs; without
// one the keyboard went nowhere and the first keys after closing a dialog
// were lost.

#include <QtCore/QObject>
#include <QtCore/QPointer>

class QWidget;

class TFocusReturn : public QObject {
public:
    // Watches every window of the application while it lives; the main
    // window takes the keyboard after windows without an owner.
    explicit TFocusReturn(QWidget* mainWindow);
    ~TFocusReturn() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* OwnerOf(const QWidget& window) const;

    QPointer<QWidget> mainWindow_;
    QPointer<QWidget> lastActive_;
};
