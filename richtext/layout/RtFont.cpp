/*
 * Carries a font description between TRtFont and the toolkit's QFont in both directions, and
 * between two TRtFont objects. A QFont holds no colour, so Assign takes the text colour
 * separately.
 */
#include "richtext/layout/RtFont.h"

#include "richtext/model/Attr.h"

#include <QtCore/QString>

void TRtFont::Assign(const QFont& source, uint32_t color) {
    bkColor_ = kRtColorNone;
    Color = color;
    Name = source.family().toStdString();
    // QFont reports -1 points when its size was set in pixels; the size held before stays then.
    Size = source.pointSize() > 0 ? source.pointSize() : Size;
    Style = 0;
    if (source.bold()) Style |= afsBold;
    if (source.italic()) Style |= afsItalic;
    if (source.underline()) Style |= afsUnderline;
    if (source.strikeOut()) Style |= afsStrikeOut;
}

void TRtFont::AssignTo(TRtFont& dest) const {
    if (&dest == this) return;
    dest.Style = Style;
    dest.Size = Size;
    dest.Name = Name;
    dest.Color = Color;
    dest.bkColor_ = bkColor_;
}

void TRtFont::AssignTo(QFont& dest) const {
    dest.setFamily(QString::fromStdString(Name));
    if (Size > 0) dest.setPointSize(Size);
    dest.setBold((Style & afsBold) != 0);
    dest.setItalic((Style & afsItalic) != 0);
    dest.setUnderline((Style & afsUnderline) != 0);
    dest.setStrikeOut((Style & afsStrikeOut) != 0);
}
