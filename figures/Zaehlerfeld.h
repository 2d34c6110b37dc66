#pragma once
// The counter field: a label text made of a prefix, a running number and a
// postfix, the number padded with zeros to a fixed number of digits. The
// print engine advances it after every printed label; a completed job keeps
// the advanced number as the next start value (when UpdateAfterPrint is
// set), an aborted job or a preview puts the start value back. A counter
// never wraps: one that would pass the largest (or, counting down, the
// smallest) number stays at its last number and asks the print engine to
// stop before the next label, and the job leaves its start value as it was.
//
// The counter is a rich-text box whose text is made from its settings in the
// attributes of the whole text (font name, size, style and colour): every
// geometry change and every count makes the text again.

#include "figures/RTFText.h"

#include <memory>
#include <optional>
#include <string>

// Prefix, value and postfix; the value padded with leading zeros to digits
// (0: no padding; digits are taken within 0 to 20). Prefix and postfix are
// taken literally.
std::string FormatCounter(int32_t value, const std::string& prefix, const std::string& postfix, int32_t digits);

// The number after value; none when it would lie beyond the 32-bit range.
std::optional<int32_t> NextCounterValue(int32_t value, int32_t increment);

class TZaehlerfeld : public TRTFText {
public:
    static constexpr int32_t kMaxDigits = 20;

    // Counter 1, increment 1, 2 digits, kept after printing; the rich-text
    // box's look in Arial 12; the text "Zählerfeld" until the first geometry
    // update.
    explicit TZaehlerfeld(TChildBase* owner);
    ~TZaehlerfeld() override;

    // The box's transform, then the text is made again.
    void UpdateTransform() override;
    void WriteData(TEtikettFiler& filer) override;
    void ReadData(TEtikettFiler& filer) override;
    void SaveToStream(TStream& stream) const override;
    // The settings come back with the text as it was; it is not made again.
    void LoadFromStream(TStream& stream) override;
    std::unique_ptr<TFigure> Clone() const override;
    void Assign(const TFigure& source) override;
    const char* ClassName() const override { return "TZaehlerfeld"; }

    void BeginPrintJob() override;
    void AfterPrintLabel() override;
    void EndPrintJob(bool aborted) override;
    bool ReachedCountLimit() const override { return atLimit_; }

    // The counter dialog; true on OK.
    bool EditCounter();
    bool EditProperties() override { return EditCounter(); }
    bool EditText() override { return EditCounter(); }

    // The text := FormatCounter of the settings, in the attributes of the
    // whole text.
    void FormatText();
    // The text as last made (plain).
    const std::string& PlainText() const { return plainText_; }

    std::string Prefix;
    std::string Postfix;
    int32_t Counter = 1;
    int32_t SavedCounter = 0;
    int32_t Increment = 1;
    int32_t Digits = 2;
    bool UpdateAfterPrint = true;

private:
    void SetCounterText(const std::string& text);

    std::string plainText_;
    // The last label of the job had the last number there is.
    bool atLimit_ = false;
};
