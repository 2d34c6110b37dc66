// Takes any bytes as plain text to load into a rich text, with and without
// form feeds as page breaks, then checks:
// - the paragraphs hold the bytes before the first NUL, less CR, LF and FF, in
//   order, and there is one more paragraph than line ends (a CR, an LF, or
//   the two as CR LF; and form feeds that start a new one);
// - writing the text and reading the written bytes gives the same paragraphs;
// - read as a text file, bytes that are no UTF-8 text give the same
//   paragraphs; UTF-8 text gives its characters, each a byte of a code page
//   that holds it (or a letter and its tone mark, as the Vietnamese code
//   page spells it, or the two bytes of a double-byte code page), but those
//   that TakeLetter counts as left out, in as many paragraphs as the bytes
//   read in a code page;
// - read as UTF-8 whatever they are, the bytes leave a sound text.
// fuzz-max-len: 4096
#include "foundation/Stream.h"
#include "foundation/WholeLetters.h"
#include "richtext/formats/RtFormatClasses.h"
#include "richtext/formats/RtTextReader.h"
#include "richtext/layout/RtRTFTextIo.h"
#include "richtext/model/TextHeader.h"
#include "support/TextLetters.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringDecoder>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The line ends of a text: each CR, and each LF that does not follow a CR.
size_t LineEnds(const std::string& text) {
    size_t ends = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))) ++ends;
    }
    return ends;
}

std::vector<std::string> PlainParagraphs(const TRtRTFText& text) {
    std::vector<std::string> result;
    for (const TParagraph* p = text.FirstPar(); p; p = p->next) result.push_back(TRtRTFText::ParagraphString(p));
    return result;
}

std::vector<std::string> LoadPlain(const std::string& bytes, bool formFeeds, std::string* written) {
    TRtRTFTextIo text;
    text.TextLoadFormat = text.TextSaveFormat = "ANSI";
    if (formFeeds) {
        text.Header().LoadOptions |= OptionBit(loANSIFormfeedCode);
        text.Header().StoreOptions |= OptionBit(soANSIFormfeedCode);
    }
    text.Header().StoreOptions |= OptionBit(soNoNULLChar);
    TMemoryStream in(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    if (!text.LoadFromStream(in)) std::abort();
    if (written) {
        TMemoryStream out;
        if (!text.SaveToStream(out)) std::abort();
        written->assign(out.Bytes().begin(), out.Bytes().end());
    }
    return PlainParagraphs(text);
}

// True when the letter stands at `at` as a letter and a mark after it (as the
// Vietnamese code page spells a letter with a tone mark).
bool SpeltWithAMark(const QString& kept, qsizetype at, const QString& letter) {
    return at + 1 < kept.size() && kept[at + 1].category() == QChar::Mark_NonSpacing &&
           kept.mid(at, 2).normalized(QString::NormalizationForm_C) == letter;
}

void CheckAsTextFile(const std::string& bytes, const std::string& text) {
    TRtRTFTextIo file;
    file.TextLoadFormat = "ANSI";
    TMemoryStream in(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    file.LoadFromFileStream(in, "datei.txt");
    TMemoryStream again(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    if (!HoldsUtf8Text(again)) {
        if (PlainParagraphs(file) != LoadPlain(bytes, false, nullptr)) std::abort();
        return;
    }
    // A file marked as UTF-8 may break it further on: it is read so all the same (CheckReadAsUtf8).
    if (!QByteArrayView(text.data(), qsizetype(text.size())).isValidUtf8()) return;
    if (PlainParagraphs(file).size() != LineEnds(text) + 1) std::abort();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString expected = utf8(QByteArrayView(text.data(), qsizetype(text.size())));
    if (expected.startsWith(QChar(0xFEFF))) expected.remove(0, 1);
    expected.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).remove(QLatin1Char('\f'));
    const QString kept = TextLetters(file);
    // What came in is the text in order with some characters beyond ASCII left out.
    qsizetype at = 0;
    int64_t skipped = 0;
    const QList<uint32_t> codes = expected.toUcs4();
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const uint32_t code = codes[i];
        const QString one = QStringView(QChar::fromUcs4(code)).toString();
        // A letter and the marks after it come in as one letter where one spells them.
        QString withMarks = one;
        qsizetype marks = 0;
        while (i + marks + 1 < codes.size() && QChar::category(char32_t(codes[i + marks + 1])) == QChar::Mark_NonSpacing) {
            withMarks += QStringView(QChar::fromUcs4(codes[i + marks + 1])).toString();
            ++marks;
        }
        const QString composed = withMarks.normalized(QString::NormalizationForm_C);
        if (kept.mid(at, one.size()) == one) {
            at += one.size();
        } else if (SpeltWithAMark(kept, at, one)) {
            at += 2;
        } else if (const char32_t alone = whole_letters::Alone(code);
                   alone != code && kept.mid(at, 1) == QStringView(QChar::fromUcs4(alone)).toString()) {
            // A Korean jamo that spells no syllable with its neighbours comes
            // in as the letter of its sound that the code page holds.
            at += 1;
        } else if (code < 0x80 && marks > 0 && composed != withMarks && kept.mid(at, composed.size()) == composed) {
            at += composed.size();
            i += marks;
        } else if (code < 0x80) {
            std::abort();
        } else {
            ++skipped;
        }
    }
    if (at != kept.size() || skipped != file.LettersLeftOut()) std::abort();
}

void CheckReadAsUtf8(const std::string& bytes) {
    TRtRTFTextIo text;
    TRtTextReader reader;
    reader.Utf8 = true;
    TMemoryStream in(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    text.ReadWithReader(in, reader);
    if (!text.CheckInvariants().empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = (RegisterRtFormatClasses(), true);
    (void)registered;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = bytes.substr(0, bytes.find('\0'));
    for (const bool formFeeds : {false, true}) {
        std::string written;
        const std::vector<std::string> paragraphs = LoadPlain(bytes, formFeeds, &written);
        std::string kept;
        for (const char c : text) {
            if (c != '\r' && c != '\n' && c != '\f') kept += c;
        }
        std::string joined;
        for (const std::string& p : paragraphs) joined += p;
        if (joined != kept) std::abort();
        if (!formFeeds && paragraphs.size() != LineEnds(text) + 1) std::abort();
        if (LoadPlain(written, formFeeds, nullptr) != paragraphs) std::abort();
    }
    CheckAsTextFile(bytes, text);
    CheckReadAsUtf8(bytes);
    return 0;
}
