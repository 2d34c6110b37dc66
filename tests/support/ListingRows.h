#pragma once
// A directory listing filled with a root and folder rows below it, each
// checked and with a solid icon, so that the listing draws ink on every row
// whatever fonts the machine has.

#include <cstdint>
#include <string>
#include <vector>

#include "content/ZRTreeData.h"
#include "figures/DirListing.h"

inline void FillListingRows(TDirOutline2& listing, int rows, int32_t fontSize, const std::string& root) {
    listing.SetFontName("Liberation Sans");
    listing.SetFontSize(fontSize);
    TZRTreeData& data = *listing.TreeData;
    for (int i = 0; i < rows; ++i) {
        TZRTreeItem& item = data.AddItem();
        item.Name = i == 0 ? root : "Ordner " + std::to_string(i);
        item.Level = i == 0 ? 0 : 1;
        item.Checked = 1;
        item.ImageIndex = 0;
    }
    data.Images().AddPixels(std::vector<uint32_t>(256, 0xFF336699u));
}
