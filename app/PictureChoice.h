#pragma once
// The picture choosers of the picture tools: the picture browser "Grafik
// auswählen" with its folder tree and thumbnails.

#include <QtCore/QString>

class QWidget;

// The picture tool and "Bild einfügen": starts in "Raruvir"/"LastDir" (the
// user's documents folder when none is stored); a chosen file's folder is
// stored there again. False when the user cancelled.
bool SelectPicture(QString& fileName, QWidget* parent = nullptr);
// The clipart tool: starts in "Clipart"/"Dir" (the program folder when none is
// stored), which it does not change. The picture tool's browser is kept for
// the main window's life, the clipart tool's made per call.
bool SelectClipart(QString& fileName, QWidget* parent = nullptr);

// Installs the collage wizard as the index-print tool's window.
void InstallCollageWizard();

// Test seam: replaces both choosers' dialog (null: the dialog again).
using TPictureChooser = bool (*)(QString& fileName, QWidget* parent);
void SetPictureChooser(TPictureChooser chooser);
