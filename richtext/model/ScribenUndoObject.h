#pragma once
// TScribenUndoObject: the undo record of the text model. It keeps what one
// action is about to change (a paragraph's text, some of its properties, a
// table cell, the page settings, an embedded object, the style collection or
// the whole text) and puts it back when applied, after recording the
// reverse change.

#include "richtext/model/Attr.h"
#include "richtext/model/ParExtra.h"
#include "richtext/model/Paragraph.h"
#include "richtext/model/RtUndoObject.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class TRtRTFText;
class TRtCustomStyleCollection;
class TScribenUndo_Looks;

// Action kinds of TRtRTFText::SaveUndo.
constexpr uint8_t uakParagraph = 1;     // text and formatting
constexpr uint8_t uakText = 2;          // text only
constexpr uint8_t uakIndents = 3;
constexpr uint8_t uakSpacing = 4;
constexpr uint8_t uakStyle = 5;
constexpr uint8_t uakAlignment = 6;
constexpr uint8_t uakBorders = 7;
constexpr uint8_t uakTabs = 8;
constexpr uint8_t uakCreated = 9;       // the paragraph was created
constexpr uint8_t uakDeleted = 10;      // the paragraph is about to be deleted
constexpr uint8_t uakProperties = 11;   // all paragraph properties
constexpr uint8_t uakCell = 12;         // the cell's extra record
constexpr uint8_t uakTable = 13;        // extra record and its table's values
constexpr uint8_t uakWholeText = 14;
constexpr uint8_t uakObjectSize = 15;
constexpr uint8_t uakObjectPos = 16;
constexpr uint8_t uakStyles = 17;
constexpr uint8_t uakPage = 18;
constexpr uint8_t uakCurrentAttr = 19;
constexpr uint8_t uakLooks = 20;  // the looks of a run of paragraphs, as kind 1 for each

// The owned object of object records: values of an object reference.
class TScribenUndo_ObjectPar : public TRtUndoPayload {
public:
    int32_t referenceId = 0;
    uint8_t kind = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint8_t flags = 0;
    uint8_t wrap = 0;
    int32_t x = 0;
    int32_t y = 0;
};

class TScribenUndoObject : public TRtUndoObject {
public:
    explicit TScribenUndoObject(TRtRTFText& text);
    ~TScribenUndoObject() override;

    std::string GetDescription() const override;
    void Apply() override;
    bool Merge(const TRtUndoObject&) const override { return false; }

    TRtRTFText& Text() const { return text_; }
    int32_t EditedId = 0;
    uint8_t ActionKind = 0;
    uint8_t UndoKind = 0;
    int32_t ParIndex = 0;
    // Snapshot of a paragraph with its own lines (kinds 1, 2 and 10).
    TParagraph* Snapshot = nullptr;
    // Of a record of kind 1 or 2 that keeps a stretch of the paragraph: its
    // characters as they were (a chain of pieces; the snapshot holds the
    // paragraph's look without pieces), where the stretch starts, and how
    // many characters follow it to the paragraph's end (as they were, and
    // as they are while the record is the newest: an edit changes what lies
    // between).
    TLine* Stretch = nullptr;
    int32_t StretchFrom = 0;
    int32_t StretchTail = 0;
    // What the other kinds keep, made when one captures it: a record of a
    // whole text's paragraphs stays small.
    struct TKept {
        TParagraph paragraph;  // saved properties (no lines, no links)
        std::optional<TParExtra> extra;
        // Kind 13: the table's three values and name.
        int32_t tableValues[3] = {};
        std::string tableName;
        // Kind 18: page settings.
        int32_t pageLeft = 0, pageRight = 0, pageTop = 0, pageBottom = 0, pageHeader = 0, pageFooter = 0;
        bool pageLandscape = false;
        int32_t pageWidth = 0, pageHeight = 0;
        TAttr attr;  // kind 19
    };
    TRtCustomStyleCollection* Styles = nullptr;
    int64_t SnapshotTime = 0;  // ms of a steady clock (kind 14)
    int32_t CursorParIndex = -1;
    int32_t CursorOffset = 0;
    int32_t ViewValue = 0;
    // Where the cursor stood after the change (-1: not known): the record
    // that applying this one makes puts the cursor back there, and takes
    // this record's cursor as its own place after.
    int32_t AfterParIndex = -1;
    int32_t AfterOffset = 0;

    // Records the values of the action kind from a paragraph; with
    // `takePieces`, a snapshot without the pieces, which TakePiecesOf gives it.
    void Capture(TParagraph* par, bool takePieces = false);
    void TakePiecesOf(TParagraph& par);
    // Records the characters [from, to) of the paragraph and its look (kinds 1 and 2).
    void CaptureStretch(TParagraph* par, int32_t from, int32_t to);

private:
    TRtRTFText& text_;
    std::unique_ptr<TKept> kept_;
    TKept& Keep();
    // Puts the values back; false when the record no longer fits the text.
    bool Restore();
    bool Skipped();
    // Whether the record changes paragraphs' text and looks, takes them out or puts them back, and nothing else.
    bool ChangesParagraphs() const;
    // `before`: the paragraph's characters; `piecesTaken`: its pieces went to the reverse record.
    void RestoreSnapshot(TParagraph& par, bool withFormatting, int32_t before, bool piecesTaken);
    bool RestoreStretch(TParagraph& par);
    static bool WaitsUpTo(const TParagraph& par, int32_t offset);
    bool RestoreLooks();
    // Records the paragraph's reverse in `reverse` (when given) as it gives it back.
    void RestoreLooksOf(TParagraph& par, const TScribenUndo_Looks& looks, size_t index, TScribenUndo_Looks* reverse);
    void RestoreObject();
    void RestoreCursor();
};

// A steady clock in milliseconds.
int64_t UndoClockMs();
