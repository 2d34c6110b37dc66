#pragma once
// TRtPrinterWrapper: the one door through which the rich-text component
// reaches the printer: the current printer of the platform, asked anew for
// every call, so that a printer chosen elsewhere in the program is the one
// the text prints on. The job title is kept here until the job begins.

#include "platform/printer/Printer.h"

#include <cstdint>
#include <string>
#include <vector>

class TRtPrinterWrapper {
public:
    virtual ~TRtPrinterWrapper() = default;

    // The title of the next job.
    virtual void SetTitle(const std::string& title) { title_ = title; }
    virtual std::string GetTitle() const { return title_; }
    virtual gdi::Canvas& GetCanvas() { return Printer().GetCanvas(); }
    virtual int32_t GetCopies() const { return Printer().Copies(); }
    // Sets the count even when the printer has it already (1 first), so that
    // a driver that keeps copies per job takes it again.
    virtual void SetCopies(int32_t copies);
    // Empty when there is no printer.
    virtual std::string GetPrinterName() const;
    // Makes the printer of the name current (case does not matter); nothing
    // when there is none of that name.
    virtual void SelectPrinter(const std::string& name);
    virtual gdi::PageOrientation GetOrientation() const { return Printer().Orientation(); }
    virtual void SetOrientation(gdi::PageOrientation orientation) { Printer().SetOrientation(orientation); }
    // Who the printer is and what it is set to, and putting settings back.
    virtual gdi::PrinterIdentity GetPrinter() const { return Printer().Identity(); }
    virtual gdi::PrinterSettings GetSettings() const { return Printer().Settings(); }
    virtual void SetSettings(const gdi::PrinterSettings& settings) { Printer().ApplySettings(settings); }
    // The printer's papers and the one set, and setting one: a paper of the
    // printer, a size in millimetres (portrait), or a named size of our own.
    virtual std::vector<gdi::PaperInfo> GetPapers() const { return Printer().Papers(); }
    virtual gdi::PaperInfo GetPaper() const { return Printer().CurrentPaper(); }
    virtual bool SelectPaper(const gdi::PaperInfo& paper) { return Printer().SelectPaper(paper); }
    virtual void SetPaperSize(double widthMM, double heightMM) { Printer().SetPaperSizeMM(widthMM, heightMM); }
    virtual bool SetCustomPaper(const std::string& name, double widthMM, double heightMM) {
        return Printer().SetCustomPaper(name, widthMM, heightMM);
    }
    // Two-sided printing: what the printer offers and what it is set to.
    virtual std::vector<gdi::DuplexMode> GetDuplexModes() const { return Printer().Choices().duplexModes; }
    virtual gdi::DuplexMode GetDuplex() const { return Printer().Duplex(); }
    virtual void SetDuplex(gdi::DuplexMode mode) { Printer().SetDuplex(mode); }
    // The printer's trays and the one the next page comes from (0: none chosen).
    virtual std::vector<gdi::PaperSourceInfo> GetPaperSources() const { return Printer().PaperSources(); }
    virtual int32_t GetPaperSource() const { return Printer().PaperSource(); }
    virtual bool SetPaperSource(int32_t code) { return Printer().SetPaperSource(code); }
    // The most copies the driver makes of a page by itself, and whether it
    // makes them as whole sets.
    virtual int32_t GetMaxCopies() const { return Printer().MaxCopies(); }
    virtual bool GetCollate() const { return Printer().CollateCopies(); }
    virtual void SetCollate(bool collate) { Printer().SetCollateCopies(collate); }
    // Where a printer that writes files puts the next job.
    virtual void SetOutputFile(const std::string& fileName) { Printer().SetOutputFile(fileName); }
    virtual bool IsPrinting() const { return Printer().Printing(); }
    // The printable area in printer pixels.
    virtual int32_t GetPageWidth() const { return Printer().Caps().horzRes; }
    virtual int32_t GetPageHeight() const { return Printer().Caps().vertRes; }
    virtual bool IsAborted() const { return Printer().Aborted(); }
    virtual void NewPage() { Printer().NewPage(); }
    virtual bool BeginDoc() { return Printer().BeginDoc(title_); }
    virtual bool EndDoc() { return Printer().EndDoc(); }
    // Ends the job without printing it.
    virtual void Abort() { Printer().Abort(); }

    gdi::Printer& Printer() const { return gdi::CurrentPrinter(); }

private:
    std::string title_;
};

// The printer wrapper the rich-text engine prints through.
TRtPrinterWrapper& RtPrinterWrapper();
