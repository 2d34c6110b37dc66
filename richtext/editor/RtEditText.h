#pragma once
// TRtEditText: the text object an editor holds, the editing layer with what
// an editor needs beyond it: changing the character attributes of the
// selection (or of the insertion point), and the word or number around a
// place, as a double click selects it.

#include "richtext/layout/RtRTFTextInput.h"

#include <cstdint>

// Undo kinds the editor gives its records (numbered like the undo names).
constexpr uint8_t kUndoKindAttributes = 4;
constexpr uint8_t kUndoKindDragAndDrop = 11;
constexpr uint8_t kUndoKindPaste = 12;

// Character change mask bits (as the attribute change interprets them).
constexpr uint16_t kChangeFont = 0x01;
constexpr uint16_t kChangeSize = 0x02;
constexpr uint16_t kChangeColor = 0x10;
constexpr uint16_t kChangeBackColor = 0x20;
constexpr uint16_t kChangeAddStyle = 0x40;
constexpr uint16_t kChangeStyle = 0x80;
constexpr uint16_t kChangeRemoveStyle = 0x400;
constexpr uint16_t kChangeAll = 0x1DF3;

class TRtEditText : public TRtRTFTextInput {
public:
    // Changes the masked fields of every selected character (one undo record
    // of their looks, or one per paragraph), or of the insertion attribute without a selection;
    // nothing on a read-only text. Answers whether characters changed.
    bool ApplyAttrToSelection(const TAttr& source, uint16_t mask);
    // The attribute the selection starts with, else the insertion attribute.
    TAttr SelectionAttr() const;

    // Selects the word (or a number with its separators) at a caret place,
    // as a double click does: an object character alone, a run of protected
    // characters up to blanks, else the word between delimiters. A word ends
    // before a blank, a tab or the paragraph's end: a place there selects the
    // word that ends at it (a click on its last letter's right half), and so
    // does a place on a blank after others that follow a word. False where
    // there is nothing to select.
    bool SelectWordAt(TParagraph* par, TLine* line, int32_t offset);
    // The first and last place of what SelectWordAt selects, selecting nothing.
    bool WordAt(TParagraph* par, TLine* line, int32_t offset, TRtPosition& first, TRtPosition& last);
    // Marks web and mail addresses ("http://", "www.", "mailto:" and words
    // with "@", each with a dot after it) in a line, or in every line of the
    // paragraph for none, as hyperlinks; true when a character became one.
    bool DetectHyperlink(TParagraph* par, TLine* line);
    // The visible hyperlink characters around a place and the hidden target
    // that follows them; false when the character there is no hyperlink.
    bool CollectHyperlink(const TRtPosition& at, std::string& text, std::string& target);
    // From a place, passes over the hyperlink characters and puts the target
    // behind them in place of the hidden text there, as hidden text with the
    // attribute of the link's first character; one undo step.
    void WriteHyperlinkTarget(const TRtPosition& from, const std::string& target);

    // Replaces characters from..to of a paragraph by a text in one look as
    // one undo step; the cursor ends behind the new text.
    void ReplaceParText(TParagraph* par, int32_t from, int32_t to, const std::string& text, const TAttr& attr);

    // Walking the text character by character: past a line's last character
    // comes the next line, past a paragraph's last character its end (offset
    // = line length), then the next paragraph. False at the text's ends.
    static bool NextCharPos(TRtPosition& at);
    static bool PriorCharPos(TRtPosition& at);
    // The character, a carriage return (13) outside the line.
    static char CharAt(const TLine* line, int32_t index);
    // The attribute; outside the line, or for a line without attributes, the last one read.
    const TAttr& AttrAt(const TLine* line, int32_t index);

private:
    TAttr lastAttrAt_;
    // Puts the cursor at a character offset of a paragraph.
    void SetCursorInParagraph(TParagraph* par, int32_t offset);
    // Whether one record of the looks of paragraphs may stand for a record of
    // the paragraph before its characters change their looks.
    bool LooksRecordFits(const TParagraph* par);
    // The characters of a paragraph between two places (its start or end for none).
    bool ChangeCharsOf(TParagraph* par, const TRtPosition* from, const TRtPosition* to, const TAttr& source,
                       uint16_t mask);
};

// The undo records made while it lives form one undo step.
class TRtUndoStep {
public:
    explicit TRtUndoStep(TRtRTFText& text) : text_(text) {
        text_.NewUndoGroup();
        text_.BeginUndoGroup();
    }
    ~TRtUndoStep() {
        text_.EndUndoGroup();
        text_.NewUndoGroup();
    }
    TRtUndoStep(const TRtUndoStep&) = delete;
    TRtUndoStep& operator=(const TRtUndoStep&) = delete;

private:
    TRtRTFText& text_;
};

// A character code that ends words: codes below 65 except digits.
bool IsWordDelimiter(char ch);
// A character that ends a web or mail address: codes up to the blank and ( ) , ; ? [ ] { }.
bool IsLinkDelimiter(char ch);
