/*
 * Draws the labels of a range of records onto pages and saves each page as an EMF file in a
 * temporary place, returning the file names in page order. Build sets up the counts, the label
 * walk and the drawing mode, then BuildPages goes through records and copies. The walk says when a
 * sheet is full; the page is then saved and a new one opened. Building can end early, and the
 * pages saved until then are still returned.
 */
#include "printing/DatasetPreview.h"

#include "document/Etikett.h"
#include "foundation/FillData.h"
#include "foundation/GeneralHelpers.h"
#include "foundation/Localizer.h"
#include "foundation/ScaleCanvas.h"
#include "platform/gdi/Metafile.h"
#include "printing/DatasetRange.h"
#include "printing/LabelPlacement.h"
#include "printing/LabelWalk.h"
#include "printing/PrintSource.h"

#include <QtCore/QFile>

#include <algorithm>
#include <memory>

namespace {

class PreviewBuilder {
public:
    PreviewBuilder(TPrintSource& source, TPrintRecordSet& records, const TDatasetPrintOptions& options,
                   TPreviewProgress& progress)
        : source_(source), records_(records), options_(options), progress_(progress), sheet_(source.Sheet()) {
        faces_.Assign(sheet_);
        faces_.Orientation = 0;  // label faces are drawn as they lie on the portrait page
    }

    std::vector<QString> Build() {
        const int32_t positions = LabelPositionsOf(sheet_);
        TDatasetPrintOptions options = options_;
        const TRecordRange range = RecordRangeOf(options, records_.RecordCount(), positions);
        const int32_t copies = std::max(1, options.CopiesPerRecord);
        // Positions not marked in the mask take up room without a label, so they are added to the
        // labels. With 10 records, 2 copies and 6 of 8 positions marked, 20 + 2 = 22 places are
        // counted. The product is formed in 64 bits so that large ranges do not overflow.
        const int64_t missing = positions - CountMarkedPositions(options.Mask, positions);
        totalPages_ = std::max(1, DatasetPageCount(int64_t{range.Count} * copies + missing, positions));
        // The inner max keeps the upper bound at 0 when there are no designs, since clamp needs a
        // lower bound not above the upper one.
        const int32_t index = std::clamp(options.Design, 0, std::max(source_.DesignCount() - 1, 0));
        // Leaves before the job start is announced, so no end is owed.
        if (source_.DesignCount() == 0) return {};
        TPrintDesign& design = source_.Design(index);
        walk_ = TLabelWalk(options.Mask, positions);

        // UseScanlines outlives this call; the guard below puts the old value back on every way
        // out, exceptions included.
        const bool scanlines = UseScanlines;
        UseScanlines = true;
        struct Restore {
            bool value;
            ~Restore() { UseScanlines = value; }
        } restore{scanlines};

        design.NotifyPrintJobStart(kPreviewJob);
        try {
            BuildPages(design, range, copies);
        } catch (...) {
            // The caller never receives the list when an exception leaves here, so the files
            // already written are removed. The job end is still announced, to match its start.
            for (const QString& file : files_) QFile::remove(file);
            design.NotifyPrintJobEnd(kPreviewJob);
            records_.First();
            throw;
        }
        design.NotifyPrintJobEnd(kPreviewJob);
        records_.First();
        return files_;
    }

private:
    void BuildPages(TPrintDesign& design, const TRecordRange& range, int32_t copies) {
        if (range.Count > 0) records_.MoveTo(range.FirstRecord);
        // A page is opened even for an empty range, so the preview then shows one sheet without
        // labels.
        NewPage();
        for (int32_t r = 0; r < range.Count && !records_.Eof() && !Stopped() && !design.ReachedCountLimit(); ++r) {
            // Fields are resolved once per record; all its copies are drawn from the same values.
            design.ResolveFields(records_);
            design.NotifyLabelStart(kPreviewJob);
            for (int32_t c = 0; c < copies && !Stopped(); ++c) {
                // The walk advances before each label, and a new sheet is opened before anything
                // is drawn on it. The break still passes NotifyLabelEnd, so label start and end
                // stay paired.
                if (walk_.Advance() == TLabelWalk::Step::NewPage && !NextPage()) break;
                DrawLabel(design);
            }
            design.NotifyLabelEnd(kPreviewJob);
            records_.Next();
        }
        // Saves the last page, even a partly filled one; does nothing if NextPage has already
        // closed it and stopped.
        FinishPage();
    }

    bool Stopped() const { return saveFailed_ || progress_.ShowNow(); }

    void NewPage() {
        ++page_;
        // The total is worked out beforehand, so the larger number is shown should the pages run
        // past it.
        progress_.SetText(LocalizedFormat("IDS_SEITEXVONX", {page_, std::max(page_, totalPages_)}));
        metafile_ = std::make_unique<gdi::Metafile>();
        metafile_->SetEnhanced(true);
        // Zoom 1 on the screen: the page's size in screen pixels, plus one for the right and bottom edge.
        TScaler screen;
        screen.Reset(kResetScreen);
        metafile_->SetSize(screen.MMToPixelX(sheet_.PageWidth) + 1, screen.MMToPixelY(sheet_.PageHeight) + 1);
        recorder_ = std::make_unique<gdi::MetafileCanvas>(*metafile_);
        canvas_ = std::make_unique<TRegionScaleCanvas>(recorder_.get());
        canvas_->RotatedSheet = sheet_.Orientation != 0;
        canvas_->Reset(kResetScreen);
        // The white rectangle covers the whole sheet and is the paper on which the labels are
        // drawn.
        canvas_->Brush() = gdi::SolidBrush(gdi::Rgb(255, 255, 255));
        canvas_->Pen() = gdi::Pen{};
        canvas_->Rectangle(0, 0, sheet_.PageWidth, sheet_.PageHeight);
        sheet_.BuildClipRegions(*canvas_, canvas_->Regions);
    }

    // The finished page is saved; false when building stops here.
    bool NextPage() {
        FinishPage();
        // Pending events run before the check, so that a changed answer of ShowNow counts before
        // another page is begun.
        progress_.ProcessEvents();
        if (Stopped()) return false;
        NewPage();
        return true;
    }

    void FinishPage() {
        if (!metafile_) return;
        // The canvas draws through the recorder, so it goes first; the metafile can be saved only
        // after both are gone.
        canvas_.reset();
        recorder_.reset();  // hands the drawing to the metafile
        const QString file = UniqueTempFileName(QStringLiteral("emf"));
        if (metafile_->SaveToFile(file))
            files_.push_back(file);
        else
            saveFailed_ = true;
        metafile_.reset();
    }

    // Moves the origin to the label's place, draws the blank label face, then the design's figures
    // over it.
    void DrawLabel(TPrintDesign& design) {
        const TLabelPlace place = LabelPlaceOf(sheet_, walk_.Position());
        canvas_->SetWorldOffsetX(static_cast<float>(place.OriginX));
        canvas_->SetWorldOffsetY(static_cast<float>(place.OriginY));
        canvas_->Pen() = gdi::Pen{};
        faces_.DrawLabelFace(*canvas_, false);
        // On a rotated sheet the figures start one label height further down than the face: with
        // OriginY 20 and LabelHeight 30 their offset is 50.
        if (sheet_.Orientation != 0)
            canvas_->SetWorldOffsetY(static_cast<float>(place.OriginY + sheet_.LabelHeight));
        const TPrintingRecordScope printing(source_);
        design.PrintAllFigures(*canvas_);
    }

    TPrintSource& source_;
    TPrintRecordSet& records_;
    const TDatasetPrintOptions& options_;
    TPreviewProgress& progress_;
    TEtikett& sheet_;
    // A separate object, so that its Orientation can be set to 0 while sheet_ keeps the real one.
    TEtikett faces_;
    TLabelWalk walk_;
    int32_t page_ = 0;
    int32_t totalPages_ = 1;
    bool saveFailed_ = false;
    // Declared in this order so that destruction runs canvas, recorder, metafile, also when an
    // exception leaves a page open.
    std::unique_ptr<gdi::Metafile> metafile_;
    std::unique_ptr<gdi::MetafileCanvas> recorder_;
    std::unique_ptr<TRegionScaleCanvas> canvas_;
    std::vector<QString> files_;
};

}  // namespace

std::vector<QString> BuildDatasetPreview(TPrintSource& source, TPrintRecordSet& records,
                                         const TDatasetPrintOptions& options, TPreviewProgress& progress) {
    return PreviewBuilder(source, records, options, progress).Build();
}
