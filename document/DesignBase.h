#pragma once
// What figures need of the design they belong to. The design model derives
// from this; tests use small fakes.

#include <QtCore/QString>

#include <string>

class TFeldListe;
class TSuchTabelle;

class TDesignBase {
public:
    virtual ~TDesignBase() = default;
    // Records an undo step with a snapshot of every selected figure, under
    // the caption (the text of the Undo menu entry). A figure calls it when
    // a handle drag starts.
    virtual void BeginPropertyUndo(const char* captionKey) = 0;
    // The design's fields and placeholders, which text figures show; none
    // where a design has none.
    virtual TFeldListe* GetFieldList() { return nullptr; }
    virtual const TSuchTabelle* GetPlaceholders() const { return nullptr; }
    // Every field text of the design showing the field repaints (all of
    // them for an empty id).
    virtual void RefreshFieldTexts(const std::string& fieldId) {}
};
