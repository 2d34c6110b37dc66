/*
 * Works out in millimetres where the view's grid lines and the printer's unprintable borders fall
 * on a label, without drawing anything. ComputePrinterMargins gives signed distances for the sheet
 * as displayed, and PrinterMarginLines turns those beyond the threshold into line positions. No
 * state is kept between calls.
 */
#include "app/ChildGeometry.h"

#include "document/Etikett.h"
#include "foundation/Rounding.h"

#include <cmath>

namespace {

// A grid of more lines than this is no grid a screen can show.
constexpr float kMaxGridLength = kViewGridStep * 100000;

}  // namespace

std::vector<float> ViewGridLines(float lengthMM) {
    std::vector<float> lines;
    // Written as a negation because NaN fails the comparison and is turned away too.
    if (!(lengthMM >= 0)) return lines;
    const int32_t count = Trunc(std::min(lengthMM, kMaxGridLength) / kViewGridStep);
    lines.reserve(static_cast<size_t>(count) + 1);
    for (int32_t i = 0; i <= count; ++i) lines.push_back(static_cast<float>(i) * kViewGridStep);
    return lines;
}

TPrinterMargins ComputePrinterMargins(double borderLeft, double borderTop, double borderRight, double borderBottom,
                                      const TEtikett& sheet) {
    const double w = sheet.LabelWidth;
    const double h = sheet.LabelHeight;
    const double columns = sheet.Columns;
    const double rows = sheet.Rows;
    TPrinterMargins m;
    m.Left = borderLeft - sheet.MarginLeft;
    m.Top = borderTop - sheet.MarginTop;
    // A 210 mm page with a 5 mm border and three 70 mm columns, without margin or gaps, gives 210
    // - 5 - 210 = -5.
    m.Right = sheet.PageWidth - borderRight - (columns * w + sheet.MarginLeft + (columns - 1) * sheet.GapX);
    m.Bottom = sheet.PageHeight - borderBottom - (rows * h + sheet.MarginTop + (rows - 1) * sheet.GapY);
    // The right-hand list is built from the old values before the assignment.
    if (sheet.Orientation == 1) m = {-m.Bottom, m.Left, -m.Top, m.Right};
    return m;
}

std::vector<TMarginLine> PrinterMarginLines(const TPrinterMargins& margins, double width, double height) {
    std::vector<TMarginLine> lines;
    if (margins.Left > kPrinterMarginThreshold) lines.push_back({true, margins.Left});
    if (margins.Top > kPrinterMarginThreshold) lines.push_back({false, margins.Top});
    // Right is negative here, so adding it moves inward: width 70 and Right -5 give x = 65.
    if (margins.Right < -kPrinterMarginThreshold) lines.push_back({true, width + margins.Right});
    if (margins.Bottom < -kPrinterMarginThreshold) lines.push_back({false, height + margins.Bottom});
    return lines;
}
