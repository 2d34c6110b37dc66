// TRtEditorCore: the check whether the text may be changed now (with the
// edit box's snapshot), the undo stack it shares, and thin pass-throughs to
// the text's name and table lists.
#include "richtext/editor/RtEditorCore.h"
#include "richtext/model/EngineSettings.h"
#include "richtext/model/ParExtra.h"
#include "richtext/model/RtTableList.h"

namespace {

// Layout units that a full edit box may already be over its height.
constexpr int32_t kBoxHeightSlack = 4;

}  // namespace

bool TRtEditorCore::CanEdit() {
    if (RtEngine().EditLock || text_->ReadOnly) return false;
    TRtEditText& t = *text_;
    if (t.HasOverflowBuffer()) {
        if (SkipSnapshotRequest) {
            t.DropRestorePoint();
            SkipSnapshotRequest = false;
        } else {
            const bool limited = (t.EditBoxModes & rtemLimitTextHeight) != 0;
            if (limited && t.GetTextHeight() > ToLayout(viewHeight_) + kBoxHeightSlack) return false;
            t.ArmRestorePoint();
        }
    }
    TextTouched = true;
    return true;
}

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

int32_t TRtEditorCore::SelectTableOfPar(const TParagraph* par) {
    if (!par || !par->extra || par->extra->tableId == 0) return 0;
    const int32_t id = int32_t(par->extra->tableId);
    if (!text_->Tables().GetTableData(id)) return 0;
    text_->Tables().SetCurrent(id);
    return id;
}

int32_t TRtEditorCore::GetTextHeight() { return text_->GetTextHeight(); }
