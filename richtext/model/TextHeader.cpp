/*
 * Keeps the page geometry and the colour, font and tab tables of a rich text, and turns twips into
 * layout pixels. The geometry setters store a value and call Changed, which recomputes the pixel
 * metrics and then tells the owner through OnChange; while an update lock is on, both wait for
 * EndUpdate. Text refers to fonts, colours and tabs by slot index, so the search functions return
 * an existing slot where one fits and otherwise fill a free one, and no entry is moved. The Place
 * functions build on FontVariant to pick the font and bytes for a character. Pixel values stay 0
 * until the layout resolution is set and the metrics are computed again.
 */
#include "richtext/model/TextHeader.h"

#include "foundation/CharsetText.h"
#include "foundation/Codepage1252.h"
#include "foundation/Rounding.h"
#include "platform/gdi/GdiTypes.h"
#include "richtext/model/EngineSettings.h"

#include <cstdlib>
#include <iterator>
#include <utility>
#include <vector>

int32_t CmToTwips(double cm) { return Round(cm * 566.929); }
int32_t InchToTwips(double inch) { return Round(inch * 1440.0); }
double TwipsToCm(int32_t twips) { return twips / 566.929; }

// The rows stand in the order of TRtPageSettings, which SetPageSize and SetDefaultPageSize use as
// the index. Row 0 holds the custom size and is never matched by PaperSizeFromTwips.
const std::array<TRtPageDef, 8> kRtPaperTable = {{
    {-1, 1, 21.0f, 29.0f, "Custom"},
    {1, 0, 8.5f, 11.0f, "Letter 8 1/2 x 11 in"},
    {5, 0, 8.5f, 14.0f, "Legal 8 1/2 x 14 in"},
    {7, 0, 7.25f, 10.5f, "Executive 7.25 x 10.5 in"},
    {8, 1, 29.7f, 42.0f, "DIN A3 297 x 420 mm"},
    {9, 1, 21.0f, 29.7f, "DIN A4 210 x 297 mm"},
    {11, 1, 14.8f, 21.0f, "DIN A5 148 x 210 mm"},
    {70, 1, 10.5f, 14.8f, "DIN A6 105 x 148 mm"},
}};

int32_t TRtPageDef::WidthTwips() const { return inCm ? CmToTwips(width) : InchToTwips(width); }
int32_t TRtPageDef::HeightTwips() const { return inCm ? CmToTwips(height) : InchToTwips(height); }

// Takes the size in portrait: a sheet given with width and height exchanged matches no row. Each
// side may be off by 29 twips, about half a millimetre, which absorbs the rounding of other units.
int32_t PaperSizeFromTwips(int32_t width, int32_t height, int32_t& index) {
    const int32_t a4Nearly = CmToTwips(29.6);
    const int32_t a4Height = CmToTwips(29.7);
    // A side of about 29.6 cm (16771 to 16791 twips) counts as 29.7 cm (16838). The difference of
    // 57 twips would otherwise exceed the tolerance below, and such a page would not be found as
    // A4, or as A3 by its width.
    if (std::abs(width - a4Nearly) <= 10) width = a4Height;
    if (std::abs(height - a4Nearly) <= 10) height = a4Height;
    for (int row = 7; row >= 1; --row) {
        const TRtPageDef& def = kRtPaperTable[row];
        if (std::abs(def.WidthTwips() - width) <= 29 && std::abs(def.HeightTwips() - height) <= 29) {
            index = row;
            return def.paperCode;
        }
    }
    index = 0;
    return -1;
}

namespace {

// Red is in the low byte, as ColorEntry and Rgb() have it: 0x0000FF is pure red and 0xFF0000 pure
// blue.
constexpr uint32_t kFixedColors[16] = {
    0x000000, 0x0000FF, 0x008000, 0xFF0000, 0x00FFFF, 0xFF00FF, 0x800080, 0x000080,
    0x00FF00, 0xFFFF00, 0x808000, 0x800000, 0xFFFFFF, 0xC0C0C0, 0x808080, 0x000000,
};

// Sorts free slots, whose position is 0, behind the used ones.
constexpr int32_t kFreeTabSortKey = 0xFFFFFF;
constexpr int32_t kMinHeaderFooterDistance = 254;

TRtColorEntry ColorEntry(uint32_t rgb, bool inUse) {
    return {static_cast<uint8_t>(rgb & 0xFF), static_cast<uint8_t>((rgb >> 8) & 0xFF),
            static_cast<uint8_t>((rgb >> 16) & 0xFF), static_cast<uint8_t>(inUse ? 1 : 0)};
}

// The squared distance in RGB space, at most 3 * 255 * 255 = 195075, so it fits easily.
// FindOrAddColor compares it with a squared limit.
int32_t ColorDistance(uint32_t a, uint32_t b) {
    const int32_t dr = int32_t(a & 0xFF) - int32_t(b & 0xFF);
    const int32_t dg = int32_t((a >> 8) & 0xFF) - int32_t((b >> 8) & 0xFF);
    const int32_t db = int32_t((a >> 16) & 0xFF) - int32_t((b >> 16) & 0xFF);
    return dr * dr + dg * dg + db * db;
}

}  // namespace

bool IsSymbolFontName(const std::string& name) {
    return SameTextAscii(name, "wingdings") || SameTextAscii(name, "webdings") || SameTextAscii(name, "symbol");
}

TTextHeader::TTextHeader() {
    StoreOptions = OptionBit(soAllStylesInCollection) | OptionBit(soWordHyperLinkFormat) |
                   OptionBit(soWriteObjectsAsRTFBinary);
    LoadOptions = OptionBit(loAddReadParagraphStyles) | OptionBit(loOverwriteParagraphStyleAttr);
    for (int i = 0; i < kTabSlots; ++i) TabOrder[i] = i;
    ResetToDefaults();
}

TTextHeader::~TTextHeader() { ClearTabs(); }

// ---- page geometry

void TTextHeader::SetPageWidth(int32_t twips) {
    (landscape_ ? pageHeight_ : pageWidth_) = twips;
    defaultPageSize_ = rt_Custom;
    Changed();
}

void TTextHeader::SetPageHeight(int32_t twips) {
    (landscape_ ? pageWidth_ : pageHeight_) = twips;
    defaultPageSize_ = rt_Custom;
    Changed();
}

void TTextHeader::SetLeftMargin(int32_t twips) {
    leftMargin_ = twips;
    Changed();
}

void TTextHeader::SetRightMargin(int32_t twips) {
    rightMargin_ = twips;
    Changed();
}

void TTextHeader::SetTopMargin(int32_t twips) {
    topMargin_ = twips;
    Changed();
}

void TTextHeader::SetBottomMargin(int32_t twips) {
    bottomMargin_ = twips;
    Changed();
}

void TTextHeader::SetMarginMirror(bool mirror) {
    marginMirror_ = mirror;
    Changed();
}

void TTextHeader::SetLandscape(bool landscape) {
    // SwapOrientation toggles, so it may run only when the orientation really differs. The change
    // is announced either way.
    if (landscape != landscape_) SwapOrientation();
    Changed();
}

bool TTextHeader::HasDefaultPage() const {
    // PageWidth and PageHeight give portrait values, as the defaults are, so the comparison also
    // holds for a landscape default.
    return PageWidth() == DefaultPageWidth && PageHeight() == DefaultPageHeight && landscape_ == DefaultLandscape &&
           leftMargin_ == DefaultLeftMargin && rightMargin_ == DefaultRightMargin && topMargin_ == DefaultTopMargin &&
           bottomMargin_ == DefaultBottomMargin && marginHeader_ == DefaultMarginHeader &&
           marginFooter_ == DefaultMarginFooter && !marginMirror_;
}

void TTextHeader::SetDefaultTabstop(int32_t twips) {
    defaultTabstop_ = twips;
    // Computed here because Changed does not refresh this value; UpdatePixelMetrics leaves tab
    // stops alone.
    DefaultTabstopPx = MulDiv(twips, LayoutResX, 1440);
    Changed();
}

// Changes only the stored defaults; the current page takes them at the next ResetToDefaults.
// rt_Custom keeps the default width and height as they are.
void TTextHeader::SetDefaultPageSize(TRtPageSettings size) {
    if (size != rt_Custom && size < kRtPaperTable.size()) {
        DefaultPageWidth = kRtPaperTable[size].WidthTwips();
        DefaultPageHeight = kRtPaperTable[size].HeightTwips();
    }
    defaultPageSize_ = size;
}

void TTextHeader::SetPageSize(TRtPageSettings size) {
    if (size != rt_Custom && size < kRtPaperTable.size()) {
        // The setters take portrait sizes and store them by the current orientation, so a
        // landscape page stays landscape. Each announces a change of its own unless an update lock
        // is on.
        SetPageWidth(kRtPaperTable[size].WidthTwips());
        SetPageHeight(kRtPaperTable[size].HeightTwips());
    }
    pageSize_ = size;
}

// The stored sizes follow the orientation, so exchanging them together with the flag leaves
// PageWidth() and PageHeight() unchanged: 12240 x 15840 is stored as 15840 x 12240, and
// PageWidth() still gives 12240. The margins keep their sides. OnChange is not called.
void TTextHeader::SwapOrientation() {
    std::swap(pageWidth_, pageHeight_);
    landscape_ = !landscape_;
    UpdatePixelMetrics();
}

void TTextHeader::UpdatePixelMetrics() {
    int32_t h = LayoutResX;
    int32_t v = LayoutResY;
    if (landscape_) std::swap(h, v);
    PageWidthPx = MulDiv(pageWidth_, h, 1440);
    LeftMarginPx = MulDiv(leftMargin_, h, 1440);
    RightMarginPx = MulDiv(rightMargin_, h, 1440);
    PageHeightPx = MulDiv(pageHeight_, v, 1440);
    TopMarginPx = MulDiv(topMargin_, v, 1440);
    BottomMarginPx = MulDiv(bottomMargin_, v, 1440);
    // This raises the stored twips, not just the pixels. SetMarginHeader and SetMarginFooter store
    // a smaller value unchanged, and it lasts until this function runs next.
    if (marginHeader_ < kMinHeaderFooterDistance) marginHeader_ = kMinHeaderFooterDistance;
    if (marginFooter_ < kMinHeaderFooterDistance) marginFooter_ = kMinHeaderFooterDistance;
    MarginHeaderPx = MulDiv(marginHeader_, v, 1440);
    MarginFooterPx = MulDiv(marginFooter_, v, 1440);
    // Taken from the rounded pixel values, so that margins and text area add up to the page
    // exactly. At 96 pixels per inch a width of 12240 with margins of 1880 gives 816 - 125 - 125 =
    // 566.
    TextAreaWidthPx = PageWidthPx - LeftMarginPx - RightMarginPx;
    TextAreaHeightPx = PageHeightPx - TopMarginPx - BottomMarginPx;
}

// Recomputes the pixel values that depend on the resolution but not on Changed, such as those of
// the tab slots; to be called after LayoutResX or LayoutResY changes.
void TTextHeader::UpdateTabPixels() {
    DefaultTabstopPx = MulDiv(defaultTabstop_, LayoutResX, 1440);
    for (TRtTabSlot& tab : Tabs) tab.positionPx = MulDiv(tab.position, LayoutResX, 1440);
    // Rounded once from twips, so it can differ by a pixel from UpdatePixelMetrics: 8480 twips at
    // 96 pixels per inch give 565 here, against 566 there.
    TextAreaWidthPx = MulDiv(pageWidth_ - leftMargin_ - rightMargin_, LayoutResX, 1440);
    TextAreaHeightPx = MulDiv(pageHeight_ - topMargin_ - bottomMargin_, LayoutResY, 1440);
}

void TTextHeader::EndUpdate() {
    updateLock_ = false;
    Changed();
}

void TTextHeader::Changed() {
    // Under the lock the pixel metrics are left stale too, not just the announcement; EndUpdate
    // brings both up to date.
    if (updateLock_) return;
    UpdatePixelMetrics();
    if (OnChange) OnChange(1);
}

void TTextHeader::ResetToDefaults() {
    BackgroundPicture.reset();
    // Slot 0 keeps its font. An empty name is what marks a slot as free, so clearing the names is
    // enough to release the others.
    for (int i = 1; i < kFontCount; ++i) Fonts[i].name.clear();
    for (int i = 0; i < kTabSlots; ++i) TabOrder[i] = i;
    // Raises the default itself where needed, so that at least 100 twips remain between the
    // default margins.
    DefaultPageWidth = std::max(DefaultPageWidth, DefaultLeftMargin + DefaultRightMargin + 100);
    DefaultPageHeight = std::max(DefaultPageHeight, DefaultTopMargin + DefaultBottomMargin + 100);
    pageWidth_ = DefaultPageWidth;
    pageHeight_ = DefaultPageHeight;
    topMargin_ = DefaultTopMargin;
    bottomMargin_ = DefaultBottomMargin;
    rightMargin_ = DefaultRightMargin;
    leftMargin_ = DefaultLeftMargin;
    marginHeader_ = DefaultMarginHeader;
    marginFooter_ = DefaultMarginFooter;
    // Must be false before the swap: the sizes were just stored in portrait, and SwapOrientation
    // toggles the flag.
    landscape_ = false;
    if (DefaultLandscape) SwapOrientation();
    UpdatePixelMetrics();
    Colors.fill(TRtColorEntry{});
    for (int i = 0; i < 16; ++i) Colors[i] = ColorEntry(kFixedColors[i], true);
    // A default tab stop already set survives the reset; only an unset one becomes 720 twips, half
    // an inch.
    if (defaultTabstop_ == 0) defaultTabstop_ = 720;
    DefaultTabKind = 0;
}

void TTextHeader::Assign(const TTextHeader& source) {
    StoreOptions = source.StoreOptions;
    HTMLStoreOptions = source.HTMLStoreOptions;
    LoadOptions = source.LoadOptions;
    ResetToDefaults();
    for (int i = 0; i < kFontCount; ++i) {
        // Fonts keep their index, so font numbers in copied text stay valid. Where the source has
        // no name in slot 0, this header's own font remains there.
        if (!source.Fonts[i].name.empty()) Fonts[i] = source.Fonts[i];
    }
    // The slots bring the pixel positions of the source's resolution; UpdateTabPixels recomputes
    // them for this one.
    Tabs = source.Tabs;
    TabOrder = source.TabOrder;
    BackgroundPicture = source.BackgroundPicture;
    // Comes last because it ends in Changed: the owner is told once, when everything has been
    // copied. ResetToDefaults does not announce.
    AssignPageLayout(source);
}

// Writes the fields directly instead of through the setters, so there is a single announcement at
// the end. The colour table is replaced as well, while resolutions stay this header's own.
void TTextHeader::AssignPageLayout(const TTextHeader& source) {
    Colors = source.Colors;
    pageWidth_ = source.pageWidth_;
    pageHeight_ = source.pageHeight_;
    leftMargin_ = source.leftMargin_;
    rightMargin_ = source.rightMargin_;
    topMargin_ = source.topMargin_;
    bottomMargin_ = source.bottomMargin_;
    defaultTabstop_ = source.defaultTabstop_;
    marginHeader_ = source.marginHeader_;
    marginFooter_ = source.marginFooter_;
    landscape_ = source.landscape_;
    marginMirror_ = source.marginMirror_;
    DefaultPageWidth = source.DefaultPageWidth;
    DefaultPageHeight = source.DefaultPageHeight;
    DefaultTopMargin = source.DefaultTopMargin;
    DefaultBottomMargin = source.DefaultBottomMargin;
    DefaultRightMargin = source.DefaultRightMargin;
    DefaultLeftMargin = source.DefaultLeftMargin;
    DefaultMarginHeader = source.DefaultMarginHeader;
    DefaultMarginFooter = source.DefaultMarginFooter;
    PrintHeaderFooterInPageMargins = source.PrintHeaderFooterInPageMargins;
    DefaultTabstopPx = MulDiv(defaultTabstop_, LayoutResX, 1440);
    Changed();
}

// ---- fonts and colours

int32_t TTextHeader::FindOrAddFont(const std::string& name, int32_t charset) {
    const bool namesOnly = RtEngine().FontNamesOnly;
    for (int i = 0; i < kFontCount; ++i) {
        const TRtFontEntry& f = Fonts[i];
        if (!SameTextAscii(f.name, name)) continue;
        // An entry without a character set holds text in the default (ANSI)
        // set: it is no font for another set, or that text would change.
        if (namesOnly || f.charset == charset || charset == -1 || (f.charset == -1 && charset == 0)) return i;
    }
    for (int i = 0; i < kFontCount; ++i) {
        if (!Fonts[i].name.empty()) continue;
        Fonts[i].name = name;
        Fonts[i].charset = IsSymbolFontName(name) ? 2 : charset;
        return i;
    }
    // With the table full, the text falls back to the font in slot 0. FontVariant reports the same
    // case as -1.
    return 0;
}

void TTextHeader::NameNamelessFont(int32_t font) {
    if (font >= 0 && font < kFontCount && Fonts[size_t(font)].name.empty()) Fonts[size_t(font)].name = "Arial";
}

int32_t TTextHeader::FontVariant(int32_t font, uint8_t charset, bool ofSymbolFont) {
    if (font < 0 || font >= kFontCount) return -1;
    if ((Fonts[size_t(font)].charset == gdi::SYMBOL_CHARSET && !ofSymbolFont) || RtEngine().FontNamesOnly) return -1;
    // A font without a name is drawn in Arial; it is named so, so that it and
    // its variant are written and told apart.
    NameNamelessFont(font);
    const TRtFontEntry base = Fonts[size_t(font)];
    int32_t free = -1;
    for (int32_t i = 0; i < kFontCount; ++i) {
        const TRtFontEntry& f = Fonts[size_t(i)];
        // The first free slot is only noted here; a matching entry further on still wins, so no
        // duplicate is added.
        if (f.name.empty() && free < 0) free = i;
        // An entry without a character set holds text in the default (ANSI)
        // set: it is the font's variant for that set, as a copy of the text
        // finds it (`FindOrAddFont`).
        const bool sameSet = f.charset == charset || (f.charset == -1 && charset == 0);
        if (sameSet && SameTextAscii(f.name, base.name)) return i;
    }
    if (free < 0) return -1;
    // Copying the whole entry gives the variant the family and pitch of its base; only the charset
    // differs.
    Fonts[size_t(free)] = base;
    Fonts[size_t(free)].charset = charset;
    return free;
}

bool TTextHeader::PlaceCharacter(int32_t font, char32_t code, int32_t& placed, uint8_t& byte, int32_t before) {
    if (font < 0 || font >= kFontCount) return false;
    // Staying in the preceding variant keeps a run together: a space after a Cyrillic letter need
    // not switch back to the base font. That `before` really is a variant of `font` is up to the
    // caller, as names are not compared.
    const bool variantBefore = before >= 0 && before < kFontCount && before != font && Fonts[size_t(before)].charset >= 0 &&
                               Fonts[size_t(before)].charset != gdi::SYMBOL_CHARSET;
    if (variantBefore && UnicodeToCharsetByte(code, uint8_t(Fonts[size_t(before)].charset), byte)) {
        placed = before;
        return true;
    }
    placed = font;
    const int32_t own = Fonts[size_t(font)].charset;
    uint8_t charset = 0;
    // An entry without a charset counts as ANSI (0). On a false result `placed` may already have
    // been changed, so callers must not use it.
    if (!CharsetHolding(code, uint8_t(own < 0 ? 0 : own), charset, byte)) return false;
    if (charset != uint8_t(own < 0 ? 0 : own)) placed = FontVariant(font, charset);
    return placed >= 0;
}

bool TTextHeader::PlaceSpeltLetter(int32_t font, char32_t code, int32_t& placed, std::string& bytes, int32_t before) {
    if (font < 0 || font >= kFontCount || !VietnameseSpelling(code, bytes)) return false;
    const auto vietnamese = [&](int32_t f) { return f >= 0 && f < kFontCount && Fonts[size_t(f)].charset == kVietnameseCharset; };
    placed = vietnamese(font) ? font : vietnamese(before) ? before : FontVariant(font, kVietnameseCharset);
    return placed >= 0;
}

bool TTextHeader::PlaceDoubleByteLetter(int32_t font, char32_t code, int32_t& placed, std::string& bytes,
                                        int32_t before, bool ownOnly) {
    if (font < 0 || font >= kFontCount) return false;
    const auto charsetOf = [&](int32_t f) {
        return f >= 0 && f < kFontCount && Fonts[size_t(f)].charset > 0 ? uint8_t(Fonts[size_t(f)].charset) : uint8_t(0);
    };
    const uint8_t own = charsetOf(font);
    // The order of preference. A 0 means no candidate and is passed over by the test in the loop;
    // a charset listed twice does no harm, since one that failed simply fails again.
    std::vector<uint8_t> order = {own};
    if (!ownOnly) {
        order.push_back(ScriptDoubleByteCharset(code));
        order.push_back(IsDoubleByteCharset(charsetOf(before)) ? charsetOf(before) : uint8_t(0));
        order.insert(order.end(), std::begin(kDoubleByteCharsets), std::end(kDoubleByteCharsets));
    }
    for (const uint8_t charset : order) {
        if (!IsDoubleByteCharset(charset) || !UnicodeToDoubleByte(code, charset, bytes)) continue;
        placed = charset == own ? font : FontVariant(font, charset);
        // The first code page that holds the letter decides. If its variant cannot be added, the
        // search ends with false instead of trying the next code page.
        return placed >= 0;
    }
    return false;
}

bool TTextHeader::FindOrAddColor(uint32_t color, bool extended, int32_t& index) {
    index = -1;
    const uint32_t rgb = gdi::ResolveColor(color) & 0x00FFFFFF;
    if (rgb == 0 || rgb == (RtEngine().DefaultTextColor & 0x00FFFFFF)) {
        index = 0;
        return true;
    }
    const int last = extended ? kColorCount - 1 : 15;
    bool freeSeen = false;
    int32_t best = INT32_MAX;
    for (int i = 0; i <= last; ++i) {
        // In extended mode the first 16 entries take part even when not marked in use; otherwise
        // an unused entry only shows that there is room.
        if (!(Colors[i].inUse || (extended && i <= 15))) {
            freeSeen = true;
            continue;
        }
        const int32_t d = ColorDistance(Colors[i].Rgb(), rgb);
        if (d < best) {
            best = d;
            index = i;
            if (d == 0) break;
        }
    }
    // A near match is accepted up to a squared distance of 256, one channel off by 16; off by 17
    // gives 289 and asks for a new entry. When no free entry was seen, the nearest colour is taken
    // however far off it is.
    if (index >= 0 && (!freeSeen || best <= 256)) {
        Colors[index].inUse = 1;
        return true;
    }
    // New colours leave the fixed ones alone in extended mode. If no slot is found here the result
    // is false, and `index` may still hold the nearest entry.
    const int first = extended ? 17 : 1;
    for (int i = first; i <= last; ++i) {
        if (Colors[i].inUse) continue;
        Colors[i] = ColorEntry(rgb, true);
        index = i;
        return true;
    }
    return false;
}

// ---- tabs

int32_t TTextHeader::FindTab(int32_t position, uint8_t kind) const {
    for (int i = 0; i < kTabSlots; ++i) {
        if (Tabs[i].position == position && (kind == kTabKindDefault || Tabs[i].kind == kind)) return i;
    }
    return -1;
}

int32_t TTextHeader::RoundTabPosition(int32_t p) const {
    if (!RoundTabs || LayoutResX <= 0) return p;
    int32_t s = 0;
    if (UsedUnit != UnitCm && RoundTabsDivForInch != 0) s = RoundTabsDivForInch;
    if (UsedUnit == UnitCm && RoundTabsDivForCm != 0) s = RoundTabsDivForCm;
    if (s <= 0) return p;
    // A position from 5 up to the step goes to the first step and not to 0: with a step of 144, 20
    // becomes 145 and then 144. Others go to the nearest step: 1000 becomes 1072 and then 1008.
    // Positions 1 to 4 become 0, which AddTab does not add.
    p = (p > 4 && p < s) ? s + 1 : p + s / 2;
    const int32_t r = p - p % s;
    const int32_t w = PageWidth() - LeftMargin() - RightMargin();
    // A tab within one step of the right edge of the text snaps to it: with a width of 8480, 8400
    // rounds to 8352 and then becomes 8480.
    return std::abs(r - w) <= s ? w : r;
}

int32_t TTextHeader::TakeFreeTabSlot(int32_t position, uint8_t kind) {
    for (int i = 0; i < kTabSlots; ++i) {
        if (Tabs[i].position != 0) continue;
        Tabs[i].position = position;
        Tabs[i].positionPx = MulDiv(position, LayoutResX, 1440);
        Tabs[i].kind = kind == kTabKindDefault ? DefaultTabKind : kind;
        // One bit for each of the 64 slots, hence the 64-bit shift.
        LastTabSet |= uint64_t(1) << i;
        SortTabs();
        return i;
    }
    return -1;
}

int32_t TTextHeader::AddTab(int32_t position, uint8_t kind) {
    LastTabSet = 0;
    int32_t slot = -1;
    if (position > 0) {
        // The exact position is tried before rounding, so that a tab stored unrounded is found
        // again and not doubled by a rounded neighbour.
        slot = FindTab(position, kind);
        if (slot < 0 && !NoTabRounding) {
            position = RoundTabPosition(position);
            if (position > 0) slot = FindTab(position, kind);
        }
        if (position > 0) {
            if (slot >= 0) {
                LastTabSet |= uint64_t(1) << slot;
            } else {
                slot = TakeFreeTabSlot(position, kind);
                if (slot < 0 && OnTabTableFull) {
                    // The handler may free slots, so the search is repeated once. If there is
                    // still no room, the result is -1 and LastTabSet stays 0.
                    OnTabTableFull();
                    slot = TakeFreeTabSlot(position, kind);
                }
            }
        }
    }
    NoTabRounding = false;
    return slot;
}

// Sorts the list of slot numbers, not the slots, because LastTabSet refers to tabs by slot. Only
// strictly greater neighbours are exchanged, so tabs at the same position stay in slot order and
// the loop ends.
void TTextHeader::SortTabs() {
    for (int i = 0; i < kTabSlots; ++i) TabOrder[i] = i;
    auto key = [this](int32_t slot) { return Tabs[slot].position == 0 ? kFreeTabSortKey : Tabs[slot].position; };
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int i = 0; i + 1 < kTabSlots; ++i) {
            if (key(TabOrder[i]) > key(TabOrder[i + 1])) {
                std::swap(TabOrder[i], TabOrder[i + 1]);
                swapped = true;
            }
        }
    }
}

void TTextHeader::ClearTabs() {
    Tabs.fill(TRtTabSlot{});
    for (int i = 0; i < kTabSlots; ++i) TabOrder[i] = i;
}
