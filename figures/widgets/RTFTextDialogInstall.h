#pragma once
// Installs the dialogs of the rich-text figures (see figures/RTFTextDialogs.h).

void InstallRTFTextDialogs();
