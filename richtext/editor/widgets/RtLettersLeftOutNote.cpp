/*
 * Provides a strip with a warning icon, a wrapping text and a close button that stays hidden until
 * a followed editor has something to report. Follow ties an editor's two signals to ShowCount and
 * ShowPasteRefused, and both put up their words through ShowText. The followed editors share one
 * text, so a later report replaces the one before.
 */
#include "richtext/editor/widgets/RtLettersLeftOutNote.h"

#include "foundation/Localizer.h"
#include "richtext/editor/widgets/RtCustomRtfEdit.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>

TRtLettersLeftOutNote::TRtLettersLeftOutNote(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("LettersLeftOutNote"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    const int side = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    icon_ = new QLabel(this);
    icon_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(side, side));
    text_ = new QLabel(this);
    text_->setWordWrap(true);
    text_->setForegroundRole(QPalette::ToolTipText);
    close_ = new QToolButton(this);
    close_->setAutoRaise(true);
    close_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, this));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 3, 3);
    layout->addWidget(icon_, 0, Qt::AlignTop);
    layout->addWidget(text_, 1);
    layout->addWidget(close_, 0, Qt::AlignTop);
    connect(close_, &QToolButton::clicked, this, &QWidget::hide);
    // An explicit hide keeps the empty note from appearing along with its parent; ShowText brings
    // it up.
    hide();
}

void TRtLettersLeftOutNote::Follow(TRtCustomRtfEdit& editor) {
    // UniqueConnection keeps a second Follow of the same editor from running the slot twice per
    // signal.
    connect(&editor, &TRtCustomRtfEdit::LettersLeftOut, this, &TRtLettersLeftOutNote::ShowCount, Qt::UniqueConnection);
    connect(&editor, &TRtCustomRtfEdit::PasteRefused, this, &TRtLettersLeftOutNote::ShowPasteRefused,
            Qt::UniqueConnection);
}

void TRtLettersLeftOutNote::ShowCount(qint64 count) {
    // A count of 0 also takes away a refusal message still on show.
    if (count <= 0) {
        hide();
        return;
    }
    ShowText(LocalizedFormat("IDS_RTLETTERSLEFTOUT", {count}));
}

void TRtLettersLeftOutNote::ShowPasteRefused(bool webPageOnly) {
    ShowText(LocalizedText(webPageOnly ? "IDS_RTPASTEWEBPAGE" : "IDS_RTPASTEREFUSED"));
}

void TRtLettersLeftOutNote::ShowText(const QString& text) {
    text_->setText(text);
    close_->setToolTip(LocalizedText("IDS_RTCLOSE"));
    show();
}

// isHidden looks at the note's own state, so the text is returned even while the parent window is
// not on screen.
QString TRtLettersLeftOutNote::Text() const { return isHidden() ? QString() : text_->text(); }
