/*
 * Reads the two table figures and lets their data objects draw them over the filled box. The box
 * is read first, then the table data from the same stream; the table is drawn after the fill so
 * that it stays visible.
 */
#include "design/PvTabelle.h"

#include "document/EtikettFiler.h"
#include "foundation/Font.h"
#include "foundation/ScaleCanvas.h"

void TpvTrackTabelle::Read(TEtikettFiler& filer, int depth) {
    TpvRechteck::Read(filer, depth);
    Font.Read(filer);
    Tracks.LoadFromStream(*filer.Stream);
}

void TpvTrackTabelle::Draw(TScaleCanvas& canvas) {
    ApplyPen(canvas);
    TFont font;
    Font.ApplyTo(font);
    // The font must be on the canvas before DrawTable, which is not handed one.
    canvas.AssignFont(font);
    FillTurnedBox(canvas);
    if (!HasArea()) return;
    Tracks.DrawTable(canvas, static_cast<float>(Base.CenterX), static_cast<float>(Base.CenterY), static_cast<float>(Base.Width),
                     static_cast<float>(Base.Height), static_cast<float>(Base.Angle));
}

void TpvRTFTabelle::Read(TEtikettFiler& filer, int depth) {
    TpvRechteck::Read(filer, depth);
    Table.LoadFromStream(*filer.Stream);
    // Needs the box size, which the base class has read by now.
    Table.FitReadSizes(Base.Width, Base.Height);
}

void TpvRTFTabelle::Draw(TScaleCanvas& canvas) {
    FillTurnedBox(canvas);
    if (!HasArea()) return;
    // Set after the fill and just before the table, whose rules are drawn in this pen.
    ApplyPen(canvas);
    Table.Draw(canvas, static_cast<float>(Base.CenterX), static_cast<float>(Base.CenterY), static_cast<float>(Base.Width),
               static_cast<float>(Base.Height), static_cast<float>(Base.Angle));
}
