#pragma once
// What pdftotext reads from a PDF print: the letters a print really holds.

#include "foundation/ScaleCanvas.h"
#include "platform/printer/Printer.h"

#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace test {

// The text of a PDF print of what draw draws, through the PDF printer;
// nothing where pdftotext is not installed.
inline std::optional<QString> PrintedText(const std::function<void(TRegionScaleCanvas&)>& draw) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) return std::nullopt;
    EXPECT_TRUE(gdi::SelectPrinter(gdi::PdfPrinterName()));
    gdi::Printer& pdfPrinter = gdi::CurrentPrinter();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("printed.pdf");
    pdfPrinter.SetOutputFile(pdf.toStdString());
    if (!pdfPrinter.BeginDoc("Zorbit")) return QString();
    {
        TRegionScaleCanvas canvas(&pdfPrinter.GetCanvas());
        canvas.Reset(kResetPrinter);
        draw(canvas);
    }
    EXPECT_TRUE(pdfPrinter.EndDoc());
    QProcess text;
    text.start(QStandardPaths::findExecutable("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.waitForFinished(30000));
    return QString::fromUtf8(text.readAllStandardOutput());
}

}  // namespace test
