#pragma once
// The three columns of a folder listing ("Name", "Größe" right-aligned,
// "Typ") with check boxes, as the tree benchmarks show them; called inside
// the tree's update bracket.
#include "treectl/tree/McTree.h"

#include <utility>

inline void AddFolderColumns(TMcTree& tree, int nameWidth, int typeWidth) {
    const std::pair<const char*, int> columns[] = {{"Name", nameWidth}, {"Gr\xF6\xDF" "e", 80}, {"Typ", typeWidth}};
    for (const auto& [caption, width] : columns) {
        TMcHeaderSection* s = tree.HeaderSections().AddSection();
        s->SetText(caption);
        s->SetWidth(width);
    }
    tree.HeaderSections().Item(1)->SetAlignment(TMcSAlignment::hsaRight);
    tree.SetShowColumns(true);
    tree.SetShowCheckboxes(true);
}
