#pragma once
// The figures' real dialogs, as the program installs them, for one test:
// taken away again when the scope ends, so that no later test meets one (a
// picture's warning box would wait for an answer that never comes).

#include "figures/widgets/FigureDialogs.h"

class FigureDialogsScope {
public:
    FigureDialogsScope() { InstallFigureDialogs(); }
    ~FigureDialogsScope() { RemoveFigureDialogs(); }
    FigureDialogsScope(const FigureDialogsScope&) = delete;
    FigureDialogsScope& operator=(const FigureDialogsScope&) = delete;
};
