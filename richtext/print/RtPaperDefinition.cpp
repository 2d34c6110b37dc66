/*
 * Turns paper sizes into twips and keeps the list in which a page size or a printer code is looked
 * up. ReadPaperDefinitions rebuilds that list: locked entries stay at the front, the printer's
 * papers are appended, and the built-in rows come in only if the list is still empty. Both lookups
 * run from the end, so a paper just read wins over a locked one that matches as well.
 */
#include "richtext/print/RtPaperDefinition.h"

#include "platform/printer/Printer.h"
#include "richtext/print/RtPrinterWrapper.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Rounds to the nearest twip: 21.0 cm times 566.929 is 11905.5 and gives 11906, 29.7 cm gives
// 16838.
int32_t CentimetresToTwips(double cm) { return int32_t(std::lround(cm * 566.929)); }
int32_t InchesToTwips(double inches) { return int32_t(std::lround(inches * 1440)); }

std::string TRtPaperDefinition::DisplayText() const {
    return Name + "=" + DisplayName + ": " + std::to_string(Width) + " X " + std::to_string(Height);
}

int32_t TRtPaperDefinitionCollection::CompareSize(const TRtPaperDefinition& definition, int32_t width, int32_t height) {
    // The tolerance absorbs rounding between units: 11900 still matches 11906, 11899 does not. The
    // result is no sort order, since two sizes that are each smaller in one direction both give
    // -1.
    if (std::abs(definition.Width - width) < 7 && std::abs(definition.Height - height) < 7) return 0;
    return definition.Width < width || definition.Height < height ? -1 : 1;
}

int32_t TRtPaperDefinitionCollection::IndexOfCode(int32_t code) const {
    for (int32_t i = Count() - 1; i >= 0; --i) {
        if (items_[size_t(i)].DEFCode == code) return i;
    }
    return -1;
}

int32_t TRtPaperDefinitionCollection::IndexOfSize(int32_t width, int32_t height) const {
    for (int32_t i = Count() - 1; i >= 0; --i) {
        if (CompareSize(items_[size_t(i)], width, height) == 0) return i;
    }
    return -1;
}

bool TRtPaperDefinitionCollection::AnyLocked() const {
    return std::any_of(items_.begin(), items_.end(), [](const TRtPaperDefinition& d) { return d.Locked; });
}

void TRtPaperDefinitionCollection::ReadPaperDefinitions(const TRtPrinterWrapper* printer, uint8_t printOptions) {
    std::erase_if(items_, [](const TRtPaperDefinition& d) { return !d.Locked; });
    bool read = false;
    if (printer && !(printOptions & rtDontReadPapernamesFromPrinter)) {
        try {
            for (const gdi::PaperInfo& paper : printer->GetPapers()) {
                // The reference from Add() holds only until the next Add(), which may move the
                // vector's storage.
                TRtPaperDefinition& d = Add();
                d.DisplayName = paper.name;
                // The printer's sizes are in hundredths of a centimetre: 2100 becomes 21.0 cm and
                // then 11906 twips.
                d.Width = CentimetresToTwips(paper.width / 100.0);
                d.Height = CentimetresToTwips(paper.height / 100.0);
                d.DEFCode = paper.code;
                read = true;
            }
        } catch (const std::exception&) {
            // a driver that fails leaves the locked definitions
        }
    }
    if (!read && items_.empty()) AddBuiltInPapers();
}

void TRtPaperDefinitionCollection::AddBuiltInPapers() {
    struct Row {
        int32_t code;
        const char* name;
        int32_t width;
        int32_t height;
    };
    const Row rows[] = {
        {1, "Letter 8 1/2 x 11 in", InchesToTwips(8.5), InchesToTwips(11)},
        {5, "Legal 8 1/2 x 14 in", InchesToTwips(8.5), InchesToTwips(14)},
        {7, "Executive 7.25 x 10.5 in", InchesToTwips(7.25), InchesToTwips(10.5)},
        {8, "DIN A3 297 x 420 mm", CentimetresToTwips(29.7), CentimetresToTwips(42.0)},
        {9, "DIN A4 210 x 297 mm", CentimetresToTwips(21.0), CentimetresToTwips(29.7)},
        {11, "DIN A5 148 x 210 mm", CentimetresToTwips(14.8), CentimetresToTwips(21.0)},
        {70, "DIN A6 105 x 148 mm", CentimetresToTwips(10.5), CentimetresToTwips(14.8)},
    };
    for (const Row& row : rows) {
        if (IndexOfSize(row.width, row.height) >= 0) continue;
        TRtPaperDefinition& d = Add();
        d.DisplayName = row.name;
        d.Width = row.width;
        d.Height = row.height;
        d.DEFCode = row.code;
    }
}
