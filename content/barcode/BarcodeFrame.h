#pragma once
// Where a barcode's frame lies on its label once it takes the symbol's size.
// The frame grows or shrinks about its centre; a frame that reaches past the
// label's edge then is moved onto the label, as little as needed, where the
// label has room for it. The barcode figure places its frame so after the
// barcode dialog, and the dialog tells beforehand whether the symbol will be
// cut at the label's edge: only where the label is too small for it.

// A frame on the label in mm: its centre, its size before turning and its
// angle in degrees.
struct TBarcodeFrame {
    double centerX = 0, centerY = 0;
    double width = 0, height = 0;
    double angle = 0;
};

// The label as the view shows it, in mm from its top-left corner; an empty
// size where the frame's label is not known.
struct TBarcodeLabel {
    double width = 0, height = 0;
    bool Known() const { return width > 0 && height > 0; }
};

// The frame with the new size, about the same centre, then moved as little as
// needed along each side of the label: inside the label where the turned
// frame fits, else over the whole label. Where no label is known, only the
// size changes.
TBarcodeFrame PlaceGrownFrame(const TBarcodeFrame& before, double width, double height, const TBarcodeLabel& label);

// How far the turned frame reaches past the label's edges at most, in mm; 0
// for a frame within the label or where no label is known.
double ReachPastLabel(const TBarcodeFrame& frame, const TBarcodeLabel& label);
