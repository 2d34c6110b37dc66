// Reads any bytes as a snippet library, as the snippet dialog does with the
// file beside the program. Text outside a snippet may stop the reading with
// its message; nothing else may happen, and every group read has its parent.
// fuzz-max-len: 8192
#include "figures/TextbausteinListe.h"
#include "foundation/Exceptions.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void CheckGroup(const TTextbausteinGruppe& group) {
    for (const auto& child : group.Groups) {
        if (child->Parent != &group) std::abort();
        CheckGroup(*child);
    }
    for (const auto& snippet : group.Snippets)
        if (!snippet->Text.empty() && (snippet->Text.front() == '\n' || snippet->Text.back() == '\n')) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TTextbausteinGruppe root;
    try {
        root.LoadFromText(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const Exception&) {
        // "Kein aktueller Baustein: ..."
    }
    CheckGroup(root);
    return 0;
}
