// Input methods: the composition shown at the cursor, commits that replace
// text around the cursor, and the answers about the text that input methods
// ask for. Positions an input method gives or gets are UTF-16 units of the
// letters of the cursor paragraph as they read (a double-byte letter's two
// bytes are one unit, and so is a Vietnamese letter kept as a base and a
// tone mark), never the text's bytes.

#include "richtext/editor/RtEditorCore.h"

#include "foundation/CharsetText.h"
#include "platform/gdi/BitmapCanvas.h"
#include "richtext/model/EngineSettings.h"
#include "richtext/model/TextHeader.h"

#include <QtCore/QVariant>
#include <QtGui/QFont>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QTextCharFormat>

#include <algorithm>

namespace {

// A paragraph's letters as an input method reads them, and where each
// UTF-16 unit starts among the paragraph's bytes (one more entry: the
// paragraph's length).
struct TImLetters {
    std::u16string text;
    std::vector<int32_t> starts;

    int32_t Units() const { return int32_t(text.size()); }
    // The unit that a byte offset falls in or starts; an offset inside a
    // letter counts as the letter's start.
    int32_t UnitOfOffset(int32_t offset) const {
        const auto after = std::upper_bound(starts.begin(), starts.end(), offset);
        return std::max(0, int32_t(after - starts.begin()) - 1);
    }
    int32_t OffsetOfUnit(int32_t unit) const { return starts[size_t(std::clamp(unit, 0, Units()))]; }
};

constexpr char16_t kObjectReplacement = 0xFFFC;
constexpr char16_t kLineSeparator = 0x2028;
constexpr char16_t kParagraphSeparator = 0x2029;
// How much text around the cursor an input method gets at least.
constexpr size_t kImContextUnits = 1024;

// The bytes of one run in one charset, added to the letters from paragraph offset `first`.
void AddImRun(TImLetters& letters, const std::string& run, uint8_t charset, int32_t first) {
    const TCharsetText decoded = DecodeCharsetText(run, charset);
    uint32_t start = 0;
    for (size_t i = 0; i < decoded.Text.size(); ++i) {
        char16_t unit = decoded.Text[i];
        const uint32_t end = decoded.ByteEnd[i];
        if (end - start == 1) {
            const auto byte = uint8_t(run[start]);
            if (byte == 1) unit = kObjectReplacement;
            if (byte == 10) unit = kLineSeparator;
            // A Vietnamese letter kept as its base and a tone mark reads as one letter.
            if (charset == kVietnameseCharset && start > 0 && !letters.text.empty() &&
                letters.starts.back() == first + int32_t(start) - 1) {
                if (const char16_t whole = VietnameseLetter(uint8_t(run[start - 1]), byte)) {
                    letters.text.back() = whole;
                    start = end;
                    continue;
                }
            }
        }
        letters.text.push_back(unit);
        letters.starts.push_back(first + int32_t(start));
        start = end;
    }
}

TImLetters ImLettersOf(const TRtEditText& t, const TParagraph* par) {
    TImLetters letters;
    std::string run;
    uint8_t runCharset = 0;
    int32_t runStart = 0;
    int32_t offset = 0;
    const auto& fonts = t.Header().Fonts;
    for (const TLine* l = par->firstLine; l; l = l->next) {
        for (uint32_t i = 0; i < l->Length(); ++i, ++offset) {
            const uint8_t font = t.GetAttr(l, int32_t(i)).font;
            const int32_t charset = font < fonts.size() ? fonts[font].charset : 0;
            const uint8_t own = uint8_t(charset < 0 ? 0 : charset);
            if (own != runCharset && !run.empty()) {
                AddImRun(letters, run, runCharset, runStart);
                run.clear();
            }
            if (run.empty()) runStart = offset;
            runCharset = own;
            run += l->CharAt(i);
        }
    }
    if (!run.empty()) AddImRun(letters, run, runCharset, runStart);
    letters.starts.push_back(offset);
    return letters;
}

int32_t ImOffsetOf(const TRtPosition& at) { return TRtRTFText::OffsetInParagraph(at.par, at.line, at.offset); }

TRtPosition ImPositionAt(TParagraph* par, int32_t offset) {
    TLine* line = TRtRTFText::LocateInParagraph(par, offset);
    return {par, line, offset};
}

// The unit of a place within its paragraph's letters.
int32_t ImUnitOf(const TRtEditText& t, const TRtPosition& at) { return ImLettersOf(t, at.par).UnitOfOffset(ImOffsetOf(at)); }

// Where a paragraph starts in the whole text: the units of the paragraphs
// before it, each with its end as one more.
int32_t ImParagraphStart(const TRtEditText& t, const TParagraph* par) {
    int32_t start = 0;
    for (const TParagraph* p = t.FirstPar(); p && p != par; p = p->next) start += ImLettersOf(t, p).Units() + 1;
    return start;
}

// What a commit types: its letters and tabs; a line end ends the paragraph
// as Enter does; other control codes (codes 1 to 3 stand for objects, 8 and
// 127 would delete) are no text.
std::u16string ImCommitChars(const QString& text) {
    std::u16string chars;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r') {
            chars += u'\r';
        } else if (u == u'\t' || (u >= 32 && u != 127)) {
            chars += u;
        }
    }
    return chars;
}

gdi::Color ImInkOf(const QBrush& brush) {
    const QColor c = brush.color();
    return gdi::Rgb(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
}

}  // namespace

// ================= events

void TRtEditorCore::ApplyInputMethodEvent(const QInputMethodEvent& event) {
    TRtEditText& t = *text_;
    if (!t.Cursor.par || !t.Cursor.line) return;
    const bool editable = !t.ReadOnly && !RtEngine().EditLock;
    const std::u16string preedit = event.preeditString().toStdU16String();
    const bool gettingInput = !event.commitString().isEmpty() || preedit != preedit_.text || event.replacementLength() > 0;
    if (!gettingInput && event.attributes().isEmpty()) return;
    if (!editable) {
        DropPreedit();
        return;
    }
    bool changed = false;
    if (!event.commitString().isEmpty() || event.replacementLength() > 0) {
        // The selection goes in the commit's undo step.
        const std::u16string commit = ImCommitChars(event.commitString());
        changed = ReplaceAroundCursor(event.replacementStart(), event.replacementLength(), commit);
    } else if (gettingInput && t.HasSelection()) {
        changed = DeleteSelectionForInput();
    }
    for (const QInputMethodEvent::Attribute& a : event.attributes()) {
        if (a.type == QInputMethodEvent::Selection) SelectInCursorParagraph(a.start, a.length);
    }
    SetPreedit(event, gettingInput);
    if (changed) Changed();
    ShowCursorMove();
}

void TRtEditorCore::SetPreedit(const QInputMethodEvent& event, bool gettingInput) {
    if (gettingInput) preedit_.text = event.preeditString().toStdU16String();
    preedit_.cursor = int32_t(preedit_.text.size());
    preedit_.cursorShown = true;
    preedit_.formats.clear();
    for (const QInputMethodEvent::Attribute& a : event.attributes()) {
        if (a.type == QInputMethodEvent::Cursor) {
            preedit_.cursor = std::clamp(a.start, 0, int32_t(preedit_.text.size()));
            preedit_.cursorShown = a.length != 0;
        } else if (a.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat f = qvariant_cast<QTextFormat>(a.value).toCharFormat();
            if (!f.isValid()) continue;
            TPreeditFormat format;
            format.start = a.start;
            format.length = a.length;
            const QTextCharFormat::UnderlineStyle style = f.underlineStyle();
            format.underline = style != QTextCharFormat::NoUnderline;
            format.dotted = format.underline && style != QTextCharFormat::SingleUnderline;
            if (f.hasProperty(QTextFormat::ForegroundBrush)) format.ink = ImInkOf(f.foreground());
            if (f.hasProperty(QTextFormat::BackgroundBrush)) format.background = ImInkOf(f.background());
            preedit_.formats.push_back(format);
        }
    }
    if (preedit_.text.empty()) preedit_ = {};
}

void TRtEditorCore::DropPreedit() {
    if (!Preediting()) return;
    preedit_ = {};
    if (window_) window_->ViewChanged();
}

// The selection goes as the first letter typed over it would take it away.
bool TRtEditorCore::DeleteSelectionForInput() {
    TRtEditText& t = *text_;
    if (!CanEdit() || (t.HasEditOption(rtNoEditOutsideTable) && !t.Cursor.par->IsCell())) return false;
    bool deleted = false;
    {
        TRtUndoStep step(t);
        deleted = t.DeleteSelection();
    }
    t.UpdateSelection(nullptr, nullptr, true, 0, 0);
    return deleted;
}

// The selection goes first; then the range [cursor + from, cursor + from +
// length) of the cursor paragraph (units, cut at the paragraph's ends) gives
// way to the commit, and the cursor ends where the platform's editor puts it:
// behind the commit, or where it stood when the range lies after it. A plain
// commit is typed as keys are (over the selection too), in the undo step of
// the typing around it; any other is one undo step. True when text was
// deleted (typing tells of its own changes).
bool TRtEditorCore::ReplaceAroundCursor(int32_t from, int32_t length, std::u16string_view commit) {
    TRtEditText& t = *text_;
    if (t.HasEditOption(rtNoEditOutsideTable) && !t.Cursor.par->IsCell()) return false;
    if (from == 0 && length <= 0 && !commit.empty()) {
        TypeText(commit);
        return false;
    }
    if ((length > 0 || t.HasSelection()) && !CanEdit()) return false;
    bool deleted = false;
    {
        TRtUndoStep step(t);
        if (t.HasSelection()) {
            // Text that may not go (protected) keeps the commit out too: the
            // input method would otherwise see letters it did not put there.
            if (!t.DeleteSelection()) return false;
            t.UpdateSelection(nullptr, nullptr, false, 0, 0);
            deleted = true;
        }
        TParagraph* par = t.Cursor.par;
        const TImLetters letters = ImLettersOf(t, par);
        const int32_t cursor = letters.UnitOfOffset(ImOffsetOf(t.Cursor));
        const int32_t first = std::clamp(cursor + from, 0, letters.Units());
        const int32_t last = std::clamp(first + std::max(length, 0), first, letters.Units());
        const int32_t firstOffset = letters.OffsetOfUnit(first);
        const int32_t lastOffset = letters.OffsetOfUnit(last);
        const int32_t cursorOffset = letters.OffsetOfUnit(cursor);
        if (last > first) {
            const TRtPosition a = ImPositionAt(par, firstOffset);
            const TRtPosition b = ImPositionAt(par, lastOffset);
            t.Cursor = a;
            t.UpdateSelection(a.par, a.line, false, 0, a.offset);
            t.Cursor = b;
            t.UpdateSelection(b.par, b.line, false, 1, b.offset);
            if (!t.DeleteSelection()) {
                t.UpdateSelection(nullptr, nullptr, false, 0, 0);
                t.Cursor = ImPositionAt(par, cursorOffset);
                return deleted;
            }
            t.UpdateSelection(nullptr, nullptr, false, 0, 0);
            deleted = true;
        }
        t.Cursor = ImPositionAt(par, firstOffset);
        TypeText(commit);
        if (cursor < first) {
            t.Cursor = ImPositionAt(par, cursorOffset);
        } else if (cursor > last) {
            TParagraph* now = t.Cursor.par;
            t.Cursor = ImPositionAt(now, ImOffsetOf(t.Cursor) + cursorOffset - lastOffset);
        }
    }
    AfterMove();
    return deleted;
}

// As the platform's editor takes a Selection attribute: the anchor at start,
// the cursor length units on (before it for a negative length).
void TRtEditorCore::SelectInCursorParagraph(int32_t start, int32_t length) {
    TRtEditText& t = *text_;
    TParagraph* par = t.Cursor.par;
    const TImLetters letters = ImLettersOf(t, par);
    const TRtPosition anchor = ImPositionAt(par, letters.OffsetOfUnit(start));
    const TRtPosition end = ImPositionAt(par, letters.OffsetOfUnit(start + length));
    t.Cursor = anchor;
    t.UpdateSelection(anchor.par, anchor.line, false, 0, anchor.offset);
    t.Cursor = end;
    if (!(end == anchor)) t.UpdateSelection(end.par, end.line, false, 1, end.offset);
    if (end == anchor) t.UpdateSelection(nullptr, nullptr, false, 0, 0);
    t.RepaintAll();
    AfterMove();
}

void TRtEditorCore::ShowCursorMove() {
    text_->ScrollToCursor();
    text_->UpdateCaretPos();
    if (window_) {
        window_->ScrollBarsChanged();
        window_->ViewChanged();
    }
}

// ================= queries

QVariant TRtEditorCore::InputMethodQuery(Qt::InputMethodQuery query) const {
    const TRtEditText& t = *text_;
    if (!t.Cursor.par || !t.Cursor.line) return {};
    switch (query) {
        case Qt::ImSurroundingText: return QString::fromStdU16String(ImLettersOf(t, t.Cursor.par).text);
        case Qt::ImCursorPosition: return ImUnitOf(t, t.Cursor);
        case Qt::ImAbsolutePosition: return ImParagraphStart(t, t.Cursor.par) + ImUnitOf(t, t.Cursor);
        case Qt::ImAnchorPosition: {
            if (!t.HasSelection() || !t.SelStart.IsSet()) return ImUnitOf(t, t.Cursor);
            if (t.SelStart.par == t.Cursor.par) return ImUnitOf(t, t.SelStart);
            return ImParagraphStart(t, t.SelStart.par) + ImUnitOf(t, t.SelStart) - ImParagraphStart(t, t.Cursor.par);
        }
        case Qt::ImCurrentSelection: {
            if (!t.HasSelection()) return QString();
            TRtPosition first, last;
            t.SelectionBounds(first, last);
            std::u16string selected;
            for (const TParagraph* p = first.par; p; p = p->next) {
                const TImLetters letters = ImLettersOf(t, p);
                const int32_t from = p == first.par ? letters.UnitOfOffset(ImOffsetOf(first)) : 0;
                const int32_t to = p == last.par ? letters.UnitOfOffset(ImOffsetOf(last)) : letters.Units();
                selected.append(letters.text, size_t(from), size_t(std::max(0, to - from)));
                if (p == last.par) break;
                selected += kParagraphSeparator;
            }
            return QString::fromStdU16String(selected);
        }
        case Qt::ImFont: {
            const TAttr& a = t.CurrentAttr;
            const auto& fonts = t.Header().Fonts;
            QFont font(a.font < fonts.size() && !fonts[a.font].name.empty() ? QString::fromStdString(fonts[a.font].name)
                                                                         : QStringLiteral("Arial"));
            font.setPointSize(a.size == 0 ? RtEngine().DefaultFontSize : a.size);
            font.setBold(a.style & afsBold);
            font.setItalic(a.style & afsItalic);
            font.setUnderline(a.style & afsUnderline);
            font.setStrikeOut(a.style & afsStrikeOut);
            return font;
        }
        case Qt::ImMaximumTextLength: return t.MaxTextLength > 0 ? QVariant(t.MaxTextLength) : QVariant();
        // The paragraph's letters before (after) the cursor, with whole
        // paragraphs before (after) it, each parted by a line feed, until
        // 1024 units are passed.
        case Qt::ImTextBeforeCursor: {
            const TImLetters letters = ImLettersOf(t, t.Cursor.par);
            std::u16string before = letters.text.substr(0, size_t(letters.UnitOfOffset(ImOffsetOf(t.Cursor))));
            for (const TParagraph* p = t.Cursor.par->prev; p && before.size() < kImContextUnits; p = p->prev) {
                before = ImLettersOf(t, p).text + u'\n' + before;
            }
            return QString::fromStdU16String(before);
        }
        case Qt::ImTextAfterCursor: {
            const TImLetters letters = ImLettersOf(t, t.Cursor.par);
            std::u16string after = letters.text.substr(size_t(letters.UnitOfOffset(ImOffsetOf(t.Cursor))));
            for (const TParagraph* p = t.Cursor.par->next; p && after.size() < kImContextUnits; p = p->next) {
                after += u'\n' + ImLettersOf(t, p).text;
            }
            return QString::fromStdU16String(after);
        }
        default: return {};
    }
}

// ================= the pre-edit shown at the caret

// The pre-edit in the look of the text typed at the cursor, at the zoom of
// the view, its base line on the caret's (the caret's bottom), from the caret on.
TRtEditorCore::TPreeditLayout TRtEditorCore::LayPreedit() const {
    const TRtEditText& t = *text_;
    TPreeditLayout lay;
    const TAttr& a = t.CurrentAttr;
    const TTextHeader& header = t.Header();
    const bool known = a.font < header.Fonts.size();
    lay.font.faceName = known && !header.Fonts[a.font].name.empty() ? header.Fonts[a.font].name : std::string("Arial");
    const int32_t charset = known ? header.Fonts[a.font].charset : 0;
    lay.font.charSet = uint8_t(charset < 2 ? 1 : charset);
    lay.font.weight = (a.style & afsBold) ? 700 : 400;
    lay.font.italic = (a.style & afsItalic) != 0;
    const int32_t size = a.size == 0 ? RtEngine().DefaultFontSize : a.size;
    const int64_t layoutPixels = int64_t(size) * header.LayoutResY * t.FontSizePercent / (72 * 100);
    lay.font.height = -std::max(1, t.ScaleByZoom(int32_t(std::clamp<int64_t>(layoutPixels, 1, 1 << 20))));
    const uint8_t colorIndex = t.ExtendedColors ? a.textColor : uint8_t(a.textColor & 0x0F);
    const uint32_t rgb = colorIndex < header.Colors.size() ? header.Colors[colorIndex].Rgb() : 0;
    lay.ink = colorIndex == 0 && rgb == 0 ? RtEngine().DefaultTextColor : rgb;
    if (!preeditCanvas_) preeditCanvas_ = std::make_unique<gdi::BitmapCanvas>(1, 1);
    gdi::BitmapCanvas& canvas = *preeditCanvas_;
    canvas.SetFont(lay.font);
    const gdi::TextMetrics metrics = canvas.GetTextMetrics();
    lay.ascent = metrics.ascent;
    lay.height = std::max(1, metrics.height);
    lay.ends = canvas.PartialExtents(preedit_.text);
    lay.x = t.ScaleByZoom(t.LeftInset + t.CaretX);
    // Near the view's right edge (a narrow table cell) it moves left as far
    // as it must to be seen whole, as far as the view's left edge.
    const int32_t width = (lay.ends.empty() ? 0 : lay.ends.back()) + 1;
    if (lay.x + width > viewWidth_) lay.x = std::max(0, viewWidth_ - width);
    const int32_t baseline = t.ScaleByZoom(t.TopInset + t.CaretY + t.CaretHeight - t.VertScroll);
    lay.top = baseline - lay.ascent;
    // Its letters may reach further below their base line than the line's
    // do: near the view's bottom (the text's last line, a line taller than
    // the view) it moves up as far as it must to be seen whole.
    if (lay.top + lay.height > viewHeight_) lay.top = std::max(0, viewHeight_ - lay.height);
    return lay;
}

gdi::Rect TRtEditorCore::PreeditArea() const {
    if (!Preediting()) return {};
    const TPreeditLayout lay = LayPreedit();
    const int32_t width = lay.ends.empty() ? 0 : lay.ends.back();
    // One column more for its cursor at the end.
    return {lay.x, lay.top, lay.x + width + 1, lay.top + lay.height};
}

int32_t TRtEditorCore::PreeditIndexAt(int32_t x, int32_t y) const {
    if (!Preediting()) return -1;
    const TPreeditLayout lay = LayPreedit();
    if (y < lay.top || y >= lay.top + lay.height || x < lay.x) return -1;
    int32_t left = 0;
    for (size_t i = 0; i < lay.ends.size(); ++i) {
        // The nearer edge of the letter under the point.
        if (x - lay.x < lay.ends[i]) return int32_t(x - lay.x < (left + lay.ends[i]) / 2 ? i : i + 1);
        left = lay.ends[i];
    }
    return x - lay.x <= left + 1 ? int32_t(lay.ends.size()) : -1;
}

// Drawn over the text on the paper's colour (as the composition window of
// an input method is), with the input method's looks: its backgrounds, its
// ink, and its underlines, or a dotted underline under the letters it gives
// no look.
const gdi::BitmapCanvas* TRtEditorCore::PreeditPicture() {
    if (!Preediting()) return nullptr;
    const TPreeditLayout lay = LayPreedit();
    const int32_t width = (lay.ends.empty() ? 0 : lay.ends.back()) + 1;
    gdi::BitmapCanvas& canvas = *preeditCanvas_;
    canvas.SetSize(width, lay.height);
    canvas.FillRect({0, 0, width, lay.height}, gdi::SolidBrush(gdi::ResolveColor(text_->Color)));
    const int32_t units = int32_t(preedit_.text.size());
    const auto leftOf = [&](int32_t unit) { return unit <= 0 ? 0 : lay.ends[size_t(std::min(unit, units) - 1)]; };
    for (const TPreeditFormat& f : preedit_.formats) {
        if (f.background) canvas.FillRect({leftOf(f.start), 0, leftOf(f.start + f.length), lay.height}, gdi::SolidBrush(*f.background));
    }
    canvas.SetFont(lay.font);
    canvas.SetBkMode(gdi::BkMode::Transparent);
    canvas.SetTextAlign(gdi::TA_BASELINE);
    canvas.SetTextColor(lay.ink);
    canvas.TextOut(0, lay.ascent, preedit_.text);
    for (const TPreeditFormat& f : preedit_.formats) {
        if (!f.ink) continue;
        const int32_t saved = canvas.SaveDC();
        canvas.IntersectClipRect(leftOf(f.start), 0, leftOf(f.start + f.length), lay.height);
        canvas.SetTextColor(*f.ink);
        canvas.TextOut(0, lay.ascent, preedit_.text);
        canvas.RestoreDC(saved);
    }
    const int32_t underlineY = std::min(lay.height - 1, lay.ascent + 1);
    std::vector<bool> formatted(size_t(units), false);
    const auto underline = [&](int32_t from, int32_t to, bool dotted, gdi::Color ink) {
        for (int32_t x = leftOf(from); x < leftOf(to); ++x) {
            if (!dotted || x % 2 == 0) canvas.SetPixel(x, underlineY, ink);
        }
    };
    for (const TPreeditFormat& f : preedit_.formats) {
        for (int32_t i = std::max(0, f.start); i < std::min(units, f.start + f.length); ++i) formatted[size_t(i)] = true;
        if (f.underline) underline(f.start, f.start + f.length, f.dotted, f.ink.value_or(lay.ink));
    }
    for (int32_t i = 0; i < units; ++i) {
        if (!formatted[size_t(i)]) underline(i, i + 1, true, lay.ink);
    }
    return &canvas;
}
