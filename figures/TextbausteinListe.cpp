/*
 * Builds the snippet tree while an XML scanner runs. LoadFromFile passes its bytes to
 * LoadFromText, whose scanner callbacks lead to StartTag, EndTag and Content. CurrentGroup is the
 * place in the tree where new elements go, and CurrentSnippet receives the text; both are null
 * again once the reading ends.
 */
#include "figures/TextbausteinListe.h"

#include "foundation/Exceptions.h"
#include "foundation/Localizer.h"
#include "foundation/XmlScanner.h"
#include "foundation/ZRRegIniFile.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace {

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// Line breaks off the end, then off the start; nothing is left of a text of
// line breaks only.
std::string TrimLineBreaks(const std::string& text) {
    // "\r\nA\nB\r\n" has 7 characters: end goes back to 5, start moves up to 2, and the 3
    // characters "A\nB" remain with their inner break.
    size_t end = text.size();
    while (end > 0 && IsLineBreak(text[end - 1])) --end;
    size_t start = 0;
    while (start < end && IsLineBreak(text[start])) ++start;
    return text.substr(start, end - start);
}

}  // namespace

TTextbausteinGruppe::TTextbausteinGruppe(TTextbausteinGruppe* parent) : Parent(parent) {}

void TTextbausteinGruppe::Clear() {
    Title.clear();
    // Frees the whole subtree, so pointers to groups or snippets below this one become invalid;
    // the two current pointers are reset for that reason.
    Groups.clear();
    Snippets.clear();
    CurrentGroup = nullptr;
    CurrentSnippet = nullptr;
}

void TTextbausteinGruppe::LoadFromFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxLibraryBytes) return;
    // The read is capped as well as the size check, so a file that yields more than size()
    // reported still stays within the limit.
    const QByteArray bytes = file.read(kMaxLibraryBytes);
    LoadFromText(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

void TTextbausteinGruppe::LoadFromText(std::string_view xml) {
    // Reading appends to what this group already holds; call Clear first to replace it.
    CurrentGroup = this;
    CurrentSnippet = nullptr;
    TXmlScanner scanner;
    scanner.OnStartTag = [this](TCustomXmlScanner&, const std::string& tag, TAttrList& attributes) {
        const TAttr* title = attributes.Find("title");
        StartTag(tag, title ? title->Value : std::string());
    };
    scanner.OnEndTag = [this](TCustomXmlScanner&, const std::string& tag) { EndTag(tag); };
    scanner.OnContent = [this](TCustomXmlScanner&, const std::string& content) { Content(content); };
    // Copies the handler, so OnContent must be assigned before this line.
    scanner.OnCData = scanner.OnContent;
    scanner.LoadFromBuffer(xml);
    // Line breaks inside a snippet are kept; the layout between the
    // elements is then reported too, and passed over (Content).
    scanner.SetNormalize(false);
    // The destructor resets the pointers even when Content throws out of Run; what was read until
    // then stays in the tree.
    struct EndOfReading {
        TTextbausteinGruppe& root;
        ~EndOfReading() {
            root.CurrentGroup = nullptr;
            root.CurrentSnippet = nullptr;
        }
    } end{*this};
    scanner.Run();
}

void TTextbausteinGruppe::StartTag(const std::string& tagName, const std::string& title) {
    if (tagName == "group") {
        auto group = std::make_unique<TTextbausteinGruppe>(CurrentGroup);
        group->Title = title;
        // Taken before the move, which leaves the unique_ptr empty.
        TTextbausteinGruppe* added = group.get();
        CurrentGroup->Groups.push_back(std::move(group));
        CurrentGroup = added;
    } else if (tagName == "baustein") {
        CurrentGroup->Snippets.push_back(std::make_unique<TTextbaustein>());
        CurrentSnippet = CurrentGroup->Snippets.back().get();
    }
}

void TTextbausteinGruppe::EndTag(const std::string& tagName) {
    // An end tag without its group leaves the root as it is.
    if (tagName == "group" && CurrentGroup->Parent) CurrentGroup = CurrentGroup->Parent;
    if (tagName == "baustein") CurrentSnippet = nullptr;
}

void TTextbausteinGruppe::Content(const std::string& content) {
    if (!CurrentSnippet) {
        if (content.find_first_not_of(" \t\r\n") == std::string::npos) return;
        throw Exception("Kein aktueller Baustein: " + content);
    }
    CurrentSnippet->Text = TrimLineBreaks(content);
}

QString TextbausteinLibraryFile() {
    const QString own = GetProgramFolder() + QLatin1String(TTextbausteinGruppe::kLibraryFileName);
    if (QFileInfo::exists(own)) return own;
    // The ":/" paths are Qt resources, which QFile opens like files, so LoadFromFile can read
    // either result.
    return Localizer().LanguageIndex() == 0 ? QStringLiteral(":/snippets/Textbausteine-deu.xml")
                                            : QStringLiteral(":/snippets/Textbausteine-eng.xml");
}
