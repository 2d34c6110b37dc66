#pragma once
// What a field read from RTF shows: the result text another program wrote
// for it, or the field's own text. The rich-text reader and the label-text
// drawer decide it the same way, so that a label shows what its dialog shows.

#include <string>
#include <string_view>

// The field's name: the first word of its instruction, or the text between
// quotes when the instruction starts with one.
std::string RtFieldNameOf(std::string_view instruction);
// The instruction after the field's name and the blanks behind it.
std::string RtFieldArgumentsOf(std::string_view instruction);

// Whether a field keeps the result that was read for it: not for the kinds
// whose text the engine computes unless the field is locked ("\fldlock"),
// and not when the result is empty. A result `marked` ignorable
// ("{\*\fldrslt"), as older versions wrote every field's, is none either
// where it only repeats the field's name (what they wrote for every field) or
// is the name in angle brackets (what a field without a result shows); a
// result another program gives plainly is kept whatever it says.
bool RtFieldKeepsResult(std::string_view fieldName, std::string_view result, bool locked = false, bool marked = true);

// Whether a field of that instruction shows the result the file gives it as
// text, whatever it is (a link, a table of contents, a reference, a shape's
// picture, a text field's text): such a field is no data field, and shows no
// name when its result is empty. The rich-text reader reads these results as
// text, but a text field's, which it keeps as the field's result.
bool RtFieldShowsItsResult(std::string_view instruction);
// Whether the field's result lists paragraphs of the text (an index, a table
// of authorities, a bibliography): it is read as the text it is, as a table
// of contents is, for a field keeps a result of one paragraph.
bool RtFieldListsParagraphs(std::string_view fieldName);

// A field's result as it is kept: tabs as blanks, other control characters
// left out.
std::string RtCleanFieldResult(std::string result);

// What a field whose text depends on the page shows on a text of one page (a
// label), as the engine computes it on page 1 of 1: "1" for the page and the
// count of pages, "2" for the next page, a blank for the page before; false
// for other fields.
bool RtOnePageFieldText(std::string_view fieldName, std::string& text);

// The text that a field's instruction itself gives it to show, whatever its
// result: a MACROBUTTON's display text, the words after the macro's name.
// Empty for other fields.
std::string RtFieldInstructionText(std::string_view instruction);

// The letters an equation field ("EQ" and its switches, as latex2rtf writes
// formulas) shows where the file gives it no result: those outside its
// switches and the arguments of its switches, a fraction's ("\F(a,b)") as
// "a/b" and the arguments of other switches parted by blanks; the switches
// and their options are no letters, nor the format switches ("\* jc0",
// "\* "Font:..."") with their words. Overstruck letters ("\o") show
// without those raised or lowered among them: a ruby ("\o(\s\up 11(とう),東京)")
// shows its base text (and *ruby, where given, tells that it is one). A
// letter that no code page holds shows as "?", as a label prints it.
std::u16string RtEquationText(std::u16string_view instruction, bool* ruby = nullptr);
