#pragma once
// Whole numbers typed into boxes that are no validating fields (the font size
// boxes): the number, or nothing after a note beside the box has said why the
// text was refused. The text stays as typed, so that the user can mend it.
//
// The messages are those of the validating fields (ValidateEdit.h), so that
// every number field refuses in the same words.

#include <QtCore/QString>

#include <cstdint>
#include <optional>

class QWidget;

// What the user calls the field: the text of the label that names it, else
// its accessible name, else its tip (the short part); empty without any.
QString FieldCaption(const QWidget& field);

// Why an entry cannot be read: the character where reading stopped
// (1-based), or the whole entry when it ended too early or holds a number
// too large to read.
QString RefusedEntryMessage(const QString& entry, int stopPosition, const QString& caption);
// "Falscher Eintrag ... im Feld ...", or "Kein Eintrag im Feld ..." for an
// entry of blanks or none; without a field name the same without "im Feld".
QString WrongEntryMessage(const QString& entry, const QString& field);

// "Wert muß zwischen ... liegen" with two whole numbers.
QString WholeRangeMessage(int32_t lower, int32_t upper);
// The same with two decimal numbers, each with the decimals it has and two
// at least, in the program language's way ("0,001" and "10,00" in German).
QString FloatRangeMessage(double lower, double upper);

// Why the text is no whole number from lower to upper; empty when it is one.
QString WholeNumberRefusal(const QWidget& box, const QString& text, int32_t lower, int32_t upper);

// The text as a whole number from lower to upper; otherwise nothing, and the
// box shows why.
std::optional<int32_t> ReadWholeNumber(QWidget& box, const QString& text, int32_t lower, int32_t upper);
