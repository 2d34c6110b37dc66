#pragma once
// The type of a file as listings and file lists show it, in the program's
// language: the description that the system's MIME database gives the
// file's extension in that language ("Einfaches Textdokument" for a ".txt"
// file in German). Where the database has no description in the language,
// or knows the extension only as unknown data, the extension itself stands
// in its place, in capitals ("TXT"), so that no English text shows in
// another language.

#include <QtCore/QLocale>
#include <QtCore/QString>

class QIODevice;

namespace shell {

// Empty for a name without extension whose type has no description.
QString FileTypeText(const QString& fileName, const QLocale& language);

// The description in the language from the XML of a MIME type: its
// comments, one untagged in English and others tagged by language
// ("xml:lang"), the most fitting tag first. Empty where it has none in
// the language.
QString DescriptionInLanguage(QIODevice& mimeTypeXml, const QLocale& language);

}  // namespace shell
