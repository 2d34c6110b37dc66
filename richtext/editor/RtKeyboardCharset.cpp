/*
 * Maps a keyboard locale to the font charset byte for text typed in it. The script is tested
 * first, then the language in a switch, and Chinese goes on to a helper that also looks at the
 * territory. A language without a case of its own gets the Western byte 0.
 */
#include "richtext/editor/RtKeyboardCharset.h"

#include <QtCore/QLocale>

namespace {

constexpr uint8_t kWestern = 0;
constexpr uint8_t kShiftJis = 128;
constexpr uint8_t kHangul = 129;
constexpr uint8_t kGb2312 = 134;
constexpr uint8_t kBig5 = 136;
constexpr uint8_t kGreek = 161;
constexpr uint8_t kTurkish = 162;
constexpr uint8_t kVietnamese = 163;
constexpr uint8_t kHebrew = 177;
constexpr uint8_t kArabic = 178;
constexpr uint8_t kBaltic = 186;
constexpr uint8_t kCyrillic = 204;
constexpr uint8_t kThai = 222;
constexpr uint8_t kCentralEuropean = 238;

uint8_t ChineseCharset(const QLocale& locale) {
    if (locale.script() == QLocale::TraditionalChineseScript) return kBig5;
    const QLocale::Territory t = locale.territory();
    const bool traditional = t == QLocale::Taiwan || t == QLocale::HongKong || t == QLocale::Macao;
    // The territory decides only when the script has not: Taiwan, Hong Kong and Macao give Big5
    // (136), but Hong Kong with the Simplified script still gives 134.
    return traditional && locale.script() != QLocale::SimplifiedChineseScript ? kBig5 : kGb2312;
}

}  // namespace

uint8_t CharsetForKeyboardLocale(const QLocale& locale) {
    // Languages written in more than one script follow the script.
    if (locale.script() == QLocale::CyrillicScript) return kCyrillic;
    // Serbian stands in the Cyrillic group of the switch below, so its Latin form has to be caught
    // here; without this line it would get 204 instead of 238.
    if (locale.script() == QLocale::LatinScript && locale.language() == QLocale::Serbian) return kCentralEuropean;
    switch (locale.language()) {
    case QLocale::Greek: return kGreek;
    case QLocale::Russian:
    case QLocale::Ukrainian:
    case QLocale::Belarusian:
    case QLocale::Bulgarian:
    case QLocale::Macedonian:
    case QLocale::Serbian:
    case QLocale::Kazakh:
    case QLocale::Kyrgyz:
    case QLocale::Mongolian:
    case QLocale::Tatar: return kCyrillic;
    case QLocale::Polish:
    case QLocale::Czech:
    case QLocale::Slovak:
    case QLocale::Hungarian:
    case QLocale::Slovenian:
    case QLocale::Croatian:
    case QLocale::Bosnian:
    case QLocale::Romanian:
    case QLocale::Albanian: return kCentralEuropean;
    case QLocale::Turkish:
    case QLocale::Azerbaijani: return kTurkish;
    case QLocale::Lithuanian:
    case QLocale::Latvian:
    case QLocale::Estonian: return kBaltic;
    case QLocale::Hebrew: return kHebrew;
    case QLocale::Arabic:
    case QLocale::Persian:
    case QLocale::Urdu: return kArabic;
    case QLocale::Thai: return kThai;
    case QLocale::Vietnamese: return kVietnamese;
    case QLocale::Japanese: return kShiftJis;
    case QLocale::Korean: return kHangul;
    case QLocale::Chinese: return ChineseCharset(locale);
    default: return kWestern;
    }
}
