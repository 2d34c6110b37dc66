#pragma once
// A dialog's smallest size as a floor beneath what its layout needs: never
// smaller than the floor (its size in the form's original design), and never
// smaller than its texts and controls ask for in the current language. A
// plain setMinimumSize would replace the layout's minimum, so that longer
// texts of another language were squeezed into each other.

#include <QtCore/QObject>
#include <QtCore/QSize>

class QWidget;

class TMinimumSizeFloor : public QObject {
public:
    // Owned by the dialog; follows every change of its layout.
    TMinimumSizeFloor(QWidget* dialog, QSize floor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Apply();

    QWidget* dialog_;
    QSize floor_;
};
