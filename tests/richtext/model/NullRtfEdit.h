#pragma once
// An editor that does nothing, for tests that need one on a text: a style
// collection to link to, or a box to hand input over to.

#include "richtext/model/RtCustomRtfEditClass.h"

class TNullRtfEdit : public TRtCustomRtfEditClass {
public:
    void InputCharAt(bool, int32_t, TRtCustomRtfEditClass*, char) override {}
    void SaveToStreamAndClear(bool, TStream&) override {}
    bool ExecuteCommand(int32_t) override { return false; }
    void DoChangePageSize() override {}
    bool ExecuteValueCommand(int32_t, int32_t) override { return false; }
    void SaveToStream(TStream&) override {}
    void UpdateClientSize() override {}
    void Clear() override {}
    TTextHeader* GetHeader() override { return nullptr; }
    TRtRTFText* GetTextInput() override { return nullptr; }
};
