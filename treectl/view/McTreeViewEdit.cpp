// Tree view: in-place editing. An editor chosen by the cell's type is laid
// over the cell (edit box, drop-down list, date or time picker, check box;
// some types are handed to the application instead); Enter and leaving the
// editor commit through the tree's validation events, Escape cancels. A
// slow second click on an item's text opens the editor after 500 ms.
#include "treectl/view/McTreeView.h"

#include "treectl/items/McSortKey.h"
#include "treectl/support/McTimer.h"
#include "treectl/tree/McTree.h"

#include "foundation/Codepage1252.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateTimeEdit>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

namespace {

// Days since 30 December 1899 as a date and time.
QDateTime FromDays(double days) {
    const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    // The cast cuts toward zero, so half a millisecond is first added away from zero to round.
    // 1.25 days gives 108000000 ms, which is 31 December 1899 at 06:00.
    return zero.addMSecs(static_cast<qint64>(days * 86400000.0 + (days >= 0 ? 0.5 : -0.5)));
}

}  // namespace

QFont TMcTreeView::ViewFont() const {
    const gdi::LogFont& f = tree_.Font();
    QFont font(QString::fromStdString(f.faceName));
    // A negative height is the character height and is used directly, so -13 gives 13 pixels. A
    // positive one includes the leading, so four fifths are taken and 20 gives 16. Zero is raised
    // to 1 because Qt needs a positive size.
    font.setPixelSize(std::max(1, f.height < 0 ? -f.height : f.height * 4 / 5));
    font.setBold(f.weight >= gdi::FW_BOLD);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeOut);
    return font;
}

// EndEdit may hide the editor and keep it, so a pointer alone does not mean that an edit is open.
bool TMcTreeView::EditorVisible() const { return editor_ && editor_->isVisible(); }

// Null in a tree without columns or when no column was given; the edit then concerns the item's
// own text.
TMcHeaderSection* TMcTreeView::EditedSection() const {
    return tree_.ShowColumns() && editColumn_ != -1 ? tree_.Header().Sections().Item(editColumn_) : nullptr;
}

// ---- starting

bool TMcTreeView::EditItem(TMcTreeItem* item, int32_t column) {
    if (!item) throw EMcTreeError("McTree item not specified");
    // The editor is placed by the item's row, so the item must have one first.
    if (rows_.IndexOf(item) < 0) tree_.MakeItemVisible(item);
    if (editor_) {
        // Starting a new edit cancels an open one, and its text is not stored. EndEdit only hides
        // a visible editor, so the widget is freed separately.
        if (editor_->isVisible()) EndEdit(true);
        FreeEditor();
    }
    // From here on, -1 stands only for a tree without columns.
    if (tree_.ShowColumns() && column == -1) column = tree_.MainTreeColumn();
    editItem_ = item;
    editColumn_ = column;
    TMcHeaderSection* section = nullptr;
    if (column != -1) {
        section = tree_.Header().Sections().Item(column);
        if (!section || !section->Visible()) {
            editItem_ = nullptr;
            return false;
        }
    }
    TFieldTypes cellType = section ? section->FieldType() : TFieldTypes::sftText;
    if (item->UseStyles()) {
        const int32_t main = tree_.MainTreeColumn();
        // Styles are stored without the main column, so columns behind it move down by one. With
        // main column 1, column 2 uses entry 1 and column 0 uses entry 0. A column without an
        // entry falls back to the main style.
        const int32_t entry = column > main ? column - 1 : column;
        const bool mainCell = column == main || column == -1;
        cellType = (!mainCell && entry < item->StylesCount() ? *item->GetStyle(entry) : item->MainStyle()).CellKind;
    }
    bool canEdit = true;
    tree_.DoTryEdit(item, section, cellType, canEdit);
    if (!canEdit) {
        editItem_ = nullptr;
        return false;
    }
    editCellType_ = cellType;
    // False here also covers the types handed to the application: their request has already run
    // inside CreateEditor, and no widget is left to show.
    if (!CreateEditor(item, section, cellType)) return false;
    savedHideSelection_ = tree_.Settings().HideSelection;
    // The selection must stay visible although the editor takes the focus. EndEdit restores the
    // saved value, and does so only while editing_ is set.
    tree_.settings_.HideSelection = false;
    editor_->show();
    editor_->setFocus(Qt::OtherFocusReason);
    // Set after the editor has the focus, so focus changes during the set-up cannot end the edit
    // through EditorEvent.
    editing_ = true;
    return true;
}

// Returns the cell's place in the view and its text. It may scroll sideways first to bring the
// cell's left edge into view, so the left position is read again before the rectangle is computed.
gdi::Rect TMcTreeView::EditorRect(TMcTreeItem* item, TMcHeaderSection* section, std::string& text) {
    const int32_t main = tree_.MainTreeColumn();
    if (section && section->Index() != main) {
        text = item->CellText(section->Index());
        const int32_t left = tree_.LeftPosition();
        if (section->Left() < left || section->Left() > width() + left) tree_.SetLeftPosition(section->Left());
    } else {
        text = item->Text();
        const int32_t left = tree_.LeftPosition();
        if (item->TextLeft < left || item->TextLeft > left + width()) tree_.SetLeftPosition(item->TextLeft);
    }
    gdi::Rect r;
    GetRowRect(rows_.IndexOf(item), r);
    const int32_t left = tree_.LeftPosition();
    if (section && section->Index() != main) {
        r.left = section->Left() - left;
        // Cut off at the view's right edge. A column at 150 and 80 wide, with a left position of
        // 100 in a view 120 wide, gives left 50 and right 119 rather than 130.
        r.right = std::min(r.left + section->Width(), width() - 1);
    } else {
        // The main cell's editor starts at the text and not at the column edge, which leaves what
        // is drawn before the text uncovered.
        r.left = item->TextLeft - left;
        r.right = std::min(section ? section->Right() - left : width() - 1, width() - 1);
    }
    return r;
}

bool TMcTreeView::CreateEditor(TMcTreeItem* item, TMcHeaderSection* section, TFieldTypes cellType) {
    std::string text;
    const gdi::Rect r = EditorRect(item, section, text);
    QWidget* made = nullptr;
    switch (cellType) {
    case TFieldTypes::sftText: made = CreateTextEditor(r, text, section); break;
    case TFieldTypes::sftNumber: made = CreateNumberEditor(r, text, section); break;
    // Floating numbers share the date-time case, which ends in the plain text editor.
    case TFieldTypes::sftFloating:
    case TFieldTypes::sftDateTime: made = CreateDateTimeEditor(r, text, section); break;
    case TFieldTypes::sftCurrency: made = CreateCurrencyEditor(r, text, section); break;
    case TFieldTypes::sftDate: made = CreateDateEditor(r, text, section); break;
    case TFieldTypes::sftTime: made = CreateTimeEditor(r, text, section); break;
    case TFieldTypes::sftEnum: made = CreateEnumEditor(r, text, section); break;
    case TFieldTypes::sftBool: made = CreateCheckBoxEditor(r, text, section); break;
    case TFieldTypes::sftCustom: RequestCustomEdit(section); break;
    case TFieldTypes::sftBLOB: RequestBlobEdit(section); break;
    case TFieldTypes::sftPicture: RequestPictureEdit(section); break;
    // An undefined type gets no editor, so EditItem returns false.
    case TFieldTypes::sftUndef: break;
    }
    if (made) {
        editor_ = made;
        made->installEventFilter(this);
        // Lets EditorEvent commit when the focus is lost. It is switched off again while an edit
        // is being ended.
        exitHandlerOn_ = true;
    }
    // EditItem has freed any earlier editor, so a pointer here is the one just made; the request
    // types leave it null.
    return editor_ != nullptr;
}

void TMcTreeView::SetUpEditor(QWidget* editor, const gdi::Rect& r) {
    // The editor stays hidden until EditItem shows it, after its contents and font are set.
    editor->hide();
    editor->setContextMenuPolicy(Qt::NoContextMenu);
    editor->setGeometry(r.left, r.top, std::max(r.Width(), 1), std::max(r.Height(), 1));
}

// ---- the editors

QWidget* TMcTreeView::CreateTextEditor(const gdi::Rect& r, const std::string& text, TMcHeaderSection* section) {
    auto* edit = new QLineEdit(this);
    SetUpEditor(edit, r);
    edit->setFont(ViewFont());
    edit->setFrame(true);
    edit->setText(MarkedAnsiToUnicode(text));
    edit->setModified(false);
    edit->setCursorPosition(0);
    // With everything selected, the first typed character replaces the old text.
    edit->selectAll();
    if (section) tree_.DoTuneUpInplaceEdit(editItem_, section->Index(), *edit);
    const int32_t fontHeight = std::abs(tree_.Font().height) + 2;
    // Set once more after the application's tuning, now with room for the font. A font height of
    // 16 in a row of 15 pixels gives an editor 18 high.
    edit->setGeometry(r.left, r.top, std::max(r.Width(), 1), std::max({fontHeight, r.Height(), 1}));
    return edit;
}

QWidget* TMcTreeView::CreateNumberEditor(const gdi::Rect& r, const std::string& text, TMcHeaderSection* section) {
    // The number, currency and date-time editors are line edits too, which is why CommitText can
    // read them all.
    return CreateTextEditor(r, text, section);
}
QWidget* TMcTreeView::CreateSpareEditor(const gdi::Rect& r, const std::string& text, TMcHeaderSection* section) {
    return CreateTextEditor(r, text, section);
}
QWidget* TMcTreeView::CreateDateTimeEditor(const gdi::Rect& r, const std::string& text, TMcHeaderSection* section) {
    return CreateTextEditor(r, text, section);
}
QWidget* TMcTreeView::CreateCurrencyEditor(const gdi::Rect& r, const std::string& text, TMcHeaderSection* section) {
    return CreateTextEditor(r, text, section);
}

QWidget* TMcTreeView::CreateEnumEditor(const gdi::Rect& r, const std::string& text, TMcHeaderSection* section) {
    auto* combo = new QComboBox(this);
    SetUpEditor(combo, r);
    combo->setEditable(false);
    combo->setCurrentIndex(0);
    combo->setCurrentText(MarkedAnsiToUnicode(text));
    // The list has no entries up to this point; filling it and choosing one is left to this event.
    tree_.DoComboEditShow(editItem_, section, *combo);
    QFont font = ViewFont();
    // The list uses a font one pixel smaller than the view's, but never below 1.
    font.setPixelSize(std::max(1, font.pixelSize() - 1));
    combo->setFont(font);
    return combo;
}

namespace {

QDateTimeEdit* Picker(QWidget* parent, const std::string& text, bool time) {
    double days = 0;
    const bool ok = TextToDateTime(text, time ? TSortTypes::stTime : TSortTypes::stDate, days);
    // Text that cannot be read as a date or time starts the picker at the current moment.
    QDateTime value = ok ? FromDays(days) : QDateTime::currentDateTime();
    // A bare time lies on 30 December 1899. It is moved to today, and since only the time is
    // stored on commit, the date does not matter.
    if (ok && time) value.setDate(QDate::currentDate());
    auto* picker = new QDateTimeEdit(value, parent);
    const QLocale locale;
    picker->setDisplayFormat(time ? locale.timeFormat(QLocale::ShortFormat) : locale.dateFormat(QLocale::ShortFormat));
    picker->setCalendarPopup(!time);
    return picker;
}

}  // namespace

QWidget* TMcTreeView::CreateDateEditor(const gdi::Rect& r, const std::string& text, TMcHeaderSection*) {
    QDateTimeEdit* picker = Picker(this, text, false);
    // The picker is made 4 pixels taller than the row.
    SetUpEditor(picker, {r.left, r.top, r.right, r.bottom + 4});
    picker->setFont(ViewFont());
    return picker;
}

QWidget* TMcTreeView::CreateTimeEditor(const gdi::Rect& r, const std::string& text, TMcHeaderSection*) {
    QDateTimeEdit* picker = Picker(this, text, true);
    SetUpEditor(picker, {r.left, r.top, r.right, r.bottom + 4});
    picker->setFont(ViewFont());
    return picker;
}

QWidget* TMcTreeView::CreateCheckBoxEditor(const gdi::Rect& r, const std::string& text, TMcHeaderSection*) {
    auto* box = new QCheckBox(this);
    SetUpEditor(box, r);
    // Any text that is not empty counts as checked, even "0". Committing writes "1" or an empty
    // text.
    box->setChecked(!text.empty());
    return box;
}

// Cells the application edits itself.
void TMcTreeView::RequestCustomEdit(TMcHeaderSection* section) {
    // The application's edit has to finish inside this call. Afterwards no item is being edited
    // and there is no editor to commit.
    editing_ = true;
    tree_.DoEditRequest(editItem_, section);
    editing_ = false;
    editItem_ = nullptr;
}
void TMcTreeView::RequestBlobEdit(TMcHeaderSection* section) { RequestCustomEdit(section); }
void TMcTreeView::RequestPictureEdit(TMcHeaderSection* section) { RequestCustomEdit(section); }

// ---- ending

bool TMcTreeView::EndEdit(bool cancel) {
    // The saved value is meaningful only during an edit; without this test, a stray call would
    // overwrite the setting.
    if (editing_) tree_.SetHideSelection(savedHideSelection_);
    if (editor_ && editItem_ && editor_->isVisible()) {
        // The commit reads the widget, so it comes before hiding it.
        CommitEditor(cancel);
        // Must be off before the focus moves back to the view, or the editor's focus loss would
        // call EndEdit a second time.
        exitHandlerOn_ = false;
        if (!destroying_) TakeFocusBack();
        // The widget is only hidden here; the next EditItem or EndEdit frees it.
        editor_->hide();
        if (!destroying_) {
            // The item is tested again because the commit has run application events in between.
            if (editItem_) editItem_->RedrawItem(true);
            tree_.MarkChanged();
            if (!tree_.IsUpdating()) tree_.RepaintNow();
        }
        editItem_ = nullptr;
    } else {
        // Without a visible editor nothing is committed; a hidden one left from the last edit is
        // freed.
        FreeEditor();
        editItem_ = nullptr;
        if (!destroying_) TakeFocusBack();
    }
    editing_ = false;
    return true;
}

void TMcTreeView::TakeFocusBack() {
    if (isEnabled() && isVisible()) setFocus(Qt::OtherFocusReason);
}

void TMcTreeView::FreeEditor() {
    if (!editor_) return;
    QWidget* editor = editor_;
    // The member is cleared and the filter removed before hiding, so events caused by hiding no
    // longer reach this view as editor events.
    editor_ = nullptr;
    editor->removeEventFilter(this);
    editor->hide();
    // This can run while the editor is still handling an event, so its deletion waits for the
    // event loop.
    editor->deleteLater();
}

void TMcTreeView::CommitEditor(bool cancel) {
    // The type recorded by EditItem picks the reader. Text, numbers, currency, floating and
    // date-time values all take the default branch.
    switch (editCellType_) {
    case TFieldTypes::sftDate:
    case TFieldTypes::sftTime: CommitDateOrTime(cancel); break;
    case TFieldTypes::sftEnum: CommitEnum(cancel); break;
    case TFieldTypes::sftBool: CommitCheckBox(cancel); break;
    case TFieldTypes::sftCustom:
    case TFieldTypes::sftPicture:
    case TFieldTypes::sftBLOB:
    case TFieldTypes::sftUndef: CommitRequest(cancel); break;
    default: CommitText(cancel); break;
    }
}

void TMcTreeView::StoreEditedText(TMcHeaderSection* section, std::string text, bool accept) {
    // Validation also runs for a cancelled edit, with accept false. Nothing is stored unless
    // accept is true afterwards and the item is still set.
    tree_.DoValidateInplaceEdit(editItem_, section, text, accept);
    if (!editItem_ || !accept) return;
    const int32_t main = tree_.MainTreeColumn();
    // Column texts are counted without the main column, like the styles in EditItem. With main
    // column 1, column 3 is stored at index 2.
    if (editColumn_ == main || editColumn_ == -1) editItem_->SetText(text);
    else editItem_->SetColumnTextAt(editColumn_ > main ? editColumn_ - 1 : editColumn_, text);
}

void TMcTreeView::CommitText(bool cancel) {
    // Switched off before validation, so a handler that takes the focus, say with a message box,
    // does not start a second commit.
    exitHandlerOn_ = false;
    const auto* edit = qobject_cast<QLineEdit*>(editor_);
    StoreEditedText(EditedSection(), !cancel && edit ? UnicodeToMarkedAnsi(edit->text()) : std::string(), !cancel);
}

void TMcTreeView::CommitDateOrTime(bool cancel) {
    exitHandlerOn_ = false;
    std::string text;
    if (const auto* picker = qobject_cast<QDateTimeEdit*>(editor_); picker && !cancel) {
        const QLocale locale;
        // Only the time or the date part is written, in the same short locale format that the
        // picker displays.
        text = UnicodeToMarkedAnsi(editCellType_ == TFieldTypes::sftTime ? locale.toString(picker->time(), QLocale::ShortFormat)
                                                                    : locale.toString(picker->date(), QLocale::ShortFormat));
    }
    StoreEditedText(EditedSection(), text, !cancel);
}

void TMcTreeView::CommitCheckBox(bool cancel) {
    const auto* box = qobject_cast<QCheckBox*>(editor_);
    StoreEditedText(EditedSection(), box && box->isChecked() && !cancel ? "1" : "", !cancel);
    exitHandlerOn_ = false;
}

void TMcTreeView::CommitEnum(bool cancel) {
    const int32_t main = tree_.MainTreeColumn();
    // Null for the main cell, unlike EditedSection, which returns the main column's section there.
    TMcHeaderSection* section =
        editColumn_ != main && editColumn_ != -1 ? tree_.Header().Sections().Item(editColumn_) : nullptr;
    bool accept = !cancel;
    // Nothing is written to the item here; storing the choice is left to this event.
    if (auto* combo = qobject_cast<QComboBox*>(editor_)) tree_.DoValidateCombo(editItem_, section, *combo, accept);
    exitHandlerOn_ = false;
}

// The request types create no widget, so there is nothing to read back.
void TMcTreeView::CommitRequest(bool) {}

// ---- keys and focus of the editor

bool TMcTreeView::EditorEvent(QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        const auto* focus = static_cast<QFocusEvent*>(event);
        // Focus loss commits only once EditItem has finished and while no commit is under way. An
        // opening popup does not count as leaving.
        if (focus->reason() != Qt::PopupFocusReason && editing_ && exitHandlerOn_) {
            // The drop-down list and the calendar of a picker keep the edit open.
            QWidget* now = QApplication::focusWidget();
            if (!(now && editor_ && editor_->isAncestorOf(now))) EndEdit(false);
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    int code = key->key();
    tree_.DoEditKeyDown(*editor_, code, key->modifiers());
    // The application sees the key first; a code of 0 after the event swallows it.
    if (code == 0) return true;
    // The keypad modifier is left out of the mask, so Enter on the number pad still commits. With
    // Shift, Ctrl or Alt held, the key goes to the editor.
    const Qt::KeyboardModifiers held = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (held) return false;
    if (code == Qt::Key_Return || code == Qt::Key_Enter) {
        EndEdit(false);
        // True keeps the key from the editor, which has just been hidden.
        return true;
    }
    if (code == Qt::Key_Escape) {
        EndEdit(true);
        return true;
    }
    return false;
}

// ---- click to edit

void TMcTreeView::ArmClickToEdit(QPoint p) {
    // Only a click that ends exactly where it was pressed, and is not part of a double click, can
    // arm the edit.
    if (p != pressPoint_ || doubleClickHappened_) return;
    TMcTreeHitPart part;
    int32_t column;
    TMcTreeItem* item = HitTest(p.x(), p.y(), part, column);
    if (!item) {
        // A click on empty space forgets the item, so the next press cannot match it.
        armedItem_ = nullptr;
        return;
    }
    if (part == TMcTreeHitPart::tpRow || part == TMcTreeHitPart::tpButton) return;
    clickEditArmed_ = true;
    armedItem_ = item;
}

void TMcTreeView::ClickToEditPress(QPoint p) {
    TMcTreeHitPart part;
    int32_t column;
    TMcTreeItem* item = HitTest(p.x(), p.y(), part, column);
    if (item && !item->Enabled()) return;
    const TMcTreeSettings& s = tree_.Settings();
    // The arming is used up by this press whether or not it leads to an edit, so another click has
    // to arm it again.
    const bool armed = std::exchange(clickEditArmed_, false);
    // The second press must hit the text of the very item that was armed, and both the item and
    // the tree's settings must allow editing.
    if (!armed || part != TMcTreeHitPart::tpText || !item || item != armedItem_ || !item->AllowEdit ||
        !s.DoInplaceEdit) {
        return;
    }
    const TMcHeaderSection* main =
        tree_.ShowColumns() ? tree_.Header().Sections().Item(tree_.MainTreeColumn()) : nullptr;
    if (tree_.ShowColumns() && !(main && main->Editable())) return;
    if (!editDelayTimer_) {
        editDelayTimer_ = NewMcTimer();
        editDelayTimer_->OnTimeout = [this] { EditDelayTick(); };
    }
    editDelayItem_ = item;
    // Without columns -1 is passed on, which EditItem takes as the item's own text.
    editDelayColumn_ = tree_.ShowColumns() ? tree_.MainTreeColumn() : -1;
    // Waiting leaves time for the press to turn into something else; StartDragging, for one, stops
    // this timer.
    editDelayTimer_->Start(500);
}

void TMcTreeView::EditDelayTick() {
    StopEditDelay();
    // The item is taken out before EditItem runs, so a later tick cannot open the same edit twice.
    if (TMcTreeItem* item = std::exchange(editDelayItem_, nullptr)) EditItem(item, editDelayColumn_);
}

void TMcTreeView::StopEditDelay() {
    if (editDelayTimer_) editDelayTimer_->Stop();
}

// Goes further than StopEditDelay: the first click is forgotten too, so the next press opens
// nothing until ArmClickToEdit has run again.
void TMcTreeView::DisarmClickToEdit() {
    StopEditDelay();
    clickEditArmed_ = false;
    armedItem_ = nullptr;
}
