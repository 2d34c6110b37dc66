#pragma once
// The text snippets that the text dialogs insert: a tree of titled groups,
// each with its snippets, read from an XML library. Elements "group" (with
// the attribute "title") nest; an element "baustein" is a snippet whose text
// is its character content (line breaks at its start and end dropped); any
// other element is passed through. Character data outside a snippet stops
// the reading with "Kein aktueller Baustein: " and the data. Texts are
// Windows-1252.

#include <QtCore/QString>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TTextbaustein {
public:
    std::string Text;
};

class TTextbausteinGruppe {
public:
    static constexpr const char* kLibraryFileName = "Kroxa Dovrane Textbausteine.xml";
    // Libraries larger than this are not read.
    static constexpr int64_t kMaxLibraryBytes = 8 * 1024 * 1024;

    explicit TTextbausteinGruppe(TTextbausteinGruppe* parent = nullptr);

    // Title emptied, subgroups and snippets freed.
    void Clear();
    // Adds what the file holds; a missing or unreadable file adds nothing.
    void LoadFromFile(const QString& fileName);
    void LoadFromText(std::string_view xml);

    TTextbausteinGruppe* CurrentGroup = nullptr;
    TTextbaustein* CurrentSnippet = nullptr;
    TTextbausteinGruppe* Parent = nullptr;
    std::vector<std::unique_ptr<TTextbausteinGruppe>> Groups;
    std::vector<std::unique_ptr<TTextbaustein>> Snippets;
    std::string Title;

private:
    void StartTag(const std::string& tagName, const std::string& title);
    void EndTag(const std::string& tagName);
    void Content(const std::string& content);
};

// The library the program reads: the file beside the program when there is
// one, else the library it brings along in the language of the interface
// (German, or English for every other language).
QString TextbausteinLibraryFile();
