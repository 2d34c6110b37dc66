#pragma once
// The paper definitions of an editor: papers by name, size (twips) and the
// printer's paper code, read from the printer's own list or, when it has
// none, from a built-in list of the common papers. Definitions marked
// Locked stay when the list is read again.

#include <cstdint>
#include <string>
#include <vector>

class TRtPrinterWrapper;

// The print option that keeps the printer's own paper list out: the paper
// definitions are then the locked ones or the built-in list.
constexpr uint8_t rtDontReadPapernamesFromPrinter = 0x40;

struct TRtPaperDefinition {
    std::string Name;         // the user's name; empty for papers read from the printer
    std::string DisplayName;  // the paper's own name
    int32_t Width = 0;        // twips
    int32_t Height = 0;
    bool Locked = false;
    int32_t DEFCode = 0;      // the printer's paper code
    // "Name=DisplayName: Width X Height"
    std::string DisplayText() const;
    friend bool operator==(const TRtPaperDefinition&, const TRtPaperDefinition&) = default;
};

class TRtPaperDefinitionCollection {
public:
    // Drops the definitions that are not locked, then reads the printer's
    // papers through the wrapper (when one is given and the print options do
    // not hold rtDontReadPapernamesFromPrinter); the built-in list fills an
    // empty collection.
    void ReadPaperDefinitions(const TRtPrinterWrapper* printer, uint8_t printOptions = 0);
    // The last definition with the code or the size; -1 when none.
    int32_t IndexOfCode(int32_t code) const;
    int32_t IndexOfSize(int32_t width, int32_t height) const;
    // 0 when both sides differ by less than 7 twips; else -1 when the
    // definition is narrower or shorter, 1 otherwise.
    static int32_t CompareSize(const TRtPaperDefinition& definition, int32_t width, int32_t height);

    int32_t Count() const { return int32_t(items_.size()); }
    TRtPaperDefinition& GetItem(int32_t index) { return items_.at(size_t(index)); }
    const TRtPaperDefinition& GetItem(int32_t index) const { return items_.at(size_t(index)); }
    TRtPaperDefinition& Add() { return items_.emplace_back(); }
    bool AnyLocked() const;

private:
    std::vector<TRtPaperDefinition> items_;
    void AddBuiltInPapers();
};

// Twips of centimetres and inches as the paper list converts them.
int32_t CentimetresToTwips(double cm);
int32_t InchesToTwips(double inches);
