// TRtEditorCore: the undo stack and style collection it shares, setting the
// text from characters of either format, clearing marked cells, and thin
// pass-throughs to the text's name and table lists.
#include "richtext/editor/RtEditorCore.h"

#include "foundation/Stream.h"
#include "richtext/model/ParExtra.h"
#include "richtext/model/RtTableList.h"

// Setting the stack already held returns early, so the event fires only on a real change.
// DoChangeUndoStack() reports the stack the text answers with, not the pointer passed in, so the
// text must take the stack first.
void TRtEditorCore::SetRtUndoStack(TRtUndoStack* stack) {
    if (stack == undoStack_) return;
    undoStack_ = stack;
    text_->SetUndoStack(stack);
    DoChangeUndoStack();
}

void TRtEditorCore::DoChangeUndoStack() {
    if (OnChangeUndoStack) OnChangeUndoStack(text_->GetUndoStack());
}

int32_t TRtEditorCore::FindOrAddName(const std::string& name) { return text_->FindOrAddName(name.c_str()); }

std::string TRtEditorCore::GetNameByIndex(int32_t index) const { return text_->GetNameByIndex(index); }

int32_t TRtEditorCore::AddTable(const std::string& name, int32_t a, int32_t b, int32_t c) {
    return text_->AddTable(name, {}, a, b, c);
}

// Returns 0, with the current table left as it was, for a null paragraph, one without extra data,
// a table id of 0, or an id the table list holds no data for.
int32_t TRtEditorCore::SelectTableOfPar(const TParagraph* par) {
    if (!par || !par->extra || par->extra->tableId == 0) return 0;
    const int32_t id = int32_t(par->extra->tableId);
    if (!text_->Tables().GetTableData(id)) return 0;
    text_->Tables().SetCurrent(id);
    return id;
}

int32_t TRtEditorCore::GetTextHeight() { return text_->GetTextHeight(); }

// Null or empty input just leaves the text cleared. Otherwise the bytes up to the first zero are
// loaded with the format "AUTO", which holds for this one load: the caller's TextLoadFormat is put
// back on success and on failure alike.
void TRtEditorCore::SetTextFromPChar(const char* chars) {
    Clear();
    if (!chars || !*chars) return;
    TRtEditText& t = *text_;
    const std::string format = t.TextLoadFormat;
    t.TextLoadFormat = "AUTO";
    try {
        Clear();
        const std::string text(chars);
        TMemoryStream stream(std::vector<uint8_t>(text.begin(), text.end()));
        t.LoadFromStream(stream);
    } catch (...) {
        t.TextLoadFormat = format;
        // Whatever the failed load left is still laid out before the exception goes on; Changed()
        // is not reached.
        ReformatAll(false);
        throw;
    }
    t.TextLoadFormat = format;
    ReformatAll(false);
    UpdateInsertAttr();
    Changed();
}

void TRtEditorCore::InsertTextDirect(const std::string& chars, const TAttr* attr) {
    text_->InsertTextAtCursor(chars, attr ? *attr : text_->CurrentAttr);
}

void TRtEditorCore::ClearSelectedCells() {
    TRtEditText& t = *text_;
    if (!CanEdit()) return;
    // The result only decides whether Changed() is reported; the layout is redone either way.
    const bool emptied = t.ClearMarkedText();
    t.ClearMarkedParagraphs();
    t.ClearSelection();
    ReformatAll(true);
    ScrollAndRepaint();
    if (emptied) Changed();
}

void TRtEditorCore::SetRtfText(TRtRTFTextIo& source) {
    if (!CanEdit()) return;
    text_->Assign(source);
    ReformatAll(false);
    Changed();
}

void TRtEditorCore::InsertWhileUpdating(const std::string& text, bool replaceSelection) {
    TRtEditText& t = *text_;
    if (t.Cursor.par) t.Cursor.par->MarkChanged();
    // One carriage return, form feed or 0x7F sends the whole string through InputString: "ab\rcd"
    // goes there, "abcd" is inserted directly.
    if (text.find_first_of("\r\f\x7f") != std::string::npos) {
        t.InputString(text);
    } else {
        const bool suspended = t.UndoSuspended;
        t.UndoSuspended = true;
        try {
            if (replaceSelection) t.DeleteSelection();
        } catch (...) {
            t.UndoSuspended = suspended;
            throw;
        }
        // The earlier value is restored, not false, so a suspension already in force outlasts this
        // call.
        t.UndoSuspended = suspended;
        InsertTextDirect(text, nullptr);
    }
    // The insertion may have moved the cursor to another paragraph than the one marked at the
    // start.
    if (t.Cursor.par) t.Cursor.par->MarkChanged();
}

void TRtEditorCore::InsertPChar(const char* chars) {
    if (!chars) return;
    if (Updating()) {
        // During an update the selection is not deleted here, and neither layout nor Changed() is
        // run.
        InsertWhileUpdating(chars, false);
        return;
    }
    InsertText(chars);
}

bool TRtEditorCore::ApplyRowRecord(int32_t cellCount, TRtRowCell* cells) {
    TRtEditText& t = *text_;
    if (cellCount <= 0 || !cells || !t.Cursor.par || !CanEdit()) return false;
    TParagraph* par = t.Cursor.par;
    t.ApplyRowRecord(par, cellCount, cells);
    ReformatAll(true);
    ScrollAndRepaint();
    Changed();
    return true;
}

void TRtEditorCore::SetRtStyleCollection(TRtCustomStyleCollection* collection) {
    // The base class takes the collection first, null included; after that only the cursor's
    // paragraph has its style applied.
    TRtCustomRtfEditClass::SetRtStyleCollection(collection);
    TRtEditText& t = *text_;
    if (!collection || !t.Cursor.par) return;
    t.ApplyCollectionStyle(*t.Cursor.par);
    t.Cursor.par->MarkChanged();
    ReformatAll(true);
}

void TRtEditorCore::SetMemoryFormat(TRtMemoryFormat format) {
    if (format == MemoryFormat()) return;
    TRtEditText& t = *text_;
    // Plain memory shows everything in the insertion attribute: the look at the cursor.
    if (format == fmPlainText) UpdateInsertAttr();
    t.SetTextMode(format == fmPlainText ? 1 : 0);
    // Set up after the mode switch and before the layout that follows it.
    t.InitMeasureTable();
    ReformatAll(false);
}
