#pragma once
// Installs the dialogs that figures open (see figures/FigureDialogs.h);
// the application calls it once at start-up.
void InstallFigureDialogs();
// Takes every dialog that InstallFigureDialogs installs away again, so that
// their requests end as if cancelled (tests that use the real dialogs).
void RemoveFigureDialogs();
