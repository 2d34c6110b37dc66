// TRtRTFTextPaint: drawing one line from its paint record: the space beside
// the text, the bands and page frame of the page views, the numbering text,
// the characters in runs of one attribute (split where the selection starts
// or ends, so the selected part gets its colours while every glyph keeps its
// layout place) with their hot text effect, the signs of anchors and codes,
// single and double underlines, spelling marks, end marks, solid, dotted and
// double borders and the lines of a ruled paragraph.
#include "richtext/layout/RtRTFTextPaint.h"

#include "foundation/Codepage1252.h"
#include "richtext/layout/RtMarkerPicture.h"

#include "foundation/CharsetText.h"
#include "foundation/Debug.h"
#include "foundation/Rounding.h"
#include "platform/gdi/Canvas.h"
#include "richtext/model/EngineSettings.h"
#include "richtext/model/ParExtra.h"
#include "richtext/model/ParObject.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtObjectField.h"
#include "richtext/model/RtObject.h"
#include "richtext/model/RtRTFNumberingStyle.h"
#include "richtext/model/RtSpecialTextProperty.h"
#include "richtext/model/TextHeader.h"
#include "richtext/model/TextOptions.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <exception>
#include <optional>
#include <utility>

namespace {

constexpr size_t kMaxRunChars = 300;
constexpr uint32_t kRunOpaque = gdi::ETO_OPAQUE | gdi::ETO_CLIPPED;
constexpr uint32_t kRunClear = gdi::ETO_CLIPPED;
constexpr gdi::Color kBandGrey = gdi::Rgb(128, 128, 128);
constexpr uint16_t kLayoutHeaders = 0x10;
constexpr uint16_t kLayoutFooters = 0x20;

// The code page a character's bytes are drawn in: its font's, the system's
// for fonts of the default sets.
uint8_t DrawnCharset(const TTextHeader& header, uint8_t font) {
    const int32_t charset = header.Fonts[font].charset;
    return charset < 2 ? 1 : uint8_t(charset);
}

uint8_t DrawnCharset(const TTextHeader& header, const TAttr& attr) { return DrawnCharset(header, attr.font); }

// Styles that never end a run, on the screen and on the printer: a run is
// drawn alike whatever marks of its paragraph style and of the word scan its
// letters carry, but the wavy line under a misspelled word on the screen.
constexpr uint32_t kScreenRunNeutral =
    afsDBCSOne | afsDBCSTwo | afsParStyleMarks | afsHyphen | (afsWordMarks & ~afsMisSpelled);
constexpr uint32_t kPrinterRunNeutral = kScreenRunNeutral | afsMisSpelled;

bool SameRunAttr(const TAttr& a, const TAttr& b, uint32_t neutral) {
    return a.font == b.font && a.size == b.size && a.textColor == b.textColor && a.backColor == b.backColor &&
           a.reference == b.reference && (a.style & ~neutral) == (b.style & ~neutral);
}

// What ends a run besides the selection: the looks, an object or a code
// mark, a stretched blank after a word, a tab where tabs are shown. With
// `faces`, not the font of a character of the same face in another code page.
struct TRunRules {
    uint32_t neutral;
    bool justified;
    bool showTabs;
    const TTextHeader* faces = nullptr;
    // With `inks`, not the colour of a character whose colour draws the same
    // ink (black beside the automatic colour, which a reader of the saved
    // text takes it for): null where a host's hook colours runs by their looks.
    const TRtRTFTextPaint* inks = nullptr;
    // The last two fonts compared by SameFace, and the answer.
    mutable uint16_t comparedFonts = 0xFFFF;
    mutable bool sameFace = false;
};

// Characters of one face in two code pages of one byte a letter (a
// Vietnamese letter beside a plain one of Arial) are drawn by the face
// alike: the code page only converts their bytes.
bool SameFace(const TRunRules& rules, uint8_t a, uint8_t b) {
    const auto fonts = uint16_t(std::min(a, b) << 8 | std::max(a, b));
    if (fonts == rules.comparedFonts) return rules.sameFace;
    const TTextHeader& header = *rules.faces;
    rules.comparedFonts = fonts;
    rules.sameFace = header.Fonts[a].name == header.Fonts[b].name &&
                     !IsDoubleByteCharset(DrawnCharset(header, a)) && !IsDoubleByteCharset(DrawnCharset(header, b));
    return rules.sameFace;
}

// Characters alike in all but such a font.
bool SameFaceRunAttr(const TRunRules& rules, const TAttr& a, const TAttr& b) {
    if (!rules.faces || a.baseLine != b.baseLine || a.height != b.height) return false;
    TAttr other = b;
    other.font = a.font;
    return SameRunAttr(a, other, rules.neutral) && SameFace(rules, a.font, b.font);
}

// Characters alike in all but their font (as SameFaceRunAttr allows) and
// their colour where both colours draw one ink.
bool SameLookRunAttr(const TRunRules& rules, const TAttr& a, const TAttr& b) {
    if (SameRunAttr(a, b, rules.neutral)) return true;
    TAttr other = b;
    const bool sameInk = rules.inks && a.textColor != b.textColor &&
                         rules.inks->TextInk(a.textColor) == rules.inks->TextInk(b.textColor);
    if (sameInk) {
        other.textColor = a.textColor;
        if (SameRunAttr(a, other, rules.neutral)) return true;
    }
    return SameFaceRunAttr(rules, a, other);
}

// Whether the character `j` of a line (after the run's first) starts a run
// of its own; `last` is the run's last drawn character, 0 when none is drawn.
bool StartsNewRun(const TLine* line, uint32_t j, const TAttr& runAttr, const TAttr& a, char last,
                  const TRunRules& rules) {
    const char ch = line->CharAt(j);
    if (!SameLookRunAttr(rules, runAttr, a)) return true;
    if (ch == kCodeCloseChar || (a.style & afsIsObject) || (runAttr.style & afsIsObject)) return true;
    if (rules.justified && ch == ' ' && last != 0 && last != ' ') return true;
    return rules.showTabs && (ch == kTabChar || line->CharAt(j - 1) == kTabChar);
}

gdi::Pen LinePen(gdi::Color color, int32_t width, gdi::PenStyle style = gdi::PenStyle::Solid) {
    gdi::Pen pen;
    pen.style = style;
    pen.width = width;
    pen.color = color;
    return pen;
}

// Dots as long as the line is wide, at every width (a plain pen wider than
// one pixel would draw the dots as one solid line).
gdi::Pen DottedPen(gdi::Color color, int32_t width) {
    gdi::Pen pen = LinePen(color, width, gdi::PenStyle::Dot);
    pen.geometric = true;
    pen.cap = gdi::PenEndCap::Flat;
    return pen;
}

bool PrevCellInRow(const TParagraph* par) { return par->IsCell() && par->Has(pfPrevCell); }

// Whether the mapping keeps boxes boxes: a turned box maps to the box
// around it, and two of those are not the one around both.
bool KeepsBoxes(const gdi::XForm& m) { return (m.eM12 == 0 && m.eM21 == 0) || (m.eM11 == 0 && m.eM22 == 0); }

// The grounds of a line's runs: where one run's ground goes on in the same
// rows and the same solid brush as the one before, the two are filled as
// one rectangle, the same pixels in one output. Only where the mapping
// keeps boxes boxes: a turned box maps to the box around it, and two of
// those are not the one around both.
class TGroundFills {
public:
    TGroundFills(gdi::Canvas& canvas, bool join) : canvas_(canvas), join_(join && KeepsBoxes(canvas.LogicalToDevice())) {}
    void Fill(const gdi::Rect& box) {
        const gdi::Brush& brush = canvas_.brush();
        if (join_ && pending_ && brush.style == gdi::BrushStyle::Solid && brush == brush_ && box.left == pending_->right &&
            box.top == pending_->top && box.bottom == pending_->bottom) {
            pending_->right = box.right;
            return;
        }
        Flush();
        pending_ = box;
        brush_ = brush;
    }
    void Flush() {
        if (pending_) canvas_.FillRect(*pending_, brush_);
        pending_.reset();
    }

private:
    gdi::Canvas& canvas_;
    bool join_;
    std::optional<gdi::Rect> pending_;
    gdi::Brush brush_;
};

}  // namespace

// ---- brushes

uint32_t TRtRTFTextPaint::SetRunBrush(const TAttr& attr, bool selected, const TRtLinePaint& rec, bool force) {
    const bool printer = OnPrinter();
    auto solid = [this](gdi::Color c) {
        canvas_->SetBrush(gdi::SolidBrush(c));
        canvas_->SetBkColor(c);
        canvas_->SetBkMode(gdi::BkMode::Opaque);
        return kRunOpaque;
    };
    if (selected && !rec.band && !printer && !HideSelection && !(ViewOptions & rtHideSelection)) {
        canvas_->SetTextColor(SelectionTextColor);
        return solid(SelectionColor);
    }
    gdi::Color highlight = 0;
    if (RunHighlight(attr, highlight)) return solid(highlight);
    const uint8_t back = ExtendedColors ? attr.backColor : uint8_t(attr.textColor > 15 ? attr.textColor >> 4 : 0);
    if (back) return solid(Header().Colors[back].Rgb());
    if (rec.hasBackground && !force) return solid(rec.background);
    if (!printer && !(PaintModes & (pmNoPaper | pmTransparent)) && !backgroundPainted_) {
        return solid((PaintModes & pmWhitePaper) ? gdi::Rgb(255, 255, 255) : GetBackgroundColor());
    }
    canvas_->SetBrush(gdi::NullBrush());
    canvas_->SetBkMode(gdi::BkMode::Transparent);
    return kRunClear;
}

// The background a display attribute (or the colour hook for the run just
// applied) gives a character; it stands in for the character's own.
bool TRtRTFTextPaint::RunHighlight(const TAttr& attr, gdi::Color& color) {
    if (runLook_.attr == attr) {
        color = runLook_.highlight;
        return runLook_.highlighted;
    }
    return SpecialBackground(attr, color);
}

void TRtRTFTextPaint::FillRunRect(const gdi::Rect& rect, const TAttr& attr, bool selected, const TRtLinePaint& rec,
                                  bool force) {
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    const gdi::Color text = canvas_->TextColor();
    if (SetRunBrush(attr, selected, rec, force) == kRunOpaque) canvas_->FillRect(rect);
    canvas_->SetTextColor(text);
}

// ---- the line

// A band paints itself in the plain band font and the default colour; one
// that fails leaves the rest of the paint alone.
void TRtRTFTextPaint::PaintParBand(TParBandObject& band, const TRtLinePaint& rec) {
    gdi::LogFont font = canvas_->font();
    font.faceName = Header().Fonts[0].name.empty() ? std::string("Arial") : Header().Fonts[0].name;
    font.height = -MulDiv(BandFontSize, Header().LayoutResY, 72);
    font.weight = gdi::FW_NORMAL;
    font.italic = font.underline = font.strikeOut = false;
    canvas_->SetFont(font);
    canvas_->SetTextColor(RtEngine().DefaultTextColor);
    try {
        band.PaintBand(*canvas_, rec.line);
    } catch (const std::exception& e) {
        Debug().Log((std::string("rich text: a band could not be painted: ") + e.what()).c_str());
    } catch (...) {
        Debug().Log("rich text: a band could not be painted");
    }
}

// The look of what a line shows beside its characters (the ground beside
// them, its paragraph's number, its end mark) at index `at`. An empty
// paragraph's is its mark's, which its line's height was measured in and
// which is all of its look that is saved.
TAttr TRtRTFTextPaint::LookBesideLetters(const TParagraph* par, const TLine* line, int32_t at) const {
    const TLine* first = par->firstLine;
    const bool empty = first && !first->next && first->Length() == 0;
    if (empty && IsAttrMode() && par->markAttr.size != 0 && par->markAttr.font != 255) return par->markAttr;
    return line->HasAttrs() ? GetAttr(line, at) : CurrentAttr;
}

void TRtRTFTextPaint::PaintLineRuns(TParagraph* par, TLine* line, TRtLinePaint& rec) {
    canvas_->SetBrush(gdi::NullBrush());
    canvas_->SetPen(LinePen(0, 1, gdi::PenStyle::Null));
    PrepareCanvasMapping(false);
    // The room beside the letters shows the paragraph's ground, not the
    // background of the letter it is looked up at: a background covers its
    // own letters only (before a right-aligned line too).
    TAttr endAttr = LookBesideLetters(par, line, int32_t(line->Length()));
    if (ExtendedColors) {
        endAttr.backColor = 0;
    } else {
        endAttr.textColor &= 0x0F;
    }
    const bool selectedBefore = rec.InSelection(0) && rec.selTo > rec.selFrom;
    if (!rec.band) {
        FillRunRect({rec.parLeft, rec.line.top, rec.textStart + rec.alignOffset, rec.line.bottom}, endAttr,
                    selectedBefore && rec.selFrom == 0 && (line->prev || rec.lineSelected), rec, false);
    }
    if (!OnPrinter() && !rec.band) FillBands(rec, par);
    PaintPageFrame(rec, par);
    if (rec.gapMark != gmNone && !PrevCellInRow(par)) PaintGapMark(rec, par, line->pageNumber);
    if (!OnPrinter() && !WordWrap && !rec.band && EditedKind == 0 && !PrevCellInRow(par)) {
        if (line->spaceAbove && (LayoutFlags & kLayoutHeaders)) PaintPageHeaderFooter(true, rec, line, par);
        if (line->spaceBelow && (LayoutFlags & kLayoutFooters)) PaintPageHeaderFooter(false, rec, line, par);
    }
    if (TParBandObject* band = GetParBand(*par)) PaintParBand(*band, rec);
    if (!line->prev && par->Has(pfNumberInIndent)) PaintParNumber(par, line, rec);
    int32_t x = rec.textStart + rec.alignOffset;
    if (!line->prev && par->numberStyle) x = PaintNumbering(par, line, rec, x);
    const int32_t runsEnd = PaintRuns(par, line, rec, x, true);
    if (!rec.band) {
        const int32_t right = std::max(rec.parRight, rec.textEnd);
        FillRunRect({runsEnd, rec.line.top, right, rec.line.bottom}, endAttr, rec.lineSelected || rec.selRunsOn, rec,
                    false);
        if (rec.rowRest > 0) {
            FillRunRect({rec.parLeft, rec.line.bottom, right, rec.line.bottom + rec.rowRest}, endAttr, false, rec, false);
        }
    }
    x = PaintRuns(par, line, rec, x, false);
    PaintEndMark(par, line, rec, x);
    PaintBorders(par, line, rec);
    if (!(OnPrinter() && (PrintOptions & rtIgnoreBorders))) PaintTabRules(par, rec);
}

// The page's header into the space above its first line, or its footer into
// the space below its last one.
void TRtRTFTextPaint::PaintPageHeaderFooter(bool header, const TRtLinePaint& body, TLine* line, TParagraph* par) {
    const int32_t page = line->pageNumber;
    switch (PrintHeaderFooter) {
        case rtrNever: return;
        case rtrNotOnFirstPage: if (page == 0) return; break;
        case rtrOnlyOnFirstPage: if (page != 0) return; break;
        default: break;
    }
    TRtSpecialTextProperty* item =
        GetHeaderFooterForPage(page, header ? rtIsHeader : rtIsFooter, page + 1 >= PageCount);
    if (!item || !item->Paragraphs()) return;
    const TTextHeader& h = Header();
    // In the page margins the header starts at the header margin below the
    // paper's top edge and the footer ends at the footer margin above its
    // bottom edge; the page's first line's space above holds half the gap
    // between pages, the top margin and the header's space, the last line's
    // space below the rest of the page, the bottom margin and half the gap.
    int32_t y = 0;
    if (header) {
        const int32_t pageTop = line->yPos - line->spaceAbove + PageGapHalf;
        y = h.PrintHeaderFooterInPageMargins ? pageTop + h.MarginHeaderPx : line->yPos - item->Height();
    } else if (h.PrintHeaderFooterInPageMargins) {
        y = line->yPos + line->height + line->spaceBelow - PageGapHalf - h.MarginFooterPx - item->Height();
    } else {
        y = line->yPos + line->height + line->spaceBelow - h.BottomMarginPx -
            std::max(h.MarginFooterPx - h.BottomMarginPx, item->Height());
    }
    y += TopInset - VertScroll;
    const int32_t horzOffset = (PaintModes & pmNoHorzOffset) ? 0 : HorzScroll;
    (void)body;
    (void)par;
    for (TParagraph* p = item->Paragraphs(); p; p = p->next) {
        for (TLine* l = p->firstLine; l; l = l->next) {
            l->pageNumber = line->pageNumber;
            l->spaceAbove = l->spaceBelow = 0;
            TRtLinePaint rec;
            rec.band = true;
            ComputeLineRects(rec, horzOffset, l, p, y + l->yPos);
            rec.line.right += 2 * OnePixel;
            PaintLineRuns(p, l, rec);
        }
    }
}

void TRtRTFTextPaint::FillBands(const TRtLinePaint& rec, TParagraph* par) {
    // Text painted onto a ground of its own leaves the ground beside the lines alone.
    if (backgroundPainted_ || (PaintModes & (pmNoPaper | pmTransparent))) return;
    const gdi::Brush paper = gdi::SolidBrush(GetBackgroundColor());
    for (const TRtLineBand* band : {&rec.leftMargin, &rec.rightBand, &rec.spaceAbove}) {
        if (band->present) canvas_->FillRect(band->rect, paper);
    }
    if (rec.spaceBelow.present && !PrevCellInRow(par)) canvas_->FillRect(rec.spaceBelow.rect, paper);
}

void TRtRTFTextPaint::PaintPageFrame(const TRtLinePaint& rec, TParagraph* par) {
    if (OnPrinter() || rec.band) return;
    const bool any = rec.leftPageEdge.present || rec.rightPageEdge.present || rec.topPageEdge.present ||
                     rec.bottomPageEdge.present;
    if (!any) return;
    PrepareCanvasMapping(true);
    const int32_t p = OnePixel;
    const gdi::Brush gap = gdi::SolidBrush(PageGapColor);
    const gdi::Color ink = RtEngine().DefaultTextColor;
    auto line = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        // Lines one pixel wide as filled rectangles, which keeps them whole at every zoom.
        canvas_->FillRect({std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + (x0 == x1 ? p : 0),
                           std::max(y0, y1) + (y0 == y1 ? p : 0)},
                          gdi::SolidBrush(ink));
    };
    const gdi::Rect& left = rec.leftPageEdge.rect;
    const gdi::Rect& right = rec.rightPageEdge.rect;
    const gdi::Rect& bottom = rec.bottomPageEdge.rect;
    for (const TRtLineBand* band : {&rec.leftPageEdge, &rec.rightPageEdge, &rec.topPageEdge, &rec.bottomPageEdge}) {
        if (band->present) canvas_->FillRect(band->rect, gap);
    }
    int32_t x0 = rec.leftPageEdge.present ? left.right : bottom.left;
    int32_t x1 = rec.rightPageEdge.present ? right.left : bottom.right;
    if (rec.pageRight > rec.pageLeft) {
        // The page's own edges, also where they lie outside the view.
        x0 = rec.pageLeft;
        x1 = rec.pageRight;
    }
    if (rec.leftPageEdge.present) line(left.right - p, left.top - p, left.right - p, left.bottom);
    if (rec.rightPageEdge.present) {
        line(right.left, right.top - p, right.left, right.bottom);
        line(right.left + p, right.top - p, right.left + p, right.bottom);
    }
    if (rec.topPageEdge.present) line(x0, rec.topPageEdge.rect.bottom - p, x1, rec.topPageEdge.rect.bottom - p);
    if (rec.bottomPageEdge.present && rec.gapMark == gmNone && !PrevCellInRow(par)) {
        line(x0, bottom.top, x1 + p, bottom.top);
        line(x0 + p, bottom.top + p, x1 + p, bottom.top + p);
    }
}

void TRtRTFTextPaint::PaintGapMark(const TRtLinePaint& rec, TParagraph* par, int32_t page) {
    if (rec.gapMark == gmEndWithoutLine || !rec.bottomPageEdge.present) return;
    const gdi::Rect& gap = rec.bottomPageEdge.rect;
    const int32_t y = (gap.top + gap.bottom) / 2;
    const gdi::PenStyle style = rec.gapMark == gmSoftBreak   ? gdi::PenStyle::Dot
                                : rec.gapMark == gmHardBreak ? gdi::PenStyle::Dash
                                                             : gdi::PenStyle::Solid;
    const int32_t from = rec.leftMargin.present ? rec.leftMargin.rect.left : 0;
    int32_t to = rec.rightBand.present ? rec.rightBand.rect.right : rec.parRight;
    if (par->IsCell()) to -= Header().LeftMarginPx + Header().RightMarginPx;
    if (ViewOptions & rtShowPageNRinGap) to = PaintGapPageNumber(gap, to, page);
    canvas_->SetPen(LinePen(RtEngine().DefaultTextColor, OnePixel, style));
    canvas_->MoveTo(from, y);
    canvas_->LineTo(to, y);
}

// The number of the page that ends here, written in the gap so that it ends
// at `right`; returns where it begins.
int32_t TRtRTFTextPaint::PaintGapPageNumber(const gdi::Rect& gap, int32_t right, int32_t page) {
    const std::string label = OnGetPageGapText ? OnGetPageGapText(page + 1) : " " + std::to_string(page + 1);
    if (label.empty()) return right;
    gdi::LogFont font;
    font.faceName = "Arial";
    font.height = -std::max(1, std::min((gap.bottom - gap.top) * 2 / 3, 20 * OnePixel));
    canvas_->SetFont(font);
    canvas_->SetTextColor(RtEngine().DefaultTextColor);
    canvas_->SetBkMode(gdi::BkMode::Transparent);
    canvas_->SetTextAlign(gdi::TA_LEFT | gdi::TA_TOP);
    const std::u16string text = CharsetToWide(label, 1);
    const gdi::Size extent = canvas_->TextExtent(text);
    canvas_->TextOut(right - extent.cx, (gap.top + gap.bottom - extent.cy) / 2, text);
    return right - extent.cx;
}

// The number's characters in the canvas font: a bullet of a symbol font in
// that font where it is installed, else as the text font's bullet (the
// style keeps its font name).
std::u16string TRtRTFTextPaint::NumberGlyphs(const TRtRTFNumberingStyle* style, const std::string& number) {
    if (!NumberInItsOwnFont(style)) return NumberLettersInTextFont(style, number);
    const gdi::LogFont textFont = canvas_->font();
    canvas_->font().faceName = style->Font;
    canvas_->font().charSet = gdi::SYMBOL_CHARSET;
    if (NumberDrawnInItsOwnFont(style, canvas_->TextFace())) return CharsetToWide(number, gdi::SYMBOL_CHARSET);
    canvas_->SetFont(textFont);
    return NumberLettersInTextFont(style, number);
}

// A paragraph that shows its number value writes it at its left edge, into
// its left indent, in the look of field objects; the indent's background was
// filled with the space before the text.
void TRtRTFTextPaint::PaintParNumber(TParagraph* par, TLine* line, const TRtLinePaint& rec) {
    TAttr a = LookBesideLetters(par, line, 0);
    paintingField_ = true;
    ApplyAttrToCanvas(&a);
    paintingField_ = false;
    if (rec.band && !OnPrinter()) canvas_->SetTextColor(kBandGrey);
    const std::string number = GetParNumberText(par->numberValue);
    const gdi::Rect room{rec.parLeft, rec.line.top, rec.parLeft + PixelsX(par->leftIndent), rec.line.bottom};
    canvas_->SetTextAlign(gdi::TA_BASELINE);
    canvas_->SetBkMode(gdi::BkMode::Transparent);
    canvas_->ExtTextOut(room.left, rec.textBaseline, gdi::ETO_CLIPPED, &room, CharsetToWide(number, 1), {});
}

int32_t TRtRTFTextPaint::PaintNumbering(TParagraph* par, TLine* line, const TRtLinePaint& rec, int32_t x) {
    TRtRTFNumberingStyle* style = nullptr;
    const std::string number = GetNumberText(par, style);
    if (number.empty()) return x;
    TAttr a = LookBesideLetters(par, line, 0);
    TRtLinePaint& record = const_cast<TRtLinePaint&>(rec);
    record.SetNumbering(number, Header().Fonts[a.font].name);
    ApplyAttrToCanvas(&a);
    const std::u16string text = NumberGlyphs(style, rec.numberText);
    const int32_t end = x + std::max(GetNumberLabelWidth(par, line), int32_t(canvas_->TextExtent(text).cx));
    // The number is never selected: its room gets the plain background, so no
    // earlier selection stays painted under it.
    if (!rec.band) FillRunRect({x, rec.line.top, end, rec.line.bottom}, a, false, rec, false);
    SetRunBrush(a, false, rec, false);
    canvas_->SetTextAlign(gdi::TA_BASELINE);
    canvas_->SetBkMode(gdi::BkMode::Transparent);
    canvas_->TextOut(x, rec.textBaseline, text);
    return end;
}

// ---- runs

// Whether the character `j` of a line is a combining mark of the letter
// before it in the run's font: it joins the run, whatever else would end it
// there (its selection, its look, the run's length), so that the letter is
// drawn as one cluster.
bool TRtRTFTextPaint::MarkOfRunLetter(const TLine* line, uint32_t j, const TAttr& runAttr, const TAttr& a) const {
    return a.font == runAttr.font && a.size == runAttr.size && JoinsLetterBefore(line, j);
}

namespace {

// The letters a piece's bytes draw, and each letter's advance: a double-byte
// letter's bytes are one letter, drawn in the room of its bytes together, so
// that every letter (one of no letter too, U+FFFD) stands where the layout
// measured it, whatever its glyph's own advance.
std::span<const int32_t> LetterAdvances(std::string_view bytes, uint8_t charset, std::span<const int32_t> byteDx,
                                        std::u16string& text, std::vector<int32_t>& letterDx) {
    if (!IsDoubleByteCharset(charset)) {
        AppendCharsetText(bytes, charset, text);
        return byteDx;
    }
    const TCharsetText letters = DecodeCharsetText(bytes, charset);
    text += letters.Text;
    letterDx.clear();
    uint32_t from = 0;
    for (const uint32_t end : letters.ByteEnd) {
        int32_t advance = 0;
        for (uint32_t b = from; b < end && b < byteDx.size(); ++b) advance += byteDx[b];
        letterDx.push_back(advance);
        from = end;
    }
    return letterDx;
}

// One run of a line's characters from `i`, whose attribute is `attr`, as
// the painter draws it in one output: up to where StartsNewRun, the run's
// length or `splits` (a selection's edge) ends it, a letter's marks kept
// with it; hidden characters neither draw nor split it. Each drawn
// character goes to `drawn` as shown, as in the text and with its advance;
// `x` moves on by the advances. The run's end.
template <typename Splits, typename Drawn>
uint32_t RunFrom(const TRtRTFTextPaint& t, const TLine* line, uint32_t i, const TAttr& attr, TRtLineAdvances& advances,
                 const TRunRules& rules, int32_t& x, bool& clustered, Splits splits, Drawn drawn) {
    const uint32_t n = line->Length();
    char last = 0;
    size_t count = 0;    // of the piece in one font: each piece of a run of one face counts alone
    uint8_t font = attr.font;  // the piece's
    uint32_t j = i;
    for (; j < n; ++j) {
        const TAttr a = j == i ? attr : advances.AttrAt(j);
        if (a.width == 0 && j > i) continue;
        TAttr pieceAttr = attr;
        pieceAttr.font = font;
        const bool mark = j > i && t.MarkOfRunLetter(line, j, pieceAttr, a);
        const bool piece = j > i && !mark && a.font != font;
        if (count >= kMaxRunChars && !mark && !piece) break;
        if (j > i && !mark && (StartsNewRun(line, j, attr, a, last, rules) || splits(j))) break;
        if (piece) {
            font = a.font;
            count = 0;
        }
        clustered = clustered || mark;
        const int32_t w = advances.Next(j, a);
        x += w;
        if (a.width == 0) continue;
        const char ch = line->CharAt(j);
        last = uint8_t(ch) < 32 ? ' ' : t.SubstituteDisplay && uint8_t(ch) >= 65 && a.textColor == 0 ? '*' : ch;
        ++count;
        drawn(last, ch, w, font, mark);
    }
    return j;
}

}  // namespace

const TRtRTFTextPaint* TRtRTFTextPaint::RunInks() const {
    return ExtendedColors && !OnGetAttrColor ? this : nullptr;
}

std::vector<TRtRTFTextPaint::TLineRun> TRtRTFTextPaint::LineRuns(const TLine* line) {
    const TRunRules rules{kScreenRunNeutral, line->justAdd || line->justRest, true, nullptr, RunInks()};
    const uint32_t n = line->Length();
    TRtLineAdvances advances(*this, line);
    std::vector<TLineRun> runs;
    int32_t x = 0;
    uint32_t i = 0;
    while (i < n) {
        const TAttr attr = advances.AttrAt(i);
        const int32_t runX = x;
        bool clustered = false;
        size_t drawn = 0;
        const uint32_t end = RunFrom(
            *this, line, i, attr, advances, rules, x, clustered, [](uint32_t) { return false; },
            [&drawn](char, char, int32_t, uint8_t, bool) { ++drawn; });
        if (drawn > 0 || (attr.style & afsIsObject)) runs.push_back({i, runX, x - runX});
        i = std::max(end, i + 1);
    }
    return runs;
}

void TRtRTFTextPaint::CollectPaintRuns(const TLine* line, const TRtLinePaint& rec, int32_t x) {
    const bool printer = OnPrinter();
    // Runs of one face share their outputs where nothing tells their pieces
    // apart: no colour hook asked by position, no marks of blanks shown.
    const bool faces = !OutputPerRun && !printer && !CustomMapping && !OnGetAttrColor &&
                       !(ViewOptions & (rtShowTAB | rtShowSPC | rtShowHardSPC)) &&
                       KeepsBoxes(canvas_->LogicalToDevice());
    // A header's or footer's band shows no wavy line either: its misspelled words run on as in print.
    const TRunRules rules{printer || rec.band ? kPrinterRunNeutral : kScreenRunNeutral, line->justAdd || line->justRest,
                          (ViewOptions & rtShowTAB) || printer, faces ? &Header() : nullptr, RunInks()};
    TPaintRuns& kept = paintRuns_;
    kept.line = line;
    kept.x = x;
    kept.runs.clear();
    kept.pieces.clear();
    kept.shown.clear();
    kept.sources.clear();
    kept.dx.clear();
    const uint32_t n = line->Length();
    TRtLineAdvances advances(*this, line);
    uint32_t i = 0;
    while (i < n) {
        TPaintRun run;
        run.attr = advances.AttrAt(i);
        run.start = i;
        run.x = x;
        run.selected = rec.InSelection(int32_t(i));
        run.from = kept.shown.size();
        run.firstPiece = kept.pieces.size();
        bool clustered = false;
        const uint32_t end = RunFrom(
            *this, line, i, run.attr, advances, rules, x, clustered,
            [&](uint32_t j) { return rec.InSelection(int32_t(j)) != run.selected; },
            [&](char shown, char ch, int32_t w, uint8_t font, bool mark) {
                if (kept.pieces.size() == run.firstPiece || kept.pieces.back().font != font) {
                    if (kept.pieces.size() > run.firstPiece) kept.pieces.back().right = x - w;
                    kept.pieces.push_back({font, x - w, x, kept.shown.size(), 0, false});
                }
                TRunPiece& piece = kept.pieces.back();
                ++piece.count;
                piece.clustered = piece.clustered || mark;
                kept.shown.push_back(shown);
                kept.sources.push_back(ch);
                kept.dx.push_back(w);
            });
        i = std::max(end, i + 1);
        run.right = x;
        run.count = kept.shown.size() - run.from;
        run.pieceCount = kept.pieces.size() - run.firstPiece;
        if (run.pieceCount > 0) {
            kept.pieces.back().right = x;
            // The first piece starts where the run starts (a hidden character first takes no room).
            kept.pieces[run.firstPiece].x = run.x;
        }
        if (run.count > 0 || (run.attr.style & afsIsObject)) {
            kept.runs.push_back(run);
        } else {
            kept.pieces.resize(run.firstPiece);
        }
    }
    kept.end = x;
}

int32_t TRtRTFTextPaint::PaintRuns(TParagraph* par, TLine* line, TRtLinePaint& rec, int32_t x, bool grounds) {
    const bool printer = OnPrinter();
    // The glyphs are drawn from the runs and in the fonts their grounds were
    // painted with; painted the plain way, each run's characters are walked
    // and its look applied again.
    const bool keptRuns = !grounds && !OutputPerRun && paintRuns_.line == line && paintRuns_.x == x;
    if (!keptRuns) CollectPaintRuns(line, rec, x);
    const TPaintRuns& kept = paintRuns_;
    const TInkReach reach{rec.inkAbove, rec.inkBelow};  // the glyphs' clip
    int32_t normalAscent = -1;  // of the last run neither raised nor lowered
    if (grounds) keptLooks_.clear();
    TGroundFills groundFills(*canvas_, !OutputPerRun);
    int32_t drawnBeyond = 0;  // what the objects drawn so far took beyond their advances
    for (size_t r = 0; r < kept.runs.size(); ++r) {
        const TPaintRun& run = kept.runs[r];
        const TAttr& attr = run.attr;
        const uint32_t runStart = run.start;
        const bool selected = run.selected;
        const int32_t runX = run.x + drawnBeyond;
        x = run.right + drawnBeyond;
        TAttr shownAttr = attr;
        if (grounds || r >= keptLooks_.size()) {
            paintPos_ = {par, line, int32_t(runStart)};
            ApplyAttrToCanvas(&shownAttr);
            paintPos_ = {};
            if (grounds) keptLooks_.push_back({runLook_, canvas_->TextColor(), canvas_->font()});
        } else if (keptRuns) {
            const TKeptLook& look = keptLooks_[r];
            canvas_->SetFont(look.font);
            runLook_ = look.look;
            canvas_->SetTextColor(look.ink);
        } else {
            ApplyKeptLook(shownAttr, keptLooks_[r]);
        }
        if (rec.band && !printer && !(ViewOptions & rtDontGrayHeaderFooterInLayout)) canvas_->SetTextColor(kBandGrey);
        const uint32_t options = SetRunBrush(attr, selected, rec, false);
        int32_t baseline = rec.textBaseline;
        const uint32_t shown = ShownStyle(attr);
        if (shown & afsSuper) {
            baseline -= normalAscent > attr.baseLine ? normalAscent - attr.baseLine : attr.baseLine / 3;
        } else if (shown & afsSub) {
            if (attr.baseLine < line->baseLine) baseline += attr.baseLine / 5;
        } else {
            normalAscent = attr.baseLine;
        }
        const gdi::Rect box{runX, rec.line.top, x, rec.line.bottom};
        if (attr.style & afsIsObject) {
            if (grounds) {
                if (options == kRunOpaque) groundFills.Fill(box);
                continue;
            }
            if (!(printer && (PrintOptions & rtIgnoreGraphics))) {
                const int32_t beyond = PaintObjectChar({par, line, int32_t(runStart)}, attr, runX, x, rec);
                x += beyond;
                drawnBeyond += beyond;
            }
            continue;
        }
        if (printer && (PrintOptions & rtIgnoreText)) continue;
        if (MinCharHeight > 0 && std::abs(canvas_->font().height) < MinCharHeight) continue;
        uint32_t runOptions = options;
        if (CustomMapping && options != kRunOpaque && canvas_->TextColor() != 0 &&
            canvas_->TextColor() != RtEngine().DefaultTextColor) {
            // Coloured text through a custom mapping stands on white.
            canvas_->SetBrush(gdi::SolidBrush(gdi::Rgb(255, 255, 255)));
            canvas_->SetBkColor(gdi::Rgb(255, 255, 255));
            canvas_->SetBkMode(gdi::BkMode::Opaque);
            runOptions = kRunOpaque;
        }
        if (grounds) {
            const bool plain = PlainOutput && CustomMapping;  // fills its own ground
            if (runOptions == kRunOpaque && !plain) groundFills.Fill(box);
            continue;
        }
        if (run.pieceCount == 1 || !PaintPiecesShared(run, drawnBeyond, baseline, rec, reach)) {
            // Each piece as the run of its own it would be in its own font's code page.
            gdi::LogFont font = canvas_->font();
            for (size_t k = run.firstPiece; k < run.firstPiece + run.pieceCount; ++k) {
                const TRunPiece& piece = kept.pieces[k];
                if (run.pieceCount > 1) {
                    font.charSet = DrawnCharset(Header(), piece.font);
                    canvas_->SetFont(font);
                }
                PaintPieceText(run, piece, drawnBeyond, baseline, runOptions, rec, reach);
            }
        }
    }
    groundFills.Flush();
    // Text painted the plain way, and the line's next paint, take its runs anew.
    if (!grounds) paintRuns_.line = nullptr;
    return kept.end + drawnBeyond;
}

void TRtRTFTextPaint::PaintPieceText(const TPaintRun& run, const TRunPiece& piece, int32_t shift, int32_t baseline,
                                     uint32_t options, const TRtLinePaint& rec, const TInkReach& reach) {
    TPaintRuns& kept = paintRuns_;
    TAttr attr = run.attr;
    attr.font = piece.font;
    const int32_t x = piece.x + shift;
    const int32_t right = piece.right + shift;
    const gdi::Rect box{x, rec.line.top, right, rec.line.bottom};
    const std::string_view bytes(kept.shown.data() + piece.from, piece.count);
    const std::span<const int32_t> byteDx(kept.dx.data() + piece.from, piece.count);
    std::u16string& text = kept.text;
    text.clear();
    const std::span<const int32_t> dx = LetterAdvances(bytes, DrawnCharset(Header(), attr), byteDx, text, kept.letterDx);
    canvas_->SetTextAlign(gdi::TA_BASELINE);
    if (PlainOutput && CustomMapping) {
        PlainTextOut(text, dx, x, baseline, box, options == kRunOpaque);
    } else {
        // A letter composed with its marks may reach beside its room (the tilde of ĩ).
        const int32_t beside = piece.clustered ? std::abs(canvas_->font().height) / 4 : 0;
        const gdi::Rect ink{x - beside, rec.line.top - reach.above, right + beside, rec.line.bottom + reach.below};
        TextOutEffect(*canvas_, x, baseline, text.size() == dx.size() ? dx : std::span<const int32_t>(), text, box, ink,
                      options & ~uint32_t(gdi::ETO_OPAQUE));
    }
    PaintRunMarks(attr, x, right - x, baseline, rec);
    if (!OnPrinter() && !rec.band) {
        PaintShownMarks(std::string_view(kept.sources.data() + piece.from, piece.count), byteDx, x, baseline, attr, rec);
    }
}

bool TRtRTFTextPaint::PaintPiecesShared(const TPaintRun& run, int32_t shift, int32_t baseline, const TRtLinePaint& rec,
                                        const TInkReach& reach) {
    // Marks and effects drawn over each piece's glyphs go piece by piece.
    if (runLook_.underline || runLook_.effect != rteffNone || ((run.attr.style & afsMisSpelled) && !rec.band)) {
        return false;
    }
    TPaintRuns& kept = paintRuns_;
    kept.text.clear();
    std::vector<gdi::Canvas::TextPiece> pieces;
    pieces.reserve(run.pieceCount);
    const int32_t besideRoom = std::abs(canvas_->font().height) / 4;
    for (size_t k = run.firstPiece; k < run.firstPiece + run.pieceCount; ++k) {
        const TRunPiece& piece = kept.pieces[k];
        const uint8_t charset = DrawnCharset(Header(), piece.font);
        AppendCharsetText(std::string_view(kept.shown.data() + piece.from, piece.count), charset, kept.text);
        if (kept.text.size() != piece.from + piece.count - run.from) return false;
        const int32_t beside = piece.clustered ? besideRoom : 0;
        const gdi::Rect ink{piece.x + shift - beside, rec.line.top - reach.above, piece.right + shift + beside,
                            rec.line.bottom + reach.below};
        pieces.push_back({piece.x + shift, kept.text.size(), ink, charset});
    }
    canvas_->SetTextAlign(gdi::TA_BASELINE);
    const gdi::BkMode mode = canvas_->GetBkMode();
    canvas_->SetBkMode(gdi::BkMode::Transparent);
    const std::span<const int32_t> dx(kept.dx.data() + run.from, run.count);
    canvas_->ExtTextOutPieces(baseline, kept.text, dx, pieces);
    canvas_->SetBkMode(mode);
    return true;
}

void TRtRTFTextPaint::ApplyKeptLook(const TAttr& attr, const TKeptLook& kept) {
    auto hook = std::exchange(OnGetAttrColor, nullptr);
    TAttr applied = attr;
    ApplyAttrToCanvas(&applied);
    OnGetAttrColor = std::move(hook);
    runLook_ = kept.look;
    canvas_->SetTextColor(kept.ink);
}

// Through a custom mapping (a metafile, say) a run goes out as one plain text
// output without spacing; when the device's own extent is wider than the
// room the layout gave the run, the run ends at the room's right end.
void TRtRTFTextPaint::PlainTextOut(const std::u16string& text, std::span<const int32_t> dx, int32_t x,
                                   int32_t baseline, const gdi::Rect& box, bool opaque) {
    const gdi::Color back = canvas_->state().brush.color;
    if (opaque && back != gdi::Rgb(255, 255, 255) && back != gdi::SysColor(gdi::COLOR_WINDOW)) canvas_->FillRect(box);
    size_t kept = text.size();
    while (kept > 0 && text[kept - 1] == u' ') --kept;
    int32_t room = 0;
    for (size_t i = 0; i < kept && i < dx.size(); ++i) room += dx[i];
    const int32_t extent = canvas_->TextExtent(std::u16string_view(text).substr(0, kept)).cx;
    const gdi::BkMode mode = canvas_->GetBkMode();
    canvas_->SetBkMode(gdi::BkMode::Transparent);
    canvas_->TextOut(extent > room ? x + room - extent : x, baseline, text);
    canvas_->SetBkMode(mode);
}

// The popup effect lays a shadow in the effect colour below and right of
// the text, the outline effect a rim in it on all four sides. The offsets are
// screen pixels, so that the effect shows at every zoom and layout resolution.
// The run's ground is its box in the line's band; its letters keep to the
// box's columns (a letter composed with its marks a little beside them) but
// may reach above and below the band (marks stacked above a letter), as far
// as `ink`. No character cell is filled: beyond the box it
// would wipe out the lines beside.
void TRtRTFTextPaint::TextOutEffect(gdi::Canvas& canvas, int32_t x, int32_t y, std::span<const int32_t> dx,
                                    std::u16string_view text, const gdi::Rect& rect, const gdi::Rect& ink,
                                    uint32_t options) {
    if (options & gdi::ETO_OPAQUE) canvas.FillRect(rect);
    const uint32_t clipped = options & ~uint32_t(gdi::ETO_OPAQUE);
    const gdi::BkMode mode = canvas.GetBkMode();
    canvas.SetBkMode(gdi::BkMode::Transparent);
    const int32_t p = OnePixel;
    struct TStep {
        int32_t dx, dy;
        bool effect;
    };
    static constexpr TStep kPopup[] = {{1, 0, true}, {0, 1, true}, {-1, -1, false}, {0, -1, false}};
    static constexpr TStep kOutline[] = {{1, 0, true}, {0, 1, true}, {0, -1, true}, {-1, 0, true}, {0, 0, false}};
    std::span<const TStep> steps;
    if (runLook_.effect == rteffPopup) steps = kPopup;
    if (runLook_.effect == rteffOutline) steps = kOutline;
    if (steps.empty()) {
        canvas.ExtTextOut(x, y, clipped, &ink, text, dx);
    } else {
        const gdi::Color own = canvas.TextColor();
        for (const TStep& step : steps) {
            canvas.SetTextColor(step.effect ? runLook_.effectColor : own);
            canvas.ExtTextOut(x + step.dx * p, y + step.dy * p, clipped, &ink, text, dx);
        }
        canvas.SetTextColor(own);
    }
    canvas.SetBkMode(mode);
}

// Tabs as arrows, blanks and non-breaking spaces as dots, when the view shows them.
void TRtRTFTextPaint::PaintShownMarks(std::string_view chars, std::span<const int32_t> dx, int32_t x,
                                      int32_t baseline, const TAttr& attr, const TRtLinePaint& rec) {
    const uint32_t shown = ViewOptions & (rtShowTAB | rtShowSPC | rtShowHardSPC);
    if (!shown || chars.size() != dx.size()) return;
    const int32_t p = OnePixel;
    const gdi::Color color = canvas_->TextColor();
    const int32_t blank = std::max(p, TextWidthFromTable(attr, " "));
    const int32_t dotY = baseline - attr.baseLine / 2;
    for (size_t k = 0; k < chars.size(); x += dx[k], ++k) {
        const char ch = chars[k];
        const int32_t w = dx[k];
        if (ch == kTabChar && (shown & rtShowTAB)) {
            const int32_t mid = (rec.line.top + rec.line.bottom) / 2;
            const int32_t from = x + w / 4;
            const int32_t tip = x + w * 3 / 4;
            canvas_->SetPen(LinePen(color, p));
            canvas_->MoveTo(from, mid);
            canvas_->LineTo(tip, mid);
            canvas_->MoveTo(tip - 2 * p, mid - 2 * p);
            canvas_->LineTo(tip, mid);
            canvas_->LineTo(tip - 2 * p, mid + 2 * p);
        } else if ((ch == ' ' && (shown & rtShowSPC)) || (ch == '\xA0' && (shown & rtShowHardSPC))) {
            const int32_t middle = x + std::min(w, blank) / 2;
            canvas_->FillRect({middle, dotY, middle + p, dotY + p}, gdi::SolidBrush(color));
        }
    }
}

// An embedded object in the text flow paints itself into its place on the
// line. One that fails is shown as a crossed box for the rest of the session
// and stays in the text, so that saving keeps it.
int32_t TRtRTFTextPaint::PaintObjectChar(const TRtPosition& at, const TAttr& attr, int32_t left, int32_t right,
                                         const TRtLinePaint& rec) {
    TTextObj* ref = ObjRefs().GetItem(attr.reference);
    if (ref && ref->kind == tokParRelative) RememberAnchor(ref, at.par);
    if (!ref || right <= left) return 0;
    if (ref->kind == tokParRelative || ref->kind == tokPageRelative) {
        if (ViewOptions & rtShowObjectAnchors) PaintMarker(rtmcAnchor, left, rec);
        return 0;
    }
    if (ref->kind == tokTextCode) {
        PaintCodeMark(at, *ref, attr, left, right, rec);
        return 0;
    }
    if (ref->kind != tokInFlow) return 0;
    if (auto* field = dynamic_cast<TRtObjectField*>(ref->object)) return PaintFieldObject(at, *field, attr, left, right, rec);
    const int32_t height = ref->height > 0 ? PixelsY(ref->height) : rec.line.bottom - rec.line.top;
    const gdi::Rect box{left, rec.baseline - height, right, rec.baseline};
    if (!PaintEmbeddedObject(dynamic_cast<TRtObject*>(ref->object), box)) PaintObjectPlaceholder(box);
    return 0;
}

// An object that fails to paint is marked unpaintable for the session and
// stays in the text, so that saving keeps it.
bool TRtRTFTextPaint::PaintEmbeddedObject(TRtObject* object, const gdi::Rect& box) {
    if (!object || unpaintable_.contains(object)) return false;
    try {
        object->PaintTo(*canvas_, box);
        return true;
    } catch (const std::exception& e) {
        unpaintable_.insert(object);
        Debug().Log((std::string("rich text: an embedded object could not be painted: ") + e.what()).c_str());
    } catch (...) {
        unpaintable_.insert(object);
        Debug().Log("rich text: an embedded object could not be painted");
    }
    return false;
}

void TRtRTFTextPaint::PaintObjectPlaceholder(const gdi::Rect& box) {
    PrepareCanvasMapping(true);
    canvas_->SetPen(LinePen(gdi::Rgb(0, 0, 0), OnePixel));
    canvas_->SetBrush(gdi::NullBrush());
    canvas_->Rectangle(box.left, box.top, box.right, box.bottom);
    canvas_->MoveTo(box.left, box.top);
    canvas_->LineTo(box.right, box.bottom);
    canvas_->MoveTo(box.left, box.bottom);
    canvas_->LineTo(box.right, box.top);
}

// A field shows its text in the field look, in its frame; a text wider than
// the room measured for it widens its character. Returns the widening.
int32_t TRtRTFTextPaint::PaintFieldObject(const TRtPosition& at, TRtObjectField& field, const TAttr& attr,
                                          int32_t left, int32_t right, const TRtLinePaint& rec) {
    const gdi::Brush ground = canvas_->brush();  // the run's, which filled the room measured
    std::string label;
    field.GetFieldText(false, label);
    // A result read from another program is kept in its character's font,
    // or as its letters where they are of several scripts.
    const std::u16string text =
        field.ShowsWideResult(label) ? field.ResultWide : CharsetToWide(label, DrawnCharset(Header(), attr));
    TAttr shown = attr;
    paintingField_ = true;
    ApplyAttrToCanvas(&shown);
    paintingField_ = false;
    if (rec.band && !OnPrinter()) canvas_->SetTextColor(kBandGrey);
    const int32_t width = canvas_->TextExtent(text).cx;
    int32_t grown = 0;
    if (width > right - left) {
        grown = width - (right - left);
        shown.width = ClampToUint16(width);
        PutAttr(at.line, at.offset, shown);
        right = left + width;
        // The room the text grew into shows what was there before: it gets the run's ground too.
        canvas_->FillRect({right - grown, rec.line.top, right, rec.line.bottom}, ground);
    }
    const int32_t top = std::max(rec.line.top, rec.baseline - attr.baseLine);
    const int32_t bottom = std::min(rec.line.bottom, top + std::max<int32_t>(attr.height, OnePixel));
    const uint8_t frame = field.FrameOptions;
    const gdi::Color ink = canvas_->TextColor();
    const gdi::Color frameInk = (frame & rtfoFrameColor) ? field.FrameColor : ink;
    if (frame & rtfoBackColor) canvas_->FillRect({left, top, right, bottom}, gdi::SolidBrush(field.FieldBackColor));
    canvas_->SetTextAlign(gdi::TA_BASELINE);
    canvas_->SetBkMode(gdi::BkMode::Transparent);
    canvas_->TextOut(left, rec.baseline, text);
    if (frame & rtfoBox) {
        canvas_->SetPen(LinePen(frameInk, OnePixel));
        canvas_->SetBrush(gdi::NullBrush());
        canvas_->Rectangle(left, top, right, bottom);
    }
    const int32_t c = 4 * OnePixel;
    canvas_->SetPen(LinePen(frameInk, OnePixel, gdi::PenStyle::Null));
    canvas_->SetBrush(gdi::SolidBrush(frameInk));
    auto corner = [&](int32_t x, int32_t y, int32_t dx, int32_t dy) {
        const gdi::Point points[] = {{x, y}, {x + dx, y}, {x, y + dy}};
        canvas_->Polygon(points);
    };
    if (frame & rtfoCornersLeft) {
        corner(left, top, c, c);
        corner(left, bottom, c, -c);
    }
    if (frame & rtfoCornersRight) {
        corner(right, top, -c, c);
        corner(right, bottom, -c, -c);
    }
    canvas_->SetBrush(gdi::NullBrush());
    return grown;
}

// One sign of the marker picture at x, standing on the line's base line
// (inside the line when the line is lower than the sign).
void TRtRTFTextPaint::PaintMarker(int32_t cell, int32_t x, const TRtLinePaint& rec) {
    const int32_t w = MulDiv(kMarkerWidth, Header().LayoutResX, 96);
    const int32_t h = MulDiv(kMarkerHeight, Header().LayoutResY, 96);
    const int32_t top = std::max(rec.line.top, std::min(rec.baseline, rec.line.bottom) - h);
    canvas_->StretchBlt({x, top, x + w, top + h}, RtMarkerPicture(), {0, cell, kMarkerWidth, cell + kMarkerHeight},
                        gdi::SRCAND);
}

// A page reference shows its text; a bookmark or other code, when the view
// shows it, its sign and name in a frame.
void TRtRTFTextPaint::PaintCodeMark(const TRtPosition& at, TTextObj& ref, const TAttr& attr, int32_t left,
                                    int32_t right, const TRtLinePaint& rec) {
    const char code = at.line->CharAt(uint32_t(at.offset));
    if (ref.subKind == tosPageRef) {
        std::string text;
        GetReferenceText(&ref, at.par, text, code, at.offset, at.line);
        canvas_->SetTextAlign(gdi::TA_BASELINE);
        canvas_->SetBkMode(gdi::BkMode::Transparent);
        canvas_->TextOut(left, rec.baseline, CharsetToWide(text, 1));
        return;
    }
    const bool bookmark = ref.subKind == tosBookmark;
    if (!(ViewOptions & (bookmark ? rtShowBookmarkCodes : rtShowEmbeddedCodes))) return;
    const int32_t cell = bookmark                ? rtmcBookmark
                         : code == kCodeOpenChar  ? rtmcCodeStart
                         : code == kCodeCloseChar ? rtmcCodeEnd
                                                  : rtmcCode;
    PaintMarker(cell, left, rec);
    const gdi::Color ink = canvas_->TextColor();
    canvas_->SetTextAlign(gdi::TA_BASELINE);
    canvas_->SetBkMode(gdi::BkMode::Transparent);
    canvas_->TextOut(left + MulDiv(kMarkerWidth + 2, Header().LayoutResX, 96), rec.baseline,
                     CharsetToWide(ref.name, 1));
    const int32_t top = std::max(rec.line.top, rec.baseline - attr.baseLine);
    const int32_t bottom = std::min(rec.line.bottom, top + std::max<int32_t>(attr.height, OnePixel));
    canvas_->SetPen(LinePen(ink, OnePixel));
    canvas_->SetBrush(gdi::NullBrush());
    canvas_->Rectangle(left, top, right, bottom);
}

void TRtRTFTextPaint::PaintRunMarks(const TAttr& attr, int32_t x, int32_t width, int32_t baseline,
                                    const TRtLinePaint& rec) {
    const int32_t p = OnePixel;
    const bool printer = OnPrinter();
    if ((attr.style & afsMisSpelled) && !rec.band && !printer) {
        canvas_->SetPen(LinePen(gdi::Rgb(255, 0, 0), p));
        for (int32_t at = x; at < x + width; at += 3 * p) {
            canvas_->MoveTo(at + 2 * p, baseline);
            canvas_->LineTo(at - p, baseline + 2 * p);
        }
    }
    if (!runLook_.underline) return;
    const bool twice = runLook_.doubleUnderline;
    const int32_t fontHeight = std::abs(canvas_->font().height);
    const int32_t thickness =
        (ViewOptions & rtDrawFineUnderlines) ? p : std::max(p, fontHeight / (twice ? 20 : 10));
    int32_t y = baseline + (printer ? 2 * PixelsX(15) : 2 * p);
    // The second line goes below the first; the lower one stays inside the line.
    if (twice) y += 2 * p + thickness;
    y = std::min(y, rec.line.bottom - thickness);
    const gdi::Color color = rec.band && !printer ? kBandGrey : runLook_.pen;
    const gdi::PenStyle style = (attr.style & afsHyperLink) ? gdi::PenStyle::Dot : gdi::PenStyle::Solid;
    auto stroke = [&](int32_t at) {
        if (style == gdi::PenStyle::Solid) {
            canvas_->FillRect({x, at, x + width, at + thickness}, gdi::SolidBrush(color));
            return;
        }
        canvas_->SetPen(DottedPen(color, thickness));
        canvas_->MoveTo(x, at + thickness / 2);
        canvas_->LineTo(x + width, at + thickness / 2);
    };
    stroke(y);
    if (twice) stroke(y - 2 * thickness);
}

void TRtRTFTextPaint::PaintEndMark(TParagraph* par, TLine* line, const TRtLinePaint& rec, int32_t x) {
    const bool screenMarks = !OnPrinter() && !rec.band;
    std::u16string mark;
    std::string face = "Arial";
    int32_t percent = 100;
    if (line->flags & lfHyphenEnd) {
        mark = u"-";
    } else if (screenMarks && (ViewOptions & rtShowNL) && line->Length() &&
               line->CharAt(line->Length() - 1) == kLineBreakChar) {
        mark = u"\u21B5";
        percent = 75;
    } else if (screenMarks && (ViewOptions & rtShowCR) && !line->next) {
        mark = par->IsCell() ? u"\u00A4" : (par->next && par->next->Has(pfPageBreak) ? u"\u00B6\u00AC" : u"\u00B6");
    }
    if (mark.empty()) return;
    TAttr a = LookBesideLetters(par, line, int32_t(line->Length()));
    ApplyAttrToCanvas(&a);
    gdi::LogFont font = canvas_->font();
    if (mark != u"-") font.faceName = face;
    font.height = font.height * percent / 100;
    canvas_->SetFont(font);
    canvas_->SetTextAlign(gdi::TA_BASELINE);
    canvas_->SetBkMode(gdi::BkMode::Transparent);
    // On the letters' base line, which may stand a pixel higher than the line's own.
    canvas_->TextOut(x, rec.textBaseline, mark);
}

// ---- borders

void TRtRTFTextPaint::DrawBorderSide(int32_t side, bool dotted, gdi::Color color, int32_t width,
                                     const gdi::Rect& rect) {
    const int32_t w = std::max(width, OnePixel + (PrintMode ? 1 : 0));
    gdi::Rect r = rect;
    switch (side) {
        case 0: r.right = r.left + w; break;
        case 1: r.bottom = r.top + w; break;
        case 2: r.left = r.right - w; break;
        default: r.top = r.bottom - w; break;
    }
    if (!dotted && (Zoom > 99 || PrintMode)) {
        canvas_->FillRect(r, gdi::SolidBrush(color));
        return;
    }
    canvas_->SetPen(dotted ? DottedPen(color, w) : LinePen(color, w));
    const bool vertical = side == 0 || side == 2;
    const int32_t cx = (r.left + r.right) / 2;
    const int32_t cy = (r.top + r.bottom) / 2;
    canvas_->MoveTo(vertical ? cx : r.left, vertical ? r.top : cy);
    canvas_->LineTo(vertical ? cx : r.right, vertical ? r.bottom : cy);
}

// A cell of the same column in the row above, with a border, draws the line between the two.
bool TRtRTFTextPaint::SharesTopWithCellAbove(TParagraph* par) {
    if (!par->IsCell() || !par->extra) return false;
    TParagraph* above = GetRowStartAbove(par);
    TParagraph* cell = above ? GetCellOfRow(above, GetCellIndex(par)) : nullptr;
    const uint16_t flags = cell ? cell->border.flags : 0;
    if (!cell || !cell->extra || !(flags & bfOn) || !(flags & (bfBox | bfBottom))) return false;
    return std::abs(cell->extra->start - par->extra->start) <= 5 && std::abs(cell->extra->width - par->extra->width) <= 5;
}

void TRtRTFTextPaint::PaintBorders(TParagraph* par, TLine* line, const TRtLinePaint& rec) {
    if (rec.band || (OnPrinter() && (PrintOptions & rtIgnoreBorders))) return;
    const TBorderBlock& border = par->border;
    const bool on = (border.flags & bfOn) != 0;
    const bool grid = par->IsCell() && (ViewOptions & rtShowGridlines) && !OnPrinter();
    if (!on && !grid) return;
    const bool box = (border.flags & bfBox) != 0;
    const bool sides[4] = {on && (box || (border.flags & bfLeft)), on && (box || (border.flags & bfTop)),
                           on && (box || (border.flags & bfRight)), on && (box || (border.flags & bfBottom))};
    // The border encloses the paragraph's own spacing, not the gap, margin and
    // header that the first line of a page carries above it, nor the rest of
    // a page that the last line of a page carries below it. The cells of a
    // row end a page when what follows the row begins the next one.
    TParagraph* after = par->IsCell() ? RowEnd(par)->next : par->next;
    const bool pageEnd = !line->next && (!after || !after->firstLine || (after->firstLine->flags & lfPageStart) ||
                                         after->firstLine->pageNumber != line->pageNumber ||
                                         rec.bottomPageEdge.present);
    int32_t below = line->next ? 0 : line->spaceBelow;
    if (pageEnd || !par->IsCell()) below = std::min(below, PixelsY(std::max<int32_t>(SpaceAfterLaidOut(*par), 0)));
    const gdi::Rect rect{rec.parLeft, rec.line.top, rec.parRight, rec.line.bottom + std::max(below, rec.rowRest)};
    // Each side in its own width and kind of line.
    int32_t widths[4];
    for (int32_t side = 0; side < 4; ++side) widths[side] = PixelsX(border.Width(side) ? border.Width(side) : 15);
    const int32_t width = *std::max_element(std::begin(widths), std::end(widths));
    // Sides shared with a neighbour cell are drawn by one of the two: the
    // left neighbour's right side and the upper cell's bottom side.
    const uint16_t leftFlags = par->IsCell() && par->Has(pfPrevCell) && par->prev ? par->prev->border.flags : 0;
    const bool sharedLeft = (leftFlags & bfOn) && (leftFlags & (bfBox | bfRight));
    const bool shows[4] = {!sharedLeft, !line->prev && !SharesTopWithCellAbove(par), true, !line->next};
    // A double border repeats each side two line widths further inside; the
    // inner lines meet the inner sides, and run on through the middle lines.
    const int32_t inset = 2 * std::max(width, OnePixel + (PrintMode ? 1 : 0));
    const gdi::Rect inner{rect.left + (sides[0] ? inset : 0), rect.top + (sides[1] && !line->prev ? inset : 0),
                          rect.right - (sides[2] ? inset : 0), rect.bottom - (sides[3] && !line->next ? inset : 0)};
    for (int32_t side = 0; side < 4; ++side) {
        if (!shows[side]) continue;
        if (sides[side]) {
            const uint8_t index = border.colors[side];
            const uint8_t slot = ExtendedColors ? index : uint8_t(index & 0x0F);
            const gdi::Color color = CustomMapping ? gdi::Rgb(0, 0, 0)
                                     : slot        ? Header().Colors[slot].Rgb()
                                                   : RtEngine().DefaultTextColor;
            const uint16_t kind = border.Kind(side);
            const bool dotted = (kind & bfDotted) != 0;
            DrawBorderSide(side, dotted, color, widths[side], rect);
            if (kind & bfDouble) DrawBorderSide(side, dotted, color, widths[side], inner);
        } else if (grid) {
            DrawBorderSide(side, false, gdi::SysColor(gdi::COLOR_BTNFACE), OnePixel, rect);
        }
    }
}

// A ruled paragraph: a line under each of its lines and one just left of
// each tab stop between its edges.
void TRtRTFTextPaint::PaintTabRules(TParagraph* par, const TRtLinePaint& rec) {
    if (!par->Has(pfTabRules) || rec.band) return;
    const gdi::Brush black = gdi::SolidBrush(gdi::Rgb(0, 0, 0));
    const int32_t p = OnePixel;
    const bool bottomBorder = (par->border.flags & bfOn) && (par->border.flags & (bfBox | bfBottom));
    if (!bottomBorder) canvas_->FillRect({rec.parLeft, rec.line.bottom - p, rec.parRight, rec.line.bottom}, black);
    const TTextHeader& h = Header();
    const int32_t before = MulDiv(1, h.LayoutResX, 25);
    for (int32_t slot = 0; slot < kTabSlots; ++slot) {
        const TRtTabSlot& tab = h.Tabs[size_t(slot)];
        if (!((par->tabs >> slot) & 1) || tab.position == 0) continue;
        const int32_t x = rec.parLeft + tab.positionPx - before;
        if (x <= rec.parLeft || x >= rec.parRight) continue;
        canvas_->FillRect({x, rec.line.top, x + p, rec.line.bottom}, black);
    }
}
