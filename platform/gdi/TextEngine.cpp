#include "platform/gdi/TextEngine.h"

#include "platform/fonts/FontSubstitutes.h"
#include "platform/gdi/FontLinks.h"
#include "platform/gdi/QtConvert.h"

#include <QtCore/QHash>
#include <QtGui/QFont>
#include <QtGui/QFontDatabase>
#include <QtGui/QGlyphRun>
#include <QtGui/QTextLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <list>
#include <map>
#include <optional>
#include <tuple>

namespace gdi {

namespace {

// The pixel size at which faces are loaded for measuring; metrics scale
// linearly from it.
constexpr double kReferenceSize = 2048.0;
// The em size of a logical font of height 0.
constexpr double kDefaultEm = 12.0;
constexpr size_t kMaxCachedFonts = 256;
// Clusters kept shaped per face; the cache starts afresh when full.
constexpr qsizetype kMaxCachedClusters = 4096;

QFont QueryFont(const std::string& faceName, int32_t weight, bool italic) {
    QFont font(QString::fromUtf8(faceName.data(), static_cast<qsizetype>(faceName.size())));
    font.setPixelSize(static_cast<int>(kReferenceSize));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight == 0 ? FW_NORMAL : weight, 1, 1000)));
    font.setItalic(italic);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::NoFontMerging));
    return font;
}

using FaceKey = std::tuple<std::string, int32_t, bool>;

int32_t SaturatedSum(int32_t a, int32_t b) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
}

// The character that starts at text[i] (a surrogate pair as one) and its units.
char32_t CodeAt(std::u16string_view text, size_t i) {
    if (QChar::isHighSurrogate(text[i]) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1])) {
        return QChar::surrogateToUcs4(text[i], text[i + 1]);
    }
    return text[i];
}
size_t CodeLength(std::u16string_view text, size_t i) { return CodeAt(text, i) > 0xFFFF ? 2 : 1; }

// Calls f(i, code) for each character of text, i its first UTF-16 unit.
template <typename F>
void ForEachCode(std::u16string_view text, F f) {
    for (size_t i = 0; i < text.size(); i += CodeLength(text, i)) f(i, CodeAt(text, i));
}

bool IsControl(char32_t code) { return code < 0x20 || (code >= 0x7F && code < 0xA0); }

// Painted faces are numbered per thread, as the mask cache is per thread.
uint64_t NextPaintId() {
    thread_local uint64_t faces = 0;
    return ++faces;
}

}  // namespace

// The private-use characters of symbol-charset text.
constexpr char32_t kSymbolBase = 0xF000;
constexpr char32_t kSymbolFirst = 0xF020;
constexpr char32_t kSymbolLast = 0xF0FF;

// A glyph, the face it comes from and its design advance at the reference size.
struct LinkedGlyph {
    TextEngine::Glyph glyph;
    double advance = 0;
};

// A letter with combining marks as shaped: its glyphs (faces numbered as the
// face that measures it links them) placed from the cluster's pen in
// reference pixels, y down from the baseline, and its advance.
struct ShapedCluster {
    struct Part {
        TextEngine::Glyph glyph;
        double x = 0;
        double y = 0;
    };
    std::vector<Part> parts;
    double advance = 0;
};

// A face loaded at the reference size with its glyph and advance caches.
struct ReferenceFace {
    QRawFont raw;
    QFont query;  // the font the face was loaded by: Qt's text layout shapes in it
    int32_t weight = FW_NORMAL;
    bool italic = false;
    QHash<char32_t, std::pair<quint32, double>> glyphs;  // glyph and design advance at the reference size
    // The faces that letters of a language are taken from, best first, and
    // those that have given letters, face 1 first. The engine's cache owns
    // them for good, and links may go both ways.
    struct LinkCandidates {
        std::vector<ReferenceFace*> preferred;
        // Loaded only for a letter that none of the preferred holds.
        std::vector<std::pair<std::string, FaceLetters>> others;
    };
    std::map<std::string, LinkCandidates, std::less<>> candidates;
    std::vector<ReferenceFace*> linked;
    // The letters the face lacks, by code and LinkCodePage of the text's charset.
    QHash<quint64, LinkedGlyph> linkedGlyphs;
    // The letters last found, at a place of their code, made on first use: a
    // line of many different letters (Chinese) is measured and placed at
    // every paint, and finds them here in one read. The table grows once
    // letters put out as many others as it has places (the common Chinese
    // letters alone are some thousands).
    struct FoundGlyph {
        quint64 key = ~quint64{0};
        LinkedGlyph glyph;
    };
    std::vector<FoundGlyph> found;
    size_t foundPutOut = 0;
    std::optional<double> linkedWidest;  // of every face that may be linked
    QHash<quint32, QPainterPath> paths;                  // outlines at the reference size
    std::optional<double> widestAdvance;                 // at the reference size; negative: unknown
    // Letters with marks, by LinkCodePage of the text's charset and their text.
    QHash<std::pair<uint8_t, QString>, ShapedCluster> clusters;
    // The same for a letter and marks of up to three UTF-16 units, by
    // ShortClusterKey: found without making a string of them.
    QHash<quint64, ShapedCluster> shortClusters;

    // The glyph of the widest advance in the face's table of advances, as
    // measured: advances grow with the table's widths, so no glyph is wider.
    double WidestAdvance() {
        if (widestAdvance) return *widestAdvance;
        widestAdvance = -1;
        if (!raw.isValid()) return *widestAdvance = 0;  // every advance is 0
        if (!raw.fontTable("fvar").isEmpty()) return *widestAdvance;  // advances vary with the instance
        const QByteArray hhea = raw.fontTable("hhea");
        const QByteArray hmtx = raw.fontTable("hmtx");
        if (hhea.size() < 36) return *widestAdvance;
        auto u16 = [](const QByteArray& table, qsizetype at) {
            return static_cast<quint32>((static_cast<uint8_t>(table[at]) << 8) | static_cast<uint8_t>(table[at + 1]));
        };
        const quint32 metrics = u16(hhea, 34);
        if (metrics == 0 || hmtx.size() < static_cast<qsizetype>(metrics) * 4) return *widestAdvance;
        quint32 widest = 0;
        for (quint32 g = 1; g < metrics; ++g) {
            if (u16(hmtx, g * 4) > u16(hmtx, widest * 4)) widest = g;
        }
        QPointF advance;
        if (!raw.advancesForGlyphIndexes(&widest, &advance, 1, QRawFont::LayoutFlags(QRawFont::UseDesignMetrics))) {
            return *widestAdvance;
        }
        return *widestAdvance = std::max(0.0, advance.x());
    }

    std::pair<quint32, double> Glyph(char32_t code) {
        auto it = glyphs.constFind(code);
        if (it != glyphs.constEnd()) return *it;
        QChar units[2];
        int count = 1;
        if (code > 0xFFFF) {
            units[0] = QChar::highSurrogate(code);
            units[1] = QChar::lowSurrogate(code);
            count = 2;
        } else {
            units[0] = QChar(static_cast<char16_t>(code));
        }
        quint32 glyph[2] = {0, 0};
        int glyphCount = 2;
        double advance = 0;
        if (raw.glyphIndexesForChars(units, count, glyph, &glyphCount) && glyphCount > 0) {
            QPointF adv[2];
            raw.advancesForGlyphIndexes(glyph, adv, 1, QRawFont::LayoutFlags(QRawFont::UseDesignMetrics));
            advance = adv[0].x();
        }
        // Text in a symbol charset arrives as U+F000 + byte. Symbol fonts
        // whose table maps the byte codes themselves are asked for the byte.
        if (glyph[0] == 0 && code >= kSymbolFirst && code <= kSymbolLast) {
            const std::pair<quint32, double> byCode = Glyph(code - kSymbolBase);
            return *glyphs.insert(code, byCode);
        }
        return *glyphs.insert(code, {glyph[0], advance});
    }
};

struct TextEngine::Face {
    LogFont font;
    std::shared_ptr<ReferenceFace> reference;
    double em = kDefaultEm;  // logical units
    double scale = 1;        // logical units per reference pixel
    double stretch = 1;
    TextMetrics metrics;
    // The own face and the linked ones by number, as painted: created on
    // first paint.
    struct Painted {
        QRawFont font;
        uint64_t id = 0;
    };
    std::vector<Painted> painted;
    std::optional<PaintInfo> paintInfo;  // made on first paint

    ReferenceFace& Reference(uint16_t index) const {
        return index == 0 ? *reference : *reference->linked.at(index - 1u);
    }
};

struct TextEngine::Cache {
    std::map<FaceKey, std::shared_ptr<ReferenceFace>> faces;
    // Resolved logical fonts, most recently used first.
    std::list<std::shared_ptr<Face>> fonts;

    std::shared_ptr<ReferenceFace> Load(const std::string& faceName, int32_t weight, bool italic) {
        std::shared_ptr<ReferenceFace>& reference = faces[FaceKey{faceName, weight, italic}];
        if (!reference) {
            reference = std::make_shared<ReferenceFace>();
            reference->query = QueryFont(faceName, weight, italic);
            reference->raw = QRawFont::fromFont(reference->query);
            reference->weight = weight == 0 ? FW_NORMAL : weight;
            reference->italic = italic;
        }
        return reference;
    }

    // A face that may give the base face letters: one that tells its widest
    // advance, as the base face answers for the letters it takes from it.
    ReferenceFace* Linkable(ReferenceFace& base, const std::string& family) {
        ReferenceFace* face = Load(family, base.weight, base.italic).get();
        return face->raw.isValid() && face != &base && face->WidestAdvance() >= 0 ? face : nullptr;
    }

    const ReferenceFace::LinkCandidates& Candidates(ReferenceFace& base, std::string_view language) {
        auto it = base.candidates.find(language);
        if (it != base.candidates.end()) return it->second;
        LinkedFamilies families = FamiliesToLink(base.raw.familyName().toStdString(), base.weight, base.italic, language);
        ReferenceFace::LinkCandidates faces;
        for (const std::string& family : families.preferred) {
            if (ReferenceFace* face = Linkable(base, family)) faces.preferred.push_back(face);
        }
        faces.others = std::move(families.others);
        return base.candidates.emplace(std::string(language), std::move(faces)).first->second;
    }

    static quint64 FoundKey(char32_t code, uint8_t charset) {
        return quint64(code) | quint64(LinkCodePage(charset)) << 32;
    }
    static size_t FoundSlot(const ReferenceFace& base, quint64 key) {
        return size_t((key & 0xFFFFFFFFu) ^ (key >> 29)) & (base.found.size() - 1);
    }
    // Asks for the memory where Find looks for the letter to be read ahead.
    static void Prefetch(const ReferenceFace& base, char32_t code, uint8_t charset) {
        if (!base.found.empty()) __builtin_prefetch(&base.found[FoundSlot(base, FoundKey(code, charset))]);
    }

    // The letter from the face, or from the first linked face that holds it
    // (for the letter in text of that charset).
    LinkedGlyph Find(ReferenceFace& base, char32_t code, uint8_t charset) {
        constexpr size_t kFirstFound = 4096;
        constexpr size_t kMostFound = 65536;
        const quint64 key = FoundKey(code, charset);
        if (base.found.empty()) base.found.resize(kFirstFound);
        ReferenceFace::FoundGlyph* slot = &base.found[FoundSlot(base, key)];
        if (slot->key == key) return slot->glyph;
        if (slot->key != ReferenceFace::FoundGlyph{}.key && ++base.foundPutOut > base.found.size() &&
            base.found.size() < kMostFound) {
            base.found.assign(base.found.size() * 4, {});
            base.foundPutOut = 0;
            slot = &base.found[FoundSlot(base, key)];
        }
        *slot = {key, Look(base, code, charset)};
        return slot->glyph;
    }

    LinkedGlyph Look(ReferenceFace& base, char32_t code, uint8_t charset) {
        const std::pair<quint32, double> own = base.Glyph(code);
        if (own.first != 0 || !base.raw.isValid() || !IsLinkable(code)) return {{own.first, 0}, own.second};
        const quint64 key = quint64(code) | quint64(LinkCodePage(charset)) << 32;
        auto it = base.linkedGlyphs.constFind(key);
        if (it != base.linkedGlyphs.constEnd()) return *it;
        const ReferenceFace::LinkCandidates& candidates = Candidates(base, LinkLanguage(code, charset));
        const auto holding = [&](ReferenceFace* face) -> std::optional<LinkedGlyph> {
            const std::pair<quint32, double> glyph = face ? face->Glyph(code) : std::pair<quint32, double>{0, 0};
            if (glyph.first == 0) return std::nullopt;
            return LinkedGlyph{{glyph.first, LinkNumber(base, face)}, glyph.second};
        };
        std::optional<LinkedGlyph> found;
        for (ReferenceFace* candidate : candidates.preferred) {
            if ((found = holding(candidate))) break;
        }
        for (auto other = candidates.others.begin(); !found && other != candidates.others.end(); ++other) {
            if (other->second.Holds(code)) found = holding(Linkable(base, other->first));
        }
        return *base.linkedGlyphs.insert(key, found.value_or(LinkedGlyph{{0, 0}, own.second}));
    }

    // A letter with its combining marks as the platform shapes it in the
    // face that holds the letter; where that face's glyphs alone do not make
    // it, the glyphs of its characters one after the other.
    const ShapedCluster& Cluster(ReferenceFace& base, std::u16string_view cluster, uint8_t charset) {
        if (cluster.size() <= 3) {
            quint64 key = LinkCodePage(charset);
            for (const char16_t unit : cluster) key = key << 16 | unit;
            key |= quint64(cluster.size()) << 62;
            auto it = base.shortClusters.constFind(key);
            if (it != base.shortClusters.constEnd()) return *it;
            if (base.shortClusters.size() >= kMaxCachedClusters) base.shortClusters.clear();
            return *base.shortClusters.insert(key, ShapeCluster(base, cluster, charset));
        }
        const QString text = QString::fromUtf16(cluster.data(), static_cast<qsizetype>(cluster.size()));
        const std::pair<uint8_t, QString> key{LinkCodePage(charset), text};
        auto it = base.clusters.constFind(key);
        if (it != base.clusters.constEnd()) return *it;
        if (base.clusters.size() >= kMaxCachedClusters) base.clusters.clear();
        return *base.clusters.insert(key, ShapeCluster(base, cluster, charset));
    }

    // The cluster as the platform shapes it, or its glyphs one after the other.
    ShapedCluster ShapeCluster(ReferenceFace& base, std::u16string_view cluster, uint8_t charset) {
        const LinkedGlyph letter = Find(base, CodeAt(cluster, 0), charset);
        std::optional<ShapedCluster> shaped;
        if (letter.glyph.index != 0) {
            ReferenceFace& face = letter.glyph.face == 0 ? base : *base.linked.at(letter.glyph.face - 1u);
            shaped = Shape(face, letter.glyph.face,
                           QString::fromUtf16(cluster.data(), static_cast<qsizetype>(cluster.size())));
        }
        return shaped ? std::move(*shaped) : Unshaped(base, cluster, charset);
    }

    // Qt's text layout over HarfBuzz, in the face's own glyphs only: its
    // font merges no other face in (a raw font would, and ask fontconfig
    // for the faces to take what it lacks from).
    static std::optional<ShapedCluster> Shape(const ReferenceFace& face, uint16_t faceIndex, const QString& text) {
        if (!face.raw.isValid()) return std::nullopt;
        QTextLayout layout(text, face.query);
        QTextOption option;
        option.setUseDesignMetrics(true);
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        if (!line.isValid()) return std::nullopt;
        ShapedCluster shaped;
        shaped.advance = line.horizontalAdvance();
        const double baseline = line.y() + line.ascent();
        for (const QGlyphRun& run : line.glyphRuns()) {
            if (run.rawFont() != face.raw) return std::nullopt;  // not the face's own glyphs
            const QList<quint32> indexes = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype g = 0; g < indexes.size() && g < positions.size(); ++g) {
                if (indexes[g] == 0) return std::nullopt;
                shaped.parts.push_back({{indexes[g], faceIndex}, positions[g].x(), positions[g].y() - baseline});
            }
        }
        if (shaped.parts.empty()) return std::nullopt;
        return shaped;
    }

    ShapedCluster Unshaped(ReferenceFace& base, std::u16string_view cluster, uint8_t charset) {
        ShapedCluster unshaped;
        ForEachCode(cluster, [&](size_t, char32_t code) {
            const LinkedGlyph glyph = Find(base, code, charset);
            if (glyph.glyph.index != 0) unshaped.parts.push_back({glyph.glyph, unshaped.advance, 0});
            unshaped.advance += glyph.advance;
        });
        return unshaped;
    }

    static uint16_t LinkNumber(ReferenceFace& base, ReferenceFace* face) {
        auto it = std::find(base.linked.begin(), base.linked.end(), face);
        if (it == base.linked.end()) it = base.linked.insert(it, face);
        return static_cast<uint16_t>(it - base.linked.begin() + 1);
    }

    // The widest advance of every face that may give the base face letters.
    double LinkedWidest(ReferenceFace& base) {
        if (base.linkedWidest) return *base.linkedWidest;
        double widest = 0;
        for (const std::string_view language : LinkLanguages()) {
            const ReferenceFace::LinkCandidates& candidates = Candidates(base, language);
            for (ReferenceFace* face : candidates.preferred) widest = std::max(widest, face->WidestAdvance());
            for (const auto& [family, letters] : candidates.others) {
                if (ReferenceFace* face = Linkable(base, family)) widest = std::max(widest, face->WidestAdvance());
            }
        }
        return *(base.linkedWidest = widest);
    }
};

TextEngine::TextEngine() : cache_(std::make_unique<Cache>()) { fonts::InstallFontSubstitutes(); }
TextEngine::~TextEngine() = default;

TextEngine& TextEngine::Instance() {
    thread_local TextEngine engine;
    return engine;
}

std::shared_ptr<TextEngine::Face> TextEngine::Resolve(const LogFont& font) {
    auto& fonts = cache_->fonts;
    for (auto it = fonts.begin(); it != fonts.end(); ++it) {
        if ((*it)->font == font) {
            if (it != fonts.begin()) fonts.splice(fonts.begin(), fonts, it);
            return fonts.front();
        }
    }
    const std::shared_ptr<ReferenceFace> reference = cache_->Load(font.faceName, font.weight, font.italic);
    auto face = std::make_shared<Face>();
    face->painted.push_back({QRawFont(), NextPaintId()});
    face->font = font;
    face->reference = reference;
    const QRawFont& raw = reference->raw;
    const double ascent = raw.isValid() ? raw.ascent() : kReferenceSize * 0.9;
    const double descent = raw.isValid() ? raw.descent() : kReferenceSize * 0.2;
    if (font.height < 0) {
        face->em = -static_cast<double>(font.height);
    } else if (font.height > 0) {
        face->em = font.height * kReferenceSize / std::max(1.0, ascent + descent);
    }
    face->scale = face->em / kReferenceSize;
    const double average = raw.isValid() ? raw.averageCharWidth() : kReferenceSize / 2;
    if (font.width != 0 && average > 0) face->stretch = std::abs(font.width) / (average * face->scale);

    TextMetrics& m = face->metrics;
    // The cell holds the glyphs whole: ascent and descent round up, and a
    // cell height asked for is kept exactly. Sizes saturate, however large
    // the font.
    auto roundUp = [](double v) { return RoundCoord(std::ceil(v - 1e-6)); };
    if (font.height > 0) {
        m.height = font.height;
        m.descent = std::min(m.height, roundUp(descent * face->scale));
        m.ascent = m.height - m.descent;
    } else {
        m.ascent = roundUp(ascent * face->scale);
        m.descent = roundUp(descent * face->scale);
        m.height = SaturatedSum(m.ascent, m.descent);
    }
    m.internalLeading = std::max(0, m.height - RoundCoord(face->em));
    m.externalLeading = raw.isValid() ? RoundCoord(raw.leading() * face->scale) : 0;
    m.aveCharWidth = RoundCoord(average * face->scale * face->stretch);
    m.maxCharWidth = raw.isValid() ? RoundCoord(raw.maxCharWidth() * face->scale * face->stretch) : m.aveCharWidth;
    m.weight = font.weight == 0 ? FW_NORMAL : font.weight;
    m.italic = font.italic;
    m.underlined = font.underline;
    m.struckOut = font.strikeOut;
    m.charSet = font.charSet;
    // Vector, TrueType; the lowest bit set means a variable pitch.
    const bool fixedPitch = QFontDatabase::isFixedPitch(raw.familyName(), raw.styleName());
    m.pitchAndFamily = static_cast<uint8_t>((font.pitchAndFamily & 0xF0) | 0x06 | (fixedPitch ? 0 : 1));

    fonts.push_front(face);
    if (fonts.size() > kMaxCachedFonts) fonts.pop_back();
    return face;
}

TextMetrics TextEngine::Metrics(const Face& face) { return face.metrics; }

TextMetrics TextEngine::MeasureMetrics(const LogFont& font) { return Instance().Resolve(font)->metrics; }

std::vector<int32_t> TextEngine::MeasurePartialExtents(const LogFont& font, std::u16string_view text) {
    std::vector<int32_t> extents = Advances(*Instance().Resolve(font), text);
    int32_t sum = 0;
    for (int32_t& e : extents) e = sum = SaturatedSum(sum, e);
    return extents;
}

int32_t TextEngine::MeasureWidestAdvance(const LogFont& font) {
    TextEngine& engine = Instance();
    Face& face = *engine.Resolve(font);
    double widest = face.reference->WidestAdvance();
    if (widest >= 0 && face.reference->raw.isValid()) widest = std::max(widest, engine.cache_->LinkedWidest(*face.reference));
    return widest < 0 ? -1 : RoundCoord(widest * (face.scale * face.stretch));  // as Advances rounds
}

std::string TextEngine::ResolvedFaceName(const LogFont& font) { return FaceName(*Instance().Resolve(font)); }

bool TextEngine::JoinsCluster(std::u16string_view text, size_t i) {
    return i > 0 && i < text.size() && QChar::isMark(CodeAt(text, i)) && !IsControl(text[i - 1]);
}

size_t TextEngine::ClusterEnd(std::u16string_view text, size_t i) {
    size_t end = i + CodeLength(text, i);
    while (end < text.size() && JoinsCluster(text, end)) end += CodeLength(text, end);
    return end;
}

std::vector<int32_t> TextEngine::Advances(Face& face, std::u16string_view text) {
    std::vector<int32_t> advances(text.size(), 0);
    const double factor = face.scale * face.stretch;
    Cache& cache = *Instance().cache_;
    bool marks = false;
    ForEachCode(text, [&](size_t i, char32_t code) {
        advances[i] = RoundCoord(cache.Find(*face.reference, code, face.font.charSet).advance * factor);
        marks = marks || QChar::isMark(code);
    });
    if (!marks) return advances;
    for (size_t i = 0; i < text.size();) {
        const size_t end = ClusterEnd(text, i);
        if (end > i + CodeLength(text, i)) {
            advances[i] = RoundCoord(cache.Cluster(*face.reference, text.substr(i, end - i), face.font.charSet).advance * factor);
            std::fill(advances.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                      advances.begin() + static_cast<std::ptrdiff_t>(end), 0);
        }
        i = end;
    }
    return advances;
}

std::vector<TextEngine::PlacedGlyph> TextEngine::Place(Face& face, std::u16string_view text) {
    std::vector<PlacedGlyph> placed;
    Place(face, text, placed);
    return placed;
}

void TextEngine::Place(Face& face, std::u16string_view text, std::vector<PlacedGlyph>& placed) {
    PlaceClusters(face, text, placed, nullptr);
}

void TextEngine::Place(Face& face, std::u16string_view text, std::vector<PlacedGlyph>& placed,
                       std::vector<int32_t>& advances) {
    advances.assign(text.size(), 0);
    PlaceClusters(face, text, placed, advances.data());
}

void TextEngine::PlaceClusters(Face& face, std::u16string_view text, std::vector<PlacedGlyph>& placed,
                               int32_t* advances) {
    placed.clear();
    placed.reserve(text.size());
    Cache& cache = *Instance().cache_;
    const double factor = face.scale * face.stretch;
    // The letters of a text of many different ones (Chinese) lie all over the
    // table of letters found: their places are read ahead all at once.
    ForEachCode(text, [&](size_t, char32_t code) { Cache::Prefetch(*face.reference, code, face.font.charSet); });
    for (size_t i = 0; i < text.size();) {
        const size_t end = ClusterEnd(text, i);
        if (end == i + CodeLength(text, i)) {
            const LinkedGlyph letter = cache.Find(*face.reference, CodeAt(text, i), face.font.charSet);
            if (letter.glyph.index != 0) placed.push_back({letter.glyph, static_cast<uint32_t>(i), 0, 0});
            if (advances) advances[i] = RoundCoord(letter.advance * factor);
        } else {
            const ShapedCluster& cluster = cache.Cluster(*face.reference, text.substr(i, end - i), face.font.charSet);
            for (const ShapedCluster::Part& part : cluster.parts) {
                placed.push_back({part.glyph, static_cast<uint32_t>(i), part.x * face.scale, part.y * face.scale});
            }
            if (advances) advances[i] = RoundCoord(cluster.advance * factor);
        }
        i = end;
    }
}

std::vector<TextEngine::Glyph> TextEngine::Glyphs(Face& face, std::u16string_view text) {
    std::vector<Glyph> glyphs(text.size());
    Cache& cache = *Instance().cache_;
    ForEachCode(text, [&](size_t i, char32_t code) { glyphs[i] = cache.Find(*face.reference, code, face.font.charSet).glyph; });
    return glyphs;
}

TextEngine::OutlineInfo TextEngine::Outline(const Face& face) { return {face.scale, face.stretch, kReferenceSize}; }

QRawFont TextEngine::ReferenceFont(const Face& face, uint16_t faceIndex) { return face.Reference(faceIndex).raw; }

size_t TextEngine::FoundTableBytes(const Face& face) {
    return face.reference->found.capacity() * sizeof(ReferenceFace::FoundGlyph);
}

QPainterPath TextEngine::GlyphPath(Face& face, Glyph glyph) {
    ReferenceFace& reference = face.Reference(glyph.face);
    auto it = reference.paths.constFind(glyph.index);
    if (it != reference.paths.constEnd()) return *it;
    const QPainterPath path = reference.raw.isValid() ? reference.raw.pathForGlyph(glyph.index) : QPainterPath();
    return *reference.paths.insert(glyph.index, path);
}

std::string TextEngine::FaceName(const Face& face) { return face.reference->raw.familyName().toStdString(); }

namespace {

TextEngine::Face::Painted& PaintedFace(TextEngine::Face& face, uint16_t faceIndex) {
    if (face.painted.size() <= faceIndex) face.painted.resize(faceIndex + 1u);
    TextEngine::Face::Painted& painted = face.painted[faceIndex];
    if (painted.id == 0) painted.id = NextPaintId();
    const QRawFont& raw = face.Reference(faceIndex).raw;
    if (!painted.font.isValid() && raw.isValid()) {
        painted.font = raw;
        painted.font.setPixelSize(face.em);
    }
    return painted;
}

}  // namespace

uint64_t TextEngine::PaintId(Face& face, uint16_t faceIndex) { return PaintedFace(face, faceIndex).id; }

QRawFont TextEngine::PaintFont(Face& face, uint16_t faceIndex) { return PaintedFace(face, faceIndex).font; }

const TextEngine::PaintInfo& TextEngine::Paint(Face& face) {
    if (face.paintInfo) return *face.paintInfo;
    const QRawFont& raw = face.reference->raw;
    PaintInfo& info = face.paintInfo.emplace();
    info.font = PaintedFace(face, 0).font;
    info.stretch = face.stretch;
    if (raw.isValid()) {
        info.underlinePosition = raw.underlinePosition() * face.scale;
        info.lineThickness = std::max(raw.lineThickness() * face.scale, 0.0);
        info.strikeOutPosition = raw.xHeight() * face.scale / 2;
    }
    return info;
}

}  // namespace gdi
