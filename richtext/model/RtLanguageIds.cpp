/*
 * Turns a numeric language id into a Qt locale or into a font's charset byte. Both functions that
 * take an id go through KnownLocale, which finds a locale name in the two tables and drops it if
 * Qt cannot resolve it. They differ in what they do without a locale: one falls back to the
 * program's language, the other to the Western charset. CharsetForKeyboardLocale does the step
 * from locale to charset, also for callers that already hold a locale; it looks at the script
 * before the language.
 */
#include "richtext/model/RtLanguageIds.h"

#include "foundation/Localizer.h"

#include <QtCore/QString>

#include <optional>

namespace {

struct TLanguageEntry {
    int32_t id;  // a whole language id, or a primary language id (its low ten bits)
    const char* locale;
};

constexpr int32_t kPrimaryBits = 0x3FF;
constexpr uint8_t kWestern = 0, kShiftJis = 128, kHangul = 129, kGb2312 = 134, kBig5 = 136, kGreek = 161,
                  kTurkish = 162, kVietnamese = 163, kHebrew = 177, kArabic = 178, kBaltic = 186, kCyrillic = 204,
                  kThai = 222, kCentralEuropean = 238;

// Languages whose region or script sets their conventions or letters apart.
constexpr TLanguageEntry kWholeIds[] = {
    {0x0404, "zh_TW"},       {0x0804, "zh_CN"},       {0x0C04, "zh_HK"},       {0x1004, "zh_SG"},
    {0x1404, "zh_MO"},       {0x0409, "en_US"},       {0x0809, "en_GB"},       {0x0C09, "en_AU"},
    {0x1009, "en_CA"},       {0x1409, "en_NZ"},       {0x1809, "en_IE"},       {0x1C09, "en_ZA"},
    {0x4009, "en_IN"},       {0x0407, "de_DE"},       {0x0807, "de_CH"},       {0x0C07, "de_AT"},
    {0x1007, "de_LU"},       {0x1407, "de_LI"},       {0x040C, "fr_FR"},       {0x080C, "fr_BE"},
    {0x0C0C, "fr_CA"},       {0x100C, "fr_CH"},       {0x140C, "fr_LU"},       {0x0410, "it_IT"},
    {0x0810, "it_CH"},       {0x0413, "nl_NL"},       {0x0813, "nl_BE"},       {0x0416, "pt_BR"},
    {0x0816, "pt_PT"},       {0x040A, "es_ES"},       {0x080A, "es_MX"},       {0x0C0A, "es_ES"},
    {0x2C0A, "es_AR"},       {0x340A, "es_CL"},       {0x240A, "es_CO"},       {0x041D, "sv_SE"},
    {0x081D, "sv_FI"},       {0x0414, "nb_NO"},       {0x0814, "nn_NO"},       {0x041A, "hr_HR"},
    {0x101A, "hr_BA"},       {0x081A, "sr_Latn_RS"},  {0x241A, "sr_Latn_RS"},  {0x0C1A, "sr_Cyrl_RS"},
    {0x281A, "sr_Cyrl_RS"},  {0x141A, "bs_Latn_BA"},  {0x201A, "bs_Cyrl_BA"},  {0x042C, "az_Latn_AZ"},
    {0x082C, "az_Cyrl_AZ"},  {0x0443, "uz_Latn_UZ"},  {0x0843, "uz_Cyrl_UZ"},
};

// The other languages by their primary id.
constexpr TLanguageEntry kPrimaryIds[] = {
    {0x01, "ar_SA"}, {0x02, "bg"},    {0x03, "ca"},    {0x04, "zh_CN"}, {0x05, "cs"},    {0x06, "da"},    {0x07, "de"},
    {0x08, "el"},    {0x09, "en_US"}, {0x0A, "es"},    {0x0B, "fi"},    {0x0C, "fr"},    {0x0D, "he"},    {0x0E, "hu"},
    {0x0F, "is"},    {0x10, "it"},    {0x11, "ja"},    {0x12, "ko"},    {0x13, "nl"},    {0x14, "nb"},    {0x15, "pl"},
    {0x16, "pt_BR"}, {0x17, "rm"},    {0x18, "ro"},    {0x19, "ru"},    {0x1A, "hr"},    {0x1B, "sk"},    {0x1C, "sq"},
    {0x1D, "sv"},    {0x1E, "th"},    {0x1F, "tr"},    {0x20, "ur"},    {0x21, "id"},    {0x22, "uk"},    {0x23, "be"},
    {0x24, "sl"},    {0x25, "et"},    {0x26, "lv"},    {0x27, "lt"},    {0x28, "tg"},    {0x29, "fa"},    {0x2A, "vi"},
    {0x2B, "hy"},    {0x2C, "az"},    {0x2D, "eu"},    {0x2F, "mk"},    {0x36, "af"},    {0x37, "ka"},    {0x38, "fo"},
    {0x39, "hi"},    {0x3A, "mt"},    {0x3C, "ga"},    {0x3E, "ms"},    {0x3F, "kk"},    {0x40, "ky"},    {0x41, "sw"},
    {0x42, "tk"},    {0x43, "uz"},    {0x44, "tt"},    {0x45, "bn"},    {0x46, "pa"},    {0x47, "gu"},    {0x49, "ta"},
    {0x4A, "te"},    {0x4B, "kn"},    {0x4C, "ml"},    {0x4E, "mr"},    {0x50, "mn"},    {0x52, "cy"},    {0x53, "km"},
    {0x54, "lo"},    {0x56, "gl"},    {0x5B, "si"},    {0x61, "ne"},    {0x62, "fy"},    {0x63, "ps"},    {0x6E, "lb"},
    {0x7E, "br"},
};

// The whole ids must be searched first, because masking drops the region: 0x0C04 is zh_HK here,
// but its low ten bits, 0x04, would give zh_CN. An id missing from the first table falls to its
// primary language: 0x0415 masks to 0x15, "pl". Null when neither table has it.
const TLanguageEntry* FindLanguage(int32_t language) {
    for (const TLanguageEntry& entry : kWholeIds) {
        if (entry.id == language) return &entry;
    }
    for (const TLanguageEntry& entry : kPrimaryIds) {
        if (entry.id == (language & kPrimaryBits)) return &entry;
    }
    return nullptr;
}

// The locale of a language id that the table names and Qt knows.
std::optional<QLocale> KnownLocale(int32_t language) {
    // Zero and negative ids are turned away before the search, since masking could make a negative
    // one match: -1017 has the low ten bits 0x07 and would pass for German.
    const TLanguageEntry* entry = language > 0 ? FindLanguage(language) : nullptr;
    if (!entry) return std::nullopt;
    const QLocale locale(QString::fromLatin1(entry->locale));
    // QLocale does not fail on a name it cannot resolve but becomes the C locale, so that result
    // is turned into "none" and the caller's own fallback applies.
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage) return std::nullopt;
    return locale;
}

// An explicit Traditional script decides at once, whatever the territory. Otherwise Taiwan, Hong
// Kong and Macao mean Big5 unless the script is Simplified, so zh_Hans_HK gives GB2312, as do the
// remaining territories.
uint8_t ChineseCharset(const QLocale& locale) {
    if (locale.script() == QLocale::TraditionalChineseScript) return kBig5;
    const QLocale::Territory t = locale.territory();
    const bool traditional = t == QLocale::Taiwan || t == QLocale::HongKong || t == QLocale::Macao;
    return traditional && locale.script() != QLocale::SimplifiedChineseScript ? kBig5 : kGb2312;
}

}  // namespace

QLocale RtLanguageLocale(int32_t language) {
    if (std::optional<QLocale> locale = KnownLocale(language)) return *locale;
    return Localizer().LanguageLocale();
}

uint8_t RtLanguageCharset(int32_t language) {
    const std::optional<QLocale> locale = KnownLocale(language);
    // Unlike RtLanguageLocale, this does not fall back to the program's language: an unknown id
    // gives 0 whatever language the program runs in.
    return locale ? CharsetForKeyboardLocale(*locale) : kWestern;
}

uint8_t CharsetForKeyboardLocale(const QLocale& locale) {
    // Languages written in more than one script follow the script.
    if (locale.script() == QLocale::CyrillicScript) return kCyrillic;
    // Must come before the switch, which lists Serbian as Cyrillic: 0x081A is sr_Latn_RS and gets
    // 238 here, where the switch would give 204.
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
    case QLocale::Albanian:
    case QLocale::Turkmen: return kCentralEuropean;
    case QLocale::Turkish:
    // The Cyrillic forms of these two have already returned above: 0x0443 (uz_Latn_UZ) gets 162
    // here, while 0x0843 (uz_Cyrl_UZ) got 204.
    case QLocale::Azerbaijani:
    case QLocale::Uzbek: return kTurkish;
    case QLocale::Lithuanian:
    case QLocale::Latvian:
    case QLocale::Estonian: return kBaltic;
    case QLocale::Hebrew: return kHebrew;
    case QLocale::Arabic:
    case QLocale::Persian:
    case QLocale::Urdu:
    case QLocale::Pashto: return kArabic;
    case QLocale::Thai: return kThai;
    case QLocale::Vietnamese: return kVietnamese;
    case QLocale::Japanese: return kShiftJis;
    case QLocale::Korean: return kHangul;
    case QLocale::Chinese: return ChineseCharset(locale);
    // A language in the tables can still end here: 0x39 gives the locale "hi", which has no case,
    // so its charset is 0, the same as for an unknown id.
    default: return kWestern;
    }
}
