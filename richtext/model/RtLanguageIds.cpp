#include "richtext/model/RtLanguageIds.h"

#include "foundation/Localizer.h"

#include <QtCore/QString>

#include <iterator>

namespace {

struct TLanguageEntry {
    int32_t id;  // a whole language id, or a primary language id (its low ten bits)
    const char* locale;
    uint8_t charset;
};

constexpr int32_t kPrimaryBits = 0x3FF;
constexpr uint8_t kWestern = 0, kShiftJis = 128, kHangul = 129, kGb2312 = 134, kBig5 = 136, kGreek = 161,
                  kTurkish = 162, kVietnamese = 163, kHebrew = 177, kArabic = 178, kBaltic = 186, kCyrillic = 204,
                  kThai = 222, kEastEurope = 238;

// Languages whose region or script sets their conventions or code page apart.
constexpr TLanguageEntry kWholeIds[] = {
    {0x0404, "zh_TW", kBig5},         {0x0804, "zh_CN", kGb2312},       {0x0C04, "zh_HK", kBig5},
    {0x1004, "zh_SG", kGb2312},       {0x1404, "zh_MO", kBig5},         {0x0409, "en_US", kWestern},
    {0x0809, "en_GB", kWestern},      {0x0C09, "en_AU", kWestern},      {0x1009, "en_CA", kWestern},
    {0x1409, "en_NZ", kWestern},      {0x1809, "en_IE", kWestern},      {0x1C09, "en_ZA", kWestern},
    {0x4009, "en_IN", kWestern},      {0x0407, "de_DE", kWestern},      {0x0807, "de_CH", kWestern},
    {0x0C07, "de_AT", kWestern},      {0x1007, "de_LU", kWestern},      {0x1407, "de_LI", kWestern},
    {0x040C, "fr_FR", kWestern},      {0x080C, "fr_BE", kWestern},      {0x0C0C, "fr_CA", kWestern},
    {0x100C, "fr_CH", kWestern},      {0x140C, "fr_LU", kWestern},      {0x0410, "it_IT", kWestern},
    {0x0810, "it_CH", kWestern},      {0x0413, "nl_NL", kWestern},      {0x0813, "nl_BE", kWestern},
    {0x0416, "pt_BR", kWestern},      {0x0816, "pt_PT", kWestern},      {0x040A, "es_ES", kWestern},
    {0x080A, "es_MX", kWestern},      {0x0C0A, "es_ES", kWestern},      {0x2C0A, "es_AR", kWestern},
    {0x340A, "es_CL", kWestern},      {0x240A, "es_CO", kWestern},      {0x041D, "sv_SE", kWestern},
    {0x081D, "sv_FI", kWestern},      {0x0414, "nb_NO", kWestern},      {0x0814, "nn_NO", kWestern},
    {0x041A, "hr_HR", kEastEurope},   {0x101A, "hr_BA", kEastEurope},   {0x081A, "sr_Latn_RS", kEastEurope},
    {0x241A, "sr_Latn_RS", kEastEurope}, {0x0C1A, "sr_Cyrl_RS", kCyrillic}, {0x281A, "sr_Cyrl_RS", kCyrillic},
    {0x141A, "bs_Latn_BA", kEastEurope}, {0x201A, "bs_Cyrl_BA", kCyrillic}, {0x042C, "az_Latn_AZ", kTurkish},
    {0x082C, "az_Cyrl_AZ", kCyrillic}, {0x0443, "uz_Latn_UZ", kTurkish}, {0x0843, "uz_Cyrl_UZ", kCyrillic},
};

// The other languages by their primary id.
constexpr TLanguageEntry kPrimaryIds[] = {
    {0x01, "ar_SA", kArabic},    {0x02, "bg", kCyrillic},  {0x03, "ca", kWestern},     {0x04, "zh_CN", kGb2312},
    {0x05, "cs", kEastEurope},   {0x06, "da", kWestern},   {0x07, "de", kWestern},     {0x08, "el", kGreek},
    {0x09, "en_US", kWestern},   {0x0A, "es", kWestern},   {0x0B, "fi", kWestern},     {0x0C, "fr", kWestern},
    {0x0D, "he", kHebrew},       {0x0E, "hu", kEastEurope}, {0x0F, "is", kWestern},    {0x10, "it", kWestern},
    {0x11, "ja", kShiftJis},     {0x12, "ko", kHangul},    {0x13, "nl", kWestern},     {0x14, "nb", kWestern},
    {0x15, "pl", kEastEurope},   {0x16, "pt_BR", kWestern}, {0x17, "rm", kWestern},    {0x18, "ro", kEastEurope},
    {0x19, "ru", kCyrillic},     {0x1A, "hr", kEastEurope}, {0x1B, "sk", kEastEurope}, {0x1C, "sq", kEastEurope},
    {0x1D, "sv", kWestern},      {0x1E, "th", kThai},      {0x1F, "tr", kTurkish},     {0x20, "ur", kArabic},
    {0x21, "id", kWestern},      {0x22, "uk", kCyrillic},  {0x23, "be", kCyrillic},    {0x24, "sl", kEastEurope},
    {0x25, "et", kBaltic},       {0x26, "lv", kBaltic},    {0x27, "lt", kBaltic},      {0x28, "tg", kCyrillic},
    {0x29, "fa", kArabic},       {0x2A, "vi", kVietnamese}, {0x2B, "hy", kWestern},    {0x2C, "az", kTurkish},
    {0x2D, "eu", kWestern},      {0x2F, "mk", kCyrillic},  {0x36, "af", kWestern},     {0x37, "ka", kWestern},
    {0x38, "fo", kWestern},      {0x39, "hi", kWestern},   {0x3A, "mt", kWestern},     {0x3C, "ga", kWestern},
    {0x3E, "ms", kWestern},      {0x3F, "kk", kCyrillic},  {0x40, "ky", kCyrillic},    {0x41, "sw", kWestern},
    {0x42, "tk", kEastEurope},   {0x43, "uz", kTurkish},   {0x44, "tt", kCyrillic},    {0x45, "bn", kWestern},
    {0x46, "pa", kWestern},      {0x47, "gu", kWestern},   {0x49, "ta", kWestern},     {0x4A, "te", kWestern},
    {0x4B, "kn", kWestern},      {0x4C, "ml", kWestern},   {0x4E, "mr", kWestern},     {0x50, "mn", kCyrillic},
    {0x52, "cy", kWestern},      {0x53, "km", kWestern},   {0x54, "lo", kWestern},     {0x56, "gl", kWestern},
    {0x5B, "si", kWestern},      {0x61, "ne", kWestern},   {0x62, "fy", kWestern},     {0x63, "ps", kArabic},
    {0x6E, "lb", kWestern},      {0x7E, "br", kWestern},
};

const TLanguageEntry* FindLanguage(int32_t language) {
    for (const TLanguageEntry& entry : kWholeIds) {
        if (entry.id == language) return &entry;
    }
    for (const TLanguageEntry& entry : kPrimaryIds) {
        if (entry.id == (language & kPrimaryBits)) return &entry;
    }
    return nullptr;
}

}  // namespace

QLocale RtLanguageLocale(int32_t language) {
    if (const TLanguageEntry* entry = language > 0 ? FindLanguage(language) : nullptr) {
        const QLocale locale(QString::fromLatin1(entry->locale));
        if (locale.language() != QLocale::C && locale.language() != QLocale::AnyLanguage) return locale;
    }
    return Localizer().LanguageLocale();
}

uint8_t RtLanguageCharset(int32_t language) {
    const TLanguageEntry* entry = language > 0 ? FindLanguage(language) : nullptr;
    return entry ? entry->charset : kWestern;
}
