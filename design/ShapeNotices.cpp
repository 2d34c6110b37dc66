/*
 * Collects factory notices for as long as the object lives. The constructor puts its own handlers
 * in place of the current ones, both of which lead to Take, which translates a notice and keeps it
 * unless the same line is there already; the destructor puts the old handlers back. ReportWith is
 * called by the owner once the read is over.
 */
#include "design/ShapeNotices.h"

#include "document/EtikettFiler.h"
#include "foundation/Codepage1252.h"
#include "foundation/Localizer.h"

#include <string_view>

namespace {

// The name after the notice's beginning, without a closing ">".
QString NameAfter(const std::string& notice, std::string_view beginning) {
    // Callers have checked that the notice starts with this beginning, so substr cannot throw.
    std::string_view name = std::string_view(notice).substr(beginning.size());
    if (name.ends_with('>')) name.remove_suffix(1);
    return AnsiToUnicode(name);
}

}  // namespace

// The current handlers are saved before the body replaces them. The new ones capture this, so the
// object must stay where it is.
TShapeNotices::TShapeNotices() : previousShapes_(CurrentShapeNoticeHandler()), previousWordart_(CurrentWANoticeHandler()) {
    SetShapeNoticeHandler([this](const std::string& notice) { Take(notice); });
    SetWANoticeHandler([this](const std::string& notice) { Take(notice); });
}

TShapeNotices::~TShapeNotices() {
    // Collectors that overlap must end in reverse order, or an outdated handler would be put back.
    SetShapeNoticeHandler(std::move(previousShapes_));
    SetWANoticeHandler(std::move(previousWordart_));
}

QString TShapeNotices::Localized(const std::string& notice) {
    if (notice.starts_with(kUnknownShapeNotice))
        return LocalizedFormat("IDS_UNKNOWNSHAPE", {NameAfter(notice, kUnknownShapeNotice)});
    if (notice.starts_with(kDuplicateShapeNotice))
        return LocalizedFormat("IDS_DUPLICATESHAPE", {NameAfter(notice, kDuplicateShapeNotice)});
    if (notice.starts_with(kDuplicateTransformNotice))
        return LocalizedFormat("IDS_DUPLICATEWORDART", {NameAfter(notice, kDuplicateTransformNotice)});
    return AnsiToUnicode(notice);
}

void TShapeNotices::Take(const std::string& notice) {
    const QString line = Localized(notice);
    // Compared after translation, so notices that read the same to the user count as one.
    if (!lines_.contains(line)) lines_ << line;
}

void TShapeNotices::ReportWith(const QString& damagedPlaces, const QString& heading) const {
    QStringList parts;
    if (!damagedPlaces.isEmpty()) parts << damagedPlaces;
    if (!IsEmpty()) parts << heading + u'\n' + Text();
    if (!parts.isEmpty()) ReportSkippedPlaces(parts.join(QStringLiteral("\n\n")));
}
