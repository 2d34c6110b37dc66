// Input methods: the composition shown at the cursor, commits that replace
// text around the cursor, and the answers about the text that input methods
// ask for. Positions an input method gives or gets are UTF-16 units of the
// letters as they read, each paragraph end one, never the text's bytes:
// TRtUtf16View translates between the two.

#include "richtext/editor/RtEditorCore.h"

#include "foundation/Restore.h"
#include "richtext/editor/RtUtf16View.h"
#include "richtext/model/EngineSettings.h"
#include "richtext/model/TextHeader.h"

#include <QtCore/QVariant>
#include <QtGui/QFont>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QTextCharFormat>

#include <algorithm>
#include <array>
#include <optional>

namespace {

using TView = TRtUtf16View;

constexpr char16_t kParagraphSeparator = 0x2029;
// How much text around the cursor an input method gets at least.
constexpr size_t kImContextUnits = 1024;
// The bytes of the cursor paragraph on either side of the cursor that the
// answers cover: a query costs what the text near the cursor costs, however
// long its paragraph is. (A letter takes one or two bytes.)
constexpr int32_t kImNeighbourhoodBytes = 1024;

// The neighbourhood's letters before (after) the cursor, and where it
// takes in its paragraph's start (end), paragraphs before (after) it, each
// parted by a line feed and each as far as its neighbourhood of its end
// (start) reaches, until 1024 units are passed.
std::u16string ImTextBeforeCursor(const TRtEditText& t) {
    TView n(t, t.Cursor, kImNeighbourhoodBytes, 0);
    std::u16string before = n.Text().substr(0, size_t(n.Unit()));
    for (TParagraph* p = t.Cursor.par->prev; p && n.FromParagraphStart() && before.size() < kImContextUnits;
         p = p->prev) {
        n = TView(t, TView::ParagraphEndOf(p), kImNeighbourhoodBytes, 0);
        before = n.Text() + u'\n' + before;
    }
    return before;
}

std::u16string ImTextAfterCursor(const TRtEditText& t) {
    TView n(t, t.Cursor, 0, kImNeighbourhoodBytes);
    std::u16string after = n.Text().substr(size_t(n.Unit()));
    for (TParagraph* p = t.Cursor.par->next; p && n.ToParagraphEnd() && after.size() < kImContextUnits;
         p = p->next) {
        n = TView(t, TView::ParagraphStartOf(p), 0, kImNeighbourhoodBytes);
        after += u'\n' + n.Text();
    }
    return after;
}

// The letters that the answers about the text cover: the cursor's neighbourhood.
TView ImCursorNeighbourhood(const TRtEditText& t) {
    return TView(t, t.Cursor, kImNeighbourhoodBytes, kImNeighbourhoodBytes);
}

// A place's unit counted from the first letter of the cursor's
// neighbourhood (negative before it), the place before the cursor or after it.
int64_t ImUnitInNeighbourhood(const TRtEditText& t, const TView& n, const TRtPosition& at, bool before) {
    const TRtPosition& first = n.First();
    const TRtPosition& cursor = t.Cursor;
    if (before) {
        if (at.par == cursor.par && TView::BytesFrom(at, cursor) <= TView::BytesFrom(first, cursor)) {
            return n.UnitOf(at);
        }
        return -TView::UnitsBetween(t, at, first);
    }
    const TRtPosition last = n.PlaceOfUnit(n.Units());
    if (at.par == cursor.par && TView::BytesFrom(cursor, at) <= TView::BytesFrom(cursor, last)) {
        return n.UnitOf(at);
    }
    return n.Units() + TView::UnitsBetween(t, last, at);
}

// The selection's letters, each paragraph end as U+2029.
std::u16string ImSelectedLetters(const TRtEditText& t) {
    if (!t.HasSelection()) return {};
    TRtPosition first, last;
    t.SelectionBounds(first, last);
    std::u16string selected;
    for (TParagraph* p = first.par; p; p = p->next) {
        const TRtPosition from = p == first.par ? first : TView::ParagraphStartOf(p);
        const TRtPosition to = p == last.par ? last : TView::ParagraphEndOf(p);
        const int32_t bytes = TView::BytesFrom(from, to);
        if (bytes > 0) selected += TView(t, from, 0, bytes).Text();
        if (p == last.par) break;
        selected += kParagraphSeparator;
    }
    return selected;
}

// A place's unit in the text around a pre-edit laid in from `start` to
// `end`, as if it were not there (the letters before it joined to those
// after it), counted from the first letter of `before`, the view of those
// before it that the answers give. (No place of a selection lies among the
// pre-edit's letters.)
int64_t ImUnitAroundPreedit(const TRtEditText& t, const TView& before, const TRtPosition& start, const TRtPosition& end,
                            const TRtPosition& at) {
    const bool beforePreedit =
        at.par != start.par ? at.par->index < start.par->index : TView::OffsetOf(at) <= TView::OffsetOf(start);
    if (!beforePreedit) return before.Unit() + TView::UnitsBetween(t, end, at);
    if (at.par == start.par && TView::BytesFrom(at, start) <= TView::BytesFrom(before.First(), start)) return before.UnitOf(at);
    return -TView::UnitsBetween(t, at, before.First());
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

// The place after the combining marks that follow a place (the place itself
// where none do): those of the letter before it, or marks standing alone
// there (after a tab, an object or a paragraph's start), which letters
// typed before them would take.
TRtPosition EndOfMarks(const TRtEditText& t, TRtPosition at) {
    for (TRtPosition p = TView::StartingLine(at); p.offset < int32_t(p.line->Length());
         p = TView::StartingLine(at)) {
        if (!t.IsCombiningCharAt(p.line, uint32_t(p.offset))) break;
        at = TView::BytesAway(p, 1);
    }
    return at;
}

// A selection's ends as paragraphs and offsets in them, which outlast the
// new lines of their paragraph while a pre-edit's letters come in or go.
struct TSelectionEnds {
    TParagraph* anchorPar = nullptr;
    int32_t anchor = 0;
    TParagraph* endPar = nullptr;
    int32_t end = 0;

    // Moved as letters put in (`length` > 0) or taken out at `at` of `par`
    // move them, so that the selection holds the letters it held: a place
    // after `at` moves with the letters after it, one at `at` only where the
    // selection starts there; a place among letters taken out goes to `at`.
    void Follow(const TParagraph* par, int32_t at, int32_t length) {
        const bool empty = anchorPar == endPar && anchor == end;
        const bool anchorFirst = anchorPar == endPar ? anchor <= end : anchorPar->index < endPar->index;
        const auto follow = [&](const TParagraph* p, int32_t& offset, bool first) {
            if (p != par) return;
            if (length < 0) {
                offset = offset > at - length ? offset + length : std::min(offset, at);
            } else if (offset > at || (offset == at && first && !empty)) {
                offset += length;
            }
        };
        follow(anchorPar, anchor, anchorFirst);
        follow(endPar, end, !anchorFirst);
    }
};

std::optional<TSelectionEnds> SelectionEndsOf(const TRtEditText& t) {
    if (!t.SelStart.IsSet() || !t.SelEnd.IsSet()) return std::nullopt;
    return TSelectionEnds{t.SelStart.par, TView::OffsetOf(t.SelStart), t.SelEnd.par, TView::OffsetOf(t.SelEnd)};
}

// The selection set again from its ends; the cursor stays where it is.
void SelectAgain(TRtEditText& t, const TSelectionEnds& s) {
    const TRtPosition cursor = t.Cursor;
    const TRtPosition anchor = TView::PositionAt(s.anchorPar, s.anchor);
    const TRtPosition end = TView::PositionAt(s.endPar, s.end);
    t.UpdateSelection(anchor.par, anchor.line, false, 0, anchor.offset);
    t.UpdateSelection(end.par, end.line, false, 1, end.offset);
    t.Cursor = cursor;
    // The lines the letters moved are marked and painted anew.
    t.RepaintAll();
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
    // As every change of the cursor but Up and Down, the event ends a run of those.
    t.EndVerticalRun();
    if (!editable) {
        DropPreedit();
        return;
    }
    bool changed = false;
    {
        const TNewsWait wait(*this);
        // The lines the composition's letters or the range leave are painted
        // with those the letters typed then change, once: in a run without
        // blanks both are every line below.
        const TRestore<bool> later(t.RepaintChangedLinesLater, t.PaintsChangesOnce || t.RepaintChangedLinesLater);
        // Commits, selections and the answers count in the text without it.
        TakeOutPreedit();
        if (!event.commitString().isEmpty() || event.replacementLength() > 0) {
            // The selection goes in the commit's undo step.
            const std::u16string commit = ImCommitChars(event.commitString());
            TEditStep step(*this, TEditKind::Commit);
            changed = ReplaceAroundCursor(event.replacementStart(), event.replacementLength(), commit);
        } else if (gettingInput && t.HasSelection()) {
            TEditStep step(*this, TEditKind::Removal);
            changed = DeleteSelectionForInput();
        }
        for (const QInputMethodEvent::Attribute& a : event.attributes()) {
            if (a.type == QInputMethodEvent::Selection) SelectInCursorParagraph(a.start, a.length);
        }
        SetPreedit(event, gettingInput);
        LayInPreedit();
    }
    if (!t.RepaintChangedLinesLater) t.RepaintChangedLines();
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
    if (!Preediting() && !laidPreedit_) return;
    const bool laid = laidPreedit_ != nullptr;
    TakeOutPreedit();
    preedit_ = {};
    if (laid) {
        ShowCursorMove();
    } else if (window_) {
        window_->ViewChanged();
    }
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
    // What is committed goes in in the look where the selection went, as in Qt's editor.
    if (deleted) TakeLookAfterRemoval();
    return deleted;
}

// The selection goes first; then the range [cursor + from, cursor + from +
// length) (units, each paragraph end one; cut at the text's ends and at a
// table cell's edges) gives way to the commit, and the cursor ends where the
// platform's editor puts it given the range cut so: behind the commit,
// where it stood when the range starts after it, or behind the text between
// when the range ends before it. Each
// commit is an undo step of its own. True when text was deleted (typing
// tells of its own changes).
bool TRtEditorCore::ReplaceAroundCursor(int32_t from, int32_t length, std::u16string_view commit) {
    TRtEditText& t = *text_;
    if (t.HasEditOption(rtNoEditOutsideTable) && !t.Cursor.par->IsCell()) return false;
    length = std::max(length, 0);
    // Typed where the cursor stands, as keys are, in a step of its own.
    const bool plain = from == 0 && length == 0;
    if ((length > 0 || t.HasSelection()) && !CanEdit()) return false;
    bool deleted = false;
    {
        TRtUndoStep step(t);
        if (t.HasSelection()) {
            // Text that may not go (protected) keeps the commit out too: the
            // input method would otherwise see letters it did not put there.
            // (A selection of nothing, as of an empty text, just goes.)
            const bool letters = t.SelStart.IsSet() && t.SelEnd.IsSet() && !TView::SamePlace(t.SelStart, t.SelEnd);
            deleted = t.DeleteSelection();
            if (!deleted && letters) return false;
            t.UpdateSelection(nullptr, nullptr, false, 0, 0);
            // The commit goes in in the look where the selection went, as in Qt's editor.
            if (deleted) TakeLookAfterRemoval();
        }
        TParagraph* const cursorPar = t.Cursor.par;
        const int32_t cursorOffset = TView::OffsetOf(t.Cursor);
        const int32_t cursorTail = TRtRTFText::ParagraphLength(cursorPar) - cursorOffset;
        const TRtPosition cursor = t.Cursor;
        const TRtPosition a = TView::UnitsAway(t, cursor, from);
        TRtPosition b = TView::UnitsAway(t, cursor, int64_t(from) + length);
        // Marks the range parts from their letter, or that stand alone
        // after it, follow the letters committed, as in the platform's
        // editor: the letter they then belong to is the commit's last, not
        // the letter before the range.
        std::u16string committed(commit);
        if (!commit.empty()) {
            const TRtPosition marksEnd = EndOfMarks(t, b);
            if (!TView::SamePlace(marksEnd, b)) {
                committed += TView(t, b, 0, TView::BytesFrom(b, marksEnd)).Text();
                b = marksEnd;
            }
        }
        // A commit over a range, or away from the cursor, takes the look of
        // the letter before the range's end (the range's last, a blank too),
        // as Qt's editor does; a look chosen at the cursor reaches only a
        // commit there (also one whose range the text's ends cut to nothing).
        if (!TView::SamePlace(a, cursor) || !TView::SamePlace(b, cursor)) {
            t.Cursor = b;
            UpdateInsertAttr(false);
            t.Cursor = cursor;
        }
        const bool cursorBefore = from > 0 && !(TView::EndingLine(a) == TView::EndingLine(cursor));
        const bool rangeEndsInCursorParagraph = b.par == cursorPar;
        // Undone, a range taken from the cursor on leaves the cursor after the letters put back.
        if (TView::EndingLine(a) == TView::EndingLine(cursor) && !(TView::EndingLine(b) == TView::EndingLine(a))) NoteStepUndoCursorAfterRange(b);
        NoteStepMayReplace(a.par, b.par);
        if (!(TView::EndingLine(a) == TView::EndingLine(b))) {
            t.Cursor = a;
            t.UpdateSelection(a.par, a.line, false, 0, a.offset);
            t.Cursor = b;
            t.UpdateSelection(b.par, b.line, false, 1, b.offset);
            if (!t.DeleteSelection()) {
                t.UpdateSelection(nullptr, nullptr, false, 0, 0);
                t.Cursor = TView::PositionAt(cursorPar, cursorOffset);
                return deleted;
            }
            t.UpdateSelection(nullptr, nullptr, false, 0, 0);
            deleted = true;
        } else {
            t.Cursor = a;
        }
        TypeText(committed);
        NoteStepInsertedEnd(t.Cursor, !commit.empty());
        if (cursorBefore) {
            t.Cursor = TView::PositionAt(cursorPar, cursorOffset);
        } else if (int64_t(from) + length < 0) {
            // The text between the range and the cursor follows the commit
            // where it shared the cursor's paragraph, and the cursor stands
            // before as many bytes as it did (the commit's letters may have
            // taken a mark that stood alone after the range: the cursor after
            // them stands past it); else that paragraph is untouched.
            t.Cursor = rangeEndsInCursorParagraph
                           ? TView::PositionAt(t.Cursor.par, TRtRTFText::ParagraphLength(t.Cursor.par) - cursorTail)
                           : TView::PositionAt(cursorPar, cursorOffset);
        }
    }
    if (!plain) AfterMove();
    return deleted;
}

// As the platform's editor takes a Selection attribute: the anchor at start
// (units from the first letter of the surrounding text the input method was
// given), the cursor length units on (before it for a negative length).
void TRtEditorCore::SelectInCursorParagraph(int32_t start, int32_t length) {
    TRtEditText& t = *text_;
    const TView n = ImCursorNeighbourhood(t);
    const TRtPosition anchor = TView::UnitsAway(t, n.First(), start);
    const TRtPosition end = TView::UnitsAway(t, anchor, length);
    t.Cursor = anchor;
    t.UpdateSelection(anchor.par, anchor.line, false, 0, anchor.offset);
    t.Cursor = end;
    if (!(TView::EndingLine(end) == TView::EndingLine(anchor))) t.UpdateSelection(end.par, end.line, false, 1, end.offset);
    if (TView::EndingLine(end) == TView::EndingLine(anchor)) t.UpdateSelection(nullptr, nullptr, false, 0, 0);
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

// The answers cover the cursor's neighbourhood in its paragraph (all of a
// paragraph of up to kImNeighbourhoodBytes bytes on either side of the
// cursor): its letters are the surrounding text, and the cursor and anchor
// count from its first letter.
QVariant TRtEditorCore::InputMethodQuery(Qt::InputMethodQuery query) const {
    TRtEditText& t = *text_;
    if (!t.Cursor.par || !t.Cursor.line) return {};
    if (laidPreedit_) {
        if (std::optional<QVariant> answer = QueryAroundPreedit(query)) return *answer;
    }
    switch (query) {
        case Qt::ImSurroundingText: return QString::fromStdU16String(ImCursorNeighbourhood(t).Text());
        case Qt::ImCursorPosition: return ImCursorNeighbourhood(t).Unit();
        case Qt::ImAbsolutePosition: return qlonglong(TView::UnitsFromTextStart(t, t.Cursor));
        case Qt::ImAnchorPosition: {
            const TView n = ImCursorNeighbourhood(t);
            if (!t.HasSelection() || !t.SelStart.IsSet()) return n.Unit();
            TRtPosition first, last;
            t.SelectionBounds(first, last);
            const bool before = TView::EndingLine(first) == TView::EndingLine(t.SelStart);
            return qlonglong(ImUnitInNeighbourhood(t, n, t.SelStart, before));
        }
        case Qt::ImCurrentSelection: return QString::fromStdU16String(ImSelectedLetters(t));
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
        case Qt::ImTextBeforeCursor: return QString::fromStdU16String(ImTextBeforeCursor(t));
        case Qt::ImTextAfterCursor: return QString::fromStdU16String(ImTextAfterCursor(t));
        default: return {};
    }
}

// The answers about the text around a pre-edit laid in, as if it were not
// there: the letters before and after it join, and the cursor stands
// between them, where the pre-edit starts. Empty for the answers that the
// pre-edit leaves alone.
std::optional<QVariant> TRtEditorCore::QueryAroundPreedit(Qt::InputMethodQuery query) const {
    TRtEditText& t = *text_;
    const TLaidPreedit& laid = *laidPreedit_;
    TParagraph* par = t.ParagraphByIndex(laid.par);
    if (!par) return std::nullopt;
    const TRtPosition start = TView::PositionAt(par, laid.at);
    const TRtPosition end = TView::PositionAt(par, laid.at + int32_t(laid.bytes.size()));
    const TRestore<TRtPosition> cursor(t.Cursor, start);
    switch (query) {
        case Qt::ImSurroundingText:
        case Qt::ImCursorPosition:
        case Qt::ImAnchorPosition: {
            const TView before = TView(t, start, kImNeighbourhoodBytes, 0);
            if (query == Qt::ImAnchorPosition && t.SelStart.IsSet() && t.SelEnd.IsSet() && !(t.SelStart == t.SelEnd)) {
                return QVariant(qlonglong(ImUnitAroundPreedit(t, before, start, end, t.SelStart)));
            }
            if (query != Qt::ImSurroundingText) return QVariant(before.Unit());
            const TView after = TView(t, end, 0, kImNeighbourhoodBytes);
            return QString::fromStdU16String(before.Text().substr(0, size_t(before.Unit())) +
                                             after.Text().substr(size_t(after.Unit())));
        }
        // (The selection never holds the pre-edit's letters.)
        case Qt::ImCurrentSelection: return QString::fromStdU16String(ImSelectedLetters(t));
        case Qt::ImAbsolutePosition: return qlonglong(TView::UnitsFromTextStart(t, start));
        case Qt::ImTextBeforeCursor: return QString::fromStdU16String(ImTextBeforeCursor(t));
        case Qt::ImTextAfterCursor: {
            t.Cursor = end;
            return QString::fromStdU16String(ImTextAfterCursor(t));
        }
        default: return std::nullopt;
    }
}

// ================= the pre-edit laid into its line

// The letter at a unit of the pre-edit in the look of the text typed at the
// cursor, merged with the input method's looks for it: an underline, its ink
// and its background (colours of the text's table, taken out again with the
// pre-edit).
TAttr TRtEditorCore::PreeditLook(int32_t unit, const TAttr& base) {
    TRtEditText& t = *text_;
    TAttr look = base;
    look.style &= ~afsHidden;
    const bool extended = t.ExtendedColors;
    uint8_t ink = extended ? base.textColor : uint8_t(base.textColor & 0x0F);
    uint8_t back = extended ? base.backColor : uint8_t(base.textColor >> 4);
    for (const TPreeditFormat& f : preedit_.formats) {
        if (unit < f.start || unit >= f.start + f.length) continue;
        if (f.underline) look.style |= afsUnderline;
        int32_t index = 0;
        if (f.ink && t.Header().FindOrAddColor(*f.ink, extended, index) && index >= 0) ink = uint8_t(index);
        if (f.background && t.Header().FindOrAddColor(*f.background, extended, index) && index > 0) back = uint8_t(index);
    }
    if (extended) {
        look.textColor = ink;
        look.backColor = back;
    } else {
        look.textColor = uint8_t((back & 0x0F) << 4 | (ink & 0x0F));
    }
    return look;
}

// The pre-edit's letters go in at the cursor as typing puts them (each in a
// font whose code page holds it, as a commit of them would), so that the
// line lays them out: the letters after them move on and wrap, and a whole
// layout and paint of the text show the same. No undo record, change or
// length limit sees them; the cursor then stands at the input method's own.
void TRtEditorCore::LayInPreedit() {
    TRtEditText& t = *text_;
    const TNewsWait wait(*this);
    if (laidPreedit_ || preedit_.text.empty() || !t.Cursor.par || !t.Cursor.line || t.CellsMarked || t.SelectedObjectRef) {
        return;
    }
    if (t.HasEditOption(rtNoEditOutsideTable) && !t.Cursor.par->IsCell()) return;
    if (!CanEdit()) return;
    // A selection made while the input method composes (a key it let
    // through, Ctrl+A) keeps its letters; the pre-edit shows at the cursor,
    // beside them, as in Qt's editor.
    std::optional<TSelectionEnds> selection = SelectionEndsOf(t);
    if (selection) t.ClearSelection();
    LayInPreeditLetters();
    if (!selection) return;
    if (laidPreedit_) selection->Follow(t.ParagraphByIndex(laidPreedit_->par), laidPreedit_->at, int32_t(laidPreedit_->bytes.size()));
    SelectAgain(t, *selection);
}

void TRtEditorCore::LayInPreeditLetters() {
    TRtEditText& t = *text_;
    auto laid = std::make_unique<TLaidPreedit>();
    laid->insertAttr = t.CurrentAttr;
    laid->colors = t.Header().Colors;
    laid->lettersLeftOut = t.LettersLeftOut();
    laid->verticalRunEnd = t.VerticalRunEndsAtCursor();
    TParagraph* const par = t.Cursor.par;
    const int32_t lengthBefore = TRtRTFText::ParagraphLength(par);
    const int32_t start = TView::OffsetOf(t.Cursor);
    std::vector<int32_t> ends;
    {
        const TRestore<bool> suspended(t.UndoSuspended, true);
        const TRestore<std::function<void()>> untold(t.OnChange, nullptr);
        size_t unit = 0;
        TView::ForEachEnteringLetter(preedit_.text, [&](char32_t ch, size_t unitEnd) {
            // A line of its own would be a paragraph: the pre-edit stays in its line.
            if (ch >= 32 && ch != 127) {
                t.CurrentAttr = PreeditLook(int32_t(unit), laid->insertAttr);
                int32_t font = t.CurrentAttr.font;
                std::string bytes;
                const int32_t before = ch >= 0x80 ? DoubleByteFontBeforeCursor() : -1;
                if (t.TakeLetter(t.CurrentAttr.font, ch, font, bytes, before) && t.Cursor.par == par) {
                    t.CurrentAttr.font = uint8_t(font);
                    t.InsertChars(bytes, true);
                    // Its letters stay together: a mark standing alone after
                    // them, which the letter typed takes (the cursor went past
                    // it), stays after the last.
                    if (t.Cursor.par == par) {
                        t.Cursor = TView::PositionAt(par, start + TRtRTFText::ParagraphLength(par) - lengthBefore);
                    }
                }
            }
            // Each unit of the letter ends where the letter does.
            const int32_t end = t.Cursor.par == par ? TView::OffsetOf(t.Cursor) : 0;
            for (; unit < unitEnd; ++unit) ends.push_back(end);
        });
    }
    t.CurrentAttr = laid->insertAttr;
    const int32_t length = TRtRTFText::ParagraphLength(par) - lengthBefore;
    if (length <= 0 || t.Cursor.par != par) return;
    laid->par = par->index;
    laid->at = start;
    for (const int32_t end : ends) laid->unitEnds.push_back(std::clamp(end - laid->at, 0, length));
    const TRtPosition from = TView::PositionAt(par, laid->at);
    for (TRtPosition at = TView::StartingLine(from); int32_t(laid->bytes.size()) < length;) {
        if (at.offset >= int32_t(at.line->Length())) {
            if (!at.line->next) break;
            at = {par, at.line->next, 0};
            continue;
        }
        laid->bytes += at.line->CharAt(uint32_t(at.offset++));
    }
    const int32_t cursor = laid->ByteOfUnit(preedit_.cursor);
    if (cursor < length) {
        // Before a letter of the composition the caret stands at that letter,
        // also where its line starts there (a composition wrapped whole to
        // the next row, the cursor at its start): not at the end of the row
        // above, where the input method would put its candidate window.
        t.Cursor = TView::StartingLine(TView::PositionAt(par, laid->at + cursor));
    } else {
        t.MoveOutOfLetter(t.Cursor, true);  // past the marks its last letter took
    }
    laidPreedit_ = std::move(laid);
}

// The pre-edit's letters leave the text as they came, the cursor going back
// to where they started; the text, its colours and the insertion attribute
// are as before. Where its letters are no longer there as laid in (nothing
// but an input method's event changes a text with a pre-edit in it) the text
// is left alone. True where they left it.
bool TRtEditorCore::TakeOutPreedit() {
    if (!laidPreedit_) return false;
    const TNewsWait wait(*this);
    const std::unique_ptr<TLaidPreedit> laid = std::move(laidPreedit_);
    TRtEditText& t = *text_;
    TParagraph* par = t.ParagraphByIndex(laid->par);
    const int32_t length = int32_t(laid->bytes.size());
    bool taken = false;
    const TRtPosition from = par ? TView::PositionAt(par, laid->at) : TRtPosition{};
    if (par && TRtRTFText::ParagraphLength(par) >= laid->at + length && TView::Holds(from, laid->bytes)) {
        const TRestore<bool> suspended(t.UndoSuspended, true);
        const TRestore<std::function<void()>> untold(t.OnChange, nullptr);
        // A selection made while the pre-edit showed (by a key the input
        // method let through, or by the program) keeps its letters; one
        // made over the pre-edit's letters gives them up.
        std::optional<TSelectionEnds> selection = SelectionEndsOf(t);
        if (selection) t.ClearSelection();
        const TRtPosition to = TView::PositionAt(par, laid->at + length);
        t.DeleteRange(par, par, to.offset, from.offset, to.line, from.line);
        t.Cursor = TView::PositionAt(par, laid->at);
        par->MarkChanged();
        t.RelayoutAfterTakingOut(laid->at, to.line);
        if (selection) {
            selection->Follow(par, laid->at, -length);
            SelectAgain(t, *selection);
        }
        taken = true;
    }
    t.CurrentAttr = laid->insertAttr;
    t.Header().Colors = laid->colors;
    return taken;
}

// Up and Down given one after the other while a composition shows keep to
// the column where the first of them began, as in Qt's editor: the run
// goes on from the place where the composition went in after the last.
TRtEditorCore::TPreeditAside::TPreeditAside(TRtEditorCore& core) : core_(core), laid_(core.laidPreedit_ != nullptr) {
    if (!laid_) return;
    const bool runEnd = core_.laidPreedit_->verticalRunEnd;
    if (core_.TakeOutPreedit() && runEnd) core_.text_->GoOnWithVerticalRun();
}

TRtEditorCore::TPreeditAside::~TPreeditAside() {
    if (!laid_) return;
    core_.LayInPreedit();
    core_.text_->UpdateCaretPos();
    if (core_.window_) core_.window_->ViewChanged();
}

// As Qt's editor tells where a point falls: the place at the point counted
// from the pre-edit's start, the pre-edit's letters counted only in its own
// paragraph (a point below the text stands for the text's end, counted
// without them). A place before the pre-edit gives -1; one further on than
// its end gives its length and more.
int32_t TRtEditorCore::PreeditIndexAt(int32_t x, int32_t y) {
    if (!laidPreedit_) return -1;
    TRtEditText& t = *text_;
    TParagraph* par = t.ParagraphByIndex(laidPreedit_->par);
    if (!par) return -1;
    const TRtRTFTextPaint::TPointPlace at = t.PlaceAtPoint(ToLayout(x), ToLayout(y));
    if (!at.place.par) return -1;
    const auto units = int32_t(preedit_.text.size());
    if (at.side == TRtRTFTextPaint::TPointPlace::AboveText) return !par->prev && laidPreedit_->at == 0 ? 0 : -1;
    const int32_t offset = TRtRTFText::OffsetInParagraph(at.place.par, at.place.line, at.place.offset);
    const int32_t start = laidPreedit_->at;
    const int32_t end = start + int32_t(laidPreedit_->bytes.size());
    const bool own = at.place.par == par && at.side == TRtRTFTextPaint::TPointPlace::OnLine;
    if (at.place.par->index < par->index || (at.place.par == par && offset < start)) return -1;
    if (own && offset <= end) {
        // The units that end at or before the place lie before it.
        const std::vector<int32_t>& ends = laidPreedit_->unitEnds;
        return int32_t(std::upper_bound(ends.begin(), ends.end(), offset - start) - ends.begin());
    }
    // Past the pre-edit: only as many units on as it has matter (a unit
    // takes at most two bytes).
    const int32_t most = units + 1;
    int64_t bytes = at.place.par == par ? offset - end : TRtRTFText::ParagraphLength(par) - end + 1;
    for (const TParagraph* p = par->next; p && p != at.place.par && bytes <= 2 * most; p = p->next) {
        bytes += TRtRTFText::ParagraphLength(p) + 1;
    }
    if (at.place.par != par) bytes += offset;
    if (bytes > 2 * most) return most;
    const int64_t beyond = TView::UnitsBetween(t, TView::PositionAt(par, end), at.place);
    return int32_t(std::min<int64_t>(most, (own ? units : 0) + beyond));
}

// As Qt's editor compares where two points fall: while a pre-edit shows, by
// its count of their places (PreeditIndexAt's: the pre-edit's letters count
// only for places in its own paragraph's lines), which may give two places a
// few letters apart one count; without one, by their places.
bool TRtEditorCore::PointsAtOnePlace(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    TRtEditText& t = *text_;
    using TSide = TRtRTFTextPaint::TPointPlace;
    TSide a = t.PlaceAtPoint(ToLayout(x1), ToLayout(y1));
    TSide b = t.PlaceAtPoint(ToLayout(x2), ToLayout(y2));
    if (!a.place.par || !b.place.par) return a.place.par == b.place.par;
    TParagraph* par = laidPreedit_ ? t.ParagraphByIndex(laidPreedit_->par) : nullptr;
    if (!par) return TView::SamePlace(a.place, b.place);
    const auto units = int32_t(preedit_.text.size());
    const int32_t end = laidPreedit_->at + int32_t(laidPreedit_->bytes.size());
    // The pre-edit's letters that the text's count of units to a place holds
    // and Qt's editor's does not: those of a place past its paragraph.
    const auto uncounted = [&](const TSide& at) {
        const bool past = at.place.par->index > par->index ||
                          (at.place.par == par && TRtRTFText::OffsetInParagraph(at.place.par, at.place.line, at.place.offset) >= end);
        return past && (at.side == TSide::BelowText || at.place.par != par) ? units : 0;
    };
    if (a.side == TSide::AboveText) a.place = TView::ParagraphStartOf(t.FirstPar());
    if (b.side == TSide::AboveText) b.place = TView::ParagraphStartOf(t.FirstPar());
    const bool aFirst = a.place.par->index != b.place.par->index
                            ? a.place.par->index < b.place.par->index
                            : TRtRTFText::OffsetInParagraph(a.place.par, a.place.line, a.place.offset) <=
                                  TRtRTFText::OffsetInParagraph(b.place.par, b.place.line, b.place.offset);
    const TSide& first = aFirst ? a : b;
    const TSide& second = aFirst ? b : a;
    // Places further apart than the pre-edit's length (a unit takes at most two bytes) never meet.
    int64_t bytes = 0;
    for (const TParagraph* p = first.place.par; p != second.place.par && bytes <= 2 * (units + 1); p = p->next) {
        bytes += TRtRTFText::ParagraphLength(p) + 1;
    }
    bytes += TRtRTFText::OffsetInParagraph(second.place.par, second.place.line, second.place.offset) -
             TRtRTFText::OffsetInParagraph(first.place.par, first.place.line, first.place.offset);
    if (bytes > 2 * (units + 1)) return false;
    return TView::UnitsBetween(t, first.place, second.place) == uncounted(second) - uncounted(first);
}
