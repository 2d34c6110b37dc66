// A window for the measurement of an input method's keys on the screen
// (scripts/input-method-latency): the editor control shown as a window of
// 1016 x 702 pixels, lines wrapped at the window, holding one paragraph of
// Latin words or of Chinese letters of the given megabytes, the cursor in
// its middle with its line in the window's middle and the focus. Once shown
// it prints "ready X Y W H": the caret's rectangle on the screen.
// Usage: InputMethodWindow MEGABYTES [latin|chinese]

#include "LongParagraphEditor.h"

#include <QtCore/QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int64_t megabytes = argc > 1 ? std::atoll(argv[1]) : 32;
    const TBigShape shape = argc > 2 && std::strcmp(argv[2], "chinese") == 0 ? kBigChinese : kBigWords;
    TStepsInTheMiddle steps(megabytes << 20, shape);
    TRtCustomRtfEdit& edit = steps.edit;
    edit.setWindowTitle(QStringLiteral("InputMethodWindow"));
    edit.activateWindow();
    edit.setFocus();
    QTimer::singleShot(500, [&edit] {
        const QRect caret = edit.inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QPoint at = edit.mapToGlobal(caret.topLeft());
        std::printf("ready %d %d %d %d\n", at.x(), at.y(), caret.width(), caret.height());
        std::fflush(stdout);
    });
    return app.exec();
}
