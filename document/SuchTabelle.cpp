/*
 * Keeps placeholder names and their texts in two parallel vectors and puts the texts into label
 * strings. Names pass through AnsiUpperCase when they are stored and again when they are looked
 * up, so a different case still finds the same entry. A default table gets its dates and counters
 * first; ExpandPlaceholders then reads it token by token while it converts the rest of the label
 * text to UTF-16.
 */
#include "document/SuchTabelle.h"

#include "foundation/Codepage1252.h"
#include "foundation/Debug.h"
#include "foundation/Localizer.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

namespace {

// Lower-case accented letters lie 0x20 above their capitals, so 0xE4 gives 0xC4. 0xF7 is the
// division sign, not a letter, and is left out of that range. The four letters in the switch do
// not follow the pattern.
char AnsiUpperChar(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 0x20);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char>(c - 0x20);
    switch (c) {
    case 0x9A: return static_cast<char>(0x8A);  // š
    case 0x9C: return static_cast<char>(0x8C);  // œ
    case 0x9E: return static_cast<char>(0x8E);  // ž
    case 0xFF: return static_cast<char>(0x9F);  // ÿ
    default: return static_cast<char>(c);
    }
}

// The value of a decimal integer text ("-12", "+7", "007") in 32 bits.
bool ParseDecimal(const std::string& text, int32_t& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    // std::from_chars takes a minus sign but no plus, so one plus is skipped here; a second one is
    // refused below.
    if (first != last && *first == '+') ++first;
    if (first == last || *first == '+') return false;
    const auto [end, error] = std::from_chars(first, last, value);
    // Text left over, as in "12a", and a number beyond 32 bits both count as no integer.
    return error == std::errc() && end == last;
}

std::string TwoDigits(int n) {
    return std::string{static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

}  // namespace

std::string AnsiUpperCase(const std::string& text) {
    std::string upper(text);
    for (char& c : upper) c = AnsiUpperChar(static_cast<unsigned char>(c));
    return upper;
}

int TSuchTabelle::IndexOf(const std::string& name) const {
    const std::string key = AnsiUpperCase(name);
    for (size_t i = 0; i < Names.size(); ++i)
        if (Names[i] == key) return static_cast<int>(i);
    return -1;
}

void TSuchTabelle::SetValue(const std::string& name, const std::string& value) {
    const int index = IndexOf(name);
    if (index >= 0) {
        Values[index] = value;
        return;
    }
    // Both vectors have to grow together, since an index found in Names is used in Values.
    Names.push_back(AnsiUpperCase(name));
    Values.push_back(value);
}

bool TSuchTabelle::LookupValue(const std::string& name, std::string& value) const {
    const int index = IndexOf(name);
    if (index < 0) return false;
    value = Values[index];
    return true;
}

void TSuchTabelle::IncrementValue(const std::string& name) {
    const int index = IndexOf(name);
    if (index < 0) return;
    int32_t number = 0;
    if (!ParseDecimal(Values[index], number)) return;
    if (number == std::numeric_limits<int32_t>::max()) return;
    // Leading zeros and a plus sign are lost here: "007" becomes "8".
    Values[index] = std::to_string(number + 1);
}

void TSuchTabelle::ResetCounters() {
    SetValue("lfdNr", "1");
    SetValue("GesNr", "##");
}

void TSuchTabelle::SetDates(const QDate& today, const QLocale& locale) {
    const std::string shortDate =
        TwoDigits(today.day()) + "." + TwoDigits(today.month()) + "." + TwoDigits(today.year() % 100);
    const std::string month = locale.standaloneMonthName(today.month(), QLocale::LongFormat).toStdString();
    SetValue("Datum", shortDate);
    SetValue("DatumKurz", shortDate);
    SetValue("DatumLang", TwoDigits(today.day()) + ". " + month + " " + std::to_string(today.year()));
}

QLocale PlaceholderDateLocale() {
    return Localizer().LanguageLoaded() ? Localizer().LanguageLocale() : QLocale::system();
}

std::unique_ptr<TSuchTabelle> CreateDefaultPlaceholderTable() {
    return CreateDefaultPlaceholderTable(QDate::currentDate(), PlaceholderDateLocale());
}

std::unique_ptr<TSuchTabelle> CreateDefaultPlaceholderTable(const QDate& today, const QLocale& locale) {
    auto table = std::make_unique<TSuchTabelle>();
    table->SetDates(today, locale);
    table->SetValue("lfdNr", "1");
    table->SetValue("GesNr", "##");
    return table;
}

std::u16string ExpandPlaceholders(std::string_view text, const TSuchTabelle& table) {
    std::u16string result;
    result.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '{') {
            const size_t brace = std::min(text.find('{', i), text.size());
            result += AnsiToWide(text.substr(i, brace - i));
            i = brace;
            continue;
        }
        // The first closing brace ends the token, so "{a{Datum}" has the name "a{Datum". While
        // that name is unknown the whole token is copied, and the inner one is not tried by
        // itself.
        const size_t close = text.find('}', i + 1);
        const bool closed = close != std::string_view::npos;
        const size_t end = closed ? close : text.size();
        const std::string name(text.substr(i + 1, end - i - 1));
        Debug().LogFmt(u"Token: %s", {name});
        std::string value;
        // Only a closed token is a placeholder: "{Datum" at the end stays as typed.
        if (closed && table.LookupValue(name, value)) {
            // The value is UTF-8 and the text around it Windows-1252, so the two need different
            // conversions.
            result += QString::fromStdString(value).toStdU16String();
        } else {
            result += AnsiToWide(text.substr(i, closed ? end + 1 - i : end - i));
        }
        i = closed ? close + 1 : end;
    }
    return result;
}
