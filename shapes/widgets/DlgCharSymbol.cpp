/*
 * Runs a modal choice of one font character and turns it into a normalised outline with its
 * width-to-height ratio. The font list feeds SelectFont, which stores the name in gridFont_; the
 * cell painter reads that name and looks up each character through CharacterInFont while painting,
 * so the grid holds no texts. OK or a double click leads to TakeCurrentCharacter, which fills
 * Outline and AspectRatio through CharSymbolOutline, and RunCharSymbolDialog hands both to its
 * caller. The font list and the character lookup also serve the character table dialog.
 */
#include "shapes/widgets/DlgCharSymbol.h"

#include "foundation/CharsetText.h"
#include "foundation/ZRRegIniFile.h"
#include "foundation/widgets/DialogStyle.h"
#include "shapes/TTFConverter.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtGui/QFontDatabase>
#include <QtGui/QPainter>
#include <QtGui/QRawFont>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kSymbolCellSize = 60;
constexpr char kCharSymbolSection[] = "CharSymbolDlg";
constexpr uint8_t kSymbolGridCharset = 1;

QString CharacterText(char32_t c) {
    return c == 0 ? QString() : QString::fromUcs4(&c, 1);
}

// A cell: highlight or window colours; the character as large as fits
// 10 pixels inside the cell, centred; nothing below 2 pixels.
class TCharSymbolCellPainter : public QStyledItemDelegate {
public:
    TCharSymbolCellPainter(TDlgCharSymbol* dialog) : QStyledItemDelegate(dialog), dialog_(dialog) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = option.state & (QStyle::State_Selected | QStyle::State_HasFocus);
        const QPalette& palette = option.palette;
        painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
        const int code = TDlgCharSymbol::CellCode(index.column(), index.row());
        const QString text = code < 0 ? QString() : CharacterText(TDlgCharSymbol::CharacterInFont(dialog_->GridFontName(), code));
        if (text.isEmpty()) return;
        QFont font(dialog_->GridFontName());
        // In a 60 x 60 rectangle the search starts at 50 pixels and goes down until the
        // character's advance is 49 or less. The metrics are built anew in each pass because they
        // keep the font size they were made with.
        int height = option.rect.height() - 10;
        for (;; --height) {
            if (height < 2) return;
            font.setPixelSize(height);
            if (QFontMetrics(font).horizontalAdvance(text) < option.rect.width() - 10) break;
        }
        painter->save();
        painter->setClipRect(option.rect);
        painter->setFont(font);
        painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
        painter->drawText(option.rect, Qt::AlignCenter, text);
        painter->restore();
    }

private:
    TDlgCharSymbol* dialog_;
};

}  // namespace

QStringList CharSymbolFontList(const QStringList& families) {
    QStringList scalable;
    for (const QString& family : families) {
        if (!QFontDatabase::isScalable(family)) continue;
        // A family several foundries make is listed as "Name [foundry]";
        // documents and the text engine know it by its name alone.
        const qsizetype foundry = family.indexOf(QLatin1String(" ["));
        scalable << (foundry > 0 && family.endsWith(QLatin1Char(']')) ? family.left(foundry) : family);
    }
    // Sorting without regard to case puts equal names side by side, so comparing with the last
    // name kept is enough to drop duplicates.
    scalable.sort(Qt::CaseInsensitive);
    QStringList list;
    for (const QString& family : scalable) {
        if (list.isEmpty() || list.back().compare(family, Qt::CaseInsensitive) != 0) list << family;
    }
    return list;
}

// Clearing first makes an empty list mean that no outline was found. Character 0 skips the
// converter and so gets the crossed square, which already lies in the unit square and needs no
// Normalize.
float CharSymbolOutline(const std::string& fontName, char32_t character, TKonturList& outline) {
    outline.Clear();
    if (character != 0) {
        TTTFConverter converter;
        converter.Font.SetName(fontName);
        converter.UnicodeCharToKonturList(outline, character);
    }
    if (outline.Count() == 0) {
        TKontur& square = outline.AddKontur();
        square.MoveTo(0, 0);
        square.LineTo(0, 1);
        square.LineTo(1, 1);
        square.LineTo(1, 0);
        square.LineTo(0, 0);
        TKontur& down = outline.AddKontur();
        down.MoveTo(0, 0);
        down.LineTo(1, 1);
        TKontur& up = outline.AddKontur();
        up.MoveTo(0, 1);
        up.LineTo(1, 0);
        return 1.0f;
    }
    // The ratio has to be taken before Normalize, which gives up the proportions: bounds 30 wide
    // and 60 high give 0.5. A height or width of zero gives 1.
    const TFloatRect box = outline.GetBounds();
    const float height = box.Bottom - box.Top;
    const float ratio = height > 0 ? (box.Right - box.Left) / height : 1.0f;
    outline.Normalize();
    return ratio > 0 ? ratio : 1.0f;
}

TDlgCharSymbol::TDlgCharSymbol(QWidget* parent) : TLocalizerDialog(parent) {
    setObjectName(QStringLiteral("DlgCharSymbol"));
    BuildLayout();
    // Runs before FillFontList so that the private families can appear in the list. The switch is
    // also set first, and the signals are connected last, so the list is filled once.
    RegisterPrivateFonts();
    chOnlySymbols->setChecked(Settings().ReadBool(kCharSymbolSection, "OnlySymbols", true));
    FillFontList();
    const int saved = cbFonts->findText(QString::fromStdString(Settings().ReadString(kCharSymbolSection, "Fontname", "Wingdings")));
    if (saved >= 0) {
        cbFonts->setCurrentIndex(saved);
        SelectFont(cbFonts->currentText());
    }
    connect(cbFonts, &QComboBox::currentTextChanged, this, [this](const QString& name) { SelectFont(name); });
    connect(chOnlySymbols, &QCheckBox::toggled, this, [this] { FillFontList(); });
    connect(dg, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (CellCode(column, row) >= 0) BtnOK->click();
    });
    // The cells after code 255 are empty: the current cell never stays there.
    connect(dg, &QTableWidget::currentCellChanged, this, [this](int row, int column, int previousRow, int previousColumn) {
        // Row 27 ends with code 255, so rows 28 to 31 are empty. A move into them returns to the
        // previous cell if that has a code, else to the cell of 255. setCurrentCell calls this
        // handler again, and that call returns here because its cell has a code.
        if (row < 0 || CellCode(column, row) >= 0) return;
        const bool back = CellCode(previousColumn, previousRow) >= 0;
        dg->setCurrentCell(back ? previousRow : kLastRow, back ? previousColumn : kColumns - 1);
    });
    connect(BtnOK, &QPushButton::clicked, this, [this] {
        if (TakeCurrentCharacter()) accept();
    });
    connect(BtnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

// Runs after Cancel as well as after OK, so font and switch are kept either way. The private fonts
// leave the application again by their ids.
TDlgCharSymbol::~TDlgCharSymbol() {
    Settings().WriteBool(kCharSymbolSection, "OnlySymbols", chOnlySymbols->isChecked());
    Settings().WriteString(kCharSymbolSection, "Fontname", gridFont_.toStdString());
    for (const int id : privateFontIds_) QFontDatabase::removeApplicationFont(id);
}

void TDlgCharSymbol::BuildLayout() {
    AssignStatusFont(this);
    setWindowTitle(QStringLiteral("Symbol"));
    cbFonts = Named(new QComboBox(this), "cbFonts");
    chOnlySymbols = Named(new QCheckBox(QStringLiteral("nur Symbol Fonts anzeigen"), this), "chOnlySymbols");
    dg = Named(new QTableWidget(kRows, kColumns, this), "dg");
    dg->horizontalHeader()->hide();
    dg->verticalHeader()->hide();
    dg->horizontalHeader()->setDefaultSectionSize(kSymbolCellSize);
    dg->verticalHeader()->setDefaultSectionSize(kSymbolCellSize);
    dg->setSelectionMode(QAbstractItemView::SingleSelection);
    dg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dg->setItemDelegate(new TCharSymbolCellPainter(this));
    // Only the empty rows get items, without flags so that they cannot be selected; the other
    // cells need none, as the painter works from the cell's position.
    for (int row = kLastRow + 1; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            auto* empty = new QTableWidgetItem;
            empty->setFlags(Qt::NoItemFlags);
            dg->setItem(row, column, empty);
        }
    }
    dg->setFixedWidth(kColumns * kSymbolCellSize + dg->verticalScrollBar()->sizeHint().width() + 2 * dg->frameWidth());
    dg->setMinimumHeight(5 * kSymbolCellSize);
    BtnOK = Named(new QPushButton(QStringLiteral("OK"), this), "BtnOK");
    BtnOK->setDefault(true);
    BtnAbbrechen = Named(new QPushButton(QStringLiteral("Abbrechen"), this), "BtnAbbrechen");

    auto* top = new QHBoxLayout;
    top->addWidget(cbFonts, 1);
    top->addWidget(chOnlySymbols);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnAbbrechen);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(dg, 1);
    layout->addLayout(buttons);
}

void TDlgCharSymbol::RegisterPrivateFonts() {
    const QDir folder(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Symbol")));
    if (!folder.exists()) return;
    const QStringList files = folder.entryList({QStringLiteral("*.ttf")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QString& file : files) {
        const QString path = folder.filePath(file);
        const int id = QFontDatabase::addApplicationFont(path);
        // A file that cannot be loaded is left out of both lists, which keeps paths and ids in
        // step.
        if (id < 0) continue;
        PrivateFonts << path;
        privateFontIds_ << id;
    }
}

void TDlgCharSymbol::FillFontList() {
    const QStringList families = chOnlySymbols->isChecked() ? QFontDatabase::families(QFontDatabase::Symbol) : QFontDatabase::families();
    // Clearing and refilling would otherwise call SelectFont for passing states. It is called once
    // at the end instead, with an empty name when no font is listed.
    const QSignalBlocker quiet(cbFonts);
    cbFonts->clear();
    cbFonts->addItems(CharSymbolFontList(families));
    cbFonts->setCurrentIndex(cbFonts->count() > 0 ? 0 : -1);
    SelectFont(cbFonts->currentText());
}

void TDlgCharSymbol::SelectFont(const QString& name) {
    gridFont_ = name;
    dg->setCurrentCell(0, 0);
    dg->scrollToTop();
    // The table's data does not change with the font, so the repaint has to be asked for.
    dg->viewport()->update();
}

// Takes the column first, unlike TCharMapDlg::CellCode. Column 3, row 4 gives 3 + 4 x 8 + 32 = 67;
// column 0, row 28 would give 256 and so returns -1.
int TDlgCharSymbol::CellCode(int column, int row) {
    const int code = column + row * kColumns + kFirstCode;
    return column < 0 || row < 0 || column >= kColumns || code > 255 ? -1 : code;
}

// The order matters: a font with the Western character is shown with it even if it also has the
// others. Code 74 is next tried as 0xF04A and then as dingbat 0x272A. Code 161 leads to dingbat
// 0x2761, while 32, 127 to 160 and 255 have no dingbat to try.
char32_t TDlgCharSymbol::CharacterInFont(const QString& family, int code) {
    if (code < kFirstCode || code > 255) return 0;
    const QRawFont font = QRawFont::fromFont(QFont(family));
    const char32_t western = CharsetByteToUnicode(static_cast<uint8_t>(code), kSymbolGridCharset);
    if (font.supportsCharacter(western)) return western;
    const char32_t symbolArea = 0xF000 + static_cast<char32_t>(code);
    if (font.supportsCharacter(symbolArea)) return symbolArea;
    // The dingbat order: codes 33 to 126 and 161 to 254 in the dingbat block.
    char32_t dingbat = 0;
    if (code >= 33 && code <= 126) dingbat = 0x2700 + static_cast<char32_t>(code - 32);
    if (code >= 161 && code <= 254) dingbat = 0x2760 + static_cast<char32_t>(code - 160);
    return dingbat != 0 && font.supportsCharacter(dingbat) ? dingbat : 0;
}

// Without a current cell the position is -1, which CellCode also answers with -1, so Outline and
// AspectRatio stay as they were.
bool TDlgCharSymbol::TakeCurrentCharacter() {
    const int code = CellCode(dg->currentColumn(), dg->currentRow());
    if (code < 0) return false;
    AspectRatio = CharSymbolOutline(gridFont_.toStdString(), CharacterInFont(gridFont_, code), Outline);
    return true;
}

// On Cancel the caller's outline and ratio stay untouched. The result is taken over while the
// dialog, which owns it, still exists.
bool RunCharSymbolDialog(TKonturList& outline, float& ratio, QWidget* parent) {
    TDlgCharSymbol dialog(parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    outline.Assign(dialog.Outline);
    ratio = dialog.AspectRatio;
    return true;
}
