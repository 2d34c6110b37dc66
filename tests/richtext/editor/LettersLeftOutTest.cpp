// Characters that no code page of the text holds are left out of a paste, a
// drop and a file read; the rest comes in, and the editor says once how many
// it left out (0 when it kept all).
#include "EditorFixture.h"

#include "foundation/Localizer.h"
#include "support/ProgramLanguage.h"
#include "richtext/editor/widgets/RtCustomRichText.h"
#include "richtext/editor/widgets/RtLettersLeftOutNote.h"
#include "richtext/model/RtUndoStack.h"

#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QDropEvent>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

namespace {

// A rich-text editor that records what it would tell the user of files.
class TRecordingRichText : public TRtCustomRichText {
public:
    QStringList fileErrors;

protected:
    void ShowFileError(const QString& message) override { fileErrors << message; }
};

struct TRichTextShown {
    TRecordingRichText edit;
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
    void DropMime(QMimeData& data, QPoint at = {20, 10}) {
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit.viewport(), &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit.viewport(), &drop);
    }
    // The cursor's place in the viewport's pixels.
    QPoint CursorPoint() {
        TRtEditText& t = edit.Text();
        const TRtPosition& c = t.Cursor;
        const int32_t x = t.CharIndexToX(c.par, c.line, c.offset);
        const int32_t y = c.line->yPos + c.line->height / 2 - t.VertScroll;
        return {t.ScaleByZoom(x + t.LeftInset), t.ScaleByZoom(y + t.TopInset)};
    }
    // A composition shown at the cursor, the input method's cursor at its end.
    void Compose(const QString& preedit) {
        QInputMethodEvent composition(preedit, {});
        QApplication::sendEvent(&edit, &composition);
    }
    // As one letter each where the code page spells letters with a combining mark.
    QString Letters() { return TextLetters(edit.Text()).normalized(QString::NormalizationForm_C); }
};

// The letters of the cursor's paragraph before it, each run of one charset
// read in it, as one letter each where a code page spells a letter with a mark.
QString LettersBeforeCursor(const TRtRTFText& text) {
    const TRtPosition& c = text.Cursor;
    return ParagraphLetters(text, c.par, TRtRTFText::OffsetInParagraph(c.par, c.line, c.offset))
        .normalized(QString::NormalizationForm_C);
}

// Text that comes as one key, or as an input method's commit.
void SendAsAKey(TRichTextShown& e, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(&e.edit, &press);
}

void SendAsACommit(TRichTextShown& e, const QString& text) {
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(&e.edit, &commit);
}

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
        // Korean as conjoining jamo (file names from macOS): leading consonant, vowel and trailing consonant.
        {"decomposed Korean", QStringLiteral("\u1112\u1161\u11AB\u1100\u1173\u11AF \u1112\u1161 Datei_\u1112\u1161\u11AB.txt"),
         QStringLiteral("한글 하 Datei_한.txt"), 0},
        // Jamo that spell no syllable with their neighbours: the letters of the same sound the code page holds.
        {"Korean jamo alone", QStringLiteral("\u1112 \u1161\u11AB x\u11AF \u1112\u1100\u1173"),
         QStringLiteral("ㅎ ㅏㄴ xㄹ ㅎ그"), 0},
        {"an old jamo no code page holds", QStringLiteral("\u1113\u1161"), QStringLiteral("ㅏ"), 1},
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

// Letters typed or committed as a base and its combining marks, or as
// Korean jamo (an input method's, a key's text, or a key each), come in whole
// too, and so does a composition's.
TEST(LettersLeftOut, DecomposedLettersTypedOrCommittedComeInWhole) {
    const std::pair<QString, QString> texts[] = {
        {QStringLiteral("e\u0302\u0323"), QStringLiteral("ệ")},
        {QStringLiteral("Tie\u0302\u0301ng Vie\u0323\u0302t"), QStringLiteral("Tiếng Việt")},
        {QStringLiteral("Cafe\u0301 U\u0308ber"), QStringLiteral("Café Über")},
        {QStringLiteral("\u1112\u1161\u11AB\u1100\u1173\u11AF"), QStringLiteral("한글")},
    };
    using TRoad = std::function<void(TRichTextShown&, const QString&)>;
    const std::pair<const char*, TRoad> roads[] = {
        {"a key", SendAsAKey},
        // A code a key: each mark or jamo joins the letter typed before it.
        {"a key each code",
         [](TRichTextShown& e, const QString& text) {
             for (const QChar code : text) SendAsAKey(e, QString(code));
         }},
        {"a commit", SendAsACommit},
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

// A mark that comes on its own (a key, a commit, a paste of marks alone),
// or a Korean vowel jamo after a consonant standing alone, right after a
// letter joins that letter, as had the two come together: the
// cursor after the whole letter, the letter's look kept, and an undo gives
// the letter back as it was. After a blank, at a paragraph's start or after
// a letter it composes with into no letter, the mark goes in as it would
// alone: kept where a code page holds it, otherwise left out and told.
TEST(LettersLeftOut, AMarkThatComesAloneJoinsTheLetterBeforeIt) {
    struct Case {
        const char* name;
        QString before;  // typed first, then the cursor moved back `back` letters (selecting them where negative)
        int back;
        QString mark;    // what comes alone
        QString kept;
        qint64 leftOut;
    };
    const Case cases[] = {
        {"A and a ring", QStringLiteral("A"), 0, QStringLiteral("\u030A"), QStringLiteral("Å"), 0},
        {"e, a circumflex, a dot below", QStringLiteral("ê"), 0, QStringLiteral("\u0323"), QStringLiteral("ệ"), 0},
        {"a Vietnamese tone mark after a letter with a circumflex", QStringLiteral("Tiê"), 0, QStringLiteral("\u0301"),
         QStringLiteral("Tiế"), 0},
        {"two marks in one", QStringLiteral("ve"), 0, QStringLiteral("\u0302\u0323"), QStringLiteral("vệ"), 0},
        {"Greek", QStringLiteral("Ελλα"), 0, QStringLiteral("\u0301"), QStringLiteral("Ελλά"), 0},
        {"Cyrillic", QStringLiteral("и"), 0, QStringLiteral("\u0306"), QStringLiteral("й"), 0},
        {"inside a word", QStringLiteral("naive"), 2, QStringLiteral("\u0308"), QStringLiteral("naïve"), 0},
        {"a mark and letters after it", QStringLiteral("U"), 0, QStringLiteral("\u0308ber"), QStringLiteral("Über"), 0},
        // A vowel jamo after a consonant standing alone (kept as its
        // compatibility letter) spells the syllable with it.
        {"a vowel jamo after a leading consonant", QStringLiteral("\u1112"), 0, QStringLiteral("\u1161"),
         QStringLiteral("하"), 0},
        {"a vowel and a trailing jamo after a consonant", QStringLiteral("x\u314E"), 0, QStringLiteral("\u1161\u11AB"),
         QStringLiteral("x한"), 0},
        // The selection goes first; the mark joins the letter before it.
        {"over a selection", QStringLiteral("Ax"), -1, QStringLiteral("\u030A"), QStringLiteral("Å"), 0},
        // Nothing to join: the tone mark is kept alone, the ring is left out.
        {"a tone mark after a blank", QStringLiteral("a "), 0, QStringLiteral("\u0301"), QStringLiteral("a \u0301"), 0},
        {"a ring after a blank", QStringLiteral("a "), 0, QStringLiteral("\u030A"), QStringLiteral("a "), 1},
        {"a ring at the start", QStringLiteral("ab"), 2, QStringLiteral("\u030A"), QStringLiteral("ab"), 1},
        {"a ring after a letter no code page holds with it", QStringLiteral("q"), 0, QStringLiteral("\u030A"),
         QStringLiteral("q"), 1},
    };
    // How the mark comes; a drop lands at the cursor's place (leaving a
    // selection as it was), and a composition opened first takes the
    // selection away in a step of its own.
    enum TBefore { kNothing, kDropped, kComposed };
    struct Road {
        const char* name;
        TBefore before;
        std::function<void(TRichTextShown&, const QString&)> bring;
    };
    QTemporaryDir dir;
    const auto paste = [](TRichTextShown& e, const QString& text) {
        auto* data = new QMimeData;
        data->setText(text);
        QGuiApplication::clipboard()->setMimeData(data);
        e.edit.PasteFromClipboard();
    };
    const auto composed = [](void (*send)(TRichTextShown&, const QString&)) {
        return [send](TRichTextShown& e, const QString& text) {
            e.Compose(QStringLiteral("ni"));
            send(e, text);
        };
    };
    const Road roads[] = {
        {"a key", kNothing, SendAsAKey},
        {"a commit", kNothing, SendAsACommit},
        {"a paste", kNothing, paste},
        {"a drop from another program", kDropped,
         [](TRichTextShown& e, const QString& text) {
             QMimeData data;
             data.setText(text);
             e.DropMime(data, e.CursorPoint());
         }},
        {"a dropped text file", kDropped,
         [&dir](TRichTextShown& e, const QString& text) {
             QMimeData data;
             data.setUrls({QUrl::fromLocalFile(WriteUtf8(dir, text))});
             e.DropMime(data, e.CursorPoint());
         }},
        {"a text file read at the cursor", kNothing,
         [&dir](TRichTextShown& e, const QString& text) { e.edit.ReadFile(WriteUtf8(dir, text)); }},
        {"a key while a composition is open", kComposed,
         [](TRichTextShown& e, const QString& text) {
             e.Compose(QStringLiteral("ni"));
             SendAsAKey(e, text);
             e.Compose(QString());  // the composition stays until the input method ends it
         }},
        {"a commit that ends a composition", kComposed, composed(SendAsACommit)},
        {"a commit that begins the next composition", kComposed,
         [](TRichTextShown& e, const QString& text) {
             e.Compose(QStringLiteral("ni"));
             QInputMethodEvent next(QStringLiteral("h"), {});
             next.setCommitString(text);
             QApplication::sendEvent(&e.edit, &next);
             e.Compose(QString());
         }},
    };
    for (const Road& road : roads) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(road.name) + ", " + c.name);
            if (c.back < 0 && road.before == kDropped) continue;
            TRichTextShown e;
            TRtEditorCore& core = e.edit.Core();
            core.TypeText(c.before.toStdU16String());
            for (int i = 0; i < std::abs(c.back); ++i) core.KeyDown(Qt::Key_Left, c.back < 0 ? Qt::ShiftModifier : Qt::NoModifier);
            const QString before = e.Letters();
            e.told.clear();
            road.bring(e, c.mark);
            EXPECT_EQ(e.Letters().toStdString(), c.kept.toStdString());
            EXPECT_EQ(e.edit.Core().Text().LettersLeftOut(), c.leftOut);
            // The cursor after what came, as the letters before it read.
            EXPECT_EQ(LettersBeforeCursor(e.edit.Text()).toStdString(),
                      c.kept.left(c.kept.size() - before.size() + c.before.size() - std::max(c.back, 0)).toStdString());
            // (A mark that joined nothing went in as letters typed or left out: no step of its own.)
            if (c.kept.startsWith(before)) continue;
            e.edit.Core().Undo();
            const int selected = c.back < 0 && road.before == kComposed ? -c.back : 0;
            EXPECT_EQ(e.Letters().toStdString(), before.left(before.size() - selected).toStdString());
        }
    }
}

// The letter a mark joins keeps its look, whatever look typing had switched on.
TEST(LettersLeftOut, ALetterAMarkJoinsKeepsItsLook) {
    TRichTextShown e;
    e.edit.Attributes().SetStyleBits(afsBold, true);
    e.edit.Core().TypeText(u"xA");
    e.edit.Attributes().SetStyleBits(afsBold, false);
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("\u030A"));
    QApplication::sendEvent(&e.edit, &press);
    ASSERT_EQ(e.Letters().toStdString(), "xÅ");
    TRtEditText& t = e.edit.Text();
    const TLine* line = t.Cursor.line;
    EXPECT_TRUE(t.GetAttr(line, int32_t(line->Length()) - 1).style & afsBold);
}

// A text file whose first marks join the letter before the cursor is read
// once, read at the cursor or dropped: a file removed or replaced while it
// comes in (as the letter is taken out) comes in as it was read, the letter
// with its marks; one that cannot be read leaves the text and its undo
// steps as they were, and the user hears so.
TEST(LettersLeftOut, ATextFileThatStartsWithMarksComesInAsOneReadingOfIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ring.txt"));
    const auto write = [&](const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    struct Case {
        const char* name;
        bool there;                                  // the file there when it is brought
        std::function<void()> meanwhile;             // at the text's first change
        QString kept;
        bool told;
    };
    const Case cases[] = {
        {"removed while it comes in", true, [&] { QFile::remove(path); }, QStringLiteral("Ångström"), false},
        {"replaced by a text without marks while it comes in", true, [&] { write("xyz"); }, QStringLiteral("Ångström"),
         false},
        {"gone before it is read", false, [] {}, QStringLiteral("A"), true},
    };
    struct Road {
        const char* name;
        std::function<void(TRichTextShown&)> bring;
    };
    const Road roads[] = {
        {"read at the cursor", [&](TRichTextShown& e) { e.edit.ReadFile(path); }},
        {"dropped",
         [&](TRichTextShown& e) {
             QMimeData data;
             data.setUrls({QUrl::fromLocalFile(path)});
             e.DropMime(data, e.CursorPoint());
         }},
    };
    for (const Road& road : roads) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(road.name) + ", " + c.name);
            QFile::remove(path);
            if (c.there) write(QStringLiteral("\u030Angstr\u00F6m").toUtf8());
            TRichTextShown e;
            e.edit.Core().TypeText(u"A");
            const int32_t steps = e.edit.Text().GetUndoStack().UndoGroupCount();
            bool changed = false;
            e.edit.Text().Subscribe([&](const TTextChange&) {
                if (!std::exchange(changed, true)) c.meanwhile();
            });
            road.bring(e);
            EXPECT_EQ(e.Letters().toStdString(), c.kept.toStdString());
            // Told once, in the words for a file that cannot be read (a read at the cursor adds the cause).
            ASSERT_EQ(e.edit.fileErrors.size(), c.told ? 1 : 0) << e.edit.fileErrors.join(QLatin1Char('\n')).toStdString();
            if (c.told) EXPECT_TRUE(e.edit.fileErrors[0].startsWith(LocalizedFormat("IDS_RTCANNOTREAD", {path})));
            EXPECT_EQ(e.edit.Text().GetUndoStack().UndoGroupCount(), steps + (c.told ? 0 : 1));
        }
    }
}
