/*
 * Builds a counter's text from its settings and moves its number on through a print job. A job
 * runs as BeginPrintJob, then AfterPrintLabel after a label, then EndPrintJob, which keeps the new
 * number or puts SavedCounter back. Changes to the number or the box end in FormatText, which
 * hands the finished string to the rich-text base and keeps a plain copy. Reading a record and
 * assigning go through UpdateTransform to the same place, while loading a snapshot refreshes the
 * plain copy alone.
 */
#include "figures/Zaehlerfeld.h"

#include "document/ChildBase.h"
#include "document/EtikettFiler.h"
#include "figures/ContentFigureRecords.h"
#include "figures/FigureStream.h"
#include "figures/TextDialogs.h"

#include <algorithm>
#include <cstdio>
#include <limits>

std::string FormatCounter(int32_t value, const std::string& prefix, const std::string& postfix, int32_t digits) {
    // At least one digit: "%.0d" prints nothing at all for 0.
    const int width = std::max(1, std::clamp(digits, 0, TZaehlerfeld::kMaxDigits));
    // Room for a sign, 20 digits and the terminator. The precision counts digits without the sign:
    // -7 at 3 digits gives "-007".
    char number[48];
    std::snprintf(number, sizeof number, "%.*d", width, value);
    return prefix + number + postfix;
}

std::optional<int32_t> NextCounterValue(int32_t value, int32_t increment) {
    // The sum of two 32-bit values fits in 64 bits, so the range test sees the true result:
    // 2147483647 plus 1 is 2147483648 and yields no value.
    const int64_t next = int64_t{value} + increment;
    if (next < std::numeric_limits<int32_t>::min() || next > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(next);
}

TZaehlerfeld::TZaehlerfeld(TChildBase* owner) : TRTFText(owner) {
    Kind = TFigureKind::Zaehlerfeld;
    Properties.FontName = "Arial";
    Properties.Size = 12;
    SetCounterText("Z\xE4hlerfeld");
}

TZaehlerfeld::~TZaehlerfeld() = default;

void TZaehlerfeld::SetCounterText(const std::string& text) {
    plainText_ = text;
    SetTextWithProperties(text);
}

void TZaehlerfeld::FormatText() { SetCounterText(FormatCounter(Counter, Prefix, Postfix, Digits)); }

void TZaehlerfeld::UpdateTransform() {
    TRTFText::UpdateTransform();
    FormatText();
}

// ---- printing

void TZaehlerfeld::BeginPrintJob() {
    SavedCounter = Counter;
    atLimit_ = false;
}

void TZaehlerfeld::AfterPrintLabel() {
    const std::optional<int32_t> next = NextCounterValue(Counter, Increment);
    if (!next) {
        // Counter and text stay as they are; ReachedCountLimit now reports true.
        atLimit_ = true;
        return;
    }
    Counter = *next;
    FormatText();
}

// A counter that reached its limit has no next number to start from: it
// keeps the start value of the job.
void TZaehlerfeld::EndPrintJob(bool aborted) {
    // With start 5, increment 1 and three labels Counter ends at 8: a kept job leaves 8, any other
    // goes back to 5.
    const bool keepCount = UpdateAfterPrint && !aborted && !atLimit_;
    atLimit_ = false;
    if (keepCount) {
        // The number is part of the saved record, so keeping it changes the design.
        if (Owner) Owner->SetModified(true);
        return;
    }
    Counter = SavedCounter;
    FormatText();
}

// ---- the dialog

bool TZaehlerfeld::EditCounter() {
    TCounterValues values{Prefix, Postfix, Counter, Increment, Digits, UpdateAfterPrint};
    if (!RunCounterDialog(values)) return false;
    // Called before and after the change, so that both the old and the new look are repainted.
    Invalidate();
    Prefix = values.Prefix;
    Postfix = values.Postfix;
    Counter = values.Counter;
    Increment = values.Increment;
    Digits = std::clamp(values.Digits, 0, kMaxDigits);
    UpdateAfterPrint = values.UpdateAfterPrint;
    FormatText();
    Invalidate();
    return true;
}

// ---- records, snapshots, copies

namespace {

TZaehlerfeldRecord CounterRecordOf(const TZaehlerfeld& counter) {
    TZaehlerfeldRecord record;
    record.Prefix = counter.Prefix;
    record.Postfix = counter.Postfix;
    record.Counter = counter.Counter;
    record.Increment = counter.Increment;
    record.Digits = counter.Digits;
    record.UpdateAfterPrint = counter.UpdateAfterPrint;
    return record;
}

}  // namespace

void TZaehlerfeld::WriteData(TEtikettFiler& filer) {
    TRTFText::WriteData(filer);
    CounterRecordOf(*this).Write(filer);
}

void TZaehlerfeld::ReadData(TEtikettFiler& filer) {
    TRTFText::ReadData(filer);
    TZaehlerfeldRecord counter;
    counter.Read(filer);
    Prefix = counter.Prefix;
    Postfix = counter.Postfix;
    Counter = counter.Counter;
    Increment = counter.Increment;
    Digits = std::clamp(counter.Digits, 0, kMaxDigits);
    UpdateAfterPrint = counter.UpdateAfterPrint;
    UpdateTransform();
}

void TZaehlerfeld::SaveToStream(TStream& stream) const {
    TRTFText::SaveToStream(stream);
    // LoadFromStream reads these values in the same order and types; a change here needs the same
    // change there.
    WriteStreamString(stream, Prefix);
    WriteStreamString(stream, Postfix);
    WriteStreamInt(stream, Counter);
    WriteStreamInt(stream, Increment);
    WriteStreamInt(stream, Digits);
    WriteStreamByte(stream, UpdateAfterPrint);
}

void TZaehlerfeld::LoadFromStream(TStream& stream) {
    TRTFText::LoadFromStream(stream);
    Prefix = ReadStreamString(stream);
    Postfix = ReadStreamString(stream);
    Counter = ReadStreamInt(stream);
    Increment = ReadStreamInt(stream);
    Digits = std::clamp(ReadStreamInt(stream), 0, kMaxDigits);
    UpdateAfterPrint = ReadStreamByte(stream) != 0;
    plainText_ = FormatCounter(Counter, Prefix, Postfix, Digits);
}

void TZaehlerfeld::Assign(const TFigure& source) {
    const auto* counter = dynamic_cast<const TZaehlerfeld*>(&source);
    // Thrown before any member is touched, so the target stays whole.
    if (!counter) throw EInvalidCast("Invalid class typecast");
    AssignText(*counter);
    Prefix = counter->Prefix;
    Postfix = counter->Postfix;
    Counter = counter->Counter;
    Increment = counter->Increment;
    Digits = counter->Digits;
    UpdateAfterPrint = counter->UpdateAfterPrint;
    UpdateTransform();
}

std::unique_ptr<TFigure> TZaehlerfeld::Clone() const {
    auto copy = std::make_unique<TZaehlerfeld>(Owner);
    copy->Assign(*this);
    return copy;
}
