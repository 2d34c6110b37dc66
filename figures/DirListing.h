#pragma once
// The directory-listing figures: a listing of folders (and files) of a
// volume printed as a tree in columns inside a turned box, in the figure's
// own font and pen. On the screen the box shows as a dotted frame.
//
// TDirOutline2 holds a directory listing (TZRTreeData) made by the listing
// wizard and drawn by the listing itself. TDirOutline is the figure of older
// documents: a flat folder list with levels, drawn here with branch lines,
// plus signs, folder pictures and a root picture; it stays editable through
// the older directory-tree wizard.

#include "figures/FontBoxFigure.h"

#include <memory>

class TZROutlDataList;
class TZRTreeData;

// What both listings share: the dotted frame and the hit test.
class TDirListingFigure : public TFontBoxFigure {
public:
    TDirListingFigure(TChildBase* owner, int32_t fontPoints);

    void Invalidate() override;
    void Paint() override;
    bool HitTest(TPoint p) override;

protected:
    void DrawOn(TScaleCanvas& canvas) override;
    // The listing in the figure's box; pen, brush and font are set.
    virtual void DrawListing(TScaleCanvas& canvas) = 0;
};

class TDirOutline2 : public TDirListingFigure {
public:
    explicit TDirOutline2(TChildBase* owner);
    ~TDirOutline2() override;

    std::unique_ptr<TFigure> Clone() const override;
    void Assign(const TFigure& source) override;
    const char* ClassName() const override { return "TDirOutline2"; }

    // The listing wizard on the figure's listing; true on OK.
    bool EditTree();
    bool EditProperties() override { return EditTree(); }

    std::unique_ptr<TZRTreeData> TreeData;

protected:
    void SaveListData(TStream& stream) const override;
    void LoadListData(TStream& stream) override;
    void DrawListing(TScaleCanvas& canvas) override;
};

class TDirOutline : public TDirListingFigure {
public:
    // Stored entry counts beyond this are a damaged record.
    static constexpr int32_t kMaxEntries = 16001;

    explicit TDirOutline(TChildBase* owner);
    ~TDirOutline() override;

    void WriteData(TEtikettFiler& filer) override;
    void ReadData(TEtikettFiler& filer) override;
    std::unique_ptr<TFigure> Clone() const override;
    void Assign(const TFigure& source) override;
    void SaveToStream(TStream& stream) const override;
    void LoadFromStream(TStream& stream) override;
    const char* ClassName() const override { return "TDirOutline"; }

    // The older directory-tree wizard on the figure's folders and options;
    // true on OK.
    bool EditOutline();
    bool EditProperties() override { return EditOutline(); }

    // Computed at each drawing (mm).
    double ColumnWidth = 0;
    double LineHeight = 0;
    std::unique_ptr<TZROutlDataList> Entries;
    bool PrintPlusSigns = true;
    bool PrintFolderSymbols = true;
    bool PrintLines = true;
    int32_t Columns = 1;  // 1 to 3; read values are brought within

protected:
    void DrawListing(TScaleCanvas& canvas) override;
};
