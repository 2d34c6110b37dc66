/*
 * Checks edit fields at the moments their flags name, with Qt's key, input method and focus events
 * and the form's close query all leading to ValidateInput. A character goes through ValidateChar;
 * a whole entry goes through CheckEntry, then CheckRange, then Normalize. The base class holds
 * this sequence and the handling of failures, while the integer and float fields override the
 * tests, the tidying and the range message. The tests leave the failing position in
 * errorPosition_, which FocusBack and the messages read afterwards, so an entry has to be tested
 * before either is used.
 */
#include "controls/ValidateEdit.h"

#include "foundation/Localizer.h"
#include "foundation/widgets/CancelButton.h"
#include "foundation/widgets/InputHint.h"
#include "foundation/widgets/NumberEntry.h"
#include "foundation/widgets/NumberText.h"
#include "foundation/widgets/TypedChar.h"

#include <QtCore/QLocale>
#include <QtCore/QScopeGuard>
#include <QtGui/QFocusEvent>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

namespace {

// Looks at one character without its place in the text: "1-2" passes here and is left to the entry
// check. The backspace character (8) has to pass too, or it would be refused like a letter.
bool IsNumberChar(QChar c) {
    return c == QChar(8) || c == QLatin1Char('+') || c == QLatin1Char('-') || IsDigit(c);
}

}  // namespace

// ---- TQDXValidateEdit

TQDXValidateEdit::TQDXValidateEdit(QWidget* parent) : QLineEdit(parent) {}

void TQDXValidateEdit::SetOnOwnerCloseQuery(TCloseQueryEvent handler) {
    onOwnerCloseQuery_ = std::move(handler);
    validate_.setFlag(veOnOwnerCloseQuery, bool(onOwnerCloseQuery_));
}

bool TQDXValidateEdit::ValidateInput(QChar& key) {
    if (!key.isNull()) return ValidateChar(key);
    if (!CheckEntry()) return false;
    if (!CheckRange()) return false;
    // Tidying comes last because it rewrites the text; a refused entry stays as it was typed.
    if (invalidAction_.testFlag(vaNormalize)) Normalize();
    return true;
}

// The result alone does not tell whether the character is lost: on false, a null key was
// swallowed, while any other key still goes into the field. Callers therefore look at the key as
// well.
bool TQDXValidateEdit::ValidateChar(QChar& key) {
    bool valid = IsValidChar(key);
    if (valid || !HandlesFailures()) return valid;
    if (onInvalidChar_) {
        onInvalidChar_(this, key);
        if (key.isNull()) return false;  // the handler dropped it
        // A replacement from the handler has to pass the same test; if it fails, the replacement
        // is what is recorded and reported as rejected.
        valid = IsValidChar(key);
        if (valid) return true;
    }
    // Kept before the key may be set to null, since the message and the hint below still need the
    // character.
    rejectedChar_ = key;
    if (invalidAction_.testFlag(vaIgnoreChar)) key = QChar();
    const QString message = LocalizedFormat("IDS_ZRFalscherBuchstabe", {QString(rejectedChar_)});
    if (invalidAction_.testFlag(vaInvalidCharException)) throw EValidation(message);
    // A swallowed character is never dropped without a word.
    if (key.isNull() && rejectedChar_.isPrint()) ShowInputHint(this, message);
    return false;
}

// False when the entry failed and the check must stop here.
bool TQDXValidateEdit::CheckEntry() {
    bool valid = IsValidEntry();
    if (valid || !HandlesFailures()) return true;
    QString entry = text();
    if (onInvalidEntry_) onInvalidEntry_(this, entry, valid);
    if (!valid) {
        // The focus is moved before the throw, which leaves the function at once.
        if (invalidAction_.testFlag(vaFocusBack)) FocusBack();
        if (invalidAction_.testFlag(vaFocusException))
            throw EValidation(WrongEntryMessage(entry, FieldCaption(*this)));
        ShowInputHint(this, EntryMessage());
        return false;
    }
    // Reached only when the handler set valid. Its text is taken without a second entry test, but
    // CheckRange reads it next.
    setText(entry);
    return true;
}

QString TQDXValidateEdit::EntryMessage() const { return RefusedEntryMessage(text(), errorPosition_, FieldCaption(*this)); }

// Unlike CheckEntry, this does not let a failure pass when no action is set or vaIgnore is; only
// the hint depends on HandlesFailures.
bool TQDXValidateEdit::CheckRange() {
    bool valid = IsInRange();
    if (valid) return true;
    QString entry = text();
    if (onInvalidRange_) onInvalidRange_(this, entry, valid);
    if (!valid) {
        if (invalidAction_.testFlag(vaFocusBack)) FocusBack();
        if (invalidAction_.testFlag(vaOutOfRangeException)) throw EValidation(GetRangeMessage());
        if (HandlesFailures()) ShowInputHint(this, GetRangeMessage());
        return false;
    }
    setText(entry);
    return true;
}

void TQDXValidateEdit::OwnerCloseQuery(QObject* form, bool& canClose) {
    if (canClose && validate_.testFlag(veOnOwnerCloseQuery)) canClose = ValidateEntry();
    // Called whatever the check decided, so the handler has the last word on canClose.
    if (onOwnerCloseQuery_) onOwnerCloseQuery_(form, canClose);
}

bool TQDXValidateEdit::IsValidEntry() {
    // Overrides call this first, so that the position of an earlier failure does not outlive it.
    errorPosition_ = 0;
    return true;
}

bool TQDXValidateEdit::IsValidChar(QChar) { return true; }

bool TQDXValidateEdit::IsInRange() { return true; }

void TQDXValidateEdit::Normalize() { setText(text().trimmed()); }

void TQDXValidateEdit::FocusBack() {
    // setFocus can lead straight into focusInEvent, which under veOnEnter would check the same bad
    // entry again; the flag prevents that.
    focusingBack_ = true;
    const auto done = qScopeGuard([this] { focusingBack_ = false; });
    setFocus(Qt::OtherFocusReason);
    // The position is 1-based and the selection 0-based: with position 3 in "12x4", "x4" is
    // selected. The length may reach past the end, as QLineEdit cuts it there.
    if (errorPosition_ >= 1) setSelection(errorPosition_ - 1, int(text().size()));
}

QString TQDXValidateEdit::GetRangeMessage() const { return QString(); }

void TQDXValidateEdit::keyPressEvent(QKeyEvent* event) {
    // Select all, copy, cut, paste and undo are the field's own; a pasted text
    // is checked with the entry.
    if (IsEditShortcut(*event)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QChar key = TypedChar(*event);
    const QChar typed = key;
    // A null key must not get here, because ValidateInput would take it as a request to check the
    // whole entry.
    if (!key.isNull() && validate_.testFlag(veOnKeyPress)) ValidateInput(key);
    if (key == typed) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Swallowed, or replaced by the invalid-character handler.
    if (!key.isNull() && key.isPrint() && !isReadOnly()) insert(QString(key));
    event->accept();
}

void TQDXValidateEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (!validate_.testFlag(veOnKeyPress) || event->commitString().isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QString accepted;
    for (QChar c : event->commitString()) {
        // Drops only swallowed characters; one that was replaced, or was refused but not
        // swallowed, stays in the text.
        if (ValidateInput(c) || !c.isNull()) accepted += c;
    }
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(accepted, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&filtered);
}

void TQDXValidateEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (validate_.testFlag(veOnEnter) && !focusingBack_ && reason != Qt::ActiveWindowFocusReason &&
        reason != Qt::PopupFocusReason)
        ValidateEntry();
}

// Qt has already set the new focus widget when the focus-out event arrives, so focusWidget() names
// where the user went.
bool TQDXValidateEdit::ChecksOnExit(const QFocusEvent& event) const {
    if (!validate_.testFlag(veOnExit)) return false;
    // Switching windows and opening popups is no leaving of the field.
    if (event.reason() == Qt::ActiveWindowFocusReason || event.reason() == Qt::PopupFocusReason) return false;
    // A button acts on the entry as typed (OK asks the field itself).
    return !LeftForButton(QApplication::focusWidget());
}

// The guard also runs when ValidateEntry throws, so a field that really lost the focus still gets
// the base class's handling.
void TQDXValidateEdit::focusOutEvent(QFocusEvent* event) {
    // When the check gave the focus back, the field has not been left.
    const auto leave = qScopeGuard([this, event] {
        if (!hasFocus()) QLineEdit::focusOutEvent(event);
    });
    if (ChecksOnExit(*event)) ValidateEntry();
}

// ---- TQDXIntegerEdit

TQDXIntegerEdit::TQDXIntegerEdit(QWidget* parent) : TQDXValidateEdit(parent) { SetValue(lowerLimit_); }

int32_t TQDXIntegerEdit::GetValue() const {
    int32_t value = 0;
    return ParseInteger(text(), value) ? value : lowerLimit_;
}

void TQDXIntegerEdit::SetValue(int32_t value) { setText(QString::number(value)); }

bool TQDXIntegerEdit::IsValidEntry() {
    TQDXValidateEdit::IsValidEntry();
    int32_t value = 0;
    int stop = 0;
    if (ParseInteger(text(), value, stop)) return true;
    SetErrorPosition(stop);
    return false;
}

bool TQDXIntegerEdit::IsValidChar(QChar key) { return IsNumberChar(key); }

bool TQDXIntegerEdit::IsInRange() {
    // Limits 0 and 0 check nothing by default; 5 and 5 accept only 5 once limitsHoldWhenEqual_ is
    // set; 3 and 2 check nothing in either case.
    if (lowerLimit_ > upperLimit_ || (lowerLimit_ == upperLimit_ && !limitsHoldWhenEqual_)) return true;
    const int32_t value = GetValue();
    return lowerLimit_ <= value && value <= upperLimit_;
}

// GetValue turns unreadable text into the lower limit, so this must not run ahead of the entry
// check.
void TQDXIntegerEdit::Normalize() { SetValue(GetValue()); }

QString TQDXIntegerEdit::GetRangeMessage() const { return WholeRangeMessage(lowerLimit_, upperLimit_); }

// ---- TQDXFloatEdit

TQDXFloatEdit::TQDXFloatEdit(QWidget* parent) : TQDXValidateEdit(parent) { SetValue(0); }

QChar TQDXFloatEdit::DecimalSeparator() {
    const QString separator = Localizer().LanguageLocale().decimalPoint();
    return separator.isEmpty() ? QLatin1Char('.') : separator.front();
}

double TQDXFloatEdit::GetValue() const {
    double value = 0;
    int stop = 0;
    return ParseDecimal(text(), value, stop) ? value : lowerLimit_;
}

void TQDXFloatEdit::SetValue(double value) { setText(FloatText(value, DecimalSeparator())); }

// Kept apart from the double overload: 2.3f widened to double is about 2.29999995 and would be
// written with those digits.
void TQDXFloatEdit::SetValue(float value) { setText(FloatText(value, DecimalSeparator())); }

bool TQDXFloatEdit::IsValidEntry() {
    TQDXValidateEdit::IsValidEntry();
    double value = 0;
    int stop = 0;
    if (ParseDecimal(text(), value, stop)) return true;
    SetErrorPosition(stop);
    return false;
}

bool TQDXFloatEdit::IsValidChar(QChar key) {
    return IsNumberChar(key) || key == QLatin1Char('E') || key == QLatin1Char('e') || key == QLatin1Char(',') ||
           key == QLatin1Char('.');
}

bool TQDXFloatEdit::IsInRange() {
    // Equal limits always mean no check here; there is no switch as in the integer field.
    if (lowerLimit_ >= upperLimit_) return true;
    const double value = GetValue();
    return lowerLimit_ <= value && value <= upperLimit_;
}

void TQDXFloatEdit::Normalize() { SetValue(GetValue()); }

QString TQDXFloatEdit::GetRangeMessage() const { return FloatRangeMessage(lowerLimit_, upperLimit_); }
