#pragma once
// Texts that do not fit their room in a shown window: a caption of a label,
// button or group narrower than its text, a wrapped label lower than its
// lines, or a captioned control that reaches past the edge of its parent.
// Each finding names the control and its text.

#include <QtCore/QString>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionGroupBox>
#include <QtWidgets/QWidget>

#include <string>
#include <vector>

namespace textroom {

// The caption a control shows, empty for controls without one.
inline QString Caption(const QWidget& w) {
    if (const auto* label = qobject_cast<const QLabel*>(&w)) return label->pixmap().isNull() ? label->text() : QString();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&w)) return button->text();
    if (const auto* box = qobject_cast<const QGroupBox*>(&w)) return box->title();
    return {};
}

// The width the caption's text needs, where the control's size hint says less
// than that (a group box's hint comes from its contents).
inline int NeededWidth(const QWidget& w) {
    if (const auto* box = qobject_cast<const QGroupBox*>(&w)) {
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.lineWidth = 1;
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame |
                             (box->isCheckable() ? QStyle::SC_GroupBoxCheckBox : QStyle::SC_None);
        option.features = box->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
        option.textAlignment = box->alignment();
        return box->style()->sizeFromContents(QStyle::CT_GroupBox, &option, QSize(0, 0), box).width();
    }
    return w.minimumSizeHint().width();
}

inline std::string Describe(const QWidget& w, const QString& what) {
    return (w.window()->objectName() + u' ' + w.objectName() + QStringLiteral(" \"") + Caption(w) + QStringLiteral("\": ") + what)
        .toStdString();
}

// The findings of one shown window.
inline std::vector<std::string> CutOffTexts(QWidget& window) {
    std::vector<std::string> found;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisible() || Caption(*w).trimmed().isEmpty()) continue;
        const auto* label = qobject_cast<const QLabel*>(w);
        if (label && label->wordWrap()) {
            const int needed = label->heightForWidth(label->width());
            if (needed > label->height() + 1)
                found.push_back(Describe(*w, QStringLiteral("%1 px high for %2").arg(label->height()).arg(needed)));
        } else if (w->width() < NeededWidth(*w)) {
            found.push_back(Describe(*w, QStringLiteral("%1 px wide for %2").arg(w->width()).arg(NeededWidth(*w))));
        }
        const QWidget* parent = w->parentWidget();
        if (parent && !w->isWindow() && !parent->rect().contains(w->geometry()))
            found.push_back(Describe(*w, QStringLiteral("reaches past its parent %1").arg(parent->objectName())));
    }
    return found;
}

}  // namespace textroom
