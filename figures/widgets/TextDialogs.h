#pragma once
// Installs the dialogs of the plain text figures (see figures/TextDialogs.h).

void InstallTextDialogs();
