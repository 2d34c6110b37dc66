#pragma once
// The user's locale as the system gives it to a program (LANG, LC_ALL): the
// C library's (the texts of printf and strtod, the letter cases of toupper)
// and Qt's default alike, as a Qt program has them on a user's desktop. A
// locale the machine lacks is not set (scripts/setup makes them on a test
// machine); the scope says whether it was.

#include <QtCore/QLocale>
#include <QtCore/QString>

#include <clocale>
#include <string>

class ScopedSystemLocale {
public:
    explicit ScopedSystemLocale(const char* name)
        : savedC_(std::setlocale(LC_ALL, nullptr)), savedQt_(QLocale()) {
        set_ = std::setlocale(LC_ALL, name) != nullptr;
        if (set_) QLocale::setDefault(QLocale(QString::fromLatin1(name).section(u'.', 0, 0)));
    }
    ~ScopedSystemLocale() {
        std::setlocale(LC_ALL, savedC_.c_str());
        QLocale::setDefault(savedQt_);
    }
    ScopedSystemLocale(const ScopedSystemLocale&) = delete;
    ScopedSystemLocale& operator=(const ScopedSystemLocale&) = delete;

    bool Set() const { return set_; }

private:
    std::string savedC_;
    QLocale savedQt_;
    bool set_ = false;
};

// Locales whose numbers and letters differ from C's: a decimal comma and a
// point between thousands (German), a dotted capital I of i (Turkish),
// digits and a decimal separator of their own (Arabic).
inline constexpr const char* kOtherSystemLocales[] = {"de_DE.UTF-8", "tr_TR.UTF-8", "ar_EG.UTF-8"};
