#pragma once
// The program in one of its languages on a system whose own locale is
// another one (C, as under LANG=C.UTF-8, unless a test names one): what the
// program shows must follow its language. German and the previous locale
// come back at the end.

#include "foundation/Localizer.h"

#include <QtCore/QLocale>

#include <gtest/gtest.h>

enum ProgramLanguage : int { kGerman = 0, kEnglish = 1, kFrench = 2, kPolish = 6, kRussian = 15 };

class ScopedProgramLanguage {
public:
    explicit ScopedProgramLanguage(ProgramLanguage language, const QLocale& system = QLocale::c()) {
        QLocale::setDefault(system);
        Localizer().SetLanguage(language);
        EXPECT_EQ(Localizer().LanguageIndex(), language);
    }
    ~ScopedProgramLanguage() {
        Localizer().SetLanguage(kGerman);
        QLocale::setDefault(previous_);
    }
    ScopedProgramLanguage(const ScopedProgramLanguage&) = delete;
    ScopedProgramLanguage& operator=(const ScopedProgramLanguage&) = delete;

private:
    QLocale previous_;
};
