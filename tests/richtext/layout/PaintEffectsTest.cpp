// Painting on a bitmap, checked by its pixels: the hot text effects, double
// underlines, dotted and double borders, ruled paragraphs, the signs of
// anchors and codes, and fields in their frames.
#include "LayoutFixtures.h"

#include "platform/gdi/BitmapCanvas.h"
#include "richtext/layout/RtMarkerPicture.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtObjectField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

struct TBitmapText {
    gdi::BitmapCanvas canvas{0, 0, 96};
    TRtRTFTextPaint text;

    explicit TBitmapText(const std::vector<std::string>& pars, int32_t zoom = 300) {
        text.Zoom = zoom;
        text.SetCanvas(&canvas);
        TTextHeader& h = text.Header();  // a text area of three inches
        h.SetLeftMargin(720);
        h.SetRightMargin(720);
        h.SetPageWidth(4 * 1440);
        h.UpdatePixelMetrics();
        h.UpdateTabPixels();
        Fill(text, pars);
        text.Reformat();
    }
    TParagraph* Par(int32_t index) const { return text.ParagraphByIndex(index); }
    void SetSize(int32_t points) {
        for (TParagraph* p = text.FirstPar(); p; p = p->next) {
            ChangeAttrs(text, p, 0, int32_t(TRtRTFText::ParagraphLength(p)), [points](TAttr& a) { a.size = uint8_t(points); });
        }
        text.Reformat();
    }
    QImage Paint() {
        const int32_t width = 1400;
        const int32_t height = 400;
        canvas.SetSize(width, height);
        canvas.FillRect({0, 0, 100000, 100000}, gdi::SolidBrush(gdi::Rgb(255, 255, 255)));
        text.VisibleWidth = width;
        text.VisibleHeight = height;
        text.VisibleLayoutWidth = text.UnscaleByZoom(width);
        text.VisibleLayoutHeight = text.UnscaleByZoom(height);
        text.PaintWindow();
        return canvas.bitmap().image();
    }
    // A layout rectangle in pixels of the bitmap.
    QRect Device(const gdi::Rect& r) {
        text.PrepareCanvasMapping(true);
        const gdi::Point a = canvas.LPtoDP({r.left, r.top});
        const gdi::Point b = canvas.LPtoDP({r.right, r.bottom});
        return QRect(QPoint(a.x, a.y), QPoint(b.x - 1, b.y - 1));
    }
    QRect LineBox(int32_t par) {
        const TLine* line = Par(par)->firstLine;
        return Device({text.GetParLeft(Par(par)), line->yPos, text.GetParRight(Par(par)), line->yPos + line->height});
    }
    int32_t BaselineRow(int32_t par) {
        const TLine* line = Par(par)->firstLine;
        return Device({0, line->yPos + line->baseLine, 1, line->yPos + line->baseLine + 1}).top();
    }
};

using TPixelTest = std::function<bool(QRgb)>;

bool Dark(QRgb c) { return qRed(c) < 90 && qGreen(c) < 90 && qBlue(c) < 90; }
TPixelTest Near(gdi::Color color) {
    return [color](QRgb c) {
        return std::abs(qRed(c) - int(gdi::RedOf(color))) < 24 && std::abs(qGreen(c) - int(gdi::GreenOf(color))) < 24 &&
               std::abs(qBlue(c) - int(gdi::BlueOf(color))) < 24;
    };
}

int32_t Count(const QImage& image, const QRect& area, const TPixelTest& test) {
    int32_t n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) n += test(image.pixel(x, y)) ? 1 : 0;
    }
    return n;
}

struct TExtent {
    QRect box;
    double meanX = 0;
    double meanY = 0;
    int32_t count = 0;
};

// Where the pixels that pass lie in a rectangle.
TExtent ExtentOf(const QImage& image, const QRect& area, const TPixelTest& test) {
    TExtent e;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (!test(image.pixel(x, y))) continue;
            e.box |= QRect(x, y, 1, 1);
            e.meanX += x;
            e.meanY += y;
            ++e.count;
        }
    }
    if (e.count) {
        e.meanX /= e.count;
        e.meanY /= e.count;
    }
    return e;
}

// Separate runs of dark pixels along a column (top to bottom) or a row.
int32_t DarkBands(const QImage& image, int32_t fixed, int32_t from, int32_t to, bool column) {
    int32_t bands = 0;
    bool inside = false;
    for (int32_t i = from; i <= to; ++i) {
        const bool dark = Dark(column ? image.pixel(fixed, i) : image.pixel(i, fixed));
        bands += dark && !inside ? 1 : 0;
        inside = dark;
    }
    return bands;
}

}  // namespace

TEST(PaintEffects, HotTextShowsItsEffectOnlyWhileHot) {
    const gdi::Color red = gdi::Rgb(255, 0, 0);
    const TPixelTest reddish = [](QRgb c) { return qRed(c) - std::max(qGreen(c), qBlue(c)) > 60; };
    for (const TRtTextEffect effect : {rteffNone, rteffPopup, rteffOutline}) {
        for (const bool hot : {false, true}) {
            TBitmapText t({"HHHH HHHH"});
            t.text.AutomaticTextAttr.SetHotStyleIsActive(true);
            t.text.AutomaticTextAttr.SetHotEffect(effect);
            t.text.AutomaticTextAttr.SetHotEffectColor(red);
            SetStyle(t.text, t.Par(0), 0, 4, afsAutomatic | (hot ? afsHotStyle : 0));
            const QImage image = t.Paint();
            // The first word's room on the line.
            QRect box = t.LineBox(0);
            box.setRight(t.Device({t.text.CharIndexToX(t.Par(0), t.Par(0)->firstLine, 4), 0, 1, 1}).left());
            const TExtent shadow = ExtentOf(image, box, reddish);
            const TExtent text = ExtentOf(image, box, Dark);
            SCOPED_TRACE(int(effect) * 10 + hot);
            ASSERT_GT(text.count, 0);
            if (!hot || effect == rteffNone) {
                EXPECT_EQ(shadow.count, 0);
            } else if (effect == rteffPopup) {
                // A shadow below and right of the text.
                EXPECT_GT(shadow.meanX, text.meanX + 0.5);
                EXPECT_GT(shadow.meanY, text.meanY + 0.5);
            } else {
                // A rim on every side.
                EXPECT_LT(shadow.box.left(), text.box.left());
                EXPECT_GT(shadow.box.right(), text.box.right());
                EXPECT_LT(shadow.box.top(), text.box.top());
                EXPECT_GT(shadow.box.bottom(), text.box.bottom());
            }
        }
    }
}

TEST(PaintEffects, DoubleUnderlineDrawsTwoLinesUnderTheRun) {
    for (const bool twice : {false, true}) {
        TBitmapText t({"a          b"});
        t.SetSize(20);
        // Protected text takes the double underline of its look.
        t.text.ProtectedTextAttr.SetDoubleUnderline(twice);
        SetStyle(t.text, t.Par(0), 1, 11, twice ? afsProtected : afsUnderline);
        t.text.Reformat();
        const QImage image = t.Paint();
        TLine* line = t.Par(0)->firstLine;
        const QRect box = t.LineBox(0);
        // A column in the middle of the underlined blanks, from the base line down.
        const int32_t column = t.Device({t.text.CharIndexToX(t.Par(0), line, 6), 0, 1, 1}).left();
        EXPECT_EQ(DarkBands(image, column, t.BaselineRow(0), box.bottom(), true), twice ? 2 : 1) << twice;
    }
}

TEST(PaintEffects, DottedAndDoubleBorders) {
    struct TCase {
        uint16_t flags;
        bool gaps;      // the top line has gaps along it
        int32_t lines;  // lines down a column near the top (a dotted line may have a gap there)
    };
    for (const TCase& c : {TCase{0, false, 1}, TCase{bfDotted, true, 0}, TCase{bfDouble, false, 2}}) {
        TBitmapText t({"", "boxed text", ""});
        t.Par(1)->border.flags = bfOn | bfBox | c.flags;
        t.text.Reformat();
        const QImage image = t.Paint();
        const TLine* line = t.Par(1)->firstLine;
        const QRect box = t.Device({t.text.GetParLeft(t.Par(1), true), line->yPos - line->spaceAbove,
                                    t.text.GetParRight(t.Par(1), true), line->yPos + line->height + line->spaceBelow});
        SCOPED_TRACE(c.flags);
        // Along the top border, across the middle half of the paragraph.
        const int32_t topRow = box.top() + 1;
        const int32_t quarter = box.width() / 4;
        const int32_t dashes = DarkBands(image, topRow, box.left() + quarter, box.right() - quarter, false);
        if (c.gaps) {
            EXPECT_GT(dashes, 5);
        } else {
            EXPECT_EQ(dashes, 1);
        }
        // Down from above the box near its right end, past the text: the top lines.
        const int32_t x = box.right() - box.width() / 10;
        if (c.lines) EXPECT_EQ(DarkBands(image, x, box.top() - 4, box.top() + 20, true), c.lines);
    }
}

TEST(PaintEffects, RuledParagraphHasItsLines) {
    TBitmapText t({"ruled", "plain"});
    TTextHeader& h = t.text.Header();
    const int32_t slot = h.AddTab(1440, 0);  // one inch from the paragraph's left edge
    ASSERT_GE(slot, 0);
    h.UpdateTabPixels();
    t.Par(0)->tabs = uint64_t(1) << slot;
    t.Par(0)->flags |= pfTabRules;
    t.text.Reformat();
    const QImage image = t.Paint();
    const QRect ruled = t.LineBox(0);
    const QRect plain = t.LineBox(1);
    // One inch less 1/25 inch, at 96 pixels per inch and zoom 300.
    const int32_t x = ruled.left() + int32_t(std::lround(3 * 96 * 24 / 25.0));
    EXPECT_GT(Count(image, QRect(x - 2, ruled.top() + 2, 5, ruled.height() - 4), Dark), ruled.height() - 6);
    EXPECT_EQ(Count(image, QRect(x - 2, plain.top() + 2, 5, plain.height() - 4), Dark), 0);
    // The line under the ruled line, none under the plain one.
    const QRect under(ruled.left() + ruled.width() / 2, ruled.bottom() - 3, 100, 5);
    EXPECT_GE(Count(image, under, Dark), 100);
    EXPECT_EQ(Count(image, QRect(plain.left() + plain.width() / 2, plain.bottom() - 3, 100, 5), Dark), 0);
}

TEST(PaintEffects, AnchorsAndCodesShowTheirSignsWhenTheViewAsks) {
    const gdi::Color anchorInk = RtMarkerPicture().Pixel(4, rtmcAnchor);
    const gdi::Color bookmarkInk = RtMarkerPicture().Pixel(4, rtmcBookmark);
    const gdi::Color codeInk = RtMarkerPicture().Pixel(0, rtmcCodeStart + 4);
    struct TCase {
        uint8_t view;
        int32_t anchors, bookmarks, codes;  // whether the sign shows
    };
    for (const TCase& c : {TCase{0, 0, 0, 0}, TCase{rtShowObjectAnchors, 1, 0, 0}, TCase{rtShowBookmarkCodes, 0, 1, 0},
                           TCase{rtShowEmbeddedCodes, 0, 0, 1}}) {
        // An anchor, a bookmark around "b" and a field code around "d".
        TBitmapText t({"a\x01" "\x02" "b\x03" "c\x02" "d\x03"});
        TTextObj* anchor = t.text.ObjRefs().AddObject(nullptr);
        anchor->kind = tokParRelative;
        const int32_t anchorId = t.text.ObjRefs().FindObjectId(anchor);
        const int32_t bookmarkId = t.text.ObjRefs().FindOrAddNamed("Mark", tosBookmark);
        const int32_t fieldId = t.text.ObjRefs().FindOrAddNamed("PAGE", 2);
        for (const auto& [at, ref] :
             {std::pair{1, anchorId}, {2, bookmarkId}, {4, bookmarkId}, {6, fieldId}, {8, fieldId}}) {
            const int32_t id = ref;
            ChangeAttrs(t.text, t.Par(0), at, at + 1, [id](TAttr& a) {
                a.style |= afsIsObject;
                a.reference = id;
            });
        }
        t.text.ViewOptions = c.view;
        t.text.Reformat();
        const QImage image = t.Paint();
        const QRect box = t.LineBox(0);
        SCOPED_TRACE(int(c.view));
        EXPECT_EQ(Count(image, box, Near(anchorInk)) > 20, c.anchors == 1);
        EXPECT_EQ(Count(image, box, Near(bookmarkInk)) > 20, c.bookmarks == 1);
        EXPECT_EQ(Count(image, box, Near(codeInk)) > 20, c.codes == 1);
    }
}

TEST(PaintEffects, FieldsShowTheirTextInTheirFrameAndWidenToIt) {
    const gdi::Color back = gdi::Rgb(255, 255, 0);
    const gdi::Color frame = gdi::Rgb(0, 0, 255);
    for (const uint8_t options : {uint8_t(0), uint8_t(rtfoBox | rtfoBackColor | rtfoFrameColor),
                                  uint8_t(rtfoCornersLeft | rtfoCornersRight | rtfoFrameColor)}) {
        TBitmapText t({"a\x01" "b"});
        auto* field = new TRtObjectField();
        field->FieldName = "Seite";
        field->FrameOptions = options;
        field->FieldBackColor = back;
        field->FrameColor = frame;
        field->BoundsWidth = 20;  // far narrower than its text "<Seite>"
        TTextObj* ref = t.text.ObjRefs().AddObject(field);
        const int32_t id = t.text.ObjRefs().FindObjectId(ref);
        ChangeAttrs(t.text, t.Par(0), 1, 2, [id](TAttr& a) {
            a.style |= afsIsObject;
            a.reference = id;
        });
        t.text.Reformat();
        TLine* line = t.Par(0)->firstLine;
        const int32_t narrow = t.text.GetAttr(line, 1).width;
        const QImage image = t.Paint();
        const QRect box = t.LineBox(0);
        SCOPED_TRACE(int(options));
        // The character took the width of the text, so "b" follows it.
        EXPECT_GT(t.text.GetAttr(line, 1).width, 5 * narrow);
        const int32_t fieldEnd = t.Device({t.text.CharIndexToX(t.Par(0), line, 2), 0, 1, 1}).left();
        EXPECT_GT(Count(image, QRect(fieldEnd, box.top(), 40, box.height()), Dark), 0);
        const int32_t backs = Count(image, box, Near(back));
        const int32_t frames = Count(image, box, Near(frame));
        if (options & rtfoBackColor) {
            EXPECT_GT(backs, 500);
        } else {
            EXPECT_EQ(backs, 0);
        }
        if (options & rtfoBox) {
            EXPECT_GT(frames, 2 * box.height());  // both sides and more
        } else if (options & rtfoCornersLeft) {
            EXPECT_GT(frames, 4 * 4);  // four small triangles
            EXPECT_LT(frames, 4 * 40);
        } else {
            EXPECT_EQ(frames, 0);
        }
    }
}

// A look that forces a style measures and paints the text just as the style
// itself would: the same widths, the same pixels. The look is changed after
// the text was laid out, so the text must be measured again.
TEST(PaintEffects, ForcedStylesMeasureAndPaintLikeTheStyleItself) {
    struct TCase {
        const char* name;
        uint32_t kind;                                  // the special kind of the first word
        uint32_t own;                                   // the first word's own style
        std::function<void(TCharacterAttr&)> force;     // the look
        uint32_t literal;                               // the style that looks the same
    };
    const TCase cases[] = {
        {"bold", afsProtected, 0, [](TCharacterAttr& a) { a.SetBold(tsTRUE); }, afsBold},
        {"italic", afsAutomatic, 0, [](TCharacterAttr& a) { a.SetItalic(tsTRUE); }, afsItalic},
        {"super", afsAutomatic, 0, [](TCharacterAttr& a) { a.SetSuperScript(tsTRUE); }, afsSuper},
        {"sub", afsHyperLink, 0, [](TCharacterAttr& a) { a.SetSubScript(tsTRUE); }, afsSub},
        {"super wins", afsAutomatic, afsSub, [](TCharacterAttr& a) { a.SetSuperScript(tsTRUE); }, afsSuper},
        {"not bold", afsAutomatic, afsBold, [](TCharacterAttr& a) { a.SetBold(tsFALSE); }, 0},
    };
    auto look = [](TRtRTFTextPaint& text, uint32_t kind) -> TCharacterAttr& {
        if (kind == afsProtected) return text.ProtectedTextAttr;
        if (kind == afsHyperLink) return text.HyperlinkTextAttr;
        return text.AutomaticTextAttr;
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmapText forced({"Wolke Wolke Wolke"});
        SetStyle(forced.text, forced.Par(0), 0, 5, c.kind | c.own);
        forced.text.Reformat();
        c.force(look(forced.text, c.kind));
        TBitmapText literal({"Wolke Wolke Wolke"});
        SetStyle(literal.text, literal.Par(0), 0, 5, c.kind | c.literal);
        literal.text.Reformat();
        const QImage a = forced.Paint();
        const QImage b = literal.Paint();
        const TLine* fl = forced.Par(0)->firstLine;
        const TLine* ll = literal.Par(0)->firstLine;
        for (uint32_t i = 0; i < fl->Length(); ++i) EXPECT_EQ(fl->WidthAt(i), ll->WidthAt(i)) << i;
        EXPECT_EQ(fl->height, ll->height);
        const QRect box = forced.LineBox(0);
        EXPECT_EQ(a.copy(box), b.copy(box));
        EXPECT_GT(Count(a, box, Dark), 0);
    }
}

// A look's background (its hot one while hot) stands behind its text in
// place of the paragraph's shading; the colour hook sees ordinary text and
// special text that asks for it, and may change colour and background.
TEST(PaintEffects, LookBackgroundsAndTheColourHook) {
    const gdi::Color yellow = gdi::Rgb(255, 255, 0);
    const gdi::Color cyan = gdi::Rgb(0, 255, 255);
    const gdi::Color blue = gdi::Rgb(0, 0, 255);
    const gdi::Color red = gdi::Rgb(255, 0, 0);
    struct TCase {
        const char* name;
        bool hot, hook, asks;
        gdi::Color firstBack;   // behind the first (protected) word
        gdi::Color secondBack;  // behind the second (ordinary) word
        gdi::Color secondInk;
    };
    const TCase cases[] = {
        {"background", false, false, false, yellow, gdi::Rgb(255, 255, 255), 0},
        {"hot background", true, false, false, cyan, gdi::Rgb(255, 255, 255), 0},
        {"hook, look does not ask", false, true, false, yellow, blue, red},
        {"hook, look asks", false, true, true, blue, blue, red},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmapText t({"MMMM MMMM"});
        TCharacterAttr& look = t.text.ProtectedTextAttr;
        look.SetBackgroundColor(yellow);
        look.SetHotBackgroundColor(cyan);
        look.SetHotStyleIsActive(true);
        look.SetUseOnGetAttrColorEvent(c.asks);
        SetStyle(t.text, t.Par(0), 0, 4, afsProtected | (c.hot ? afsHotStyle : 0));
        std::vector<int32_t> hookedAt;
        if (c.hook) {
            t.text.OnGetAttrColor = [&](TRtAttrColorQuery& q) {
                hookedAt.push_back(q.index);
                q.color = red;
                q.background = blue;
                q.hasBackground = true;
            };
        }
        t.text.Reformat();
        const QImage image = t.Paint();
        TLine* line = t.Par(0)->firstLine;
        const QRect box = t.LineBox(0);
        auto word = [&](int32_t from, int32_t to) {
            QRect r = box;
            r.setLeft(t.Device({t.text.CharIndexToX(t.Par(0), line, from), 0, 1, 1}).left() + 1);
            r.setRight(t.Device({t.text.CharIndexToX(t.Par(0), line, to), 0, 1, 1}).left() - 2);
            return r;
        };
        const QRect first = word(0, 4);
        const QRect second = word(5, 9);
        EXPECT_GT(Count(image, first, Near(c.firstBack)), first.width() * first.height() / 2);
        EXPECT_GT(Count(image, second, Near(c.secondBack)), second.width() * second.height() / 2);
        EXPECT_GT(Count(image, second, Near(c.secondInk)), 0);
        if (c.hook) EXPECT_EQ(std::count(hookedAt.begin(), hookedAt.end(), 0), c.asks ? 1 : 0);
    }
}

// Without border spacing the text still keeps clear of a double border's
// inner lines: along a row through the first letter's stem, the outer line,
// the inner line and the stem are three separate dark bands, and down the
// stem the two top lines, the stem and the two bottom lines are five.
TEST(PaintEffects, TextKeepsClearOfADoubleBorder) {
    for (const int32_t zoom : {100, 300}) {
        SCOPED_TRACE(zoom);
        TBitmapText t({"", "bold text", ""}, zoom);
        TParagraph* par = t.Par(1);
        par->border.flags = bfOn | bfBox | bfDouble;
        par->border.spacing = 0;
        par->MarkChanged();
        t.text.Reformat();
        const QImage image = t.Paint();
        const QRect box = t.LineBox(1);
        const int32_t edge = t.Device({t.text.GetParLeft(par, true), 0, t.text.GetParLeft(par, true) + 1, 1}).left();
        const int32_t row = t.BaselineRow(1) - 2 * zoom / 100;
        EXPECT_EQ(DarkBands(image, row, edge, box.left() + 3 * zoom / 100, false), 3);
        int32_t stem = box.left();
        while (stem < box.right() && !Dark(image.pixel(stem, row))) ++stem;
        const TLine* line = par->firstLine;
        const QRect frame = t.Device({0, line->yPos - line->spaceAbove, 1, line->yPos + line->height + line->spaceBelow});
        EXPECT_EQ(DarkBands(image, stem, frame.top() - 1, frame.bottom() + 1, true), 5);

        // A single border keeps the text at the edge, as before.
        par->border.flags = bfOn | bfBox;
        par->MarkChanged();
        t.text.Reformat();
        EXPECT_EQ(t.text.GetParLeft(par), t.text.GetParLeft(par, true));
    }
}
