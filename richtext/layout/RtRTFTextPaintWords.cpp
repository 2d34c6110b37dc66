// TRtRTFTextPaint: the word scan. Each word of a paragraph that has not been
// checked is handed to the owner's word-check hook, whose answer marks it
// misspelled or correct and may give hyphenation points. Web and mail
// addresses are never checked; the word being typed is held back.
#include "richtext/layout/RtRTFTextPaint.h"

#include "richtext/model/EngineSettings.h"
#include "richtext/model/TextOptions.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr size_t kMaxWordLength = 253;

struct TWordChar {
    TLine* line;
    uint32_t index;
    char ch;
    int64_t at;  // the offset in the paragraph
};


}  // namespace

// The letters on either side of the cursor, also where it stands at a
// piece's end or start: the word they belong to is checked again.
void TRtRTFTextPaint::ClearCursorWordChecked() {
    if (!Cursor.line) return;
    TParPlace after{Cursor.line, uint32_t(std::clamp(Cursor.offset, 0, int32_t(Cursor.line->Length())))};
    TParPlace before = after;
    for (TParPlace at : {before.StepBack() ? before : TParPlace{}, after.Settle() ? after : TParPlace{}}) {
        if (!at.line || !at.line->HasAttrs()) continue;
        TAttr a = GetAttr(at.line, int32_t(at.index));
        if (!(a.style & afsWasChecked)) continue;
        a.style &= ~afsWasChecked;
        PutAttr(at.line, int32_t(at.index), a);
    }
}

bool TRtRTFTextPaint::ScanParagraphWords(TParagraph* par, bool cursorFlag) {
    if (WordCheckSuspended || NoCanvas() || PaintLocked || !par || !par->firstLine || !par->firstLine->HasAttrs()) {
        return false;
    }
    if (!OnSpellCheckWord) return false;
    checkRunning_ = true;
    placesMoved_ = false;
    bool changed = false;
    const auto& delimiters = RtEngine().WordDelimiters;
    std::vector<TWordChar> word;
    std::string text;
    bool toCheck = false;
    bool atSign = false;
    bool web = false;
    // The cursor's place in the paragraph, however it is kept: the end of a
    // piece is the start of the next.
    const int64_t cursorAt = Cursor.par == par ? OffsetInParagraph(par, Cursor.line, Cursor.offset) : -1;
    const auto cursorInWord = [&]() {
        return !word.empty() && cursorAt >= word.front().at && cursorAt <= word.back().at + 1;
    };
    const auto setStyle = [&](const TWordChar& c, uint32_t add, uint32_t remove) {
        TAttr a = GetAttr(c.line, int32_t(c.index));
        const uint32_t style = (a.style & ~remove) | add;
        if (style == a.style) return;
        if ((style ^ a.style) & afsMisSpelled) changed = true;
        if ((style ^ a.style) & afsCheckedHyphen) placesMoved_ = true;
        a.style = style;
        PutAttr(c.line, int32_t(c.index), a);
    };
    const auto finishWord = [&]() {
        const bool atCursor = cursorFlag && cursorInWord();
        if (!word.empty() && (toCheck || atCursor)) {
            size_t from = 0;
            size_t to = word.size();
            while (to - from > 1 && delimiters[uint8_t(word[to - 1].ch)]) --to;
            while (to - from > 1 && delimiters[uint8_t(word[from].ch)]) ++from;
            while (to > from && (StyleAt(word[to - 1].line, int32_t(word[to - 1].index)) & afsSuper)) --to;
            if (to > from) {
                const std::vector<TWordChar> chars(word.begin() + long(from), word.begin() + long(to));
                std::string checked;
                for (const TWordChar& c : chars) checked += c.ch;
                uint8_t result = wcKeepMarks;
                THyphenPoints points{};
                bool heldBack = false;
                if (HoldBackCursorWord && cursorInWord()) {
                    recheckPending_ = true;
                    setStyle(chars.front(), 0, afsWasChecked);
                    result = 0;
                    heldBack = true;
                } else if ((StyleAt(chars.front().line, int32_t(chars.front().index)) & afsHyperLink) || atSign || web) {
                    result = 0;
                } else {
                    OnSpellCheckWord(checked, result, points);
                }
                if (!(result & wcKeepMarks)) {
                    size_t next = 0;
                    for (size_t k = 0; k < chars.size(); ++k) {
                        uint32_t add = heldBack ? 0 : afsWasChecked;
                        if (result & wcMisspelled) add |= afsMisSpelled;
                        // The checker's places only: the user's soft hyphens stay.
                        const uint32_t remove = afsCheckedHyphen | ((result & wcMisspelled) ? 0 : afsMisSpelled);
                        if ((result & wcHyphenation) && next < points.size() && k > 0 && points[next] == k) {
                            // The checker counts bytes: a place inside a letter parts none.
                            if (!InsideLetter(par, chars[k].line, int32_t(chars[k].index))) add |= afsCheckedHyphen;
                            ++next;
                        }
                        setStyle(chars[k], add, remove);
                    }
                }
            }
        }
        word.clear();
        text.clear();
        toCheck = atSign = web = false;
    };
    int64_t lineAt = 0;
    for (TLine* line = par->firstLine; line; lineAt += line->Length(), line = line->next) {
        for (uint32_t i = 0; i < line->Length(); ++i) {
            const char ch = line->CharAt(i);
            const uint32_t style = StyleAt(line, int32_t(i));
            const bool separator = delimiters[uint8_t(ch)];
            if (word.empty()) {
                if (separator) continue;
                word.push_back({line, i, ch, lineAt + i});
                text = ch;
                toCheck = !(style & afsWasChecked);
                continue;
            }
            if ((text == "www" && ch == '.') || ((text == "http" || text == "ftp" || text == "mailto") && ch == ':')) {
                web = true;
            }
            // A mail address stays one word from its at sign on.
            if (ch == '@') atSign = true;
            const bool keepsWord = ch == '@' || (ch == '.' && atSign) || (web && (ch == '.' || ch == '/' || ch == ':'));
            if (separator && !keepsWord) {
                finishWord();
                continue;
            }
            if (word.size() >= kMaxWordLength) {
                toCheck = false;
                continue;
            }
            word.push_back({line, i, ch, lineAt + i});
            text += ch;
            if (!(style & afsWasChecked)) toCheck = true;
        }
    }
    finishWord();
    checkRunning_ = false;
    return changed;
}

void TRtRTFTextPaint::RecheckCursorParagraph(bool clear, bool wrapFollows) {
    if (clear) {
        ClearCursorWordChecked();
        recheckPending_ = true;
    }
    if (checkRunning_) return;
    // The word being typed is left (or was checked already): no word at the
    // cursor is held back from here on.
    HoldBackCursorWord = false;
    if (!recheckPending_) return;
    if (ScanParagraphWords(Cursor.par, true)) {
        HostOrNone().HideCaret();
        HostOrNone().Invalidate();
    }
    recheckPending_ = false;
    // The checker's places came or went where lines may break at them: the
    // paragraph is wrapped again, as a text opened with them wraps.
    if (std::exchange(placesMoved_, false) && !wrapFollows && HasEditOption(rtUseHyphenation)) RelayoutAfterEdit(Cursor.par);
}
