/*
 * Holds one sheet of labels: page size, label grid, name and article, and what is derived from
 * them. Name and article together select the shape; UpdateDerivedData rebuilds the guides and the
 * capabilities from it, and the setters for orientation, turned sheet and back side obey those
 * capabilities. A sheet is filled from a document block, a settings text or a stationery product;
 * the first two are checked against the same limits before their values are taken over. For
 * drawing, PrepareGuides first hands the current fields to the guides, which then draw in pixels.
 */
#include "document/Etikett.h"

#include "document/CommaText.h"
#include "document/CutMarks.h"
#include "document/EtikettFiler.h"
#include "document/Stationery.h"
#include "foundation/Codepage1252.h"
#include "foundation/FormatText.h"
#include "foundation/Debug.h"
#include "foundation/ExportCanvas.h"
#include "foundation/GeneralHelpers.h"
#include "foundation/Localizer.h"
#include "foundation/RGBHSL.h"
#include "foundation/ZRRegIniFile.h"

#include <QtCore/QLocale>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr const char* kDefaultName = "Standard";
constexpr const char* kDefaultArtikel = "DIN A4 Seite";
constexpr float kA4Width = 210;
constexpr float kA4Height = 297;
// Eight lengths, four whole numbers, the name and the article: 8 + 4 + 2.
constexpr int kSettingsItems = 14;
constexpr float kShadowOffset = 2;
constexpr double kShadowFactor = 0.93;

// Filled by position in GeometryProblem, LoadFromFiler and ApplySettingsText, so a change in the
// order of the fields has to be made there too; two swapped lengths would still compile.
struct SheetGeometry {
    float labelWidth, labelHeight, marginLeft, marginTop, gapX, gapY;
    int32_t columns, rows;
    float pageWidth, pageHeight;
};

std::string Described(const char* what, double value) {
    return std::string(what) + " = " + std::to_string(value);
}

// Names the first value out of range, or gives an empty text when the geometry can be used. The
// grid is checked before the lengths.
std::string GeometryProblemOf(const SheetGeometry& g) {
    // A NaN or an infinite value from a damaged file fails here as well.
    const auto size = [](float v) { return std::isfinite(v) && v >= kMinSheetLength && v <= kMaxSheetLength; };
    // Margins and gaps may be negative, as only their absolute value is limited.
    const auto offset = [](float v) { return std::isfinite(v) && std::fabs(v) <= kMaxSheetLength; };
    const auto grid = [](int32_t n) { return n >= 1 && n <= kMaxSheetGrid; };
    if (!grid(g.columns)) return Described("columns", g.columns);
    if (!grid(g.rows)) return Described("rows", g.rows);
    // The product is formed in 64 bits, so it cannot overflow whatever the two grid limits are.
    if (int64_t{g.columns} * g.rows > kMaxSheetLabels) return Described("labels", double(g.columns) * g.rows);
    if (!size(g.labelWidth)) return Described("label width", g.labelWidth);
    if (!size(g.labelHeight)) return Described("label height", g.labelHeight);
    if (!size(g.pageWidth)) return Described("page width", g.pageWidth);
    if (!size(g.pageHeight)) return Described("page height", g.pageHeight);
    if (!offset(g.marginLeft)) return Described("left margin", g.marginLeft);
    if (!offset(g.marginTop)) return Described("top margin", g.marginTop);
    if (!offset(g.gapX)) return Described("horizontal gap", g.gapX);
    if (!offset(g.gapY)) return Described("vertical gap", g.gapY);
    return {};
}

// A decimal number written with either decimal separator: the locale's form
// first, then a point or a comma as the separator. Documents move between
// machines whose locales differ.
bool ParseDecimal(const std::string& text, double& value) {
    const QString s = AnsiToUnicode(text).trimmed();
    double v = 0;
    bool ok = LocaleTextToFloat(s, v);
    // "12,5" that the locale does not accept is tried again as "12.5". A text with both
    // separators, such as "1.234,5", becomes "1.234.5" in the second try and is refused.
    if (!ok) {
        QString plain = s;
        plain.replace(QLatin1Char(','), QLatin1Char('.'));
        v = QLocale::c().toDouble(plain, &ok);
    }
    // On failure the caller's value stays untouched.
    if (!ok || !std::isfinite(v)) return false;
    value = v;
    return true;
}

// Blanks around the number are allowed. A text that is no decimal whole number, or one beyond 32
// bits, gives false and leaves the value as it was.
bool ParseInteger(const std::string& text, int32_t& value) {
    bool ok = false;
    const int32_t v = AnsiToUnicode(text).trimmed().toInt(&ok, 10);
    if (ok) value = v;
    return ok;
}

// At most two decimals, none trailing ("0.##").
std::string TwoDecimalsText(float value) {
    double v = RoundToDecimals(value, 2);
    // A value such as -0.001 rounds to minus zero, which compares equal to 0 and is replaced by
    // plain zero here.
    if (v == 0) v = 0;  // no "-0"
    QString text = FloatToLocaleText(v, 'f', 2);
    const QChar separator = LocaleDecimalSeparator();
    // Zeros are cut only behind a separator, otherwise 100 would shrink to 1. So 12.50 becomes
    // 12.5, and 210.00 loses its zeros and then the separator.
    if (text.contains(separator)) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(separator)) text.chop(1);
    }
    return UnicodeToAnsi(text);
}

// Up to 15 significant digits of the value, no trailing zeros ("0" for zero).
std::string GeneralFloatText(float value) {
    return UnicodeToAnsi(FloatToLocaleText(static_cast<double>(value), 'g', 15));
}

// A corner radius that a label can have: finite, not negative, within the
// sheet sizes. Anything else counts as no radius.
float SoundRadius(double radius) {
    // A NaN fails both comparisons and so ends as 0 too.
    return (radius >= 0 && radius <= kMaxSheetLength) ? static_cast<float>(radius) : 0.0f;
}

}  // namespace

// Turns the shape key into the bits that the setters obey. QN-2049 may be turned and QN-403X has a
// back side, both with locked orientation; the other special sheets only lock the orientation, and
// an unknown key gives 0, which leaves the orientation free.
uint8_t ShapeKeyCapabilities(const std::string& shapeKey) {
    if (shapeKey == "QN-2049") return kCapabilityOrientationLocked | kCapabilityMayTurn;
    if (shapeKey == "QN-403X") return kCapabilityOrientationLocked | kCapabilityBackSide;
    if (shapeKey == "QN-2052" || shapeKey == "QN-2071" || shapeKey == "QN-2051" || shapeKey == "QN-4051")
        return kCapabilityOrientationLocked;
    return FindSpecialSheet(shapeKey) ? kCapabilityOrientationLocked : 0;
}

// ---- construction and copying

TEtikett::TEtikett() {
    SetDefaults();
    SetCapabilities(0);
    FreeDesigns = 0;
    PageWidth = kA4Width;
    PageHeight = kA4Height;
}

// Makes the sheet one A4 label that fills an A4 page. ApplySettingsText and LoadFromSettings fall
// back on it when they find nothing usable.
void TEtikett::SetDefaults() {
    SetOptionFlag(0);
    SetOrientation(0);
    Name = kDefaultName;
    Artikel = kDefaultArtikel;
    PageWidth = kA4Width;
    PageHeight = kA4Height;
    LabelWidth = kA4Width;
    LabelHeight = kA4Height;
    MarginLeft = MarginTop = GapX = GapY = 0;
    Columns = Rows = 1;
    UpdateDerivedData();
    FreeDesigns = 0;
}

// Copies the fields directly, not through the setters: those would filter the flags by the
// capabilities this sheet had before. The derived data is not copied but rebuilt from the new
// values at the end.
void TEtikett::Assign(const TEtikett& source) {
    Name = source.Name;
    Artikel = source.Artikel;
    LabelWidth = source.LabelWidth;
    LabelHeight = source.LabelHeight;
    MarginLeft = source.MarginLeft;
    MarginTop = source.MarginTop;
    GapX = source.GapX;
    GapY = source.GapY;
    Columns = source.Columns;
    Rows = source.Rows;
    Orientation = source.Orientation;
    OptionFlag = source.OptionFlag;
    BackSide = source.BackSide;
    SheetTurned = source.SheetTurned;
    PageWidth = source.PageWidth;
    PageHeight = source.PageHeight;
    CornerRadius = source.CornerRadius;
    FreeDesigns = source.FreeDesigns;
    CutMarkScheme = source.CutMarkScheme;
    UpdateDerivedData();
}

// Exact comparison, without tolerance. Name and article count as well; orientation, option flag,
// back side, turning, corner radius and cut marks do not.
bool TEtikett::IsSameGeometry(const TEtikett& other) const {
    return LabelWidth == other.LabelWidth && LabelHeight == other.LabelHeight && MarginLeft == other.MarginLeft &&
           MarginTop == other.MarginTop && GapX == other.GapX && GapY == other.GapY && Columns == other.Columns &&
           Rows == other.Rows && PageWidth == other.PageWidth && PageHeight == other.PageHeight &&
           Name == other.Name && Artikel == other.Artikel;
}

// ---- setters

template <class T>
void TEtikett::StoreGeometry(T& field, T value) {
    // No range check here, so that fields can be set one after the other through states that do
    // not fit together; GeometryProblem judges the result.
    field = value;
    FreeDesigns = 0;
}

void TEtikett::SetName(const std::string& value) {
    Name = value;
    FreeDesigns = 0;
    // The shape is looked up from name and article together, so a change of either one rebuilds
    // the derived data.
    UpdateDerivedData();
}

void TEtikett::SetArtikel(const std::string& value) {
    Artikel = value;
    FreeDesigns = 0;
    UpdateDerivedData();
}

void TEtikett::SetLabelWidth(float value) {
    StoreGeometry(LabelWidth, value);
}

void TEtikett::SetLabelHeight(float value) {
    StoreGeometry(LabelHeight, value);
}

void TEtikett::SetMarginLeft(float value) {
    StoreGeometry(MarginLeft, value);
}

void TEtikett::SetMarginTop(float value) {
    StoreGeometry(MarginTop, value);
}

void TEtikett::SetGapX(float value) {
    StoreGeometry(GapX, value);
}

void TEtikett::SetGapY(float value) {
    StoreGeometry(GapY, value);
}

void TEtikett::SetColumns(int32_t value) {
    StoreGeometry(Columns, value);
}

void TEtikett::SetRows(int32_t value) {
    StoreGeometry(Rows, value);
}

void TEtikett::SetOptionFlag(uint8_t value) {
    StoreGeometry(OptionFlag, value);
}

void TEtikett::SetOrientation(uint8_t value) {
    // Any other value than 0 from a file or the settings means landscape.
    const uint8_t landscape = value != 0 ? 1 : 0;
    // The capabilities held at the moment of the call decide, so a new name and article have to be
    // set before the orientation if their lock is to count.
    Orientation = (Capabilities & kCapabilityOrientationLocked) ? 0 : landscape;
}

void TEtikett::SetPageWidth(float value) {
    PageWidth = value;
}

void TEtikett::SetPageHeight(float value) {
    PageHeight = value;
}

void TEtikett::SetSheetTurned(uint8_t value) {
    // Without the capability the request is dropped silently and the sheet counts as not turned.
    SheetTurned = (Capabilities & kCapabilityMayTurn) ? value : 0;
    UpdateDerivedData();
}

void TEtikett::SetBackSide(uint8_t value) {
    BackSide = (Capabilities & kCapabilityBackSide) ? value : 0;
}

void TEtikett::SetCapabilities(uint8_t value) {
    Capabilities = value;
    if (Capabilities & kCapabilityOrientationLocked) SetOrientation(0);
    if (!(Capabilities & kCapabilityMayTurn)) SetSheetTurned(0);
    if (!(Capabilities & kCapabilityBackSide)) SetBackSide(0);
}

// The text before the first blank. A name without a blank gives an empty text, not the whole name.
std::string TEtikett::GetNameFirstWord() const {
    const size_t blank = Name.find(' ');
    return blank == std::string::npos ? std::string() : Name.substr(0, blank);
}

// ---- numbering and geometry

void TEtikett::GetLabelCell(int32_t n, int32_t& column, int32_t& row) const {
    if (Columns <= 0 || n <= 0) {
        column = row = 0;
        return;
    }
    // Labels count from 1, row by row. With 3 columns label 5 gives column 4 % 3 = 1 and row 4 / 3
    // = 1, both counted from 0. The row is not limited to Rows.
    column = (n - 1) % Columns;
    row = (n - 1) / Columns;
}

// Always in the portrait layout, whatever the orientation. With a left margin of 10, width 60 and
// gap 5 the third column starts at 10 + 2 * 65 = 140. A number below 1 gives the first label.
TFloatRect TEtikett::GetLabelRectMM(int32_t n) const {
    int32_t column = 0, row = 0;
    GetLabelCell(n, column, row);
    const float left = MarginLeft + static_cast<float>(column) * (LabelWidth + GapX);
    const float top = MarginTop + static_cast<float>(row) * (LabelHeight + GapY);
    return {left, top, left + LabelWidth, top + LabelHeight};
}

std::string TEtikett::GeometryProblem() const {
    return GeometryProblemOf(
        {LabelWidth, LabelHeight, MarginLeft, MarginTop, GapX, GapY, Columns, Rows, PageWidth, PageHeight});
}

// The shape has to be set first, because the capabilities are read from its key at the end.
void TEtikett::UpdateDerivedData() {
    Guides.SetShape(Name + " " + Artikel);
    BuildZoomRegions();
    BuildWizardData();
    // Assigned directly, not through SetCapabilities: for a sheet that may not turn, that one
    // calls SetSheetTurned, which comes back here, and the two would call each other without end.
    Capabilities = ShapeKeyCapabilities(Guides.ShapeKey);
}

// ---- the file block

struct TEtikett::BlockValues {
    // Whether the block began with the marker. The defaults of backSide, turned and the page size
    // are what a block without the marker gets, since it does not hold them.
    bool current = false;
    std::string name;
    std::string article;
    std::array<float, 6> lengths{};
    int32_t columns = 0;
    int32_t rows = 0;
    int32_t orientation = 0;
    bool option = false;
    bool backSide = false;
    bool turned = false;
    float pageWidth = kA4Width;
    float pageHeight = kA4Height;
};

void TEtikett::SaveToFiler(TEtikettFiler& filer) const {
    filer.WriteRawByte(kSheetElementCode);
    WriteBlock(filer);
}

// The items and their order are the file format; ReadBlock has to take them in exactly this order.
void TEtikett::WriteBlock(TEtikettFiler& filer) const {
    filer.WriteTaggedString(kBlockMarker);
    filer.WriteTaggedString(Name);
    // Corner radius and cut marks have no items of their own and travel at the end of the article.
    filer.WriteTaggedString(Artikel + GetExtraText());
    for (const float v : {LabelWidth, LabelHeight, MarginLeft, MarginTop, GapX, GapY}) filer.WriteTaggedSingle(v);
    filer.WriteTaggedInteger(Columns);
    filer.WriteTaggedInteger(Rows);
    filer.WriteTaggedInteger(Orientation);
    filer.WriteTaggedBoolean(OptionFlag != 0);
    filer.WriteTaggedBoolean(BackSide != 0);
    filer.WriteTaggedBoolean(SheetTurned != 0);
    filer.WriteTaggedSingle(PageWidth);
    filer.WriteTaggedSingle(PageHeight);
}

TEtikett::BlockValues TEtikett::ReadBlock(TEtikettFiler& filer) {
    BlockValues v;
    const std::string first = filer.ReadTaggedString();
    v.current = first == kBlockMarker;
    // A block without the marker starts directly with the name, so the text already read is the
    // name then.
    v.name = v.current ? filer.ReadTaggedString() : first;
    v.article = filer.ReadTaggedString();
    for (float& length : v.lengths) length = filer.ReadTaggedSingle();
    v.columns = filer.ReadTaggedInteger();
    v.rows = filer.ReadTaggedInteger();
    v.orientation = filer.ReadTaggedInteger();
    v.option = filer.ReadTaggedBoolean();
    // A block without the marker ends with the option; reading on would eat into the data behind
    // it.
    if (v.current) {
        v.backSide = filer.ReadTaggedBoolean();
        v.turned = filer.ReadTaggedBoolean();
        v.pageWidth = filer.ReadTaggedSingle();
        v.pageHeight = filer.ReadTaggedSingle();
    }
    return v;
}

// Reads the whole block and checks it before the first field changes, so a refused block leaves
// the sheet as it was.
void TEtikett::LoadFromFiler(TEtikettFiler& filer) {
    const BlockValues v = ReadBlock(filer);
    const std::string problem = GeometryProblemOf({v.lengths[0], v.lengths[1], v.lengths[2], v.lengths[3],
                                                   v.lengths[4], v.lengths[5], v.columns, v.rows, v.pageWidth,
                                                   v.pageHeight});
    if (!problem.empty()) {
        // The log gets the offending value; the exception names only the source.
        Debug().Log(QStringLiteral("invalid sheet block: ") + QString::fromStdString(problem));
        throw EInvalidSheet(LocalizedFormat("IDS_INVALIDSHEET", {filer.SourceName()}));
    }
    ApplyBlock(v);
}

void TEtikett::ApplyBlock(const BlockValues& v) {
    // Name and article come first, as they bring the capabilities of the new sheet, which
    // SetOrientation asks further down.
    SetName(v.name);
    SetArtikel(v.article);
    // Has to follow SetArtikel, as it takes the extra text off the article just stored.
    if (v.current) ParseExtraText();
    LabelWidth = v.lengths[0];
    LabelHeight = v.lengths[1];
    MarginLeft = v.lengths[2];
    MarginTop = v.lengths[3];
    GapX = v.lengths[4];
    GapY = v.lengths[5];
    Columns = v.columns;
    Rows = v.rows;
    SetOrientation(static_cast<uint8_t>(v.orientation & 0xFF));
    OptionFlag = v.option ? 1 : 0;
    BackSide = v.backSide ? 1 : 0;
    SheetTurned = v.turned ? 1 : 0;
    PageWidth = v.pageWidth;
    PageHeight = v.pageHeight;
    if (!v.current) {
        // Article names from blocks without the marker, with the names that replace them. None of
        // the new names appears on the left, so an article is replaced at most once.
        static const std::array<std::pair<const char*, const char*>, 4> kOldArticles{{
            {"CDEINLEG", "QN-403X"},
            {"CDEINLEG|S", "QN-403X|S"},
            {"RINGETI", "QN-2049"},
            {"RINGETI|S", "QN-2049|S"},
        }};
        for (const auto& [old, now] : kOldArticles)
            if (Artikel == old) SetArtikel(now);
        // The suffix turns into a flag and is then cut off: "CDEINLEG|S" has become "QN-403X|S",
        // sets BackSide and ends as "QN-403X". Other articles lose the suffix, and all that
        // follows it, without setting a flag.
        const size_t suffix = Artikel.find("|S");
        if (suffix != std::string::npos) {
            if (Artikel == "QN-403X|S") BackSide = 1;
            if (Artikel == "QN-2049|S") SheetTurned = 1;
            SetArtikel(Artikel.substr(0, suffix));
        }
    }
    // The lengths were stored directly after the last setter ran, so the derived data is brought
    // up to date once more.
    UpdateDerivedData();
}

std::string TEtikett::GetExtraText() const {
    // The radius is written even when it is 0, because ExtraTextStart recognises the extra text by
    // this item.
    std::vector<std::string> items{"Eckradius=" + GeneralFloatText(CornerRadius)};
    if (!CutMarkScheme.empty()) items.push_back("Schnittmarke=" + CutMarkScheme);
    return kExtraTextMarker + JoinCommaText(items);
}

// Where the extra text begins: at the last marker followed by the radius item,
// which every block written begins its extra text with, so that an article
// that holds the marker or ends in "@" itself comes back whole; otherwise at
// the first marker.
size_t TEtikett::ExtraTextStart(const std::string& article) {
    const std::string_view marker(kExtraTextMarker);
    const auto radiusFollows = [&](size_t at) {
        std::string_view rest = std::string_view(article).substr(at + marker.size());
        // The item may stand in quotes, for instance when the radius is written with a decimal
        // comma.
        if (!rest.empty() && rest.front() == '"') rest.remove_prefix(1);
        constexpr std::string_view kRadius = "eckradius=";
        return rest.size() >= kRadius.size() &&
               std::equal(kRadius.begin(), kRadius.end(), rest.begin(),
                          [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b); });
    };
    size_t found = std::string::npos;
    // Goes on by a single character, so markers that overlap are tried too; the last match wins.
    for (size_t at = article.find(marker); at != std::string::npos; at = article.find(marker, at + 1))
        if (radiusFollows(at)) found = at;
    return found != std::string::npos ? found : article.find(marker);
}

void TEtikett::ParseExtraText() {
    const size_t marker = ExtraTextStart(Artikel);
    if (marker == std::string::npos) return;
    // A copy is needed: SetArtikel overwrites Artikel, while the view on the extra text below
    // still has to point at living characters.
    const std::string whole = Artikel;
    SetArtikel(whole.substr(0, marker));
    const std::string_view extra = std::string_view(whole).substr(marker + std::string_view(kExtraTextMarker).size());
    const std::vector<std::string> items = SplitCommaText(extra);
    std::string radius = CommaTextValue(items, "Eckradius");
    if (radius.empty()) radius = "0";
    double value = 0;
    // A missing, unreadable or impossible radius all end as square corners; the sheet still loads.
    CornerRadius = ParseDecimal(radius, value) ? SoundRadius(value) : 0.0f;
    CutMarkScheme = CommaTextValue(items, "Schnittmarke");
}

// ---- settings

std::string TEtikett::SettingsText() const {
    std::vector<std::string> items;
    // The page size leads here, unlike in the file block. Lengths keep two decimals, so 52.537
    // comes back as 52.54.
    for (const float v : {PageWidth, PageHeight, LabelWidth, LabelHeight, MarginLeft, MarginTop, GapX, GapY})
        items.push_back(TwoDecimalsText(v));
    for (const int32_t v : {Columns, Rows, int32_t{Orientation}, int32_t{OptionFlag}}) items.push_back(std::to_string(v));
    items.push_back(Name);
    // The plain article without the extra text: corner radius, cut marks, back side and turning
    // are not part of the settings.
    items.push_back(Artikel);
    return JoinCommaText(items);
}

bool TEtikett::ApplySettingsText(const std::string& text) {
    const std::vector<std::string> items = SplitCommaText(text);
    std::array<double, 8> lengths{};
    std::array<int32_t, 4> numbers{};
    // All or nothing: the count is checked first, and the loops run only while ok holds, so no
    // item is read that is not there.
    bool ok = items.size() == kSettingsItems;
    for (size_t i = 0; ok && i < lengths.size(); ++i) ok = ParseDecimal(items[i], lengths[i]);
    for (size_t i = 0; ok && i < numbers.size(); ++i) ok = ParseInteger(items[8 + i], numbers[i]);
    const auto f = [&lengths](size_t i) { return static_cast<float>(lengths[i]); };
    // Brings the settings order into that of SheetGeometry, where the page size, items 0 and 1,
    // comes last.
    ok = ok && GeometryProblemOf({f(2), f(3), f(4), f(5), f(6), f(7), numbers[0], numbers[1], f(0), f(1)}).empty();
    if (!ok) {
        // A text that cannot be used does not keep the previous sheet but gives the default one.
        SetDefaults();
        return false;
    }
    SetPageWidth(f(0));
    SetPageHeight(f(1));
    SetLabelWidth(f(2));
    SetLabelHeight(f(3));
    SetMarginLeft(f(4));
    SetMarginTop(f(5));
    SetGapX(f(6));
    SetGapY(f(7));
    SetColumns(numbers[0]);
    SetRows(numbers[1]);
    SetOrientation(static_cast<uint8_t>(numbers[2] & 0xFF));
    SetOptionFlag(static_cast<uint8_t>(numbers[3] & 0xFF));
    SetName(items[12]);
    SetArtikel(items[13]);
    // SetArtikel has already rebuilt the derived data; this call makes the end state independent
    // of the order of the setters above.
    UpdateDerivedData();
    return true;
}

void TEtikett::SaveToSettings(const std::string& section, const std::string& key) const {
    Settings().WriteString(section, key, SettingsText());
}

bool TEtikett::LoadFromSettings(const std::string& section, const std::string& key) {
    std::string text;
    try {
        text = Settings().ReadString(section, key, {});
    } catch (const Exception&) {
        // A failing read ends like an unusable text, with the default sheet and false, and the
        // exception goes no further.
        SetDefaults();
        return false;
    }
    return ApplySettingsText(text);
}

// ---- drawing

gdi::Rect TEtikett::GetLabelRect(const TCustomScaler& scaler) const {
    // Landscape swaps the sides: a label of 70 by 30 mm is shown 30 wide and 70 high. The
    // rectangle starts at the scaler's origin, not at the label's place on the sheet.
    const float w = Orientation == 0 ? LabelWidth : LabelHeight;
    const float h = Orientation == 0 ? LabelHeight : LabelWidth;
    return {scaler.MMToPixelX(0), scaler.MMToPixelY(0), scaler.MMToPixelX(w), scaler.MMToPixelY(h)};
}

// The label size setters do not touch the guides, so the drawing methods call this first to draw
// the current state.
void TEtikett::PrepareGuides() {
    // Sheets without a special shape are drawn as a plain label with the sheet's own size and
    // corner radius.
    if (Guides.ShapeKey == "none") Guides.SetPlainLabel(LabelWidth, LabelHeight, CornerRadius);
    Guides.Orientation = Orientation != 0 ? 1 : 0;
    Guides.Turned = SheetTurned != 0;
    Guides.Mirrored = BackSide != 0;
}

void TEtikett::DrawLabelFace(TScaleCanvas& canvas, bool withShadow) {
    PrepareGuides();
    gdi::Canvas& device = canvas.Canvas();
    const gdi::Rect rect = GetLabelRect(canvas);
    if (withShadow) {
        TRGBHSL shade(LabelFaceColor);
        // Luminance and saturation both drop to 93 percent, so the shadow follows the face colour.
        shade.SetLuminance(shade.Luminance() * kShadowFactor);
        shade.SetSaturation(shade.Saturation() * kShadowFactor);
        device.brush().color = shade.GetColor();
        device.brush().style = gdi::BrushStyle::Solid;
        device.pen().color = shade.GetColor();
        // Counted in pixels, as the rectangle is already scaled: the shadow is 2 pixels off at
        // every zoom.
        const int32_t offset = static_cast<int32_t>(kShadowOffset);
        Guides.DrawShadow(device, rect.Offset(offset, offset));
    }
    device.brush().style = gdi::BrushStyle::Solid;
    device.brush().color = LabelFaceColor;
    // The face comes after the shadow and covers it except for the shifted edge; the guides go on
    // top of both.
    Guides.DrawFace(device, rect);
    Guides.DrawGuides(device, rect);
}

void TEtikett::DrawLabelGuides(TScaleCanvas& canvas) {
    PrepareGuides();
    gdi::Canvas& device = canvas.Canvas();
    device.brush().style = gdi::BrushStyle::Solid;
    device.brush().color = LabelFaceColor;
    Guides.DrawGuides(device, GetLabelRect(canvas));
}

std::optional<gdi::Region> TEtikett::CreateLabelClipRegion(TScaleCanvas& canvas) {
    PrepareGuides();
    return Guides.CreateRegion(GetLabelRect(canvas));
}

// Sets no brush itself; DrawSheet has set a white solid one before the cells are drawn.
void TEtikett::DrawLabelCell(gdi::Canvas& canvas, const gdi::Rect& rect) {
    PrepareGuides();
    Guides.DrawFace(canvas, rect);
    Guides.DrawGuides(canvas, rect);
}

void TEtikett::DrawSheet(TScaleCanvas& canvas) {
    gdi::Canvas& device = canvas.Canvas();
    device.pen().color = 0;
    device.brush().color = TWasserzeichen::kWhite;
    device.brush().style = gdi::BrushStyle::Solid;
    const bool landscape = Orientation != 0;
    const float pageW = landscape ? PageHeight : PageWidth;
    const float pageH = landscape ? PageWidth : PageHeight;
    // Sizes that are not finite have no pixel position, so not even the page is drawn.
    if (!(std::isfinite(pageW) && std::isfinite(pageH))) return;
    canvas.Rectangle(0, 0, pageW, pageH);
    // With any other problem the empty page still shows. This also keeps the loops below within
    // the grid limits.
    if (!GeometryProblem().empty()) return;

    PrepareGuides();
    // Only cells that meet the clip box are drawn (a large grid zoomed in).
    const gdi::Rect visible = device.GetClipBox().Inflated(2, 2);
    // Portrait: rows run down, columns across. Landscape turns the grid: rows
    // run across from the top margin, columns down from the left margin.
    const float cellW = landscape ? LabelHeight : LabelWidth;
    // Example for landscape: labels of 70 by 30 mm without gaps are cells 30 wide and 70 high; the
    // inner loop steps down by 70, the outer one across by 30.
    const float cellH = landscape ? LabelWidth : LabelHeight;
    const float startAcross = landscape ? MarginTop : MarginLeft;
    const float startDown = landscape ? MarginLeft : MarginTop;
    float x = startAcross, y = startDown;
    for (int32_t r = 0; r < Rows; ++r) {
        for (int32_t c = 0; c < Columns; ++c) {
            const gdi::Rect cell{canvas.MMToPixelX(x), canvas.MMToPixelY(y), canvas.MMToPixelX(x + cellW),
                                 canvas.MMToPixelY(y + cellH)};
            // One pixel wider on each side, so that a cell whose width or height shrinks to
            // nothing at a small scale still meets the clip box.
            if (!IntersectRect(cell.Normalized().Inflated(1, 1), visible).IsEmpty()) DrawLabelCell(device, cell);
            if (landscape)
                y += LabelWidth + GapX;
            else
                x += LabelWidth + GapX;
        }
        // A line of cells is done: move on by the label height and gap, and put the inner
        // direction back to its start.
        if (landscape) {
            x += LabelHeight + GapY;
            y = startDown;
        } else {
            y += LabelHeight + GapY;
            x = startAcross;
        }
    }
}

void TEtikett::BuildClipRegions(const TScaleCanvas& canvas, std::vector<TClipZone>& zones) const {
    // Emptied first, so the caller gets no zones left from an earlier sheet, even when this one
    // has none.
    zones.clear();
    if (!ZoomRegions.HasClipRegion()) return;
    for (int32_t i = 0; i < ZoomRegions.Count(); ++i)
        if (ZoomRegions.GetItem(i).IsClipRegion()) zones.push_back(ZoomRegions.GetItem(i).CreateZone(canvas));
}

// The marks keep their place on the portrait page, as the orientation is not passed on.
void TEtikett::DrawCutMarks(TScaleCanvas& canvas) const {
    DrawCutMarkScheme(canvas, CutMarkScheme);
}

void AssignStationeryProduct(TEtikett& sheet, const TStationeryProduct& product) {
    const std::string key = StationeryArticleKey(product);
    // The key serves as name and article, and setting them updates the shape key that
    // FindSpecialSheet needs below.
    sheet.SetName(key);
    sheet.SetArtikel(key);
    sheet.SetOrientation(0);
    sheet.SetPageWidth(product.PageWidth);
    sheet.SetPageHeight(product.PageHeight);
    const TSpecialSheet* special = FindSpecialSheet(sheet.GetShapeKey());
    // Special sheets that are laid out per label take the normal way further down, with the grid
    // of the product.
    if (special && !special->PerLabel) {
        // The discs, inlays and covers lie as guides on one label of the page.
        sheet.SetLabelWidth(product.PageWidth);
        sheet.SetLabelHeight(product.PageHeight);
        sheet.SetMarginLeft(0);
        sheet.SetMarginTop(0);
        sheet.SetGapX(0);
        sheet.SetGapY(0);
        sheet.SetColumns(1);
        sheet.SetRows(1);
        sheet.CornerRadius = 0;
        return;
    }
    sheet.SetLabelWidth(product.LabelWidth);
    sheet.SetLabelHeight(product.LabelHeight);
    sheet.SetMarginLeft(product.Left);
    sheet.SetMarginTop(product.Top);
    sheet.SetGapX(product.GapX);
    sheet.SetGapY(product.GapY);
    sheet.SetColumns(product.Columns);
    sheet.SetRows(product.Rows);
    // Other shapes than rectangles are rounded by half the shorter side: 60 by 40 mm gives a
    // radius of 20.
    sheet.CornerRadius = product.Shape == TStationeryShape::Rectangle
                             ? product.Radius
                             : std::min(product.LabelWidth, product.LabelHeight) / 2;
}

// The same swap as in GetLabelRect, but in millimetres and without a scaler.
TFloatPoint DisplayedLabelSize(const TEtikett& sheet) {
    if (sheet.Orientation != 0) return {sheet.LabelHeight, sheet.LabelWidth};
    return {sheet.LabelWidth, sheet.LabelHeight};
}
