// The print engine's jobs on the fake printer: the four ways of filling
// multi-label sheets, one-label sheets with ranges and copies, cancelling,
// failures, and what the designs hear of the job.
#include "EnginePrintingTesting.h"

#include "document/SuchTabelle.h"
#include "foundation/GeneralHelpers.h"
#include "foundation/Localizer.h"
#include "printing/LabelPlacement.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <tuple>

using printtest::PrintedLabel;

namespace {

// (sheet, position, design) of every printed label.
using Placed = std::tuple<int, int, int>;

// The 2 x 2 sheet of these tests: labels 90 x 130 mm.
// The 2 x 2 sheet with a cut line across the middle of the page.
void TwoByTwoWithCutMarks(TEtikett& s) {
    TwoByTwo(s);
    // With this scheme a sheet gets a single dotted line, so in the tests below the number of
    // entries from CutMarkCalls equals the number of sheets that were finished.
    s.CutMarkScheme = "TA_DINA5";
}

// A label whose origin matches no place on the sheet is kept with position 0, so a misplaced label
// fails the comparison instead of dropping out of it. This relies on the zero print offsets that
// SetUp stores and on log.page supplying the sheet number.
std::vector<Placed> PlacedLabels(const TEtikett& sheet, const std::vector<PrintedLabel>& labels) {
    std::vector<Placed> placed;
    for (const PrintedLabel& l : labels) placed.emplace_back(l.page, PositionOf(sheet, l), l.design);
    return placed;
}

// Indexes of the cut-mark lines among the printer's calls.
std::vector<size_t> CutMarkCalls(const gdi::RecordingCanvas& canvas) {
    // Indexes are returned, not the calls themselves, because a label's firstCall counts in the
    // same list. Comparing the two numbers tells whether a cut mark was drawn before or after a
    // label.
    std::vector<size_t> found;
    const auto& calls = canvas.Calls();
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i].op == gdi::RecordedCall::Op::Line && calls[i].state.pen.style == gdi::PenStyle::Dot)
            found.push_back(i);
    return found;
}

}  // namespace

// Each case prints a fresh two-design document on a 2 x 2 sheet and compares every label's place,
// running number and total. The cases differ in what the count means (labels per design or sheets)
// and in whether a design's labels stay together or alternate with the other's.
TEST_F(EnginePrinting, FourWaysOfFillingSheetsPlaceTheDesignsInTurnOrTogether) {
    struct Case {
        const char* name;
        bool bySheets, together;
        int count;
        const char* mask;
        std::vector<Placed> placed;
        std::vector<std::string> labelCounts;  // "GesNr" of design 0 and 1
    };
    // By labels, 3 of each design make 6: four fill sheet 1 and two go on to sheet 2. By sheets,
    // the free places are shared out: 2 x 4 = 8 gives 4 each, while mask 0111 leaves 3 + 4 = 7, of
    // which design 0, taking the first turn, gets 4 and design 1 gets 3.
    const Case cases[] = {
        {"labels, together", false, true, 3, "1111",
         {{1, 1, 0}, {1, 2, 0}, {1, 3, 0}, {1, 4, 1}, {2, 1, 1}, {2, 2, 1}}, {"3", "3"}},
        {"labels, in turn", false, false, 3, "1111",
         {{1, 1, 0}, {1, 2, 1}, {1, 3, 0}, {1, 4, 1}, {2, 1, 0}, {2, 2, 1}}, {"3", "3"}},
        {"sheets, together", true, true, 2, "1111",
         {{1, 1, 0}, {1, 2, 0}, {1, 3, 0}, {1, 4, 0}, {2, 1, 1}, {2, 2, 1}, {2, 3, 1}, {2, 4, 1}}, {"4", "4"}},
        {"sheets, in turn, first label missing", true, false, 2, "0111",
         {{1, 2, 0}, {1, 3, 1}, {1, 4, 0}, {2, 1, 1}, {2, 2, 0}, {2, 3, 1}, {2, 4, 0}}, {"4", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printtest::TestDocument document;
        TwoByTwoWithCutMarks(document.sheet);
        document.AddStandardFigures();
        document.log.page = [this] { return fake().Pages(); };
        printtest::ScriptedUi windows;
        windows.sheet = [&](TSheetPrintOptions& o) {
            EXPECT_EQ(o.Designs, (std::vector<int32_t>{0, 1}));
            EXPECT_GE(o.Mask.size(), 1024u);
            // Only the count belonging to the chosen mode is filled in: SheetCount when sheets are
            // counted, LabelsPerDesign otherwise. The other keeps the value the engine offered.
            o.CountBySheets = c.bySheets;
            o.KeepTogether = c.together;
            (c.bySheets ? o.SheetCount : o.LabelsPerDesign) = c.count;
            o.Mask = c.mask;
            return true;
        };
        TEtikettPrinter(document, windows).Print();

        EXPECT_EQ(PlacedLabels(document.sheet, document.log.labels), c.placed);
        // Every design counts its own labels from 1. When designs 0, 1, 0, 1 take turns, the
        // labels therefore show 1, 1, 2, 2 and not 1 to 4.
        int running[2] = {0, 0};
        for (const PrintedLabel& l : document.log.labels) {
            EXPECT_EQ(l.lfdNr, std::to_string(++running[l.design]));
            EXPECT_EQ(l.gesNr, c.labelCounts[static_cast<size_t>(l.design)]);
            ASSERT_TRUE(l.clip);
        }
        // Each sheet gets its cut marks once, after its labels, outside any label's clip.
        const std::vector<size_t> marks = CutMarkCalls(fake().Recording());
        // This must stop the test on a mismatch, because marks[0] and marks[1] are read below.
        ASSERT_EQ(marks.size(), 2u);
        // Labels are logged in print order, so this finds the border between the sheets: the entry
        // before it is the last label of sheet 1, and the first sheet's cut mark has to lie
        // between the two.
        const auto firstOnPage2 = std::find_if(document.log.labels.begin(), document.log.labels.end(),
                                               [](const PrintedLabel& l) { return l.page == 2; });
        ASSERT_NE(firstOnPage2, document.log.labels.end());
        EXPECT_LT(std::prev(firstOnPage2)->firstCall, marks[0]);
        EXPECT_LT(marks[0], firstOnPage2->firstCall);
        EXPECT_GT(marks[1], document.log.labels.back().firstCall);
        EXPECT_FALSE(fake().Recording().Calls()[marks[0]].state.clip);
        EXPECT_EQ(fake().Pages(), 2);
        EXPECT_FALSE(fake().Printing());
        EXPECT_FALSE(fake().Aborted());
        EXPECT_EQ(fake().Title(), (ApplicationTitle() + " - Adressen.qem").toStdString());
        // The designs hear of the job first and last; the counters are back afterwards.
        EXPECT_EQ(document.log.events.front(), "JobStart 0 0");
        // The first number is the design, the second tells how the job went: 0 here, 2 in the
        // tests where the job is aborted.
        EXPECT_EQ(document.log.events.back(), "JobEnd 1 0");
        for (int d : {0, 1}) {
            // These are the resting values: the running number stands at 1, and the total shows ##
            // because it is known only while a job runs.
            EXPECT_EQ(document.design(d).Placeholder("lfdNr"), "1");
            EXPECT_EQ(document.design(d).Placeholder("GesNr"), "##");
        }
        EXPECT_EQ(windows.jobsBegun, 1);
        EXPECT_EQ(windows.jobsEnded, 1);
        EXPECT_EQ(windows.texts.front(), QStringLiteral("Drucke Design 1 auf Seite 1"));
    }
}

TEST_F(EnginePrinting, DesignsLeftOutOfTheDialogAreNotPrinted) {
    printtest::TestDocument document(3);
    TwoByTwoWithCutMarks(document.sheet);
    document.log.page = [this] { return fake().Pages(); };
    ui.sheet = [](TSheetPrintOptions& o) {
        // The order of this list is the print order, so design 2 takes position 1 and design 0
        // position 2, although their numbers run the other way.
        o.Designs = {2, 0};
        o.LabelsPerDesign = 1;
        return true;
    };
    TEtikettPrinter(document, ui).Print();
    EXPECT_EQ(PlacedLabels(document.sheet, document.log.labels), (std::vector<Placed>{{1, 1, 2}, {1, 2, 0}}));
    EXPECT_EQ(document.design(1).Placeholder("GesNr"), "##");  // untouched
}

TEST_F(EnginePrinting, NothingToPrintIsSaidAndNoJobBegins) {
    // The rows below share doc and ui, and their order matters. The first needs the fixture's
    // untouched one-label sheet so that ui.single is asked; the later ones turn it into a
    // multi-label sheet, and the last also attaches these records.
    printtest::NumberedRecords records(5);
    // Every way of counting prints nothing when no design is chosen.
    auto noDesign = [&](bool bySheets, bool together) {
        // The two flags are captured by value because the returned function runs long after
        // noDesign has returned, when references to its parameters would dangle.
        return [&, bySheets, together] {
            TwoByTwoWithCutMarks(doc.sheet);
            ui.sheet = [=](TSheetPrintOptions& o) {
                o.Designs.clear();
                o.CountBySheets = bySheets;
                o.KeepTogether = together;
                return true;
            };
        };
    };
    const struct {
        const char* what;
        std::function<void()> arrange;
        const char* lfdNrAfter;  // one-label jobs put every design's counters back, also when nothing printed
    } rows[] = {
        {"a one-label range without designs",
         [&] {
             ui.single = [](TSingleLabelPrintOptions& o) {
                 o.Range = TPrintRange::Pages;
                 // The document has two designs, so page 3 lies behind the last one, and the range
                 // also runs backwards.
                 o.FromPage = 3;
                 o.ToPage = 1;
                 return true;
             };
         },
         "1"},
        {"sheets, designs together: one free label for two designs gives none to each",
         [&] {
             TwoByTwoWithCutMarks(doc.sheet);
             ui.sheet = [](TSheetPrintOptions& o) {
                 o.CountBySheets = true;
                 o.SheetCount = 1;
                 // Only position 4 is free on the single sheet, and 1 label shared by 2 designs is
                 // 0 whole labels for each.
                 o.Mask = "0001";
                 return true;
             };
         },
         "7"},
        {"no design chosen, labels counted", noDesign(false, true), "7"},
        {"no design chosen, labels in turn", noDesign(false, false), "7"},
        {"no design chosen, sheets counted", noDesign(true, true), "7"},
        {"no design chosen, sheets in turn", noDesign(true, false), "7"},
        {"a record range without records",
         [&] {
             TwoByFour(doc.sheet);
             doc.records = &records;
             ui.dataset = [](TDatasetPrintOptions& o) {
                 o.RangeKind = TRecordRangeKind::Records;
                 // Records 4 and 2 both exist among the five, so it is the reversed range that
                 // leaves nothing to print, not an empty table.
                 o.RecordFrom = 4;
                 o.RecordTo = 2;
                 return true;
             };
         },
         "7"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The 7 is a marker: still 7 afterwards means the engine never touched the counter, 1
        // means it was put back to its start.
        doc.design(0).Placeholders().SetValue("lfdNr", "7");
        row.arrange();
        // Messages pile up in the shared ui, so without this the count of one would hold for the
        // first row only.
        ui.messages.clear();
        Print();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0], LocalizedText("IDS_PRINTNOLABELS"));
        EXPECT_EQ(ui.jobsBegun, 0);
        EXPECT_TRUE(doc.log.labels.empty());
        EXPECT_EQ(doc.design(0).Placeholder("lfdNr"), row.lfdNrAfter);
    }
    // Starting a job gives the printer a title, so an empty one after all rows shows that none of
    // them got that far.
    EXPECT_EQ(fake().Title(), "");
    EXPECT_TRUE(doc.log.events.empty());
    // The document must let go of the records, which are local to this test, and without them the
    // next Print asks through ui.sheet again instead of ui.dataset.
    doc.records = nullptr;
    TwoByTwoWithCutMarks(doc.sheet);

    // A cancelled dialog leaves everything as it was.
    ui.sheet = [](TSheetPrintOptions&) { return false; };
    Print();
    EXPECT_EQ(doc.design(0).Placeholder("lfdNr"), "7");
    EXPECT_EQ(ui.jobsBegun, 0);
}

TEST_F(EnginePrinting, LabelsShowTheDatesOfThePrintDayInTheProgramsLanguage) {
    TwoByTwo(doc.sheet);
    doc.AddStandardFigures();
    ui.sheet = [](TSheetPrintOptions& o) {
        o.LabelsPerDesign = 1;
        return true;
    };
    // Both the day and the language are wrong on purpose, so a label that kept its old dates could
    // not match the expected text.
    doc.design(0).Placeholders().SetDates(QDate(2000, 1, 1), QLocale(QLocale::German));  // opened long ago
    Localizer().SetLanguage(2);
    std::string printed;
    // The value is read while a label is being printed, since a look at the placeholder after the
    // job would not show what the label itself contained.
    doc.log.afterLabel = [&](const PrintedLabel&) { printed = doc.design(0).Placeholder("DatumLang"); };
    Print();
    // The language is shared by the whole program. It is set back before the assertions, because a
    // failing ASSERT leaves the test at once and would pass French on to later tests.
    Localizer().SetLanguage(0);
    TSuchTabelle french;
    french.SetDates(QDate::currentDate(), QLocale(QLocale::French));
    std::string expected;
    ASSERT_TRUE(french.LookupValue("DatumLang", expected));
    EXPECT_EQ(printed, expected);
}

TEST_F(EnginePrinting, CancellingAfterALabelAbortsTheJobWithoutCutMarks) {
    TwoByTwoWithCutMarks(doc.sheet);
    doc.AddStandardFigures();
    ui.sheet = [](TSheetPrintOptions& o) {
        // Three labels of each of the two designs make six, so stopping at the third falls in the
        // middle of the first sheet, before its cut marks are due.
        o.LabelsPerDesign = 3;
        return true;
    };
    // The cancel window's button is pressed while the third label prints.
    doc.log.afterLabel = [&](const PrintedLabel&) {
        // The label just printed is already in the log when this is called, so size 3 means the
        // third label is done and the fourth has not begun.
        if (doc.log.labels.size() == 3) fake().Abort();
    };
    Print();
    EXPECT_EQ(doc.log.labels.size(), 3u);
    EXPECT_TRUE(fake().Aborted());
    EXPECT_TRUE(CutMarkCalls(fake().Recording()).empty());
    EXPECT_EQ(doc.log.events.back(), "JobEnd 1 2");  // the figures hear that the job was aborted
    EXPECT_EQ(ui.jobsEnded, 1);
    // The cancel button can only work if the engine lets the window handle its events between
    // labels, at least once for each of the three printed.
    EXPECT_GE(ui.eventRuns, 3);
    EXPECT_EQ(doc.design(0).Placeholder("lfdNr"), "1");
}

TEST_F(EnginePrinting, AFailureWhilePrintingAbortsTheJobAndPassesOn) {
    TwoByTwoWithCutMarks(doc.sheet);
    ui.sheet = [](TSheetPrintOptions& o) {
        o.LabelsPerDesign = 3;
        return true;
    };
    doc.log.afterLabel = [&](const PrintedLabel&) {
        if (doc.log.labels.size() == 2) throw std::runtime_error("figure failed");
    };
    // The exception reaches the caller only after the engine has cleaned up: the checks below find
    // the job aborted, the designs told, the window closed and the placeholders back.
    EXPECT_THROW(Print(), std::runtime_error);
    EXPECT_TRUE(fake().Aborted());  // no half sheet with cut marks is spooled
    EXPECT_FALSE(fake().Printing());
    EXPECT_TRUE(CutMarkCalls(fake().Recording()).empty());
    EXPECT_EQ(doc.log.events.back(), "JobEnd 1 2");
    EXPECT_EQ(ui.jobsEnded, 1);
    EXPECT_EQ(doc.design(1).Placeholder("GesNr"), "##");

    // A printer that takes no job: said, nothing else happens.
    doc.log.afterLabel = nullptr;
    // The fake printer is now busy with a job, so the engine's own attempt to begin one is refused
    // after the user has accepted the dialog.
    fake().BeginDoc("another program's job");
    ui.messages.clear();
    Print();
    EXPECT_EQ(ui.messages, std::vector<QString>{LocalizedText("IDS_PRINTJOBFAILED")});
}

// A design whose counter cannot count on ends the job before its next label:
// the labels before it print and go to the printer with the sheet's cut
// marks, no page is begun for nothing, and a note says why the job ended.
TEST_F(EnginePrinting, ACounterAtItsLimitEndsTheJobBeforeTheNextLabelWithANote) {
    struct Case {
        const char* name;
        bool keepTogether;
        // A negative limit means the design can count on without end.
        int limitedDesign, limit;
        std::vector<int> designs;  // of the labels printed
    };
    // Together, design 0 may print 2, so the job ends before its third label and design 1 never
    // gets a turn. Taking turns, the order would be 0, 1, 0, 1: the fourth label would be design
    // 1's second and its limit is 1, so three are printed.
    const Case cases[] = {
        {"together", true, 0, 2, {0, 0}},
        {"taking turns", false, 1, 1, {0, 1, 0}},
        {"no limit", true, 0, -1, {0, 0, 0, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printtest::TestDocument document;
        TwoByTwoWithCutMarks(document.sheet);
        document.design(c.limitedDesign).countLimit = c.limit;
        printtest::ScriptedUi windows;
        windows.sheet = [&](TSheetPrintOptions& o) {
            o.LabelsPerDesign = 3;
            o.KeepTogether = c.keepTogether;
            return true;
        };
        TEtikettPrinter(document, windows).Print();
        std::vector<int> designs;
        for (const PrintedLabel& l : document.log.labels) designs.push_back(l.design);
        EXPECT_EQ(designs, c.designs);
        EXPECT_FALSE(fake().Aborted());
        // Unlike a cancelled job, this one ends in the regular way: the partly filled sheet still
        // gets its cut marks, and the designs hear the same JobEnd as after a complete job.
        EXPECT_FALSE(CutMarkCalls(fake().Recording()).empty());
        EXPECT_EQ(document.log.events.back(), "JobEnd 1 0");
        EXPECT_EQ(windows.messages, c.limit < 0 ? std::vector<QString>{}
                                                : std::vector<QString>{LocalizedText("IDS_PRINTCOUNTERLIMIT")});
    }

    // One-label sheets, collated copies of both designs: the job ends after
    // the third page, with no fourth one begun.
    printtest::TestDocument pages;
    // A label of 200 x 287 mm leaves room for just one on the page, which makes the engine ask
    // ui.single instead of ui.sheet.
    pages.sheet.SetLabelWidth(200);
    pages.sheet.SetLabelHeight(287);
    pages.design(1).countLimit = 1;
    pages.log.page = [this] { return fake().Pages(); };
    fake().SetMaxCopies(1);  // the engine makes the copies
    printtest::ScriptedUi single;
    single.single = [](TSingleLabelPrintOptions& o) {
        // Three collated copies of two designs would give pages 0, 1, 0, 1, 0, 1. The fourth would
        // be design 1's second label, one more than its limit of 1.
        o.Copies = 3;
        return true;
    };
    TEtikettPrinter(pages, single).Print();
    std::vector<int> designs;
    for (const PrintedLabel& l : pages.log.labels) designs.push_back(l.design);
    EXPECT_EQ(designs, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(fake().Pages(), 3);
    EXPECT_EQ(single.messages, std::vector<QString>{LocalizedText("IDS_PRINTCOUNTERLIMIT")});

    // A serial print ends before the record whose label would pass the limit.
    printtest::NumberedRecords records(5);
    doc.records = &records;
    TwoByFour(doc.sheet);
    // Each record prints one label of design 1, so records 1 and 2 use up the limit and the
    // remaining three are not printed.
    doc.design(1).countLimit = 2;
    ui.dataset = [](TDatasetPrintOptions& o) {
        o.Design = 1;
        return true;
    };
    Print();
    ASSERT_EQ(doc.log.labels.size(), 2u);
    EXPECT_EQ(doc.log.labels.back().record, "2");
    EXPECT_EQ(ui.messages, std::vector<QString>{LocalizedText("IDS_PRINTCOUNTERLIMIT")});
}

TEST_F(EnginePrinting, AFailingJobStartIsLoggedAndTheJobGoesOn) {
    TwoByTwoWithCutMarks(doc.sheet);
    doc.design(0).failJobStart = true;
    ui.sheet = [](TSheetPrintOptions& o) {
        o.LabelsPerDesign = 1;
        return true;
    };
    Print();
    EXPECT_EQ(doc.log.labels.size(), 2u);
    EXPECT_FALSE(fake().Aborted());
    // Design 0's start is listed although it failed, and none is listed for design 1. Both designs
    // still get their label calls and a JobEnd, so a design must cope with an end that had no
    // successful start.
    const std::vector<std::string> expected = {"JobStart 0 0", "LabelStart 0 0", "LabelEnd 0 0", "LabelStart 1 0",
                                               "LabelEnd 1 0", "JobEnd 0 0", "JobEnd 1 0"};
    EXPECT_EQ(doc.log.events, expected);
}

TEST_F(EnginePrinting, OneLabelSheetsPrintARangeOfDesignsCollatedOrTheSelection) {
    struct Case {
        const char* name;
        // maxCopies is what the printer claims to manage by itself. If it is too small for the
        // wanted copies, the engine prints the pages repeatedly.
        int copies, maxCopies;
        TPrintRange range;
        int from, to;
        std::vector<int> pages;  // design of each page
        // The total counts only the labels the engine draws: 2 copies made by the engine show 2,
        // while 3 copies made by the driver show 1, as each design is drawn once.
        const char* gesNr;
        int driverCopies;
    };
    // A range reaching past the last design is cut there: pages 2 to 9 of two designs print design
    // 1 alone. The selection ignores the range and repeats the current design, here 1, for each
    // copy.
    const Case cases[] = {
        {"all, collated", 2, 1, TPrintRange::All, 1, 1, {0, 1, 0, 1}, "2", 1},
        {"pages 2 to 9", 1, 1, TPrintRange::Pages, 2, 9, {1}, "1", 1},
        {"the driver makes the copies", 3, 999, TPrintRange::All, 1, 1, {0, 1}, "1", 3},
        {"selection of the current design", 2, 1, TPrintRange::Selection, 1, 1, {1, 1}, "2", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printtest::TestDocument document;
        // Margins of 5 mm around a label of 200 x 287 mm add up to 210 x 297 mm, a full A4 page
        // with a single label.
        document.sheet.SetMarginLeft(5);
        document.sheet.SetMarginTop(5);
        document.sheet.SetLabelWidth(200);
        document.sheet.SetLabelHeight(287);
        document.AddStandardFigures();
        document.current = 1;
        document.log.page = [this] { return fake().Pages(); };
        // The printer belongs to the fixture and outlives each case, so every case has to set its
        // own limit.
        fake().SetMaxCopies(c.maxCopies);
        printtest::ScriptedUi windows;
        windows.single = [&](TSingleLabelPrintOptions& o) {
            EXPECT_TRUE(o.OfferSelection);
            EXPECT_TRUE(o.OfferPages);
            // The engine presets the last page with the number of designs. This is checked before
            // the callback overwrites it with the case's range.
            EXPECT_EQ(o.ToPage, 2);
            o.Copies = c.copies;
            o.Range = c.range;
            o.FromPage = c.from;
            o.ToPage = c.to;
            return true;
        };
        TEtikettPrinter(document, windows).Print();
        std::vector<int> pages;
        for (const PrintedLabel& l : document.log.labels) {
            // The log must read as one label per page without gaps: with two pages already
            // collected, the next label has to be on page 3.
            EXPECT_EQ(l.page, static_cast<int>(pages.size()) + 1);
            pages.push_back(l.design);
            // Every page, copies included, at position 1 with its clip region.
            EXPECT_FLOAT_EQ(l.worldX, 5);
            EXPECT_FLOAT_EQ(l.worldY, 5);
            ASSERT_TRUE(l.clip);
            EXPECT_EQ(l.gesNr, c.gesNr);
            EXPECT_EQ(l.selectedOnly, c.range == TPrintRange::Selection);
        }
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(fake().Copies(), c.driverCopies);
        if (c.driverCopies > 1) {
            // The driver repeats a finished page unchanged, so its copies cannot carry running
            // numbers of their own.
            for (const PrintedLabel& l : document.log.labels) EXPECT_EQ(l.lfdNr, "1");
        }
        EXPECT_EQ(document.design(0).Placeholder("GesNr"), "##");
    }
}

TEST_F(EnginePrinting, ThePdfPrinterWritesTheFileTheUserChose) {
    gdi::SelectPrinter(gdi::PdfPrinterName());
    gdi::CurrentPrinter().SetOutputFile("");
    TwoByTwoWithCutMarks(doc.sheet);
    // The callback set by the fixture counts the fake printer's pages, and that printer is not the
    // one in use here.
    doc.log.page = nullptr;
    ui.sheet = [](TSheetPrintOptions& o) {
        o.LabelsPerDesign = 1;
        return true;
    };
    Print();  // no file chosen: no job
    ASSERT_EQ(ui.suggestedPdfs.size(), 1u);
    EXPECT_TRUE(ui.suggestedPdfs[0].endsWith(QStringLiteral("/Adressen.pdf")));
    EXPECT_EQ(ui.jobsBegun, 0);

    const QString labels = TempPath(QStringLiteral("labels.pdf"));
    ui.pdfFile = labels;
    Print();
    EXPECT_EQ(ui.jobsBegun, 1);
    EXPECT_EQ(doc.log.labels.size(), 2u);
    // The size of this first complete PDF serves as the yardstick for the replaced file at the
    // end.
    const qint64 written = QFileInfo(labels).size();
    EXPECT_GT(written, 0);
    EXPECT_TRUE(ui.replaceQuestions.empty());  // a new file needs no question

    // Another document starts from its own name in its own folder, not from
    // the last PDF; an existing file is kept when the user says No.
    doc.name = QStringLiteral("CD-Huelle.qem");
    doc.path = TempPath(QStringLiteral("CD-Huelle.qem"));
    ui.replaceFiles = false;
    ui.suggestedPdfs.clear();
    // Cutting the file to 7 bytes marks it: it keeps that size if it is left alone and grows if a
    // new PDF is written over it.
    QFile::resize(labels, 7);
    Print();
    // No goes back to the file choice, which the user leaves.
    EXPECT_EQ(ui.suggestedPdfs, (std::vector<QString>{TempPath(QStringLiteral("CD-Huelle.pdf")), labels}));
    // The question is about the file the user picked, not about the name that was suggested.
    EXPECT_EQ(ui.replaceQuestions, std::vector<QString>{labels});
    EXPECT_EQ(ui.jobsBegun, 1);
    EXPECT_EQ(QFileInfo(labels).size(), 7);

    // Yes replaces it.
    ui.replaceFiles = true;
    // After the No the scripted user left the file choice, so the file has to be chosen anew.
    ui.pdfFile = labels;
    Print();
    EXPECT_EQ(ui.jobsBegun, 2);
    // The list still holds the question answered with No, so this print added exactly one.
    EXPECT_EQ(ui.replaceQuestions.size(), 2u);
    // Two PDFs of the same labels need not be equally long, so half the first size is asked for,
    // which the 7 bytes left from before cannot reach.
    EXPECT_GT(QFileInfo(labels).size(), written / 2);
}
