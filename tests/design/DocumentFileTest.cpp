/*
 * Saves fake documents to bytes or to disk, loads them again and compares the results, mostly by
 * saving the loaded document once more and expecting the same bytes. Saved and Load do this in
 * memory, Box and GiveContent make the figures, and damaged input is either cut from saved bytes
 * or written with TDocumentBuilder. The disk tests pass their own TDocumentFileOps to a save,
 * which forwards to DiskFileOps and fails, stops or notes chosen calls. The message handlers are
 * shared by the process, so a test that sets one must take it off again before the list it fills
 * is gone.
 */
#include "design/DocumentFile.h"

#include "design/DocumentFileOps.h"
#include "figures/AutoForm.h"
#include "figures/Bild.h"
#include "figures/Barcode.h"
#include "figures/Bild32.h"
#include "figures/CharSymbol.h"
#include "figures/Ellipse.h"
#include "figures/FigureFactory.h"
#include "figures/FigureGroup.h"
#include "figures/RTFTabelle.h"
#include "figures/RTFTabelleData.h"
#include "figures/RTFText.h"
#include "figures/Text.h"
#include "figures/Tracktabelle.h"
#include "figures/Wordart.h"
#include "figures/Zaehlerfeld.h"
#include "content/barcode/ZRBarcode.h"
#include "shapes/PixelWordart.h"
#include "content/ZRTreeData.h"
#include "figures/DirListing.h"
#include "foundation/ZROutlData.h"
#include "cd/lookup/TrackTabelleData.h"
#include "foundation/Localizer.h"
#include "shapes/AutoShape.h"
#include "tests/design/PreviewTesting.h"
#include "tests/support/DocumentBuilder.h"
#include "tests/support/FakeDocument.h"
#include "tests/support/Files.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Makes a new TDocumentFile for each call, so two results differ only through the documents. The
// tests rely on this when they compare bytes.
Bytes Saved(FakeDocument& document) {
    TMemoryStream stream;
    TDocumentFile(document).SaveToStream(stream);
    return stream.Bytes();
}

// Loads the bytes into the document; the message of the exception, or empty.
QString Load(FakeDocument& document, const Bytes& bytes) {
    // The stream carries no name of its own. The one passed with it is what the messages contain,
    // and CannotRead builds its text with the same name.
    TMemoryStream stream(bytes);
    try {
        TDocumentFile(document).LoadFromStream(stream, QStringLiteral("test.qem"));
    } catch (const Exception& e) {
        // Just the program's own Exception is turned into text. An exception of another type
        // leaves this helper and fails the test that called it.
        return QString::fromUtf8(e.what());
    }
    return {};
}

// The plain failure message. A load that skipped places before it failed adds a space and the
// count of those places after it.
QString CannotRead() { return LocalizedFormat("IDS_CANNOTREADFILE", {QStringLiteral("test.qem")}); }

// Takes ownership of the raw pointer at once and hands the same object back, not a copy. Tests
// that keep the raw pointer may therefore go on using it after AddFigure, as long as the design
// keeps the figure. Sizes are in mm and the angle is in degrees. The results of the setters are
// not looked at, so the function can be used for figures that have no pen or fill.
std::unique_ptr<TFigure> Box(TFigure* figure, double cx, double cy, double w, double h, double angle = 0) {
    std::unique_ptr<TFigure> owned(figure);
    owned->SetCenterX(cx);
    owned->SetCenterY(cy);
    owned->SetWidth(w);
    owned->SetHeight(h);
    owned->SetAngle(angle);
    owned->SetPenColor(gdi::Rgb(0, 0, 160));
    owned->SetPenWidth(0.4f);
    owned->SetFillColor(gdi::Rgb(255, 200, 0));
    return owned;
}

// The kinds that files hold no more: they are read as their current classes.
bool IsOlderKind(TFigureKind kind) {
    // Figures of these three kinds come back with another Kind and save other bytes the first
    // time, so the test that compares a first save with a second must leave them out.
    return kind == TFigureKind::Text || kind == TFigureKind::RotateText || kind == TFigureKind::Bild;
}

// Two designs of three figures each, and a database block.
void FillDocument(FakeDocument& document) {
    TChildBase* owner = &document.child;
    document.Sheet().SetName("Zweckform 3475");
    document.Sheet().SetLabelWidth(70);
    document.Sheet().SetLabelHeight(36);
    document.Sheet().CornerRadius = 2;
    // Four bytes are stored, without the zero that ends the literal. The round trip expects
    // exactly l, i, n, k.
    document.connector.StoredData.WriteBuffer("link", 4);
    // A new FakeDocument already has one design, so that one is named and filled and only the
    // second is added.
    document.SetDesignCaption(0, QStringLiteral("Vorderseite"));
    TEinzelEtikett& front = document.Design(0);
    front.AddFigure(Box(new TLinie(owner), 10, 10, 20, 5), false);
    front.AddFigure(Box(new TRechteck(owner), 30, 18, 20, 10, 30), false);
    front.AddFigure(Box(new TEllipse(owner), 50, 18, 12, 12), false);
    TEinzelEtikett& back = document.AddDesignTab(QStringLiteral("Rückseite äöü"));
    auto group = Box(new TFigureGroup(owner), 20, 20, 20, 10);
    // Box returns the base class, hence the cast. The members are put in while the group is still
    // held here; after the move below, the pointer is empty.
    static_cast<TFigureGroup&>(*group).AddMember(Box(new TEllipse(owner), 15, 20, 10, 10));
    static_cast<TFigureGroup&>(*group).AddMember(Box(new TRechteck(owner), 25, 20, 10, 10, 45));
    back.AddFigure(std::move(group), false);
    back.AddFigure(Box(new TRechteck(owner), 40, 10, 5, 5), false);
    back.AddFigure(Box(new TLinie(owner), 50, 30, 10, 0), false);
    // Whichever design was current after the tab was added, the document is handed over with the
    // first one current.
    document.SetCurrentDesignIndex(0);
}

// Real content for a figure of any current kind: texts with letters of
// several code pages, a field, a counter, cells, tracks, a picture, a code.
void GiveContent(TFigure& figure, FakeDocument& document, const QString& pictureFile) {
    // The second font names charset 238, so the escaped bytes in its run mean other letters than
    // the same bytes in the first run. A reader or writer that lost the font's charset would
    // change the text.
    static const std::string kRichText =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fswiss\\fcharset238 Arial;}}"
        "{\\colortbl;\\red200\\green0\\blue0;}\\pard\\qc\\f0\\fs24 {\\b Gr\\'fc\\'dfe} aus "
        "{\\f1\\cf1 \\'a3\\'f3d\\'9f}\\par\\ql\\fs20 zweite Zeile\\par}";
    // The first class that fits decides, so a class derived from another one in this chain must be
    // asked for before its base. A figure that fits no branch keeps the content it was made with.
    if (auto* counter = dynamic_cast<TZaehlerfeld*>(&figure)) {
        counter->Prefix = "Zahl ";
        counter->Digits = 3;
        // The text is built from the prefix and the number of digits, so it is formatted after
        // both are set.
        counter->FormatText();
    } else if (auto* rich = dynamic_cast<TRTFText*>(&figure)) {
        rich->SetRTF(kRichText);
        rich->FrameKind = 2;
        rich->CornerSize = 3.5f;
    } else if (auto* field = dynamic_cast<TFieldText*>(&figure)) {
        // The field is bound to the list of the first design, which is where the caller puts the
        // figure. The name holds the single byte E4, since these strings are not UTF-8.
        field->BindByName(&document.Design(0).FieldList, "Empf\xE4nger", "Erika Mustermann");
    } else if (auto* table = dynamic_cast<TRTFTabelle*>(&figure)) {
        TRTFTabelleData& data = *table->TableData;
        // The table keeps the size it was made with. The test with the five by four table covers a
        // changed size.
        for (int row = 0; row < data.RowCount(); ++row)
            for (int col = 0; col < data.ColCount(); ++col)
                data.SetCellText(col, row, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs18 Zelle " + std::to_string(col) +
                                               "/" + std::to_string(row) + " \\'e4\\par}");
        // The cell drawers are brought up to date once, after the last text is in, and the table's
        // transform after them.
        data.UpdateCellDrawers();
        table->UpdateTransform();
    } else if (auto* tracks = dynamic_cast<TTracktabelle*>(&figure)) {
        // Gives the times 3:01 to 3:05 and names with three letters outside ASCII.
        for (int i = 1; i <= 5; ++i) tracks->TrackData->AddTrack("Lied " + std::to_string(i) + " \xE4\xF6\xFC", "3:0" + std::to_string(i));
    } else if (auto* group = dynamic_cast<TFigureGroup*>(&figure)) {
        // The members take the owner of the group they go into, so that group and members belong
        // to the same document window.
        group->AddMember(Box(new TEllipse(figure.Owner), 12, 12, 6, 6));
        group->AddMember(Box(new TRechteck(figure.Owner), 16, 14, 6, 4, 30));
    } else if (auto* picture = dynamic_cast<TBild32*>(&figure)) {
        // An EXPECT in a helper marks the test as failed but goes on, so a picture that does not
        // load shows up here and perhaps again in the comparison of bytes.
        EXPECT_TRUE(picture->LoadFromFile(pictureFile));
    } else if (auto* barcode = dynamic_cast<TBarcode*>(&figure)) {
        barcode->Barcode->SetText("4006381333931");
    } else if (auto* shape = dynamic_cast<TAutoForm*>(&figure)) {
        // Any shape would do. The checked access throws if the factory knows fewer than six names,
        // where an index would read past the end.
        shape->SetShapeClass(AutoShapeFactory().ShapeNames().at(5));
    } else if (auto* wordart = dynamic_cast<TWordart*>(&figure)) {
        wordart->Wordart->SetLines({"Sommerfest", "am See"});
    } else if (auto* symbol = dynamic_cast<TCharSymbol*>(&figure)) {
        // The outline lies in a square from 0 to 1 and ends where it began, so the triangle is
        // closed. It is edited in place, behind the figure's back, which is why OutlineChanged
        // follows.
        TKontur& triangle = symbol->Outline.AddKontur();
        triangle.MoveTo(0, 1);
        triangle.LineTo(0.5f, 0);
        triangle.LineTo(1, 1);
        triangle.LineTo(0, 1);
        symbol->OutlineChanged();
    } else if (auto* listing = dynamic_cast<TDirOutline2*>(&figure)) {
        // One root at level 0 with three folders below it at level 1.
        for (int i = 0; i < 4; ++i) {
            TZRTreeItem& item = listing->TreeData->AddItem();
            item.Name = i == 0 ? "/media/disc" : "Ordner \xE4 " + std::to_string(i);
            item.Level = i == 0 ? 0 : 1;
            item.Checked = true;
        }
    } else if (auto* older = dynamic_cast<TDirOutline*>(&figure)) {
        // The levels run 0, 1, 0, so the list goes down one level and comes back. Entries takes
        // over each object.
        for (int i = 0; i < 3; ++i) {
            auto entry = std::make_unique<TZROutlData>();
            entry->Path = "/media/disc/F" + std::to_string(i);
            entry->Level = i % 2;
            older->Entries->Add(std::move(entry));
        }
    }
}

// Counts the invalid-element messages while a test runs.
class DocumentFileTest : public ::testing::Test {
protected:
    // The handler holds a pointer to this fixture and is shared by the process, so it must not
    // outlive the test.
    void SetUp() override {
        SetInvalidElementHandler([this](const QString& message) { invalidElements << message; });
    }
    // Runs after a failed ASSERT too, so the next test does not reach a fixture that is gone.
    void TearDown() override { SetInvalidElementHandler(nullptr); }

    // The messages in the order they came. Tests that load several documents empty the list before
    // each one.
    QStringList invalidElements;
};

}  // namespace

// ---- saving and loading whole documents

TEST_F(DocumentFileTest, LoadsWhatWasSavedAndSavesItAgainByteForByte) {
    // The fields are compared one by one to name what was lost, and the bytes at the end to catch
    // what no line here asks for.
    FakeDocument original;
    FillDocument(original);
    const Bytes first = Saved(original);

    FakeDocument loaded;
    ASSERT_EQ(Load(loaded, first), QString());
    // An ASSERT, since the lines below take the second design by its index.
    ASSERT_EQ(loaded.DesignCount(), 2);
    EXPECT_EQ(loaded.captions, QStringList({QStringLiteral("Vorderseite"), QStringLiteral("Rückseite äöü")}));
    EXPECT_EQ(loaded.Sheet().Name, "Zweckform 3475");
    EXPECT_EQ(loaded.Sheet().CornerRadius, 2.0f);
    EXPECT_EQ(loaded.connector.StoredData.Bytes(), Bytes({'l', 'i', 'n', 'k'}));
    EXPECT_EQ(loaded.CurrentDesignIndex(), 0);
    // Loading puts figures into a design as editing does, but must leave no selection, no undo
    // step and no change to be saved.
    for (const auto& design : loaded.designs) {
        EXPECT_EQ(design->FigureCount(), 3);
        EXPECT_EQ(design->SelectedCount(), 0);
        EXPECT_EQ(design->UndoCount(), 0);
        EXPECT_FALSE(design->IsModified());
    }
    EXPECT_FALSE(loaded.child.modified);
    EXPECT_EQ(loaded.Design(1).GetFigure(0)->Kind, TFigureKind::FigureGroup);
    EXPECT_EQ(Saved(loaded), first);
}

// Rich texts that the label drawer cannot read no longer refuse the
// document: they open as empty boxes, the load says once that the file is
// damaged, and a save writes their texts back as they were stored.
TEST_F(DocumentFileTest, RichTextsTheDrawerCannotReadOpenAsEmptyBoxesAndSaveAsTheyWere) {
    QStringList shown;
    SetSkippedPlacesHandler([&](const QString& message) { shown << message; });
    // The handler refers to the local list above, so it is taken off however the test is left,
    // also when an ASSERT returns early.
    const auto restoreMessages = qScopeGuard([] { SetSkippedPlacesHandler({}); });
    FakeDocument original;
    TChildBase* owner = &original.child;
    // The first text ends inside a hexadecimal escape that has one digit instead of two. The
    // second has a colour number of 2 to the power of 31, one more than a signed 32-bit value
    // holds.
    const std::string damaged[] = {"{\\rtf1\\ansi Gut\\'4}", "{\\rtf1\\ansi\\cf2147483648 Rot}"};
    auto good = std::make_unique<TRTFText>(owner);
    good->SetRTF("{\\rtf1\\ansi Erika Mustermann\\par}");
    original.Design(0).AddFigure(std::move(good), false);
    for (const std::string& rtf : damaged) {
        auto text = std::make_unique<TRTFText>(owner);
        // The field is written directly instead of through SetRTF, so the damaged text gets into
        // the file just as it stands.
        text->RTF = rtf;  // as another program may have written it
        original.Design(0).AddFigure(std::move(text), false);
    }
    // A sound figure after the damaged ones shows that the reader is still at the right place in
    // the stream once it has passed them.
    original.Design(0).AddFigure(Box(new TRechteck(owner), 30, 18, 20, 10), false);
    const Bytes first = Saved(original);

    FakeDocument loaded;
    ASSERT_EQ(Load(loaded, first), QString());
    ASSERT_EQ(loaded.Design(0).FigureCount(), 4);
    EXPECT_EQ(dynamic_cast<TRTFText&>(*loaded.Design(0).GetFigure(1)).RTF, damaged[0]);
    EXPECT_EQ(dynamic_cast<TRTFText&>(*loaded.Design(0).GetFigure(2)).RTF, damaged[1]);
    // Two texts are damaged but one message comes, and it carries the count of 2.
    EXPECT_EQ(shown, QStringList{LocalizedFormat("IDS_DAMAGEDFILE", {QStringLiteral("test.qem")}) + u' ' +
                                 LocalizedFormat("IDS_SKIPPEDPLACES", {2})});
    EXPECT_EQ(Saved(loaded), first);
}

// The caption counts every element code read; it is repainted at most every
// kProgressInterval, shows the count the load ended at and is then hidden.
TEST_F(DocumentFileTest, ProgressIsShownAFewTimesASecondAndEndsAtTheCount) {
    FakeDocument original;
    FillDocument(original);
    // Loads the same document with a clock that moves on by a fixed step each time it is asked, so
    // the result does not depend on the speed of the machine. Returns the captions in the order
    // they were shown; the empty one hides the caption.
    auto loadWithClock = [&](int64_t millisecondsPerElement) {
        FakeDocument loaded;
        TMemoryStream stream(Saved(original));
        int64_t now = 0;
        TDocumentFile file(loaded);
        file.SetProgressClock([&] { return now += millisecondsPerElement; });
        EXPECT_TRUE(file.LoadFromStream(stream, QStringLiteral("test.qem")));
        return loaded.progress;
    };
    auto caption = [](int count) { return LocalizedFormat("IDS_LOADFILE", {count}); };
    // Six figures and two end codes; the group's members are not counted.
    EXPECT_EQ(loadWithClock(0), QStringList({caption(1), caption(8), QString()}));
    // Captions 1, 4 and 7 lie three elements apart, which is 300 ms here. Two elements, 200 ms,
    // are not yet enough for a repaint. The 8 is shown because the load ended there.
    EXPECT_EQ(loadWithClock(100), QStringList({caption(1), caption(4), caption(7), caption(8), QString()}));
    // A full interval passes with each element, so all eight are shown. The second 8 is the final
    // count, which is shown even if the same number was on display just before.
    EXPECT_EQ(loadWithClock(TDocumentFile::kProgressInterval),
              QStringList({caption(1), caption(2), caption(3), caption(4), caption(5), caption(6), caption(7),
                           caption(8), caption(8), QString()}));

    // A large document: a handful of repaints, not one per element.
    FakeDocument large;
    // 20000 lines and the end code of the one design make 20001 elements.
    for (int i = 0; i < 20000; ++i) large.Design(0).AddFigure(Box(new TLinie(&large.child), 5, 5, 4, 4), false);
    FakeDocument loaded;
    TMemoryStream stream(Saved(large));
    int64_t now = 0;
    TDocumentFile file(loaded);
    file.SetProgressClock([&] { return now += 1; });  // 20 s at 1 ms per element
    ASSERT_TRUE(file.LoadFromStream(stream, QStringLiteral("test.qem")));
    EXPECT_EQ(loaded.Design(0).FigureCount(), 20000);
    // One repaint for each interval that fits into the time, and three more for the first element,
    // the final count and the empty caption that hides it.
    EXPECT_LE(loaded.progress.size(), 20001 / TDocumentFile::kProgressInterval + 3);
    // The last entry is the empty one, so the final count is the one before it.
    EXPECT_EQ(loaded.progress.value(loaded.progress.size() - 2), caption(20001));
}

// Values with a wrong tag are skipped: a load that gets through says once
// how many places it skipped; a load that fails says it in its message.
TEST_F(DocumentFileTest, DamagedPlacesAreSaidOncePerLoad) {
    QStringList shown;
    SetSkippedPlacesHandler([&](const QString& message) { shown << message; });
    const auto restoreMessages = qScopeGuard([] { SetSkippedPlacesHandler({}); });
    // A colour that occurs nowhere else in the file, so its bytes can be found by a plain search.
    constexpr gdi::Color kMarked = 0x00C0FFEE;
    FakeDocument original;
    for (int i = 0; i < 300; ++i) {
        auto line = Box(new TLinie(&original.child), 5, 5, 4, 4);
        line->SetPenColor(kMarked);
        original.Design(0).AddFigure(std::move(line), false);
    }
    // Every line's colour, a tagged Longint, becomes one byte of no known tag.
    const Bytes whole = Saved(original);
    // How the marked colour stands in the file: the tag, then the four bytes of the value with the
    // lowest first.
    const Bytes colour{kTagLongint, 0xEE, 0xFF, 0xC0, 0x00};
    Bytes damaged;
    for (size_t i = 0; i < whole.size();) {
        // Near the end fewer than five bytes are left. The shorter range is clamped to the end of
        // the vector and then compares unequal because of its length.
        if (std::equal(colour.begin(), colour.end(), whole.begin() + static_cast<ptrdiff_t>(i),
                       whole.begin() + static_cast<ptrdiff_t>(std::min(i + colour.size(), whole.size())))) {
            // Five bytes become one, so the file gets four bytes shorter for each line.
            damaged.push_back(7);
            i += colour.size();
        } else {
            damaged.push_back(whole[i++]);
        }
    }
    // 1200 bytes less means that each of the 300 colours was found once and nothing else was
    // replaced. Otherwise the counts below would mean nothing.
    ASSERT_EQ(whole.size() - damaged.size(), 300u * 4);

    FakeDocument loaded;
    EXPECT_EQ(Load(loaded, damaged), QString());
    // No line is lost: the reader passes over the bad byte and finds the next value right behind
    // it.
    EXPECT_EQ(loaded.Design(0).FigureCount(), 300);
    const QString skipped = LocalizedFormat("IDS_SKIPPEDPLACES", {300});
    EXPECT_EQ(shown, QStringList{LocalizedFormat("IDS_DAMAGEDFILE", {QStringLiteral("test.qem")}) + u' ' + skipped});

    // Without its end code: one message, the failure with the count.
    shown.clear();
    // The last byte is the end code of the only design. Without it the load runs through all the
    // damaged places and then fails, so the count goes into the exception and the handler stays
    // quiet.
    FakeDocument cut;
    EXPECT_EQ(Load(cut, Bytes(damaged.begin(), damaged.end() - 1)), CannotRead() + u' ' + skipped);
    EXPECT_TRUE(shown.isEmpty());
}

// Every figure kind that files hold today, each with real content, saves,
// reads and saves again to the same bytes.
TEST_F(DocumentFileTest, EveryCurrentFigureKindWithContentSavesLoadsAndSavesAgainByteForByte) {
    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("Bild.png"));
    WriteFile(picture, preview_testing::PictureBytes(imaging::PictureFormat::Png, gdi::Rgb(0, 128, 128)));
    FakeDocument original;
    std::vector<TFigureKind> kinds;
    // Asks the factory for each possible code instead of keeping a list here, so a new figure
    // class is tested as soon as the factory makes it. The count below then has to be raised.
    for (int code = 0; code < 256; ++code) {
        std::unique_ptr<TFigure> figure = CreateFigureForElementCode(static_cast<uint8_t>(code), &original.child);
        if (!figure || IsOlderKind(figure->Kind)) continue;
        // The content comes after the size, so GiveContent works on a figure that already has its
        // place and its angle. The centre moves with the code, which sets the figures apart.
        figure = Box(figure.release(), 10 + code, 12 + code % 5, 30, 20, 15);
        GiveContent(*figure, original, picture);
        // Noted in the order of adding. The loaded design must have the same kinds at the same
        // positions.
        kinds.push_back(figure->Kind);
        original.Design(0).AddFigure(std::move(figure), false);
    }
    ASSERT_EQ(kinds.size(), 17u);  // twenty kinds, less the three older ones
    const Bytes first = Saved(original);

    FakeDocument loaded;
    ASSERT_EQ(Load(loaded, first), QString());
    ASSERT_EQ(loaded.Design(0).FigureCount(), static_cast<int32_t>(kinds.size()));
    for (size_t i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(loaded.Design(0).GetFigure(static_cast<int32_t>(i))->Kind, kinds[i]) << static_cast<int>(kinds[i]);
    const Bytes second = Saved(loaded);
    EXPECT_EQ(second.size(), first.size());
    // Compared as a plain truth value, so a failure prints the first place that differs and not
    // two long lists of bytes. The form of mismatch with four iterators also copes with different
    // lengths.
    EXPECT_TRUE(second == first) << "the first save differs from the second at byte "
                                 << std::mismatch(first.begin(), first.end(), second.begin(), second.end()).first - first.begin();
    // One more round from the second save, since equal bytes must also load equally well.
    FakeDocument again;
    ASSERT_EQ(Load(again, second), QString());
    EXPECT_TRUE(Saved(again) == first);
}

// The kinds that files hold no more are read as their current classes, with
// their texts, and save the same bytes from then on.
TEST_F(DocumentFileTest, OlderFigureKindsAreReadAsTheirCurrentClassesAndThenSaveStably) {
    FakeDocument original;
    TChildBase* owner = &original.child;
    auto text = std::make_unique<TText>(owner);
    // The literal is split after the escape because the letter e is a hexadecimal digit too and
    // would be taken as part of the character's number.
    text->Text = "Erika Mustermann\r\nHauptstra\xDF" "e 5";
    auto circle = std::make_unique<TRotateText>(owner);
    circle->Text = "Sommerfest 2026";
    original.Design(0).AddFigure(Box(text.release(), 30, 20, 50, 20), false);
    original.Design(0).AddFigure(Box(circle.release(), 60, 60, 40, 40, 30), false);
    original.Design(0).AddFigure(Box(new TBild(owner), 20, 60, 20, 10), false);
    const Bytes first = Saved(original);

    FakeDocument loaded;
    ASSERT_EQ(Load(loaded, first), QString());
    ASSERT_EQ(loaded.Design(0).FigureCount(), 3);
    // The cast to the current class is the check itself: the figure went in as TText and must come
    // out as something that holds rich text.
    const auto* box = dynamic_cast<const TRTFText*>(loaded.Design(0).GetFigure(0));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Kind, TFigureKind::RTFText);
    // The plain text has been wrapped into RTF, so it is searched for and not compared as a whole.
    EXPECT_NE(box->RTF.find("Erika Mustermann"), std::string::npos);
    const auto* ring = dynamic_cast<const TRotateRTFText*>(loaded.Design(0).GetFigure(1));
    ASSERT_NE(ring, nullptr);
    EXPECT_NE(ring->RTF.find("Sommerfest 2026"), std::string::npos);
    EXPECT_EQ(loaded.Design(0).GetFigure(2)->Kind, TFigureKind::Bild32);
    const Bytes second = Saved(loaded);
    // The first save still had the older kinds, so this one must differ. It is the second and
    // third saves that have to agree.
    EXPECT_NE(second, first);
    FakeDocument again;
    ASSERT_EQ(Load(again, second), QString());
    EXPECT_TRUE(Saved(again) == second);
}

TEST_F(DocumentFileTest, FiguresWithContentReadBackAsTheyWereWritten) {
    using namespace preview_testing;
    // The file is put together by hand here, so the reader is tested against records that the
    // figures' own writers did not make.
    TDocumentBuilder doc;
    doc.Sheet(100, 100).Designs(1).BeginDesign();
    doc.Box(ecBild, BoxAt(20, 20, 20, 14));
    WritePicture(doc.filer, TBild32::kPictureRaster, PictureBytes(imaging::PictureFormat::Bmp, gdi::Rgb(255, 0, 255)));
    TMemoryStream dibStream;
    // The current picture figure stores the extension as a string before the picture data, while
    // the older figure above stores its data without one.
    StreamWriteString(dibStream, ".png");
    const Bytes png = PictureBytes(imaging::PictureFormat::Png, gdi::Rgb(0, 128, 128));
    dibStream.WriteBuffer(png.data(), static_cast<int64_t>(png.size()));
    doc.Box(ecBild32, BoxAt(50, 20, 20, 14, 0, 30));
    WritePicture(doc.filer, TBild32::kPictureRaster, dibStream.Bytes());
    doc.Box(ecBarcode, BoxAt(50, 60, 40, 20));
    TBarcodeRecord barcode;
    barcode.Symbology = 5;
    barcode.Text = "ZORBIT";
    barcode.Write(doc.filer);
    doc.EndDesign();

    // The codes of classes the program lacks are refused by the table test.
    for (const uint8_t code : {ecBild, ecBild32, ecBarcode})
        if (!CreateFigureForElementCode(code, nullptr)) GTEST_SKIP() << "no class for code " << int(code);
    FakeDocument loaded;
    // The bytes of the builder are not compared with a save, as the older picture is written in
    // the current form. The comparison starts with the first save of the loaded document.
    ASSERT_EQ(Load(loaded, doc.Bytes()), QString());
    ASSERT_EQ(loaded.Design(0).FigureCount(), 3);
    // The older picture figure is read as the current one.
    EXPECT_EQ(loaded.Design(0).GetFigure(0)->Kind, TFigureKind::Bild32);
    EXPECT_DOUBLE_EQ(loaded.Design(0).GetFigure(0)->Width, 20);
    EXPECT_DOUBLE_EQ(loaded.Design(0).GetFigure(1)->Angle, 30);
    const Bytes first = Saved(loaded);
    FakeDocument again;
    ASSERT_EQ(Load(again, first), QString());
    EXPECT_EQ(Saved(again), first);
}

// A picture that does not decode, or of a kind the program does not know,
// no longer refuses the document: the load lists it with its design, and a
// save writes its stored bytes back as they were.
TEST_F(DocumentFileTest, PicturesThatDoNotReadAreListedAndSavedAsTheyWere) {
    using namespace preview_testing;
    // A stored picture is the length of the extension in four bytes, the extension and then the
    // data. Here the data breaks off after a few bytes, so the kind is known but nothing can be
    // decoded.
    const Bytes damaged = {4, 0, 0, 0, '.', 'j', 'p', 'g', 0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3, 4, 5};
    // Has no extension in front and goes in under a picture kind that the program does not know,
    // so nothing in it can be interpreted.
    const Bytes unknown = {'w', 'h', 'a', 't', 'e', 'v', 'e', 'r'};
    // Belongs to the older picture figure, which stores no extension. The save has to add one, and
    // the bytes after it must stay the same.
    const Bytes oldBitmap = {'B', 'M', 9, 9, 9};
    TDocumentBuilder doc;
    doc.Sheet(100, 100).Designs(2).BeginDesign();
    doc.Box(ecBild32, BoxAt(20, 30, 20, 14));
    WritePicture(doc.filer, TBild32::kPictureRaster, damaged);
    doc.Box(ecBild32, BoxAt(50, 30, 20, 14));
    // The one sound picture among four. It must not be listed, and it shows that reading goes on
    // correctly after a damaged one.
    Bytes good = {4, 0, 0, 0, '.', 'p', 'n', 'g'};
    const Bytes png = PictureBytes(imaging::PictureFormat::Png, gdi::Rgb(0, 128, 128));
    good.insert(good.end(), png.begin(), png.end());
    WritePicture(doc.filer, TBild32::kPictureRaster, good);
    doc.EndDesign().BeginDesign("Back");
    doc.Box(ecBild32, BoxAt(60, 70, 20, 14));
    WritePicture(doc.filer, 9, unknown);
    doc.Box(ecBild, BoxAt(10, 10, 8, 8));
    WritePicture(doc.filer, TBild::kPictureBitmap, oldBitmap);
    doc.EndDesign();

    FakeDocument loaded;
    TMemoryStream stream(doc.Bytes());
    TDocumentFile file(loaded);
    ASSERT_TRUE(file.LoadFromStream(stream, QStringLiteral("test.qem")));
    ASSERT_EQ(loaded.Design(0).FigureCount(), 2);
    ASSERT_EQ(loaded.Design(1).FigureCount(), 2);
    const std::vector<TUnreadablePicture>& listed = file.Filer.UnreadablePictures;
    // The entries stand in the order of the file: one from the first design, then both from the
    // second.
    ASSERT_EQ(listed.size(), 3u);
    // This design was begun without a name by the builder, yet the user needs something to find it
    // by.
    EXPECT_EQ(listed[0].design, QStringLiteral("Etikett 1"));
    EXPECT_DOUBLE_EQ(listed[0].centerX, 20);
    EXPECT_EQ(listed[1].design, QStringLiteral("Back"));
    EXPECT_DOUBLE_EQ(listed[1].centerY, 70);
    EXPECT_EQ(listed[2].design, QStringLiteral("Back"));
    for (const TUnreadablePicture& p : listed) EXPECT_TRUE(p.reason.startsWith(LocalizedText("IDS_CANNOTREADPICT")));
    // The cast needs no check, because both older and current pictures are loaded as TBild32.
    EXPECT_TRUE(static_cast<TBild32*>(loaded.Design(0).GetFigure(0))->IsUnreadable());
    EXPECT_FALSE(static_cast<TBild32*>(loaded.Design(0).GetFigure(1))->IsUnreadable());

    // Saved: the stored bytes as they were; the older figure's bitmap in the current form.
    const Bytes saved = Saved(loaded);
    // Looks for the bytes as one unbroken run anywhere in the file, so it does not depend on where
    // the figure's record begins.
    auto holds = [&saved](const Bytes& part) { return std::search(saved.begin(), saved.end(), part.begin(), part.end()) != saved.end(); };
    EXPECT_TRUE(holds(damaged));
    EXPECT_TRUE(holds(unknown));
    // The older bitmap is expected with the extension it gains in the current form, four
    // characters with their length in front, followed by its bytes unchanged.
    Bytes asBmp = {4, 0, 0, 0, '.', 'b', 'm', 'p'};
    asBmp.insert(asBmp.end(), oldBitmap.begin(), oldBitmap.end());
    EXPECT_TRUE(holds(asBmp));
    FakeDocument again;
    TMemoryStream savedStream(saved);
    TDocumentFile second(again);
    ASSERT_TRUE(second.LoadFromStream(savedStream, QStringLiteral("test.qem")));
    // The save must not make unreadable pictures look sound: a second load lists the same three,
    // and its save gives the same bytes.
    EXPECT_EQ(second.Filer.UnreadablePictures.size(), 3u);
    EXPECT_EQ(Saved(again), saved);

    // The message is made from a full path but names just the file, without the folder.
    const QString message = UnreadablePicturesMessage(listed, QStringLiteral("/home/a/Etiketten.qem"));
    EXPECT_TRUE(message.startsWith(LocalizedFormat("IDS_UNREADPICTURES", {QStringLiteral("Etiketten.qem")})));
    EXPECT_TRUE(message.contains(QStringLiteral("Back")));
    // The place is the centre of the first listed picture, 20 and 30 mm, written with one decimal
    // and the decimal comma of the language.
    EXPECT_TRUE(message.contains(QStringLiteral("20,0 / 30,0 mm"))) << message.toStdString();
    // The language is shared by the process. It is set back right after the one call that needs
    // it, since the message above was made in language 0 and the check of its ending below looks
    // its text up again.
    Localizer().SetLanguage(1);
    const QString english = UnreadablePicturesMessage(listed, QStringLiteral("x.qem"));
    Localizer().SetLanguage(0);
    EXPECT_TRUE(english.contains(QStringLiteral("20.0 / 30.0 mm"))) << english.toStdString();
    EXPECT_TRUE(message.endsWith(LocalizedText("IDS_UNREADPICTURESKEPT")));
    EXPECT_EQ(UnreadablePicturesMessage({}, QStringLiteral("x.qem")), QString());
    // The list in the message has a limit: 25 pictures give 12 line breaks, so not each of them
    // gets a line.
    const std::vector<TUnreadablePicture> many(25, listed[0]);
    EXPECT_EQ(UnreadablePicturesMessage(many, QStringLiteral("x.qem")).count(QLatin1Char('\n')), 12);
}

TEST_F(DocumentFileTest, ATrackTableIsSavedAndReopenedAsItWas) {
    FakeDocument original;
    // The design takes over the table below, but the pointer stays good and serves for the
    // comparison after loading.
    auto* table = new TTracktabelle(&original.child);
    table->SetFontName("Liberation Sans");
    table->SetFontSize(8);
    // The names are numbered and the seconds are the number's last digit, so track 3 has 3:03 and
    // track 12 has 12:02. Tracks in the wrong order would be noticed.
    for (int i = 1; i <= 14; ++i) table->TrackData->AddTrack("Titel Nr. " + std::to_string(i) + " \xE4\xF6\xFC", std::to_string(i) + ":0" + std::to_string(i % 10));
    table->TrackData->SetShowDurations(false);
    original.Design(0).AddFigure(Box(table, 60, 60, 110, 100, 90), false);
    const Bytes first = Saved(original);

    FakeDocument loaded;
    ASSERT_EQ(Load(loaded, first), QString());
    auto* read = dynamic_cast<TTracktabelle*>(loaded.Design(0).GetFigure(0));
    ASSERT_NE(read, nullptr);
    // Compares the track data by value. The bytes below cover what lies outside it, such as the
    // size and the angle.
    EXPECT_EQ(*read->TrackData, *table->TrackData);
    EXPECT_EQ(read->Font.Name(), "Liberation Sans");
    EXPECT_EQ(Saved(loaded), first);
}

TEST_F(DocumentFileTest, AFiveByFourTableIsSavedAndReopenedAsItWas) {
    FakeDocument original;
    auto* table = new TRTFTabelle(&original.child);
    TRTFTabelleData& data = *table->TableData;
    // The size comes first, so that the widths and heights below have one entry for each column
    // and row.
    data.SetColCount(5);
    data.SetRowCount(4);
    // The columns add up to 80 mm and the rows to 26 mm, the size given to the figure below, so
    // the cells fill it without scaling.
    data.ColWidths = {30, 12, 12, 12, 14};
    data.RowHeights = {8, 6, 6, 6};
    // The first row is bold and each text names its column and row, so cells that were swapped or
    // shifted would show.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 5; ++col)
            data.SetCellText(col, row, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs18" + std::string(row == 0 ? "\\b" : "") +
                                           " Zelle " + std::to_string(col) + "/" + std::to_string(row) + " \\'e4\\'80\\par}");
    data.UpdateCellDrawers();
    original.Design(0).AddFigure(Box(table, 45, 30, 80, 26, 20), false);
    const Bytes first = Saved(original);

    FakeDocument loaded;
    ASSERT_EQ(Load(loaded, first), QString());
    auto* read = dynamic_cast<TRTFTabelle*>(loaded.Design(0).GetFigure(0));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->TableData->ColCount(), 5);
    ASSERT_EQ(read->TableData->RowCount(), 4);
    // Column 4, row 3 is the last cell. If the order of columns and rows were mixed up in the
    // file, it would hold another text.
    EXPECT_EQ(read->TableData->GetCellText(4, 3), data.GetCellText(4, 3));
    EXPECT_FLOAT_EQ(read->TableData->ColWidth(0), data.ColWidth(0));
    EXPECT_NEAR(read->Angle, 20, 1e-9);
    EXPECT_EQ(Saved(loaded), first);
}

TEST_F(DocumentFileTest, DirectoryListingsAreSavedAndReopenedAsTheyWere) {
    FakeDocument original;
    auto* listing = new TDirOutline2(&original.child);
    listing->SetFontName("Liberation Sans");
    for (int i = 0; i < 30; ++i) {
        TZRTreeItem& item = listing->TreeData->AddItem();
        item.Name = i == 0 ? "/media/disc" : "Ordner \xE4 " + std::to_string(i);
        // The root is at level 0; after it, odd entries are at level 1 and even ones at level 2,
        // so the tree goes up and down throughout.
        item.Level = i == 0 ? 0 : 2 - (i % 2);
        // Entries 3, 10, 17 and 24 are left unchecked, so both states have to survive the file.
        item.Checked = i % 7 != 3;
        item.SizeText = i % 2 ? "12 KB" : "";
        item.ImageIndex = i % 2;
    }
    // Two images, because ImageIndex above switches between 0 and 1. One is opaque and one fully
    // transparent.
    listing->TreeData->Images().AddPixels(std::vector<uint32_t>(256, 0xFF204080u));
    listing->TreeData->Images().AddPixels(std::vector<uint32_t>(256, 0x00000000u));
    listing->TreeData->SetColumns(2);
    original.Design(0).AddFigure(Box(listing, 60, 60, 110, 100, 0), false);
    // The older listing goes into the same design behind the new one, so its record must be found
    // right after a long one.
    auto* older = new TDirOutline(&original.child);
    for (int i = 0; i < 5; ++i) {
        auto e = std::make_unique<TZROutlData>();
        e->Path = "/media/disc/F" + std::to_string(i);
        e->Level = i % 2;
        older->Entries->Add(std::move(e));
    }
    older->Columns = 2;
    original.Design(0).AddFigure(Box(older, 60, 60, 50, 40, 15), false);
    const Bytes first = Saved(original);

    FakeDocument loaded;
    ASSERT_EQ(Load(loaded, first), QString());
    auto* read = dynamic_cast<TDirOutline2*>(loaded.Design(0).GetFigure(0));
    ASSERT_NE(read, nullptr);
    // Asks for the content, not for the same object. The older listing below is checked by its
    // count and by the bytes.
    EXPECT_TRUE(read->TreeData->SameContent(*listing->TreeData));
    auto* readOlder = dynamic_cast<TDirOutline*>(loaded.Design(0).GetFigure(1));
    ASSERT_NE(readOlder, nullptr);
    EXPECT_EQ(readOlder->Entries->Count(), 5);
    const Bytes second = Saved(loaded);
    EXPECT_EQ(second, first);
    FakeDocument again;
    ASSERT_EQ(Load(again, second), QString());
    // Bytes are compared over two generations, so a value that changes a little with each load
    // would be caught.
    EXPECT_EQ(Saved(again), second) << "the second save gives the same bytes";
}

TEST_F(DocumentFileTest, OneOfEachAutoShapeIsSavedAndReopenedAsItWas) {
    FakeDocument original;
    const std::vector<std::string> names = AutoShapeFactory().ShapeNames();
    for (size_t i = 0; i < names.size(); ++i) {
        auto* shape = new TAutoForm(&original.child);
        shape->SetShapeClass(names[i]);
        // Eight shapes in a row, 12 mm apart, with the angles 0, 15, 30, 45 and 60 degrees in
        // turn.
        original.Design(0).AddFigure(Box(shape, 10 + 12.0 * (i % 8), 10 + 10.0 * (i / 8), 10, 8, 15.0 * (i % 5)), false);
        // Moves the first handle from where the shape put it, inside its limits.
        THotTrackEntry& entry = shape->Shape->HotTrackData.Entries[0];
        // The first value goes half-way to its minimum and the second half-way to its maximum.
        // With a value of 10 and a minimum of 0 that gives 5. Values that began inside the limits
        // stay inside, and the shape is saved with a handle that is not where it started. Shapes
        // without handles are left alone.
        if (shape->Shape->HotTrackData.Count > 0) shape->Shape->SetAdjustHandle(0, {entry.Mode, (entry.Value1 + entry.Min1) / 2, entry.Min1, entry.Max1, (entry.Value2 + entry.Max2) / 2, entry.Min2, entry.Max2});
    }
    const Bytes first = Saved(original);

    FakeDocument loaded;
    ASSERT_EQ(Load(loaded, first), QString());
    ASSERT_EQ(loaded.Design(0).FigureCount(), static_cast<int>(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
        auto* read = dynamic_cast<TAutoForm*>(loaded.Design(0).GetFigure(static_cast<int>(i)));
        ASSERT_NE(read, nullptr) << names[i];
        // Just the class is asked for by name. That the moved handles came back is shown by the
        // equal bytes below.
        EXPECT_EQ(read->ShapeClass(), names[i]);
    }
    const Bytes second = Saved(loaded);
    EXPECT_EQ(second, first);
    FakeDocument again;
    ASSERT_EQ(Load(again, second), QString());
    EXPECT_EQ(Saved(again), second);
}

TEST_F(DocumentFileTest, DatabaseBlockIsWrittenBackOnlyWhenItHasBytes) {
    FakeDocument plain;
    const Bytes withoutBlock = Saved(plain);
    // Eighteen bytes stand before the first element code. Without a database block the sheet is
    // the first element, so its code is at index 18.
    EXPECT_EQ(withoutBlock[18], TEtikett::kSheetElementCode);

    TDocumentBuilder doc;
    // The block comes before the sheet. Its code is followed by two tagged numbers, the second
    // being the length of the data, and then by the data itself.
    doc.filer.WriteRawByte(TDataBaseConnector::kElementCode);
    doc.filer.WriteTaggedInteger(100);
    doc.filer.WriteTaggedInteger(3);
    TMemoryStream data(Bytes{1, 2, 3});
    doc.filer.WriteTaggedStream(data, 3);
    doc.Sheet(TEtikett()).Designs(1).BeginDesign().EndDesign();
    FakeDocument loaded;
    ASSERT_EQ(Load(loaded, doc.Bytes()), QString());
    // The document was not made by a save, so equal bytes show that the block goes back to the
    // same place in the same form.
    EXPECT_EQ(Saved(loaded), doc.Bytes());
}

// ---- the load table

struct LoadCase {
    // Shown with SCOPED_TRACE, so a failure in the loop says which case it belongs to.
    const char* name;
    // Writes what follows the header. The damage of a case lies in this function, so each case
    // starts from an otherwise sound file.
    std::function<void(TDocumentBuilder&)> write;
    // Whether the load gets through. If not, the message must be the plain one that names the
    // file.
    bool loads;
    // How often the invalid-element handler is called. It is for codes that no figure class has; a
    // file that breaks off or lacks a marker fails without it.
    int invalidElements;
    // Designs in the document after the load, also after one that failed. The document keeps at
    // least one, even for a count of 0 or below.
    int designs;
};

TEST_F(DocumentFileTest, LoadTable) {
    // Serves as a pattern to write from and is not put into a design, so it needs no owner.
    TRechteck rect(nullptr);
    // The cases that fail while reading the first design or earlier still leave one design. That
    // includes the count of a million, where the document must not be filled with designs the file
    // has no bytes for.
    const std::vector<LoadCase> cases = {
        {"no designs", [](TDocumentBuilder& d) { d.Sheet(TEtikett()).Designs(0); }, true, 0, 1},
        {"negative design count", [](TDocumentBuilder& d) { d.Sheet(TEtikett()).Designs(-5); }, true, 0, 1},
        {"empty entry counts as an element",
         [](TDocumentBuilder& d) { d.Sheet(TEtikett()).Designs(1).BeginDesign().Raw(ecFigure).EndDesign(); }, true, 0,
         1},
        {"field-list code 13 in a design",
         [&](TDocumentBuilder& d) {
             // The bad code comes after a whole figure, where the next element is expected, so it
             // is read as an element code and not as part of a value.
             d.Sheet(TEtikett()).Designs(1).BeginDesign().Figure(rect).Raw(ecFieldList).EndDesign();
         },
         false, 1, 1},
        {"sheet marker missing", [](TDocumentBuilder& d) { d.Raw(5); }, false, 0, 1},
        {"database block without sheet",
         [](TDocumentBuilder& d) {
             // The block is complete with a length of 0, and then a design comes where the sheet
             // has to be.
             d.Raw(TDataBaseConnector::kElementCode);
             d.filer.WriteTaggedInteger(100);
             d.filer.WriteTaggedInteger(0);
             d.Raw(ecDesign);
         },
         false, 0, 1},
        {"second design without its marker",
         [&](TDocumentBuilder& d) { d.Sheet(TEtikett()).Designs(2).BeginDesign().Figure(rect).EndDesign().Raw(3); },
         false, 0, 1},
        {"more designs than bytes",
         [](TDocumentBuilder& d) { d.Sheet(TEtikett()).Designs(1000000).BeginDesign().EndDesign(); }, false, 0, 1},
        {"unknown code inside a group",
         [&](TDocumentBuilder& d) {
             d.Sheet(TEtikett()).Designs(1).BeginDesign();
             d.Box(ecFigureGroup, TBoxValues{});
             // The head promises three members, but the second carries a code that no class has.
             // The error must end the whole load, not just the group.
             TGroupRecordHead{true, false, 3}.Write(d.filer);
             d.Figure(rect).Raw(200).Figure(rect).EndDesign();
         },
         false, 1, 1},
        {"three designs", [&](TDocumentBuilder& d) {
             d.Sheet(TEtikett()).Designs(3);
             for (int i = 0; i < 3; ++i) d.BeginDesign().Figure(rect).EndDesign();
         },
         true, 0, 3},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share the one fixture, so the messages of the case before have to go.
        invalidElements.clear();
        TDocumentBuilder doc;
        c.write(doc);
        FakeDocument loaded;
        EXPECT_EQ(Load(loaded, doc.Bytes()), c.loads ? QString() : CannotRead());
        EXPECT_EQ(invalidElements.size(), c.invalidElements);
        EXPECT_EQ(loaded.DesignCount(), c.designs);
        // The caption is hidden at the end, after a failure too. The default matters if no caption
        // was shown: the lookup then gives the word none, which is not empty, and the check fails.
        EXPECT_EQ(loaded.progress.value(loaded.progress.size() - 1, QStringLiteral("none")), QString());
    }
}

TEST_F(DocumentFileTest, EveryCodeWithoutFigureClassEndsTheLoadWithItsMessage) {
    TRechteck rect(nullptr);
    for (int code = 0; code < 256; ++code) {
        // These two are valid inside a design without having a figure class: one ends it, the
        // other is an entry without a figure, as the load table shows.
        if (code == ecEnd || code == ecFigure) continue;
        if (CreateFigureForElementCode(static_cast<uint8_t>(code), nullptr)) continue;
        SCOPED_TRACE(code);
        invalidElements.clear();
        TDocumentBuilder doc;
        // One good figure goes first, so it can be checked below that it survives the failure.
        doc.Sheet(TEtikett()).Designs(1).BeginDesign().Figure(rect).Raw(static_cast<uint8_t>(code)).EndDesign();
        FakeDocument loaded;
        EXPECT_EQ(Load(loaded, doc.Bytes()), CannotRead());
        EXPECT_EQ(invalidElements, QStringList{LocalizedText("IDS_INVALIDELEMENT")});
        // What was read before the damage stays.
        EXPECT_EQ(loaded.Design(0).FigureCount(), 1);
    }
    // The counter field (25) is refused above until its class exists; then
    // it is a figure of designs like any other.
    FakeDocument document;
    // The pattern figure and the loaded one share a document here, but the figure is only written
    // to the builder and not added to the design.
    if (auto counter = CreateFigureForElementCode(ecZaehlerfeld, &document.child)) {
        TDocumentBuilder doc;
        doc.Sheet(TEtikett()).Designs(1).BeginDesign().Figure(*counter).EndDesign();
        ASSERT_EQ(Load(document, doc.Bytes()), QString());
        EXPECT_EQ(document.Design(0).GetFigure(0)->Kind, TFigureKind::Zaehlerfeld);
    }
}

TEST_F(DocumentFileTest, WrongMagicAndEveryTruncation) {
    FakeDocument wrong;
    // A wrong beginning has its own message. The text is spelled out here, so the test needs the
    // language to be German.
    EXPECT_EQ(Load(wrong, Bytes{'Z', 'O', 'R', 'B', 'I', 'T', '_', '0', '1', 5, 0, 0, 0, 0, 0, 0, 0, 64}),
              QStringLiteral("Die Datei test.qem hat nicht das richtige Format."));

    // A database block, the sheet, a group and a line on two designs.
    FakeDocument original;
    // The document is small but has each kind of structure in it, so a cut falls inside each of
    // them at some length.
    TChildBase* owner = &original.child;
    original.connector.StoredData.WriteBuffer("db", 2);
    auto group = Box(new TFigureGroup(owner), 20, 20, 20, 10);
    static_cast<TFigureGroup&>(*group).AddMember(Box(new TEllipse(owner), 15, 20, 10, 10));
    original.Design(0).AddFigure(std::move(group), false);
    original.AddDesignTab(QStringLiteral("2")).AddFigure(Box(new TLinie(owner), 5, 5, 4, 4), false);
    const Bytes whole = Saved(original);
    FakeDocument complete;
    // The whole file must load, or the failures below would not come from the cutting.
    ASSERT_EQ(Load(complete, whole), QString());
    // The lengths run from 0 to one byte short of the whole. Even an empty file counts as one that
    // cannot be read, not as one of the wrong format.
    for (size_t n = 0; n < whole.size(); ++n) {
        FakeDocument cut;
        ASSERT_EQ(Load(cut, Bytes(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(n))), CannotRead()) << n;
    }
}

// A file that cannot be opened (gone since it was chosen, or not the
// user's to read) is said so in the program's words, naming it.
TEST_F(DocumentFileTest, AFileThatCannotBeOpenedGivesTheCannotReadMessage) {
    QTemporaryDir dir;
    const QString locked = dir.filePath(QStringLiteral("Gesperrt.qem"));
    // Opening it for writing creates the empty file. The temporary object closes it at the end of
    // the statement, before the permissions are taken away.
    ASSERT_TRUE(QFile(locked).open(QIODevice::WriteOnly));
    QFile::setPermissions(locked, QFileDevice::Permissions());
    // The name has letters outside Latin-1, so the message must carry the path without loss.
    QStringList files = {QStringLiteral("/nonexistent/Łódź.qem")};
    // The superuser reads every file.
    if (!QFile(locked).open(QIODevice::ReadOnly)) files << locked;
    for (const QString& file : files) {
        FakeDocument document;
        try {
            // The name is given with its full path, and the message repeats it in full. An
            // exception of another type is not caught and fails the test.
            TDocumentFile(document).LoadFromFile(file);
            ADD_FAILURE() << file.toStdString();
        } catch (const EFilerReadError& e) {
            EXPECT_EQ(QString::fromUtf8(e.Message()), LocalizedFormat("IDS_CANNOTREADFILE", {file}));
        }
    }
}

// ---- saving to disk

namespace {

// The disk's operations, with one step failing with an error number.
enum class Step { None, Create, Write, Sync, Link, Rename };

class FailingOps : public TDocumentFileOps {
public:
    // The error is an errno value. The operations return 0 when they succeed, so an error of 0
    // would make the chosen step look successful.
    FailingOps(Step step, int error) : step_(step), error_(error) {}

    bool Exists(const QString& f) override { return DiskFileOps().Exists(f); }
    bool IsReadOnly(const QString& f) override { return DiskFileOps().IsReadOnly(f); }
    QString LinkTarget(const QString& f) override { return DiskFileOps().LinkTarget(f); }
    int CreateFile(const QString& f, const QString& like, std::unique_ptr<TStream>& file) override {
        // The chosen step fails before the disk is touched, so no new file exists yet.
        return step_ == Step::Create ? error_ : DiskFileOps().CreateFile(f, like, file);
    }
    int Write(TStream& file, const uint8_t* data, int64_t count) override {
        if (step_ != Step::Write) return DiskFileOps().Write(file, data, count);
        // Half of the bytes really reach the disk before the error. The save must therefore clear
        // away a file that is partly written, as it would on a full disk.
        DiskFileOps().Write(file, data, count / 2);  // part of it went
        return error_;
    }
    int Sync(TStream& file) override { return step_ == Step::Sync ? error_ : DiskFileOps().Sync(file); }
    int Link(const QString& from, const QString& to) override {
        return step_ == Step::Link ? error_ : DiskFileOps().Link(from, to);
    }
    int Rename(const QString& from, const QString& to) override {
        return step_ == Step::Rename ? error_ : DiskFileOps().Rename(from, to);
    }
    // Removing works in each case, so whatever is still there after a failure was left by the save
    // itself.
    int Remove(const QString& f) override { return DiskFileOps().Remove(f); }

private:
    Step step_;
    int error_;
};

// The disk's operations until the program is killed at one of the calls
// that change the disk: from then on nothing more reaches the disk (a write
// that is cut off leaves half of its bytes). Before every call the check
// looks at the disk.
class KillingOps : public TDocumentFileOps {
public:
    // The calls are counted from 0, so killAt 0 stops the save at its first change and killAt 2
    // lets two changes through.
    KillingOps(int killAt, std::function<void()> check) : killAt_(killAt), check_(std::move(check)) {}

    bool Killed() const { return killed_; }

    bool Exists(const QString& f) override {
        // Questions do not change the disk, so they are not counted and cannot be the call that
        // kills. After the kill they still answer from the real disk.
        check_();
        return DiskFileOps().Exists(f);
    }
    bool IsReadOnly(const QString& f) override {
        check_();
        return DiskFileOps().IsReadOnly(f);
    }
    QString LinkTarget(const QString& f) override {
        check_();
        return DiskFileOps().LinkTarget(f);
    }
    int CreateFile(const QString& f, const QString& like, std::unique_ptr<TStream>& file) override {
        // Once the save is killed the file is not created, and the stream is left as the caller
        // passed it.
        return Change([&] { return DiskFileOps().CreateFile(f, like, file); });
    }
    int Write(TStream& file, const uint8_t* data, int64_t count) override {
        if (Alive()) return DiskFileOps().Write(file, data, count);
        // Half of the data is written just in the call that kills. Later writes find the flag
        // cleared and leave the disk as it is.
        if (dying_) DiskFileOps().Write(file, data, count / 2);
        dying_ = false;
        // The code of the save goes on running after the kill, as the test runs in one process. It
        // gets an error from each later change, so its clean-up does not reach the disk either.
        return EINTR;
    }
    int Sync(TStream& file) override { return Change([&] { return DiskFileOps().Sync(file); }); }
    int Link(const QString& from, const QString& to) override {
        return Change([&] { return DiskFileOps().Link(from, to); });
    }
    int Rename(const QString& from, const QString& to) override {
        return Change([&] { return DiskFileOps().Rename(from, to); });
    }
    int Remove(const QString& f) override { return Change([&] { return DiskFileOps().Remove(f); }); }

private:
    template <class Call>
    int Change(Call call) {
        // Alive may set the flag for a cut-off write. It is cleared here, because other calls take
        // effect in full or not at all.
        const bool alive = Alive();
        dying_ = false;
        return alive ? call() : EINTR;
    }
    // Counts a changing call; false from the killed one on.
    bool Alive() {
        // Looks at the disk before the call, so it sees the state that the change before it left.
        check_();
        if (killed_) return false;
        // Compares first and counts afterwards. With killAt 2, calls 0 and 1 pass and the third
        // one sets both flags.
        if (calls_++ < killAt_) return true;
        killed_ = dying_ = true;
        return false;
    }

    int killAt_;
    std::function<void()> check_;
    int calls_ = 0;
    // Stays set from the killing call on. If it is still false after a save, the save needed no
    // more than killAt changes.
    bool killed_ = false;
    // Set just while the killing call itself is running, to tell a write that is cut off from one
    // that comes too late.
    bool dying_ = false;
};

// A rectangle whose writer fails after it has begun its record.
class FailingRechteck : public TRechteck {
public:
    using TRechteck::TRechteck;
    void WriteData(TEtikettFiler& filer) override {
        // The record is written in full before the exception, so the writer fails with bytes
        // already in its stream.
        TRechteck::WriteData(filer);
        throw EWriteError("Stream write error");
    }
};

class SaveTest : public DocumentFileTest {
protected:
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QStringList Files(const QString& folder = {}) const {
        // The System filter also lists symbolic links whose target does not exist. Without it such
        // a link would be missing from the comparison. The order by name lets the tests write down
        // fixed lists.
        return QDir(folder.isEmpty() ? dir.path() : folder).entryList(QDir::Files | QDir::System, QDir::Name);
    }
    // The document of FillDocument with one more rectangle.
    static void FillChanged(FakeDocument& changed, bool failingFigure = false) {
        // One figure more than FillDocument gives other bytes, so a test can tell from a file
        // which of the two documents it holds.
        FillDocument(changed);
        TChildBase* owner = &changed.child;
        changed.Design(0).AddFigure(
            Box(failingFigure ? new FailingRechteck(owner) : new TRechteck(owner), 5, 5, 3, 3), false);
    }

    // A fresh folder for each test, removed with the fixture, so a file found in it comes from the
    // test itself.
    QTemporaryDir dir;
};

QString CannotSave(const QString& path, const char* cause = nullptr) {
    // The cause is the id of a sentence. It is looked up in the current language and put after the
    // message with a space.
    const QString message = LocalizedFormat("IDS_CANNOTSAVEFILE", {path});
    return cause ? message + u' ' + LocalizedText(cause) : message;
}

}  // namespace

TEST_F(SaveTest, SavedFileHoldsTheDocumentAndNoBackupRemains) {
    FakeDocument document;
    FillDocument(document);
    const QString target = Path("etikett.qem");
    // There is a document and also an older backup, named like it but with the extension BAK. Both
    // are replaced by the save, and no backup is left at the end.
    WriteFile(target, Bytes{1, 2, 3});
    WriteFile(Path("etikett.BAK"), Bytes{4, 5});
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    // Read back instead of using the value set above, because Qt reports flags for the current
    // user in addition.
    const QFile::Permissions permissions = QFile::permissions(target);

    EXPECT_TRUE(TDocumentFile(document).SaveToFile(target));
    EXPECT_EQ(FileBytes(target), Saved(document));
    EXPECT_EQ(Files(), QStringList{QStringLiteral("etikett.qem")});
    EXPECT_EQ(QFile::permissions(target), permissions);
    // The busy cursor has to be gone after a save; the failure test checks the same.
    EXPECT_FALSE(document.child.busyCursor);

    FakeDocument loaded;
    EXPECT_TRUE(TDocumentFile(loaded).LoadFromFile(target));
    EXPECT_EQ(loaded.DesignCount(), 2);

    // A new file, and a file whose own extension is the backup's.
    const QString fresh = Path("neu.qem");
    EXPECT_TRUE(TDocumentFile(document).SaveToFile(fresh));
    // The backup's name would be the target's own name here. The save must neither lose the file
    // nor clear it away as a backup.
    const QString bak = Path("alt.BAK");
    WriteFile(bak, Bytes{9});
    EXPECT_TRUE(TDocumentFile(document).SaveToFile(bak));
    EXPECT_EQ(FileBytes(fresh), Saved(document));
    EXPECT_EQ(FileBytes(bak), Saved(document));
}

// Through a symbolic link (also a chain of them, also to a file not made
// yet) the file the link points to is written: the links stay links, the
// file keeps its permissions, and nothing is left beside either.
TEST_F(SaveTest, ThroughSymbolicLinksTheirTargetIsWritten) {
    FakeDocument document;
    FillDocument(document);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Ablage")));
    const QString real = Path("Ablage/etikett.qem");
    WriteFile(real, Bytes{1, 2, 3});
    const QFile::Permissions shared = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup;
    QFile::setPermissions(real, shared);
    // A relative target counts from the folder of the link, not from the current folder of the
    // program.
    ASSERT_TRUE(QFile::link(QStringLiteral("Ablage/etikett.qem"), Path("verknuepft.qem")));  // relative
    // A link to a link, so following one step is not enough.
    ASSERT_TRUE(QFile::link(Path("verknuepft.qem"), Path("zweite.qem")));
    // This target does not exist yet. The save has to create it in the folder the link points to
    // and not put a file in the link's place.
    ASSERT_TRUE(QFile::link(Path("Ablage/spaeter.qem"), Path("spaeter.qem")));

    for (const char* link : {"verknuepft.qem", "zweite.qem"}) {
        SCOPED_TRACE(link);
        // Put back for each link, as the round before has already written the document.
        WriteFile(real, Bytes{1, 2, 3});
        EXPECT_TRUE(TDocumentFile(document).SaveToFile(Path(link)));
        EXPECT_TRUE(QFileInfo(Path(link)).isSymLink());
        EXPECT_EQ(FileBytes(real), Saved(document));
        // Qt adds the flags for the current user, which were not part of the value set. They are
        // masked out before the comparison.
        EXPECT_EQ(QFile::permissions(real) & ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser), shared);
    }
    EXPECT_TRUE(TDocumentFile(document).SaveToFile(Path("spaeter.qem")));
    EXPECT_TRUE(QFileInfo(Path("spaeter.qem")).isSymLink());
    EXPECT_EQ(FileBytes(Path("Ablage/spaeter.qem")), Saved(document));
    EXPECT_EQ(Files(), QStringList({QStringLiteral("spaeter.qem"), QStringLiteral("verknuepft.qem"),
                                    QStringLiteral("zweite.qem")}));
    // Neither the folder of the links nor that of the files keeps a new file or a backup.
    EXPECT_EQ(Files(Path("Ablage")), QStringList({QStringLiteral("etikett.qem"), QStringLiteral("spaeter.qem")}));
}

// Killed at any call of the save, the document's name holds the previous
// or the new document at every moment, and the next save goes through.
TEST_F(SaveTest, KilledAtAnyCallTheNameHoldsTheOldOrTheNewDocument) {
    FakeDocument previous;
    FillDocument(previous);
    const Bytes previousBytes = Saved(previous);
    FakeDocument changed;
    FillChanged(changed);
    const Bytes changedBytes = Saved(changed);
    // The link is made before the file it points to, which is written at the start of each round.
    ASSERT_TRUE(QFile::link(Path("etikett.qem"), Path("verknuepft.qem")));

    for (const char* name : {"etikett.qem", "verknuepft.qem"}) {
        const QString target = Path(name);
        int killAt = 0;
        // Kills the save one change later in each round, until a round gets through without being
        // killed. The number of calls is thus found by the test and need not be known here.
        for (bool killed = true; killed; ++killAt) {
            SCOPED_TRACE(std::string(name) + " killed at call " + std::to_string(killAt));
            // The round before ended with a complete save, so the previous document and a backup
            // are put back. Written under the real name, they are also what the link shows.
            WriteFile(Path("etikett.qem"), previousBytes);
            WriteFile(Path("etikett.BAK"), Bytes{7});
            int looks = 0;
            KillingOps ops(killAt, [&] {
                // Read through the name the user knows, so for the second name it goes through the
                // link. A missing or half-written file matches neither document and fails.
                const Bytes now = FileBytes(target);
                ++looks;
                // An ASSERT ends just this function, not the test. The save goes on and the bytes
                // are checked again after it.
                ASSERT_TRUE(now == previousBytes || now == changedBytes) << "after " << looks << " calls";
            });
            try {
                // A killed save reports its error as EFCreateError or, if the new file is already
                // in place, may end without one. Both are accepted; what counts is the file.
                TDocumentFile(changed, ops).SaveToFile(target);
            } catch (const EFCreateError&) {
            }
            killed = ops.Killed();
            const Bytes after = FileBytes(target);
            EXPECT_TRUE(after == previousBytes || after == changedBytes);
            EXPECT_TRUE(QFileInfo(Path("verknuepft.qem")).isSymLink());
            // What a killed save left behind does not stop the next one.
            EXPECT_TRUE(TDocumentFile(changed).SaveToFile(target));
            EXPECT_EQ(FileBytes(target), changedBytes);
            EXPECT_EQ(Files(), QStringList({QStringLiteral("etikett.qem"), QStringLiteral("verknuepft.qem")}));
        }
        EXPECT_GE(killAt, 7);  // create, write, sync, the backup's two, rename, the backup's end
    }
}

TEST_F(SaveTest, EveryFailureLeavesThePreviousDocumentAndNamesItsCause) {
    FakeDocument previous;
    FillDocument(previous);
    const Bytes previousBytes = Saved(previous);
    const Bytes olderBackup{7, 7, 7};

    // The read-only case and the failing figure use Step::None, because there the cause lies in
    // the target or in the document and not in an operation.
    struct Case {
        const char* name;
        Step step;
        int error;
        // Null if there is no such sentence. For EIO the text comes from the system instead and is
        // built in the check.
        const char* cause;  // the sentence after "IDS_CANNOTSAVEFILE"
        bool failingFigure = false;
        bool readOnly = false;
    };
    // The steps follow the order of a save, from creating the new file to renaming it. At each of
    // them the old document must still be there.
    const Case cases[] = {
        {"read-only target", Step::None, 0, nullptr, false, true},
        {"figure writer fails", Step::None, 0, nullptr, true},
        {"no permission in the folder", Step::Create, EACCES, "IDS_FILEERROR_NOPERMISSION"},
        {"folder gone", Step::Create, ENOENT, "IDS_FILEERROR_NOFOLDER"},
        {"full disk part-way", Step::Write, ENOSPC, "IDS_FILEERROR_DISKFULL"},
        {"write-protected disk", Step::Write, EROFS, "IDS_FILEERROR_READONLYDISK"},
        {"sync fails", Step::Sync, EIO, nullptr},
        {"rename into place fails", Step::Rename, ENOENT, "IDS_FILEERROR_NOFOLDER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = Path("etikett.qem");
        // The case before may have left the file read-only, and then the next line could not write
        // it.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        WriteFile(target, previousBytes);
        WriteFile(Path("etikett.BAK"), olderBackup);
        if (c.readOnly) QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup);

        FakeDocument changed;
        FillChanged(changed, c.failingFigure);
        FailingOps ops(c.step, c.error);
        try {
            TDocumentFile(changed, ops).SaveToFile(target);
            // Reached only if no exception came, so a save that goes through in spite of the
            // failure is not passed over.
            ADD_FAILURE() << "saved";
        } catch (const EReadOnlyFile& e) {
            EXPECT_TRUE(c.readOnly);
            // A read-only target has an exception and a message of its own, and the document is
            // not written.
            EXPECT_EQ(QString::fromUtf8(e.what()), LocalizedFormat("IDS_CANNOTSAVEFILE2", {target}));
        } catch (const EFCreateError& e) {
            EXPECT_FALSE(c.readOnly);
            // The error number is kept for the caller. The figure's EWriteError arrives here as
            // EFCreateError as well, with the number 0 and no cause in the text.
            EXPECT_EQ(e.ErrorNumber, c.error);
            // EIO has no sentence of its own, so the text of the system goes into a general one.
            // That text comes in the encoding of the locale, hence the conversion.
            const QString cause = c.error == EIO ? LocalizedFormat("IDS_FILEERROR_OTHER", {QString::fromLocal8Bit(std::strerror(EIO))})
                                  : c.cause     ? LocalizedText(c.cause)
                                                : QString();
            EXPECT_EQ(QString::fromUtf8(e.what()), cause.isEmpty() ? CannotSave(target) : CannotSave(target) + u' ' + cause);
        }
        EXPECT_EQ(FileBytes(target), previousBytes);
        EXPECT_FALSE(changed.child.busyCursor);
        // Nothing new is left beside it; an older backup goes only once the
        // new file is complete.
        QStringList files = Files();
        files.removeAll(QStringLiteral("etikett.BAK"));
        EXPECT_EQ(files, QStringList{QStringLiteral("etikett.qem")});
        // By the time of the rename the new file is complete and the older backup has already made
        // way. In the other cases it must still have its old bytes.
        if (c.step != Step::Rename) {
            EXPECT_EQ(FileBytes(Path("etikett.BAK")), olderBackup);
        }
        // The file is also loaded and saved once more, which shows that it is still a usable
        // document.
        FakeDocument reread;
        EXPECT_TRUE(TDocumentFile(reread).LoadFromFile(target));
        EXPECT_EQ(Saved(reread), previousBytes);
    }
}

// The backup is a help, not a condition: a file system without links takes
// a copy, and a backup that cannot be made at all does not stop the save.
TEST_F(SaveTest, ABackupThatCannotBeMadeDoesNotStopTheSave) {
    FakeDocument changed;
    FillChanged(changed);
    const QString target = Path("etikett.qem");
    WriteFile(target, Bytes{1, 2, 3});
    // EPERM is what a file system without hard links gives. The old file can then still be copied,
    // so the save goes on.
    FailingOps ops(Step::Link, EPERM);
    EXPECT_TRUE(TDocumentFile(changed, ops).SaveToFile(target));
    EXPECT_EQ(FileBytes(target), Saved(changed));
    // A backup made in another way has to be gone after a successful save just like a linked one.
    EXPECT_EQ(Files(), QStringList{QStringLiteral("etikett.qem")});
}

namespace {

// The disk's operations, noting the renames and folder syncs in their order;
// a hook may run before the sync of the new file (as another program's save
// would, at that moment).
class NotingOps : public TDocumentFileOps {
public:
    bool Exists(const QString& f) override { return DiskFileOps().Exists(f); }
    bool IsReadOnly(const QString& f) override { return DiskFileOps().IsReadOnly(f); }
    QString LinkTarget(const QString& f) override { return DiskFileOps().LinkTarget(f); }
    int CreateFile(const QString& f, const QString& like, std::unique_ptr<TStream>& file) override {
        return DiskFileOps().CreateFile(f, like, file);
    }
    int Write(TStream& file, const uint8_t* data, int64_t count) override { return DiskFileOps().Write(file, data, count); }
    int Sync(TStream& file) override {
        // The hook is taken out before it runs, so it runs once at most, even if the save syncs
        // again or the hook itself starts one.
        if (beforeSync) std::exchange(beforeSync, nullptr)();
        return DiskFileOps().Sync(file);
    }
    int Link(const QString& from, const QString& to) override { return DiskFileOps().Link(from, to); }
    int Rename(const QString& from, const QString& to) override {
        // Noted before the call, so a rename that fails is in the list too. The folder is left
        // out, as it is a different one in each run.
        noted << QStringLiteral("rename ") + QFileInfo(to).fileName();
        return DiskFileOps().Rename(from, to);
    }
    int Remove(const QString& f) override { return DiskFileOps().Remove(f); }
    int SyncFolder(const QString& folder) override {
        // Notes the last part of the path, which tells the folder without the temporary path
        // before it.
        noted << QStringLiteral("sync ") + QDir(folder).dirName();
        return DiskFileOps().SyncFolder(folder);
    }

    // Empty by default, and then a sync just goes through to the disk.
    std::function<void()> beforeSync;
    QStringList noted;
};

}  // namespace

// Two saves of one document at once (two programs, or the same one twice)
// each write a new file of their own: both succeed and the one renamed last
// holds the name. The folder is synced after the rename.
TEST_F(SaveTest, TwoSavesOfOneDocumentAtOnceBothSucceed) {
    FakeDocument first;
    FillDocument(first);
    FakeDocument second;
    FillChanged(second);
    // The folder has letters of several alphabets, so the name of the new file must also be formed
    // correctly from such a path.
    QDir(dir.path()).mkdir(QStringLiteral("Ćwiczenia Ελληνικά"));
    const QString target = dir.filePath(QStringLiteral("Ćwiczenia Ελληνικά/etykieta.qem"));
    WriteFile(target, Bytes{1, 2, 3});
    NotingOps ops;
    // The second save runs from beginning to end inside the first, when the first has written its
    // new file but not yet renamed it. With a shared name for the new file, one would take the
    // other's away.
    ops.beforeSync = [&] { EXPECT_TRUE(TDocumentFile(second).SaveToFile(target)); };
    EXPECT_TRUE(TDocumentFile(first, ops).SaveToFile(target));
    // The inner save renamed its file earlier, so the outer one comes last and its document holds
    // the name.
    EXPECT_EQ(FileBytes(target), Saved(first));
    EXPECT_EQ(Files(QFileInfo(target).path()), QStringList{QStringLiteral("etykieta.qem")});
    // Just the outer save notes anything, as the inner one uses the default operations. The folder
    // comes after the rename, because it is the new entry in it that has to reach the disk.
    EXPECT_EQ(ops.noted, QStringList({QStringLiteral("rename etykieta.qem"), QStringLiteral("sync Ćwiczenia Ελληνικά")}));
}

// What saves that were stopped half-way left beside a document (also under
// the fixed name of earlier versions) goes with its next save; the new files
// of saves still under way and those of other documents stay.
TEST_F(SaveTest, TheNextSaveRemovesWhatStoppedSavesLeftBehind) {
    FakeDocument document;
    FillDocument(document);
    const QString target = Path("etikett.qem");
    WriteFile(target, Bytes{1, 2, 3});
    // A new file has the number of its process in its name. With our own number it counts as left
    // behind, since no other save is running in this process.
    const QString ours = QString::number(QCoreApplication::applicationPid());
    // The parent process is certain to be alive while the test runs, so it stands for another
    // program whose save is still under way.
    const QString running = QString::number(getppid());
    // The fixed name without a number, a number larger than Linux gives to a process, and our own
    // number.
    const QStringList leftovers{QStringLiteral("etikett.qem.~tmp"), QStringLiteral("etikett.qem.99999999-0badf00d.~tmp"),
                                QStringLiteral("etikett.qem.%1-00c0ffee.~tmp").arg(ours)};
    // These stay: the file of another document, that of a running process, and a name with the
    // right ending but no process number in the middle.
    const QStringList kept{QStringLiteral("andere.qem.~tmp"), QStringLiteral("etikett.qem.%1-12345678.~tmp").arg(running),
                           QStringLiteral("etikett.qem.notiz.~tmp")};
    for (const QString& name : leftovers + kept) WriteFile(dir.filePath(name), Bytes{9});
    EXPECT_TRUE(TDocumentFile(document).SaveToFile(target));
    EXPECT_EQ(FileBytes(target), Saved(document));
    QStringList expected = kept;
    expected << QStringLiteral("etikett.qem");
    // Sorted to match the list from the folder, which comes ordered by name.
    expected.sort();
    EXPECT_EQ(Files(), expected);
}

// On the real disk: a folder that is gone is named as the cause.
TEST_F(SaveTest, AFolderThatIsGoneIsNamed) {
    FakeDocument document;
    FillDocument(document);
    // The folder is not created anywhere, so the real operations fail when the new file is made.
    const QString target = Path("entfernt/etikett.qem");
    try {
        TDocumentFile(document).SaveToFile(target);
        ADD_FAILURE() << "saved";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), CannotSave(target, "IDS_FILEERROR_NOFOLDER"));
    }
    // The save must not create the missing folder's file somewhere else, such as beside it.
    EXPECT_TRUE(Files().isEmpty());
}

// Shapes of a class this program does not know load as rectangles; the load
// says so once, with the damaged places, each unknown class named once.
TEST_F(DocumentFileTest, UnknownShapeClassesAreSaidOncePerLoad) {
    FakeDocument original;
    for (int i = 0; i < 3; ++i) {
        auto* shape = new TAutoForm(&original.child);
        // Two ellipses and one trapezium. Both ellipses are renamed below, so one unknown class
        // occurs twice and a known one remains beside it.
        shape->SetShapeClass(i == 2 ? "TTrapezShape" : "TEllipseShape");
        original.Design(0).AddFigure(Box(shape, 10 + 15.0 * i, 10, 10, 8), false);
    }
    // A class name of the same length that no shape has, in Windows-1252: "TKäferShapeXY".
    Bytes bytes = Saved(original);
    // Both names have 13 bytes, so the replacement fits without moving the rest of the file or
    // changing a stored length. The literal is split because f would otherwise be read as part of
    // the hexadecimal number.
    const std::string known = "TEllipseShape", unknown = "TK\xE4" "ferShapeXY";
    // The copy returns the place behind the new name, and the search goes on from there. The loop
    // ends when no old name is left.
    for (auto at = bytes.begin(); (at = std::search(at, bytes.end(), known.begin(), known.end())) != bytes.end();)
        at = std::copy(unknown.begin(), unknown.end(), at);

    QStringList shown;
    SetSkippedPlacesHandler([&](const QString& message) { shown << message; });
    const auto restoreMessages = qScopeGuard([] { SetSkippedPlacesHandler({}); });
    std::vector<std::string> earlier;
    // Stands for a handler that the program set before the load. The load takes its place for a
    // while and must put it back.
    SetShapeNoticeHandler([&](const std::string& m) { earlier.push_back(m); });
    const auto restoreNotices = qScopeGuard([] { SetShapeNoticeHandler(nullptr); });
    FakeDocument loaded;
    EXPECT_EQ(Load(loaded, bytes), QString());
    ASSERT_EQ(loaded.Design(0).FigureCount(), 3);
    // The file has the name in Windows-1252, one byte for the umlaut, but the message must show it
    // as the proper letter.
    const QString unknownLine = LocalizedFormat("IDS_UNKNOWNSHAPE", {QString::fromUtf8("TKäferShapeXY")});
    EXPECT_TRUE(unknownLine.contains(QString::fromUtf8("„TKäferShapeXY“"))) << unknownLine.toStdString();
    // Two figures have the unknown class but it is named in one line, under a heading that names
    // the file.
    EXPECT_EQ(shown, QStringList{LocalizedFormat("IDS_SHAPENOTICES", {QStringLiteral("test.qem")}) + u'\n' + unknownLine});
    EXPECT_TRUE(earlier.empty()) << "the load's own collector took them";
    // Creates an unknown shape outside a load, so its notice must reach the earlier handler, once.
    AutoShapeFactory().CreateShape("TNochEineShape");
    EXPECT_EQ(earlier.size(), 1u) << "the handler from before the load is back";

    shown.clear();
    FakeDocument plain;
    // Saved again from the original, which still has its known classes. The replacement above
    // changed just the copy of the bytes.
    EXPECT_EQ(Load(plain, Saved(original)), QString());
    EXPECT_TRUE(shown.isEmpty()) << "nothing to say about a sound document";
}
