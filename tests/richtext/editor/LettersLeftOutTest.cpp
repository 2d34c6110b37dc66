// Characters that no code page of the text holds are left out of a paste, a
// drop and a file read; the rest comes in, and the editor says once how many
// it left out (0 when it kept all).
#include "EditorFixture.h"

#include "foundation/Localizer.h"
#include "support/ProgramLanguage.h"
#include "richtext/editor/widgets/RtCustomRichText.h"
#include "richtext/editor/widgets/RtLettersLeftOutNote.h"

#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QDropEvent>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

struct TRichTextShown {
    TRtCustomRichText edit;
    std::vector<qint64> told;

    TRichTextShown() {
        static const bool registered = (RegisterRtFormatClasses(), true);
        (void)registered;
        edit.resize(500, 300);
        edit.show();
        edit.setFocus();
        edit.Core().AcceptFiles = true;
        edit.Core().ClipboardOptions |= rtcoDontAutoAppendSpace;
        QObject::connect(&edit, &TRtCustomRtfEdit::LettersLeftOut, [this](qint64 count) { told.push_back(count); });
        QCoreApplication::processEvents();
    }
    void DropMime(QMimeData& data) {
        const QPoint at(20, 10);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit.viewport(), &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit.viewport(), &drop);
    }
    // As one letter each where the code page spells letters with a combining mark.
    QString Letters() { return TextLetters(edit.Text()).normalized(QString::NormalizationForm_C); }
};

QString WriteUtf8(const QTemporaryDir& dir, const QString& text) {
    const QString path = dir.filePath(QStringLiteral("zeilen.txt"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text.toUtf8());
    return path;
}

}  // namespace

TEST(LettersLeftOut, APasteADropAndAFileReadKeepWhatTheyCanAndSayOnceHowManyTheyLeftOut) {
    struct Text {
        const char* name;
        QString given;
        QString kept;
        qint64 leftOut;
    };
    const Text texts[] = {
        {"polytonic Greek", QStringLiteral("καὶ μυρτιὲς δὲν θὰ βρῶ"), QStringLiteral("κα μυρτις δν θ βρ"), 5},
        {"emoji", QStringLiteral("Gruß 😀 aus Łódź 🎉!"), QStringLiteral("Gruß  aus Łódź !"), 2},
        {"nothing left out", QStringLiteral("Zażółć gęślą jaźń, Ωμέγα, Жук, 3,14 €"),
         QStringLiteral("Zażółć gęślą jaźń, Ωμέγα, Жук, 3,14 €"), 0},
        // Letters that the Vietnamese code page spells as a letter and a tone mark.
        {"Vietnamese", QStringLiteral("Tiếng Việt: người, cảm ơn"), QStringLiteral("Tiếng Việt: người, cảm ơn"), 0},
        // Letters handed over as a base and its combining marks (as macOS and many web pages keep text).
        {"decomposed Latin", QStringLiteral("Cafe\u0301 nai\u0308ve U\u0308ber A\u030Angstro\u0308m sen\u0303or fac\u0327ade"),
         QStringLiteral("Café naïve Über Ångström señor façade"), 0},
        {"decomposed Vietnamese",
         QStringLiteral("Tie\u0302\u0301ng Vie\u0323\u0302t u\u031Bo\u031B\u0309ng a\u0306n Nguye\u0302\u0303n Thi\u0323 Mai"),
         QStringLiteral("Tiếng Việt ưởng ăn Nguyễn Thị Mai"), 0},
        {"decomposed Greek and Cyrillic", QStringLiteral("Ελλα\u0301δα и\u0306од е\u0308ж"), QStringLiteral("Ελλάδα йод ёж"), 0},
        // No code page holds q with a tilde: the letter and the mark (a Vietnamese tone mark) stay.
        {"a letter no code page holds whole", QStringLiteral("q\u0303"), QStringLiteral("q\u0303"), 0},
        {"a mark no code page holds", QStringLiteral("x\u20DD"), QStringLiteral("x"), 1},
    };
    QTemporaryDir dir;
    using TRoad = std::function<void(TRichTextShown&, const QString&)>;
    const std::pair<const char*, TRoad> roads[] = {
        {"paste",
         [](TRichTextShown& e, const QString& text) {
             auto* data = new QMimeData;
             data->setText(text);
             QGuiApplication::clipboard()->setMimeData(data);
             e.edit.PasteFromClipboard();
         }},
        {"drop from another program",
         [](TRichTextShown& e, const QString& text) {
             QMimeData data;
             data.setText(text);
             e.DropMime(data);
         }},
        {"dropped text file",
         [&dir](TRichTextShown& e, const QString& text) {
             QMimeData data;
             data.setUrls({QUrl::fromLocalFile(WriteUtf8(dir, text))});
             e.DropMime(data);
         }},
        {"opened text file",
         [&dir](TRichTextShown& e, const QString& text) { e.edit.LoadFromFile(WriteUtf8(dir, text)); }},
        {"text file read at the cursor",
         [&dir](TRichTextShown& e, const QString& text) { e.edit.ReadFile(WriteUtf8(dir, text)); }},
    };
    for (const auto& [road, bring] : roads) {
        for (const Text& t : texts) {
            SCOPED_TRACE(std::string(road) + ", " + t.name);
            TRichTextShown e;
            bring(e, t.given);
            EXPECT_EQ(e.Letters().toStdString(), t.kept.toStdString());
            EXPECT_EQ(e.told, std::vector<qint64>{t.leftOut});
        }
    }
}

// Letters typed or committed as a base and its combining marks (an input
// method's, or a key's text) come in whole too, and so does a composition's.
TEST(LettersLeftOut, DecomposedLettersTypedOrCommittedComeInWhole) {
    const std::pair<QString, QString> texts[] = {
        {QStringLiteral("e\u0302\u0323"), QStringLiteral("ệ")},
        {QStringLiteral("Tie\u0302\u0301ng Vie\u0323\u0302t"), QStringLiteral("Tiếng Việt")},
        {QStringLiteral("Cafe\u0301 U\u0308ber"), QStringLiteral("Café Über")},
    };
    using TRoad = std::function<void(TRichTextShown&, const QString&)>;
    const std::pair<const char*, TRoad> roads[] = {
        {"a key",
         [](TRichTextShown& e, const QString& text) {
             QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
             QApplication::sendEvent(&e.edit, &press);
         }},
        {"a commit",
         [](TRichTextShown& e, const QString& text) {
             QInputMethodEvent commit;
             commit.setCommitString(text);
             QApplication::sendEvent(&e.edit, &commit);
         }},
        {"a composition",
         [](TRichTextShown& e, const QString& text) {
             QInputMethodEvent composition(text, {});
             QApplication::sendEvent(&e.edit, &composition);
         }},
    };
    for (const auto& [road, bring] : roads) {
        for (const auto& [given, kept] : texts) {
            SCOPED_TRACE(std::string(road) + ", " + kept.toStdString());
            TRichTextShown e;
            bring(e, given);
            EXPECT_EQ(e.Letters().toStdString(), kept.toStdString());
            EXPECT_EQ(e.edit.Core().Text().LettersLeftOut(), 0);
        }
    }
}

// A text file is UTF-8 only when all of it is: bytes of one code page, also
// where one of them could start a UTF-8 sequence, keep their letters as
// before, and a byte-order mark is no text.
TEST(LettersLeftOut, ATextFileIsReadAsUtf8OnlyWhenItIsUtf8) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QString kept;
    };
    const Case cases[] = {
        {"Windows-1252", QByteArray("Stra\xdf" "e \xc4rger \xc3 x"), QStringLiteral("Straße Ärger Ã x")},
        {"UTF-8 with a mark", QByteArray("\xEF\xBB\xBF" "Stra\xc3\x9f" "e"), QStringLiteral("Straße")},
        {"UTF-8 Cyrillic", QByteArray("\xd0\x96\xd1\x83\xd0\xba"), QStringLiteral("Жук")},
        {"UTF-8 cut short", QByteArray("\xd0\x96\xd1"), QStringLiteral("Ð–Ñ")},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("datei.txt"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(c.bytes);
        file.close();
        TRichTextShown e;
        ASSERT_TRUE(e.edit.LoadFromFile(path));
        EXPECT_EQ(e.Letters().toStdString(), c.kept.toStdString());
        EXPECT_EQ(e.told, std::vector<qint64>{0});
    }
}

// The note under an editor: shown with the count after a read that left
// characters out, gone after one that kept all, and closed by the user.
TEST(LettersLeftOut, TheNoteShowsTheCountAndGoesWithAReadThatKeptAll) {
    TRichTextShown e;
    TRtLettersLeftOutNote note;
    note.Follow(e.edit);
    auto paste = [&](const QString& text) {
        auto* data = new QMimeData;
        data->setText(text);
        QGuiApplication::clipboard()->setMimeData(data);
        e.edit.PasteFromClipboard();
    };
    paste(QStringLiteral("καὶ"));
    EXPECT_EQ(note.Text(), LocalizedFormat("IDS_RTLETTERSLEFTOUT", {1}));
    EXPECT_TRUE(note.Text().contains(QLatin1Char('1')));
    paste(QStringLiteral("και"));
    EXPECT_TRUE(note.Text().isEmpty());
    paste(QStringLiteral("😀😀"));
    EXPECT_TRUE(note.Text().contains(QLatin1Char('2')));
    note.findChild<QToolButton*>()->click();
    EXPECT_TRUE(note.Text().isEmpty());
}

// A paste whose text did not come (a transfer from another program that
// handed over nothing, or more than the editor takes), or that offered only
// a web page, leaves the text as it was and says so under the editor; the
// next paste that comes takes the note away.
TEST(LettersLeftOut, APasteWhoseTextDidNotComeSaysSo) {
    struct Case {
        const char* name;
        ProgramLanguage language;
        std::function<QMimeData*()> offered;
        QString said;
    };
    const std::vector<Case> cases{
        {"a text handed over empty", kGerman,
         [] {
             auto* data = new QMimeData;
             data->setData(QStringLiteral("text/plain"), QByteArray());
             return data;
         },
         QStringLiteral("Nichts eingefügt: Der Text aus der Zwischenablage kam nicht an oder ist größer als 64 MB.")},
        {"a text of more than 64 MB", kEnglish,
         [] {
             auto* data = new QMimeData;
             data->setText(QString((qsizetype(64) << 20) + 1, QLatin1Char('a')));
             return data;
         },
         QStringLiteral("Nothing was pasted: the text on the clipboard did not arrive or is larger than 64 MB.")},
        {"a web page alone", kEnglish,
         [] {
             auto* data = new QMimeData;
             data->setHtml(QStringLiteral("<p>Etikett <b>fett</b></p>"));
             return data;
         },
         QStringLiteral("Nothing was pasted: the clipboard holds only a web page (HTML), and the editor takes only text "
                        "and pictures.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedProgramLanguage language(c.language);
        TRichTextShown e;
        TRtLettersLeftOutNote note;
        note.Follow(e.edit);
        e.edit.Core().TypeText(u"Etikett");
        QGuiApplication::clipboard()->setMimeData(c.offered());
        e.edit.PasteFromClipboard();
        EXPECT_EQ(e.Letters(), QStringLiteral("Etikett"));
        EXPECT_EQ(note.Text(), c.said);
        auto* data = new QMimeData;
        data->setText(QStringLiteral(" Text"));
        QGuiApplication::clipboard()->setMimeData(data);
        e.edit.PasteFromClipboard();
        EXPECT_EQ(e.Letters(), QStringLiteral("Etikett Text"));
        EXPECT_TRUE(note.Text().isEmpty());
    }
}

// Typed letters go where pasted ones go: a Vietnamese letter that its code
// page spells as a letter and a tone mark comes in as those two bytes.
TEST(LettersLeftOut, TypedVietnameseLettersComeInWhole) {
    TRichTextShown e;
    for (const QChar c : QStringLiteral("Tiếng Việt")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&e.edit, &press);
    }
    EXPECT_EQ(e.Letters().toStdString(), "Tiếng Việt");
    EXPECT_TRUE(e.told.empty());
    EXPECT_EQ(e.edit.Core().Text().LettersLeftOut(), 0);
}
