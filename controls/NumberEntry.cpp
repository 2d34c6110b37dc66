/*
 * Turns the text of an input box into a whole number within bounds, or shows a hint at the box
 * that says why it was refused. Parsing comes first and the range check second, so one call shows
 * at most one message, and an empty result means the user has already been told.
 */
#include "controls/NumberEntry.h"

#include "controls/InputHint.h"
#include "controls/NumberText.h"

#include "foundation/Exceptions.h"
#include "foundation/Localizer.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

QString FieldCaption(const QWidget& field) {
    if (field.parentWidget()) {
        for (const QLabel* label : field.parentWidget()->findChildren<QLabel*>()) {
            // A label belongs to the field through its buddy; "&Width:" becomes "Width".
            if (label->buddy() == &field) return label->text().remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed();
        }
    }
    return field.objectName();
}

QString RefusedEntryMessage(const QString& entry, int stopPosition, const QString& caption) {
    // The position counts from 1: for "12x4" and 3 the message names "x". A position outside the
    // text, as with an empty entry, leads to the message with the whole entry.
    if (stopPosition >= 1 && stopPosition <= entry.size())
        return LocalizedFormat("IDS_ZRFalscherBuchstabe", {QString(entry.at(stopPosition - 1))});
    return LocalizedFormat("IDS_ZRFalscherEintrag", {entry, caption});
}

QString WholeRangeMessage(int32_t lower, int32_t upper) {
    QString format = LocalizedText("IDS_ZROutOfRange");
    // The bounds are integers, so the placeholders must be %d before formatting.
    format.replace(QLatin1String("%f"), QLatin1String("%d"));
    try {
        return FormatText(format, {lower, upper});
    } catch (const EConvertError&) {
        return format;
    }
}

std::optional<int32_t> ReadWholeNumber(QWidget& box, const QString& text, int32_t lower, int32_t upper) {
    int32_t value = 0;
    int stop = 0;
    if (!ParseInteger(text, value, stop)) {
        ShowInputHint(&box, RefusedEntryMessage(text, stop, FieldCaption(box)));
        return std::nullopt;
    }
    if (value < lower || value > upper) {
        ShowInputHint(&box, WholeRangeMessage(lower, upper));
        return std::nullopt;
    }
    return value;
}
