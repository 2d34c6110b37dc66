#pragma once
// TRtEscapeFilter: tells a long-running loop that the user pressed Escape.
// While it lives it watches every key event of the application; Pressed()
// lets the application deliver its pending events first.

#include <QtCore/QObject>

class TRtEscapeFilter : public QObject {
public:
    TRtEscapeFilter();
    ~TRtEscapeFilter() override;

    // Delivers pending events, then whether Escape went down since construction.
    bool Pressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool pressed_ = false;
};
