/*
 * Passes the print engine's calls on to the document window, its designs and its linked record
 * set. The constructor builds one adapter for each design, and one for the record set if there is
 * a link; the calls then go through these adapters. Captions, the current index, the clip-ring
 * switch and the names are asked of the window on each call. The adapters hold plain references,
 * so the window, its designs and the record set must outlive the source.
 */
#include "app/ChildPrintSource.h"

#include "app/Child.h"

#include "content/RecordSet.h"
#include "design/EinzelEtikett.h"
#include "document/DataBaseConnector.h"
#include "foundation/Codepage1252.h"

// ---- one design

void TDesignPrintAdapter::NotifyPrintJobStart(int32_t flag) { design_.NotifyPrintJobStart(flag); }

void TDesignPrintAdapter::NotifyPrintJobEnd(int32_t flag) { design_.NotifyPrintJobEnd(flag); }

void TDesignPrintAdapter::NotifyLabelStart(int32_t flag) { design_.NotifyLabelStart(flag); }

void TDesignPrintAdapter::NotifyLabelEnd(int32_t flag) { design_.NotifyLabelEnd(flag); }
bool TDesignPrintAdapter::ReachedCountLimit() const { return design_.ReachedCountLimit(); }

void TDesignPrintAdapter::PrintAllFigures(TRegionScaleCanvas& canvas) { design_.PrintAllFigures(canvas); }

void TDesignPrintAdapter::PrintSelectedFigures(TRegionScaleCanvas& canvas) { design_.PrintSelectedFigures(canvas); }

bool TDesignPrintAdapter::HasSelection() const { return design_.SelectedCount() > 0; }

void TDesignPrintAdapter::ResolveFields(TDataSet& records) { design_.ResolveFields(&records); }

// Needs a design whose Placeholders is set; the table stays the design's own, and changes made
// through the reference reach it.
TSuchTabelle& TDesignPrintAdapter::Placeholders() { return *design_.Placeholders; }

// ---- the record set

std::vector<TDataSetField> TRecordSetPrintAdapter::Fields() const { return records_.Fields(); }

void TRecordSetPrintAdapter::First() { records_.First(); }

std::string TRecordSetPrintAdapter::FieldValue(const std::string& name) const { return records_.FieldValue(name); }

bool TRecordSetPrintAdapter::Active() const { return records_.Active(); }

std::optional<double> TRecordSetPrintAdapter::FieldValueAsFloat(const std::string& name) const {
    return records_.FieldValueAsFloat(name);
}

std::optional<TDataSetField> TRecordSetPrintAdapter::FindField(const std::string& name) const {
    return records_.FindField(name);
}

int32_t TRecordSetPrintAdapter::RecordCount() const { return records_.RecordCount(); }

int32_t TRecordSetPrintAdapter::RecNo() const { return records_.RecNo(); }

void TRecordSetPrintAdapter::MoveTo(int32_t n) { records_.MoveTo(n); }

void TRecordSetPrintAdapter::Next() { records_.Next(); }

bool TRecordSetPrintAdapter::Eof() const { return records_.Eof(); }

// ---- the document

TChildPrintSource::TChildPrintSource(TChild& child) : child_(child) {
    // Adapter i stands for the window's design i. DesignCaption and CurrentDesign use the window's
    // own indexes, so the two match only while no design is added, removed or moved.
    for (int32_t i = 0; i < child.DesignCount(); ++i) designs_.push_back(std::make_unique<TDesignPrintAdapter>(child.Design(i)));
    // Without a link records_ stays null. The adapter takes no ownership, so the link must stay in
    // place while this source is used.
    if (TRecordSet* link = child.DataBaseConnector().Link.get()) records_ = std::make_unique<TRecordSetPrintAdapter>(*link);
}

TChildPrintSource::~TChildPrintSource() = default;

TEtikett& TChildPrintSource::Sheet() { return child_.Sheet(); }

// Counts the adapters and not the window's designs, so a loop up to this count stays within what
// Design accepts.
int32_t TChildPrintSource::DesignCount() const { return static_cast<int32_t>(designs_.size()); }

// An index out of range throws std::out_of_range; -1 does too, because the cast turns it into a
// huge value.
TPrintDesign& TChildPrintSource::Design(int32_t index) { return *designs_.at(static_cast<size_t>(index)); }

std::string TChildPrintSource::DesignCaption(int32_t index) const { return UnicodeToAnsi(child_.DesignCaption(index)); }

int32_t TChildPrintSource::CurrentDesign() const { return child_.CurrentDesignIndex(); }

bool TChildPrintSource::ClipRingActive() const { return child_.ClipRingActive(); }

// Null means the window had no database link at construction, so callers test it first; the source
// keeps ownership.
TPrintRecordSet* TChildPrintSource::RecordSet() { return records_.get(); }

void TChildPrintSource::SetPrintingRecord(bool printing) { child_.SetPrintingRecord(printing); }

QString TChildPrintSource::DocumentName() const { return child_.DocumentName(); }

QString TChildPrintSource::DocumentPath() const { return child_.FileName(); }
