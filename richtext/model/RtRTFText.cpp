// TRtRTFText: creation, clearing, subscribers, attribute access and the
// general services of the document object.
#include "richtext/model/RtRTFText.h"

#include "foundation/Codepage1252.h"
#include "foundation/Localizer.h"
#include "platform/gdi/Canvas.h"
#include "richtext/model/EngineSettings.h"
#include "richtext/model/LineStarts.h"
#include "richtext/model/RtFootnoteList.h"
#include "richtext/model/RtInsertpointList.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtRTFExtraData.h"
#include "richtext/model/RtRTFNumberingStyle.h"
#include "richtext/model/RtSpecialTextProperty.h"
#include "richtext/model/RtTableList.h"
#include "richtext/model/RtUndoStack.h"
#include "richtext/model/TextHeader.h"

#include <QtCore/QDate>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QTime>

#include <algorithm>
#include <cctype>

namespace {

constexpr int32_t kDefaultMeasureTables = 50;
// Piece capacity that the constructor asks for when it makes the one empty paragraph each new text
// starts with.
constexpr int32_t kFirstParCapacity = 40;

// Runs a function when the scope ends, also by an exception.
template <typename F>
class TFinally {
public:
    explicit TFinally(F f) : f_(std::move(f)) {}
    // A destructor is noexcept by default, so an exception that leaves f_ here ends the program
    // instead of reaching a caller.
    ~TFinally() { f_(); }
    // A copy would run the function a second time when its own scope ends.
    TFinally(const TFinally&) = delete;
    TFinally& operator=(const TFinally&) = delete;

private:
    F f_;
};

}  // namespace

// Some of these helpers receive the text while it is still being built. Virtual calls made before
// a derived constructor body runs, Refresh among them, reach this class's versions and not those
// of the layers above.
TRtRTFText::TRtRTFText()
    : header_(std::make_unique<TTextHeader>()),
      tables_(std::make_unique<TRtTableList>()),
      footnotes_(std::make_unique<TRtFootnoteList>()),
      objRefs_(std::make_unique<TRtObjReferenceList>(this)),
      insertpoints_(std::make_unique<TRtInsertpointList>()),
      extraData_(std::make_unique<TRtRTFExtraDataCollection>(this)),
      numberStyles_(std::make_unique<TRtRTFNumberingStyleCollection>(this)),
      headerFooters_(std::make_unique<TRtHeaderFooterCollection>(*this)) {
    header_->UsedUnit = UnitIn;
    header_->RichMode = true;
    header_->OnChange = [this](int) { Refresh(true); };
    // When the tab table is full, slots that no paragraph refers to are emptied to make room.
    header_->OnTabTableFull = [this] { DropUnreferencedTabs(); };
    // The looks are set before OnChange is connected in the loop below, so setting them here
    // starts no walk over paragraphs that do not exist yet.
    InsertPointAttr.SetTextColor(0x0000FF);
    HiddenTextAttr.SetHidden(true);
    HyperlinkTextAttr.SetUnderline(tsTRUE);
    HyperlinkTextAttr.SetUnderlineColor(0xFF0000);
    BookmarkTextAttr.SetUnderline(tsTRUE);
    BookmarkTextAttr.SetUnderlineColor(0x008000);
    for (TCharacterAttr* a : {&InsertPointAttr, &HiddenTextAttr, &AutomaticTextAttr, &HyperlinkTextAttr,
                              &ProtectedTextAttr, &BookmarkTextAttr, &FieldObjectTextAttr}) {
        // InvalidateParsWithAttr marks the paragraphs that hold such characters and says whether
        // there were any. A change to a look the text does not use thus costs neither a layout nor
        // a repaint.
        a->OnChange = [this](uint32_t kindSet, bool relayout) {
            if (!InvalidateParsWithAttr(kindSet)) return;
            if (relayout) {
                Refresh(true);
            } else {
                RepaintAll();
            }
        };
    }
    ScreenResolution = gdi::ScreenCaps().logPixelsY;
    CurrentAttr.size = static_cast<uint8_t>(RtEngine().DefaultFontSize);
    // MeasureTable() indexes the vector without a check, so the tables have to exist before
    // anything measures a character.
    SetMeasureTableCount(kDefaultMeasureTables);
    TParagraph* par = nullptr;
    InsertParagraphAfter(par, kFirstParCapacity);
    first_ = par;
    Cursor = {par, par->firstLine, 0};
    numberStyles_->ResetDefaults(true);
}

TRtRTFText::~TRtRTFText() {
    try {
        // The derived layers are already destroyed here, so virtual calls end in this class. The
        // try keeps a failure in the undo code from leaving the destructor, which would end the
        // program, and lets the freeing below go on.
        ClearUndo();
        // An outside stack is not owned and may outlive the text, so it is told to drop its link
        // to this one.
        if (outsideUndoStack_) outsideUndoStack_->UnlinkComponent(UndoSource());
    } catch (...) {
    }
    ownUndoStack_.reset();
    if (EditedKind != 0) {
        // The body is aside while a header or footer is edited.
        FreeParagraphChain(first_);
        // Without this swap the final FreeParagraphChain would get the header's chain again and
        // the body's paragraphs would leak.
        first_ = bodyFirst_;
        bodyFirst_ = nullptr;
    }
    ClearHeaderFooters();
    FreeOwnedObjects();
    FreeParagraphChain(first_);
    first_ = nullptr;
    // Done by hand so that the list goes while the other members still stand. Left to the implicit
    // destruction, it would go after the members declared behind it, ownedObjects_ for one.
    objRefs_.reset();
}

bool TRtRTFText::IsAttrMode() const { return header_->RichMode; }

// ---- subscribers

int32_t TRtRTFText::Subscribe(TChangeListener listener) {
    listeners_.push_back({nextListenerId_, std::move(listener)});
    // Ids start at 1 and are not reused after Unsubscribe, so an old id cannot remove a later
    // subscriber.
    return nextListenerId_++;
}

void TRtRTFText::Unsubscribe(int32_t id) {
    std::erase_if(listeners_, [id](const TListener& l) { return l.id == id; });
}

void TRtRTFText::Notify(const TTextChange& change) {
    // Comes before the early return, so TLineStarts hears of the change even without subscribers
    // or while notifying is muted. NotifyRange and NotifyParagraph keep the same rule on their
    // short ways out.
    TLineStarts::NoteChangeTold();
    if (listeners_.empty() || muteNotify_ > 0) return;
    // The calls run over a copy because a listener may subscribe or unsubscribe while it is
    // called, which would invalidate the iteration. One removed during the round still gets this
    // change.
    const std::vector<TListener> listeners = listeners_;
    for (const TListener& l : listeners) l.listener(change);
}

void TRtRTFText::NotifyRange(const TParagraph* par, int32_t offset, int32_t removed, int32_t added) {
    if (listeners_.empty() || !par) {
        TLineStarts::NoteChangeTold();
        return;
    }
    Notify({par->index, offset, removed, added, false});
}

void TRtRTFText::NotifyParagraph(const TParagraph* par) {
    if (listeners_.empty() || !par) {
        TLineStarts::NoteChangeTold();
        return;
    }
    // The paragraph's end counts as one character: a paragraph of 5 characters is told as 6
    // removed and 6 added, an empty one as 1 and 1.
    const int32_t n = ParagraphLength(par) + 1;
    Notify({par->index, 0, n, n, false});
}

void TRtRTFText::NotifyReset() { Notify({0, 0, 0, 0, true}); }

// ---- clearing

void TRtRTFText::Clear() {
    if (busy_) return;
    busy_ = true;
    // Runs on every way out, also after an exception, and leaves the text with at least one
    // paragraph. busy_ is lowered before the subscribers are told, since operations such as
    // SetTextMode return at once while it is set.
    TFinally finish([this] {
        if (!first_) FreeAllParagraphs(true);
        first_->MarkChanged();
        busy_ = false;
        NotifyReset();
        Refresh(true);
    });
    if (EditedKind != 0) {
        // The body must be the edited text again before anything is freed. busy_ is lowered only
        // for the switch, so that the switch does not find the text busy.
        busy_ = false;
        SwitchEditedText(0);
        busy_ = true;
    }
    tables_->Clear();
    footnotes_->Clear();
    numberStyles_->ResetDefaults(true);
    // A set bit keeps its part: ClearKeep 0x06 (ckFonts and ckUndo) keeps the fonts and the undo
    // records, while header and footer texts and page settings are reset.
    if (!(ClearKeep & ckHeaderFooter)) ClearHeaderFooters();
    if (!(ClearKeep & ckFonts)) {
        for (TRtFontEntry& f : header_->Fonts) f = TRtFontEntry{};
    }
    extraData_->ClearForText();
    insertpoints_->Clear();
    // These are plain pointers to object references, so they are dropped together with the
    // reference list.
    pendingObjects_.clear();
    objRefs_->Clear();
    FieldPageDigits = 0;
    if (!(ClearKeep & ckUndo)) ClearUndo();
    FreeAllParagraphs(false);
    InitMeasureTable();
    idCounter_ = 0;
    if (!(ClearKeep & ckPageSettings)) header_->ResetToDefaults();
    pageCountValid_ = false;
}

void TRtRTFText::ClearPositions() {
    Cursor = {first_, first_ ? first_->firstLine : nullptr, 0};
    SelStart = SelEnd = {};
    MarkedCount = 0;
}

// ---- attributes

TAttr TRtRTFText::GetAttr(const TLine* line, int32_t index) const {
    // The limit is the capacity, not the length, so the entry behind the last character can be
    // read too. Anything outside, and a line without entries, answers with the attribute for new
    // characters.
    if (!line || !line->HasAttrs() || index < 0 || uint32_t(index) >= line->Capacity()) return CurrentAttr;
    return attrs_.Get(line->FormatAt(uint32_t(index)), line->WidthAt(uint32_t(index)));
}

uint32_t TRtRTFText::StyleAt(const TLine* line, int32_t index) const {
    if (!line || !line->HasAttrs() || index < 0 || uint32_t(index) >= line->Capacity()) return CurrentAttr.style;
    return attrs_.StyleOf(line->FormatAt(uint32_t(index)));
}

void TRtRTFText::PutAttr(TLine* line, int32_t index, const TAttr& attr) {
    if (!line || !line->HasAttrs() || index < 0 || uint32_t(index) >= line->Capacity()) return;
    // The width is stored per character beside the interned format, and GetAttr puts the two
    // together again.
    line->SetFormatAt(uint32_t(index), attrs_.Intern(attr));
    line->SetWidthAt(uint32_t(index), attr.width);
}

void TRtRTFText::SetCharAttr(TLine* line, int32_t index, const TAttr& attr) {
    if (!line || !line->HasAttrs() || index < 0 || uint32_t(index) >= line->Capacity() || FullText) return;
    TAttr a = attr;
    const TRtMeasureTable& table = MeasureTable();
    const uint8_t ch = static_cast<uint8_t>(line->CharAt(uint32_t(index)));
    // A tab is measured as a space. The unsigned code matters: characters above 127 would
    // otherwise give a negative table index where char is signed.
    a.width = ShownCharWidth(table, ch == uint8_t(kTabChar) ? uint8_t(' ') : ch);
    a.height = static_cast<uint16_t>(table[kMeasureLineHeight]);
    a.baseLine = static_cast<uint16_t>(table[kMeasureBaseLine]);
    PutAttr(line, index, a);
}

void TRtRTFText::SetTextMode(int32_t mode) {
    // Mode 0 means attribute mode, any other value plain text; asking for the mode already in
    // force does nothing.
    if (busy_ || !first_ || (mode == 0) == IsAttrMode()) return;
    const uint32_t format = FormatOf(CurrentAttr);
    const TRtMeasureTable& table = MeasureTable();
    // Collected before any line changes, so that running out of memory below can be taken back by
    // position in this list.
    std::vector<TLine*> lines;
    for (TParagraph* p = first_; p; p = p->next) {
        for (TLine* l = p->firstLine; l; l = l->next) lines.push_back(l);
    }
    if (mode == 0) {
        size_t made = 0;
        try {
            for (TLine* l : lines) {
                l->Reallocate(l->Capacity(), true, format);
                for (uint32_t i = 0; i < l->Length(); ++i) l->SetWidthAt(i, uint16_t(table[uint8_t(l->CharAt(i))]));
                l->height = CurrentAttr.height;
                l->baseLine = CurrentAttr.baseLine;
                ++made;
            }
        } catch (const std::bad_alloc&) {
            // Drops the entries of the lines already converted; RichMode is still false, and lines
            // with entries would contradict it.
            for (size_t i = 0; i < made; ++i) lines[i]->Reallocate(lines[i]->Capacity(), false);
            return;
        }
        header_->RichMode = true;
    } else {
        for (TLine* l : lines) {
            l->Reallocate(l->Capacity(), false);
            l->height = static_cast<uint16_t>(table[kMeasureLineHeight]);
            l->baseLine = static_cast<uint16_t>(table[kMeasureBaseLine]);
        }
        header_->RichMode = false;
    }
    for (TParagraph* p = first_; p; p = p->next) p->MarkChanged();
    NotifyReset();
    Refresh(true);
}

bool TRtRTFText::InvalidateParsWithAttr(uint32_t mask) {
    if (!IsAttrMode() || busy_) return false;
    // Only these seven marks are looked for. Other bits of the mask are ignored, and a mask
    // without any of the seven ends the call before the walk.
    const uint32_t bits =
        mask & (afsIsInsertpoint | afsAutomatic | afsHyperLink | afsHidden | afsIsObject | afsProtected | afsBookmark);
    if (!bits) return false;
    // Subscribers are called during the walk; while busy_ is set, Clear, SetTextMode and this
    // method return at once if one of them calls back.
    busy_ = true;
    bool any = false;
    for (TParagraph* p = first_; p; p = p->next) {
        bool hit = false;
        for (TLine* l = p->firstLine; l && !hit; l = l->next) {
            if (!l->HasAttrs()) continue;
            for (uint32_t i = 0; i < l->Length() && !hit; ++i) {
                const TAttr& f = attrs_.Format(l->FormatAt(i));
                if (!(f.style & bits)) continue;
                // The filter narrows only characters found for their object mark alone. With
                // ReferenceFilter 5, an object of reference 4 is passed over, but one that also
                // has another mark asked for still counts.
                const bool objectOnly = (f.style & bits) == afsIsObject;
                hit = !(objectOnly && ReferenceFilter != 0 && f.reference != ReferenceFilter);
            }
        }
        if (hit) {
            p->MarkChanged();
            NotifyParagraph(p);
            any = true;
        }
    }
    busy_ = false;
    return any;
}

void TRtRTFText::MarkAttrDifferences(const TAttr& ref, uint32_t mask, TParagraph* par) {
    if (!IsAttrMode() || !par) return;
    for (TLine* l = par->firstLine; l; l = l->next) {
        if (!l->HasAttrs()) continue;
        for (uint32_t i = 0; i < l->Length(); ++i) {
            TAttr a = attrs_.Get(l->FormatAt(i), l->WidthAt(i));
            const uint32_t before = a.style;
            const auto differs = [&](uint32_t bit) { return (a.style & bit) != (ref.style & bit); };
            if ((mask & 0x01) && differs(afsBold)) a.style |= afsParStyleBold;
            if ((mask & 0x02) && differs(afsItalic)) a.style |= afsParStyleItalic;
            if ((mask & 0x04) && differs(afsUnderline)) a.style |= afsParStyleUnderline;
            if ((mask & 0x08) && a.font != ref.font) a.style |= afsParStyleFont;
            if ((mask & 0x10) && a.size != ref.size) a.style |= afsParStyleSize;
            if ((mask & 0x20) && a.textColor != ref.textColor) a.style |= afsParStyleColor;
            if ((mask & 0x40) && a.backColor != ref.backColor) a.style |= afsParStyleBGColor;
            // The bits are only added, never taken away. Storing just the changed entries avoids
            // interning a format for each character that matches.
            if (a.style != before) PutAttr(l, int32_t(i), a);
        }
    }
}

std::string TRtRTFText::GetWordAt(TLine* line, int32_t offset) const {
    const auto& delimiters = RtEngine().WordDelimiters;
    const auto isBreak = [&](char c) { return uint8_t(c) <= 32 || delimiters[uint8_t(c)]; };
    uint32_t i = uint32_t(std::max(offset, 0));
    // Skip what separates words, crossing pieces.
    while (line) {
        while (i < line->Length() && isBreak(line->CharAt(i))) ++i;
        // The search starts at the offset and never goes back: with pieces "fo" and "o bar",
        // offset 0 gives "foo" but offset 1 gives "oo". A place on a delimiter gives the next
        // word, or nothing at the paragraph's end.
        if (i < line->Length()) break;
        line = line->next;
        i = 0;
    }
    std::string word;
    while (line) {
        while (i < line->Length() && !isBreak(line->CharAt(i))) word += line->CharAt(i++);
        if (i < line->Length()) break;
        line = line->next;
        i = 0;
    }
    return word;
}

// ---- selection and small services

void TRtRTFText::CheckSelectionChange() {
    if (!OnChangeSelection) return;
    if (SelStart == lastSelStart_ && SelEnd == lastSelEnd_) return;
    lastSelStart_ = SelStart;
    lastSelEnd_ = SelEnd;
    MarkedCount = 0;
    for (const TParagraph* p = first_; p; p = p->next) MarkedCount += p->Has(pfMarked) ? 1 : 0;
    // The handler is not called here; this only raises the flag. Without a handler the method
    // returns early, and MarkedCount is not recounted either.
    SelectionChanged = true;
}

void TRtRTFText::ClearSelection() {
    SelStart = SelEnd = {};
    SelDirection = 0;
    for (TParagraph* p = first_; p; p = p->next) {
        for (TLine* l = p->firstLine; l; l = l->next) l->flags &= ~(lfInSelection | lfWhollySelected);
    }
}

// Paragraph indices run along the chain, so two places compare without a
// walk. Within a paragraph the order of their lines decides, unless the
// earlier place stands at its line's end and the later one at its line's
// start: only then do the characters between count.
bool TRtRTFText::ComesBefore(const TRtPosition& a, const TRtPosition& b) {
    // Both places must have a paragraph, and the indices must be current.
    if (a.par != b.par) return a.par->index < b.par->index;
    if (a.line == b.line) return a.offset < b.offset;
    if (a.line && b.line) {
        const bool aFirst = LineBefore(a.line, b.line);
        const TRtPosition& early = aFirst ? a : b;
        const TRtPosition& late = aFirst ? b : a;
        const int32_t earlyLength = int32_t(early.line->Length());
        const bool inside = early.offset >= 0 && early.offset <= earlyLength && late.offset >= 0;
        // An early place at 5 of a 5-character piece and a late one at 0 may be the same place if
        // only empty pieces lie between. The offsets below then come out equal, and neither is
        // before the other.
        if (inside && (early.offset < earlyLength || late.offset > 0)) return aFirst;
    }
    return OffsetInParagraph(a.par, a.line, a.offset) < OffsetInParagraph(b.par, b.line, b.offset);
}

// The walk goes both ways from a at once and ends at b or at the end of the
// paragraph on one side: it costs the lines between a and b or between a and
// that end, not the paragraph's length.
bool TRtRTFText::LineBefore(const TLine* a, const TLine* b) {
    if (a == b) return false;
    const TLine* ahead = a->next;
    const TLine* behind = a->prev;
    for (;;) {
        if (ahead == b) return true;
        if (behind == b || !ahead) return false;
        // The paragraph's start was reached without meeting b, so b lies ahead. With five pieces,
        // a the second and b the fifth, this answers in the second round without walking to b.
        // Both lines must belong to one paragraph.
        if (!behind) return true;
        ahead = ahead->next;
        behind = behind->prev;
    }
}

void TRtRTFText::SelectionBounds(TRtPosition& first, TRtPosition& last) const {
    first = SelStart;
    last = SelEnd;
    if (first.IsSet() && last.IsSet() && ComesBefore(last, first)) std::swap(first, last);
}

void TRtRTFText::UpdateSelDirection() {
    SelDirection = SelStart.IsSet() && SelEnd.IsSet() && ComesBefore(SelEnd, SelStart) ? -1 : 0;
}

uint32_t TRtRTFText::GetColor(int32_t index) const {
    return index >= 0 && index <= 254 ? header_->Colors[static_cast<size_t>(index)].Rgb() : 0;
}

int32_t TRtRTFText::FindName(const std::string& name) const {
    const auto same = [&name](const std::string& known) { return SameTextAscii(known, name); };
    const auto it = std::find_if(names_.begin(), names_.end(), same);
    // Indices count from 1, which leaves 0 free to mean missing.
    return it != names_.end() ? static_cast<int32_t>(it - names_.begin()) + 1 : 0;
}

int32_t TRtRTFText::FindOrAddName(const char* name) {
    if (!name) return 0;
    if (const int32_t found = FindName(name)) return found;
    names_.push_back(name);
    return static_cast<int32_t>(names_.size());
}

std::string TRtRTFText::GetNameByIndex(int32_t index) const {
    return index >= 1 && index <= static_cast<int32_t>(names_.size()) ? names_[static_cast<size_t>(index - 1)]
                                                                      : std::string();
}

bool TRtRTFText::CountDecimalTabs(const char*, const TParagraph* par, const TLine* line) const {
    // Only a paragraph's first piece, or no piece at all, can give true.
    if (!par || (line && line->prev)) return false;
    int count = 0;
    for (int i = 0; i < kTabSlots; ++i) {
        const TRtTabSlot& tab = header_->Tabs[i];
        if ((par->tabs >> i & 1) && tab.position != 0 && tab.kind == 3) ++count;
    }
    // Exactly one such tab is needed; two or more give false, as none does.
    return count == 1;
}

void TRtRTFText::DropUnreferencedTabs() {
    uint64_t defined = 0;
    for (int i = 0; i < kTabSlots; ++i) {
        // The one is widened to 64 bits first, since a plain int could not be shifted to the
        // higher slots.
        if (header_->Tabs[i].position != 0) defined |= uint64_t(1) << i;
    }
    uint64_t used = 0;
    // Header and footer paragraphs share this tab table, so a slot unused in the edited chain may
    // still be needed in another.
    ForEachParagraphChain([&used](const TParagraph* chain) {
        for (const TParagraph* p = chain; p; p = p->next) used |= p->tabs;
    });
    if ((defined & ~used) == 0) {
        // All defined tabs are in use, so nothing can be freed and the handler is told instead.
        if (OnTabChange) OnTabChange(2);
        return;
    }
    for (int i = 0; i < kTabSlots; ++i) {
        // With defined 0111 and used 0101 in binary, only slot 1 is emptied.
        if ((defined >> i & 1) && !(used >> i & 1)) header_->Tabs[i] = TRtTabSlot{};
    }
    header_->SortTabs();
}

void TRtRTFText::ReportStatus(int32_t kind) {
    if (!OnSetStatusString) return;
    std::string text;
    switch (kind) {
    case 0:
        if (!progress_.empty()) text = std::to_string(progress_.back().position) + "%";
        break;
    case 5:
        if (InsertMode) text = "INS";
        break;
    case 8: {
        int32_t x = 0;
        if (Cursor.line && Cursor.line->HasAttrs()) {
            // Adds up the widths before the cursor within its own piece; earlier pieces of the
            // paragraph do not count.
            for (int32_t i = 0; i < Cursor.offset && uint32_t(i) < Cursor.line->Length(); ++i) {
                x += Cursor.line->WidthAt(uint32_t(i));
            }
        }
        text = std::to_string(ScaleByZoom(x));
        break;
    }
    case 9:
        // Has to come before yPos is read, because the layout may have put off the pages after an
        // edit.
        if (Cursor.par) EnsurePagesUpTo(Cursor.par);
        text = std::to_string(ScaleByZoom(Cursor.line ? Cursor.line->yPos : 0));
        break;
    case 10: text = UnicodeToAnsi(Localizer().LanguageLocale().toString(QDate::currentDate(), QLocale::ShortFormat)); break;
    case 11: text = UnicodeToAnsi(Localizer().LanguageLocale().toString(QTime::currentTime(), QLocale::ShortFormat)); break;
    case 12:
        if (Cursor.par) EnsurePagesUpTo(Cursor.par);
        text = std::to_string(Cursor.line ? Cursor.line->pageNumber + 1 : 1);
        break;
    case 13: text = std::to_string(Cursor.par ? Cursor.par->index + 1 : 1); break;
    case 15: text = header_->Fonts[CurrentAttr.font].name; break;
    case 20: text = FileName; break;
    case 21: text = UnicodeToAnsi(QFileInfo(AnsiToUnicode(FileName)).path()); break;
    default: break;
    }
    // Kinds without a case, and cases with nothing to show, still report an empty text.
    OnSetStatusString(Editor, kind, text);
}
