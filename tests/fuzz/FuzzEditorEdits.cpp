// Reads its input as edits made through the keys and commands of a shown
// editor (a view of 400 x 300) on a text of small pages a few views long,
// with hard page breaks, keep-with-next chains, tables and mixed font sizes.
// The first byte makes the text; then each edit is one byte of kind (the
// low four bits, TEditStep's kinds of keys; bit 7 also compares the layout
// after it; the low four bits past those kinds, with bits 5 and 6 clear,
// and bit 4 choose a font size, bold, an alignment or redo) and, for kinds
// that take them, a place (two bytes, a fraction of the text's length or of
// the scroll range) and a count or value (one byte). At most
// kMaxEdits edits are made. Checks:
// - after each edit the screen shows what a paint of the whole window shows,
//   and the view starts no lower than the text's end allows, with the bar's
//   range of the text (as a fresh editor with the same text shows it) and,
//   after a change of the text, the cursor in view;
// - after the edits so marked and after the last, the layout (once the lines
//   that wait are laid out) is what a layout of the whole text gives.
// fuzz-max-len: 40
#include "richtext/editor/widgets/RtCustomRtfEdit.h"
#include "richtext/formats/RtFormatClasses.h"
#include "support/EditorEdits.h"
#include "support/FreshView.h"
#include "support/WholeLayout.h"
#include "support/WholeRepaint.h"

#include <QtGui/QClipboard>
#include <QtWidgets/QApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxEdits = 6;
constexpr uint8_t kCompareLayout = 0x80;
// A kind code beyond the keys' kinds with neither of these bits set is a look change or redo.
constexpr uint8_t kLookBits = 0x60;

// Numbers from the text's seed, the same on every machine.
class TNumbers {
public:
    explicit TNumbers(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    uint32_t Below(uint32_t n) {
        state_ = state_ * 1103515245u + 12345u;
        return (state_ >> 8) % n;
    }

private:
    uint32_t state_;
};

// Words, some bold or in another size, some of Polish, Greek or Cyrillic letters.
std::string Words(TNumbers& n, int32_t count) {
    static const char* const words[] = {"Kunde", "label", "Etikett", "lorem", "z\\u380?\\'f3\\u322?w", "\\u937?\\u956?",
                                        "\\u1046?\\u1091?\\u1082?", "Adresse", "x", "Rechnungsnummer", "ipsum", "dolor"};
    std::string text;
    for (int32_t i = 0; i < count; ++i) {
        const std::string word = words[n.Below(12)];
        const uint32_t look = n.Below(10);
        text += look == 0 ? "{\\b " + word + "} " : look == 1 ? "{\\fs44 " + word + "} " : word + " ";
    }
    return text;
}

// A row of cells of some words each, one of them longer; cells aligned at
// the top, centre or bottom; a row kept with the next now and then.
std::string Row(TNumbers& n, int32_t cells) {
    std::string row = "\\trowd";
    for (int32_t c = 1; c <= cells; ++c) {
        const uint32_t align = n.Below(4);
        row += align == 1 ? "\\clvertalc" : align == 2 ? "\\clvertalb" : "";
        row += "\\cellx" + std::to_string(c * 5400 / cells);
    }
    row += n.Below(3) == 0 ? "\\pard\\intbl\\keepn " : "\\pard\\intbl ";
    for (int32_t c = 0; c < cells; ++c) row += Words(n, int32_t(n.Below(c == 1 ? 30 : 6))) + "\\cell ";
    return row + "\\row ";
}

// Paragraphs of 8 to 28 points, some kept with the next or together, a few
// after hard page breaks, and one or two tables of two or three rows, some
// in a keep chain.
std::string TextOf(uint8_t seed) {
    static const int32_t sizes[] = {16, 22, 22, 28, 40, 56};
    TNumbers n(seed);
    const int32_t paragraphs = 16 + int32_t(n.Below(24));
    const int32_t table = int32_t(n.Below(uint32_t(paragraphs)));
    const int32_t second = n.Below(2) == 0 ? int32_t(n.Below(uint32_t(paragraphs))) : -1;
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\paperw7000\\paperh7200\\margl720\\margr720\\margt720\\margb720 ";
    for (int32_t i = 0; i < paragraphs; ++i) {
        rtf += "\\pard";
        const uint32_t kind = n.Below(12);
        if (kind == 0) rtf += "\\pagebb";
        if (kind == 1 || kind == 2) rtf += "\\keepn";
        if (kind == 3) rtf += "\\keep";
        rtf += "\\plain\\fs" + std::to_string(sizes[n.Below(6)]) + " ";
        rtf += n.Below(10) == 0 ? std::string() : Words(n, 1 + int32_t(n.Below(30)));
        rtf += "\\par\n";
        if (i == table || i == second) {
            const int32_t rows = 2 + int32_t(n.Below(2));
            for (int32_t r = 0; r < rows; ++r) rtf += Row(n, 2 + int32_t(n.Below(2)));
        }
    }
    return rtf + "}";
}

std::vector<TEditStep> EditsOf(const uint8_t* data, size_t size, std::vector<bool>& compare) {
    std::vector<TEditStep> steps;
    size_t at = 0;
    const auto next = [&]() -> uint32_t { return at < size ? data[at++] : 0; };
    while (at < size && steps.size() < kMaxEdits) {
        const uint8_t code = uint8_t(next());
        TEditStep step;
        step.kind = TEditStep::Kind((code & 0x0F) % TEditStep::KeyKinds);
        if ((code & 0x0F) >= TEditStep::KeyKinds && (code & kLookBits) == 0) {
            // The kinds of the tool bar and redo, from the two kind bits the keys leave over and bit 4.
            const uint32_t look = ((code & 0x10) >> 3) | ((code & 0x0F) - TEditStep::KeyKinds);
            step.kind = TEditStep::Kind(TEditStep::FontSize + look);
            if (step.kind == TEditStep::FontSize) step.count = int32_t(6 + next() % 40);
            if (step.kind == TEditStep::Bold || step.kind == TEditStep::Alignment) step.count = int32_t(next());
        }
        const bool placed = step.kind == TEditStep::CursorTo || step.kind == TEditStep::Select ||
                            step.kind == TEditStep::SelectBack || step.kind == TEditStep::Scroll;
        if (placed) step.at = double(next() << 8 | next()) / 65535.0;
        if (step.kind == TEditStep::Type || step.kind == TEditStep::Select || step.kind == TEditStep::SelectBack) {
            const uint32_t count = next();
            // Selections of up to a few thousand characters, in steps that grow.
            step.count = step.kind == TEditStep::Select ? int32_t(count * count / 16 + 1) : int32_t(count % 64 + 1);
        }
        steps.push_back(step);
        compare.push_back((code & kCompareLayout) != 0);
    }
    return steps;
}

[[noreturn]] void Fail(const std::string& what, size_t edit) {
    std::fprintf(stderr, "after edit %zu: %s\n", edit + 1, what.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Kept to the end: the window system's devices go before a static application.
    static QApplication* app = new QApplication(*argc, *argv);
    (void)app;
    RegisterRtFormatClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    std::vector<bool> compare;
    const std::vector<TEditStep> steps = EditsOf(data + 1, size - 1, compare);
    // What an earlier input copied is no part of this one.
    QApplication::clipboard()->clear();
    TRtCustomRtfEdit edit;
    edit.resize(416, 302);  // a view of 400 x 300 beside the scroll bar
    edit.show();
    edit.activateWindow();
    edit.setFocus();
    edit.SetText(TextOf(data[0]));
    TEditorEdits edits(edit);
    TFreshView fresh;
    for (size_t i = 0; i < steps.size(); ++i) {
        edits.Apply(steps[i]);
        const std::string screen = DifferenceFromAWholeRepaint(edit);
        if (!screen.empty()) Fail("the screen differs from a whole paint: " + screen, i);
        const std::string view = fresh.Difference(edit, TEditorEdits::Changes(steps[i].kind));
        if (!view.empty()) Fail("the view differs from a fresh editor's: " + view, i);
        if (!compare[i] && i + 1 < steps.size()) continue;
        const std::string layout = DifferenceFromAWholeLayout(edit.Text());
        if (!layout.empty()) Fail("the layout differs from a whole layout: " + layout, i);
        // The whole layout wrapped every line anew (a place at a line's end
        // may now stand at the next one's start): the screen shows it.
        edit.Text().RepaintAll();
    }
    return 0;
}
