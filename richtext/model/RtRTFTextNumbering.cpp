// TRtRTFText: paragraph numbers, their texts and the outline levels.
#include "richtext/model/RtRTFText.h"

#include "foundation/CharsetText.h"
#include "richtext/model/RtRTFNumberingStyle.h"
#include "richtext/model/RtSpecialTextProperty.h"

#include <array>
#include <map>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// The number a level shows before a paragraph of its own started it.
constexpr int32_t kUnstartedLevelNumber = 1;

bool IsListNumbering(const TRtRTFNumberingStyle& s) { return s.Style != rt_none && s.Style != rt_bullet; }

// Whether a paragraph's number text shows the numbers of the levels above it.
bool ShowsLevelsAbove(const TRtRTFNumberingStyle& s, const TParagraph& p) {
    return s.Group > 0 && s.UsePrev && p.numberLevel >= 2 && p.numberLevel <= 9;
}

// The number text of a level above as the paragraph's own level shows it: its
// letters in the charset of the own level's text.
std::string FormatInCharsetOf(const TRtRTFNumberingStyle& above, int32_t number, const TRtRTFNumberingStyle& own) {
    std::string text = above.Format(number);
    if (above.Charset == own.Charset || NumberInItsOwnFont(&above) || NumberInItsOwnFont(&own)) return text;
    return WideToCharset(CharsetToWide(text, above.Charset), own.Charset);
}

}  // namespace

void TRtRTFText::UpdateNumbering() {
    if (NumberingOverride) {
        NumberingOverride(*this);
        return;
    }
    std::vector<TParagraph*> renumbered;
    // Texts with the numbers of the levels above, and whether their own number changed.
    std::vector<std::pair<TParagraph*, bool>> withLevels;
    NumberChain(first_, renumbered, withLevels);
    // The header and footer texts, and the body while one of them is edited,
    // count each on its own; the layout wraps them whole when it shows them,
    // and lays out only the edited text's paragraphs whose numbers changed.
    std::vector<TParagraph*> renumberedAway;
    std::unordered_set<const TParagraph*> notEdited;
    const auto numberAway = [&](TParagraph* chain) {
        NumberChain(chain, renumberedAway, withLevels);
        for (const TParagraph* p = chain; p; p = p->next) notEdited.insert(p);
    };
    for (const auto& item : headerFooters_->Items()) numberAway(item->Paragraphs());
    if (EditedKind != 0) numberAway(bodyFirst_);
    NoteChangedLevelTexts(withLevels, renumbered);
    if (!notEdited.empty()) {
        std::erase_if(renumbered, [&notEdited](const TParagraph* p) { return notEdited.count(p) != 0; });
    }
    if (!renumbered.empty()) NumbersChanged(renumbered);
}

void TRtRTFText::NumberChain(TParagraph* first, std::vector<TParagraph*>& renumbered,
                             std::vector<std::pair<TParagraph*, bool>>& withLevels) {
    TRtRTFNumberingStyleCollection& styles = *numberStyles_;
    std::map<std::pair<int32_t, int32_t>, TRtRTFNumberingStyle*> firstOfLevel;
    for (int32_t i = 0; i < styles.Count(); ++i) {
        TRtRTFNumberingStyle* s = styles.GetItem(i);
        s->Counter = 0;
        if (s->Group > 0 && s->LevelInGroup >= 1 && s->LevelInGroup <= 9) {
            firstOfLevel.try_emplace({s->Group, s->LevelInGroup}, s);
        }
    }
    const auto resetPlainCounters = [&styles](const TRtRTFNumberingStyle* except) {
        for (int32_t i = 0; i < styles.Count(); ++i) {
            TRtRTFNumberingStyle* s = styles.GetItem(i);
            if (s->Group == 0 && s != except) s->Counter = 0;
        }
    };
    const auto setNumber = [&](TParagraph* p, int32_t value, const TRtRTFNumberingStyle* style) {
        const bool changed = p->numberValue != static_cast<uint16_t>(value);
        p->numberValue = static_cast<uint16_t>(value);
        if (style && ShowsLevelsAbove(*style, *p)) withLevels.emplace_back(p, changed);
        if (!changed) return;
        p->MarkChanged();
        renumbered.push_back(p);
    };
    int32_t ownRunning = 0;
    for (TParagraph* p = first; p; p = p->next) {
        if (p->numberStyle == 0) {
            if (!(NumberingOptions & 0x01)) resetPlainCounters(nullptr);
            continue;
        }
        TRtRTFNumberingStyle* style = styles.FindParStyle(*p);
        if (!style) {
            setNumber(p, ++ownRunning, nullptr);
            continue;
        }
        if (style->Group > 0) {
            for (int32_t level = style->LevelInGroup + 1; level <= 9; ++level) {
                const auto it = firstOfLevel.find({style->Group, level});
                if (it != firstOfLevel.end()) it->second->Counter = 0;
            }
            // A level above that has not started since its counting began
            // starts here at its first number, as its number text shows it.
            for (int32_t level = 1; level < style->LevelInGroup; ++level) {
                const auto it = firstOfLevel.find({style->Group, level});
                if (it != firstOfLevel.end() && it->second->Counter == 0) it->second->Counter = kUnstartedLevelNumber;
            }
            style->Counter = p->numberStart >= 1 ? p->numberStart : style->Counter + 1;
            setNumber(p, style->Counter, style);
            continue;
        }
        const bool hasText = ParagraphLength(p) > 0;
        if (!hasText && p != TypingPar) {
            // Not counted, an empty paragraph shows the number it takes once
            // it holds text, not whichever number it showed before (the same
            // text read anew would show another).
            setNumber(p, p->numberStart >= 1 ? p->numberStart : style->Counter + 1, style);
            continue;
        }
        if (IsListNumbering(*style)) resetPlainCounters(style);
        style->Counter = p->numberStart >= 1 ? p->numberStart : style->Counter + 1;
        setNumber(p, style->Counter, style);
    }
}

// A text with the numbers of the levels above changes with the paragraphs
// before it (numbered anew, numbered no more), its own number unchanged.
void TRtRTFText::NoteChangedLevelTexts(const std::vector<std::pair<TParagraph*, bool>>& withLevels,
                                       std::vector<TParagraph*>& renumbered) {
    std::map<const TParagraph*, std::string> levelTexts;
    for (const auto& [p, changed] : withLevels) {
        TRtRTFNumberingStyle* style = nullptr;
        std::string text = GetNumberText(p, style);
        const auto was = levelTexts_.find(p);
        if (!changed && (was == levelTexts_.end() || was->second != text)) {
            p->MarkChanged();
            renumbered.push_back(p);
        }
        levelTexts.emplace(p, std::move(text));
    }
    levelTexts_ = std::move(levelTexts);
}

std::string TRtRTFText::GetNumberText(const TParagraph* par, TRtRTFNumberingStyle*& style) {
    style = nullptr;
    if (!par || par->numberStyle == 0) return {};
    TRtRTFNumberingStyleCollection& styles = *numberStyles_;
    style = styles.FindParStyle(*par);
    if (!style) return std::to_string(par->numberValue) + ".";
    std::string text = style->Format(par->numberValue);
    const int32_t level = par->numberLevel;
    if (style->Group <= 0 || !style->UsePrev || level < 2 || level > 9) return text;
    const int32_t group = style->Group;
    styles.CollectGroupLevels(group);
    // A level the group lacks is one like the nearest level above it (or
    // below, at the top), as the group is written.
    std::array<const TRtRTFNumberingStyle*, 9> levels{};
    const TRtRTFNumberingStyle* like = nullptr;
    for (const TRtRTFNumberingStyle* own : styles.Levels()) like = like ? like : own;
    for (size_t i = 0; i < levels.size(); ++i) levels[i] = like = styles.Levels()[i] ? styles.Levels()[i] : like;
    // Each level above shows the number of its last paragraph before this
    // one; a level without one since its counting began (skipped, or never
    // started in its list) shows its first number.
    const auto showLevels = [&](int32_t from, int32_t to, int32_t number) {
        for (int32_t shown = to; shown >= from; --shown) {
            const TRtRTFNumberingStyle* own = levels[size_t(shown - 1)];
            if (own) text = FormatInCharsetOf(*own, shown == from ? number : kUnstartedLevelNumber, *style) + text;
        }
    };
    int32_t wanted = level - 1;
    for (const TParagraph* p = par->prev; p && wanted >= 1; p = p->prev) {
        const int32_t pl = p->numberLevel;
        if (p->numberStyle == 0 || pl < 1 || pl > wanted) continue;
        const TRtRTFNumberingStyle* ps = styles.FindParStyle(*p);
        if (!ps || ps->Group != group) continue;
        showLevels(pl, wanted, p->numberValue);
        wanted = pl - 1;
    }
    if (wanted >= 1) showLevels(1, wanted, kUnstartedLevelNumber);
    return text;
}

void TRtRTFText::ChangeOutlineLevels(int32_t delta) {
    TParagraph* from = Cursor.par;
    TParagraph* to = Cursor.par;
    if (SelStart.par && SelEnd.par) {
        from = SelStart.par;
        to = SelEnd.par;
        if (from->index > to->index) std::swap(from, to);
    }
    for (TParagraph* p = from; p; p = p->next) {
        p->outlineLevel = delta < 0 ? p->outlineLevel - 1 : std::min(p->outlineLevel + 1, 0);
        p->MarkChanged();
        NotifyParagraph(p);
        if (p == to) break;
    }
    int32_t limit = 0;
    for (TParagraph* p = first_; p; p = p->next) {
        const bool visible = limit >= 0 || p->outlineLevel > limit;
        const uint32_t before = p->flags;
        if (visible) {
            p->flags &= ~pfCollapsedHidden;
            limit = p->Has(pfCollapsed) ? p->outlineLevel - 1 : 0;
        } else {
            p->flags |= pfCollapsedHidden;
        }
        if ((before ^ p->flags) & pfCollapsedHidden) NotifyParagraph(p);
    }
    UpdateResolution();
    ScrollToCursor();
    RepaintAll();
}

void TRtRTFText::OutlineDemote() { ChangeOutlineLevels(-1); }

void TRtRTFText::OutlinePromote() { ChangeOutlineLevels(1); }
