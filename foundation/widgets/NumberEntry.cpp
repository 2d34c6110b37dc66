#include "foundation/widgets/NumberEntry.h"

#include "foundation/Exceptions.h"
#include "foundation/Localizer.h"
#include "foundation/widgets/InputHint.h"
#include "foundation/widgets/NumberText.h"

#include <QtCore/QLocale>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <algorithm>

QString FieldCaption(const QWidget& field) {
    if (field.parentWidget()) {
        for (const QLabel* label : field.parentWidget()->findChildren<QLabel*>()) {
            if (label->buddy() == &field) return label->text().remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed();
        }
    }
    if (!field.accessibleName().isEmpty()) return field.accessibleName();
    // A control's object name is no word of the user's language: without a
    // caption the field is named by its tip, or not at all.
    return field.toolTip().section(QLatin1Char('|'), 0, 0).trimmed();
}

QString RefusedEntryMessage(const QString& entry, int stopPosition, const QString& caption) {
    // A digit is no wrong character: the number it belongs to is too large.
    if (stopPosition >= 1 && stopPosition <= entry.size() && !IsDigit(entry.at(stopPosition - 1)))
        return LocalizedFormat("IDS_ZRFalscherBuchstabe", {QString(entry.at(stopPosition - 1))});
    return WrongEntryMessage(entry, caption);
}

QString WrongEntryMessage(const QString& entry, const QString& field) {
    const bool none = entry.trimmed().isEmpty();
    if (field.isEmpty())
        return none ? LocalizedText("IDS_ZRKeinEintragOhneFeld") : LocalizedFormat("IDS_ZRFalscherEintragOhneFeld", {entry});
    if (none) return LocalizedFormat("IDS_ZRKeinEintrag", {field});
    return LocalizedFormat("IDS_ZRFalscherEintrag", {entry, field});
}

namespace {

// "Wert muß zwischen ... liegen" with its two "%f" written as the specifier
// says; the text with that specifier when it cannot be formatted.
QString RangeMessage(QLatin1String specifier, std::initializer_list<FormatArg> limits) {
    QString format = LocalizedText("IDS_ZROutOfRange");
    format.replace(QLatin1String("%f"), specifier);
    try {
        return FormatText(format, limits);
    } catch (const EConvertError&) {
        return format;
    }
}

// The decimals that show a limit as it is: two at least ("10,00"), more
// where the limit has them ("0,001").
int LimitDecimals(double limit) {
    const QString shortest = QString::number(limit, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = shortest.indexOf(QLatin1Char('.'));
    return std::max(2, point < 0 ? 0 : static_cast<int>(shortest.size() - point - 1));
}

}  // namespace

QString WholeRangeMessage(int32_t lower, int32_t upper) { return RangeMessage(QLatin1String("%d"), {lower, upper}); }

QString FloatRangeMessage(double lower, double upper) {
    return RangeMessage(QLatin1String("%.*f"), {LimitDecimals(lower), lower, LimitDecimals(upper), upper});
}

QString WholeNumberRefusal(const QWidget& box, const QString& text, int32_t lower, int32_t upper) {
    int32_t value = 0;
    int stop = 0;
    if (!ParseInteger(text, value, stop)) return RefusedEntryMessage(text, stop, FieldCaption(box));
    if (value < lower || value > upper) return WholeRangeMessage(lower, upper);
    return QString();
}

std::optional<int32_t> ReadWholeNumber(QWidget& box, const QString& text, int32_t lower, int32_t upper) {
    const QString refusal = WholeNumberRefusal(box, text, lower, upper);
    if (!refusal.isEmpty()) {
        ShowInputHint(&box, refusal);
        return std::nullopt;
    }
    int32_t value = 0;
    ParseInteger(text, value);
    return value;
}
