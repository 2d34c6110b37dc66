#pragma once
// The directory listings in the preview. The older listing shows as its box
// in silver with the column lines, and a black bar for the first row when a
// folder is listed; the newer listing is drawn as the figure draws it.

#include "design/PvFigure.h"
#include "figures/ContentFigureRecords.h"

#include <memory>

class TZRTreeData;

class TpvDirOutline : public TpvRechteck {
public:
    // More column lines than this are not drawn.
    static constexpr int32_t kMaxColumnLines = 4096;

    void Read(TEtikettFiler& filer, int depth) override;
    void Draw(TScaleCanvas& canvas) override;

    TFontRecord Font;
    int32_t Columns = 1;
    // The entries whose fifth flag is 2.
    int32_t CountedEntries = 0;
};

class TpvDirOutline2 : public TpvRechteck {
public:
    TpvDirOutline2();
    ~TpvDirOutline2() override;
    void Read(TEtikettFiler& filer, int depth) override;
    void Draw(TScaleCanvas& canvas) override;

    TFontRecord Font;
    std::unique_ptr<TZRTreeData> TreeData;
};
