#pragma once
// The character table "Zeichentabelle": a modeless tool window above its
// owner that shows the characters 32 to 255 of a font in a grid of 32 x 7
// cells and hands the chosen one to its owner through OnInsertChar
// ("Einfügen" or a double click). While a cell is current, an enlarged
// copy of its character floats over it (TCharMapHintWindow). Closing only
// hides the window; its owner frees it. Font, position and the auto-close
// switch are kept in the settings section "CharMap".

#include "foundation/widgets/LocalizerForm.h"

#include <QtCore/QSize>
#include <QtCore/QStringList>
#include <QtGui/QFont>

#include <functional>

class QCheckBox;
class QComboBox;
class QPushButton;
class QTableWidget;

// The enlarged character: a borderless popup with a thin frame that never
// takes the focus or the mouse.
class TCharMapHintWindow : public QWidget {
    Q_OBJECT
public:
    explicit TCharMapHintWindow(QWidget* owner);

    // The window's size for a text of that extent: the width held to
    // 32..64 pixels, the height to 36..72.
    static QSize SizeFor(const QSize& textExtent);
    // Takes the text in the font (at 18 points) and shows itself centred
    // on a screen point, above every window, without activation.
    void ShowCentredAt(const QString& text, QFont font, const QPoint& screenCentre);
    QString Text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

class TCharMapDlg : public TLocalizerDialog {
    Q_OBJECT
public:
    static constexpr int kColumns = 32;
    static constexpr int kRows = 7;
    static constexpr int kFirstCode = 32;
    static constexpr int kNoPosition = -5000;

    // Opens on the font the settings keep; where they keep none, on
    // "Wingdings", and where this system lacks it on the text's font (the
    // face that stands in for it) rather than on a dingbat face standing in
    // for Wingdings; without a text on that stand-in.
    explicit TCharMapDlg(QWidget* owner, const QString& textFont = QString());
    ~TCharMapDlg() override;

    // The code of a cell (row x 32 + column + 32); -1 outside the grid.
    static int CellCode(int row, int column);

    // The grid shows the characters in the font.
    void ApplyFont(const QString& name);
    QString GridFontName() const { return gridFont_.family(); }
    // The code of the current cell; -1 without one.
    int CurrentCode() const;
    // Hands the current cell to OnInsertChar and hides the window when
    // "Fenster nach jedem Einfügen schließen" is checked.
    void InsertCurrentChar();

    // Shows the enlarged character over the current cell, or hides it.
    void ShowHint();
    void HideHint();

    // Called with the dialog, the grid's font name and the character code.
    std::function<void(QObject* sender, const QString& fontName, int charCode)> OnInsertChar;

    QTableWidget* grZeichen;
    QComboBox* cbFonts;
    QCheckBox* cbFensterSchliessen;
    QPushButton* BtnEinfuegen;
    QPushButton* BtnSchliessen;
    TCharMapHintWindow* HintWindow = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void BuildLayout();
    void FillFontList();
    void ReadSettings(const QString& textFont);
    void PlaceWindow(int left, int top);

    QFont gridFont_;
};
