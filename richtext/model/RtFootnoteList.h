#pragma once
// The footnotes of a text: text, value and kind.

#include "richtext/model/RtTypedList.h"

// A footnote's kind: its anchor is a character of the text, or the
// footnote's automatic number (the anchor character stands for it).
constexpr uint8_t kFootnoteOwnMark = 0;
constexpr uint8_t kFootnoteAutoNumber = 1;

struct TRtFootnoteItem : TRtListItem {
    // Windows-1252 bytes, or UTF-8 after kUtf8TextMark for letters beyond it
    // (UnicodeToMarkedAnsi).
    std::string text;
    int32_t noteValue = 0;
    uint8_t kind = 0;
};

class TRtFootnoteList : public TRtTypedList<TRtFootnoteItem> {
public:
    std::string GetItemText(const TRtListItem& item) const override {
        return static_cast<const TRtFootnoteItem&>(item).text;
    }
    void SetItemText(TRtListItem& item, const std::string& text) override {
        static_cast<TRtFootnoteItem&>(item).text = text;
    }
    int32_t AddNamedItem(const std::string& name, uint8_t kind, int32_t value) override {
        auto* item = static_cast<TRtFootnoteItem*>(AddItem());
        item->text = name;
        item->kind = kind;
        item->noteValue = value;
        return item->id;
    }
};
