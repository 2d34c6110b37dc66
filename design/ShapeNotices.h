#pragma once
// The notices of the shape and WordArt factories while a document or a paste
// is read (a shape class this program does not know, a name registered
// twice): collected for the one message at the end of the read, each once,
// in the program's words. The handlers installed before come back when the
// collector goes.

#include "shapes/AutoShape.h"
#include "shapes/WordartTransform.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <string>

class TShapeNotices {
public:
    TShapeNotices();
    ~TShapeNotices();
    TShapeNotices(const TShapeNotices&) = delete;
    TShapeNotices& operator=(const TShapeNotices&) = delete;

    bool IsEmpty() const { return lines_.isEmpty(); }
    // One line per notice, in the order they came.
    QString Text() const { return lines_.join(u'\n'); }
    // The notice in the program's words; a text of another form as it is.
    static QString Localized(const std::string& notice);
    // The one message at the end of a read (ReportSkippedPlaces): what it
    // says of damaged places (empty when the read met none), then the
    // notices under their heading; nothing when there is neither.
    void ReportWith(const QString& damagedPlaces, const QString& heading) const;

private:
    void Take(const std::string& notice);

    TShapeNoticeHandler previousShapes_;
    TWANoticeHandler previousWordart_;
    QStringList lines_;
};
