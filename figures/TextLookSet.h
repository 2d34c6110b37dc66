#pragma once
// The fonts and sizes of several texts (or of the characters of one), as a
// font box and a size box show them: the one font name, or the one size,
// that all of them have; none where they differ. Font names compare as the
// font boxes compare them, ignoring case.

#include "foundation/Codepage1252.h"

#include <cstdint>
#include <string>

class TTextLookSet {
public:
    void Add(const std::string& fontName, int32_t points) {
        if (!any_) {
            any_ = true;
            fontName_ = fontName;
            size_ = points;
            return;
        }
        severalNames_ = severalNames_ || !SameTextAscii(fontName_, fontName);
        severalSizes_ = severalSizes_ || size_ != points;
    }
    // Nothing added yet.
    bool Empty() const { return !any_; }
    // Empty where the texts are in fonts of several names.
    std::string FontName() const { return severalNames_ ? std::string() : fontName_; }
    // 0 where they are of several sizes.
    int32_t Size() const { return severalSizes_ ? 0 : size_; }

private:
    bool any_ = false;
    bool severalNames_ = false;
    bool severalSizes_ = false;
    std::string fontName_;
    int32_t size_ = 0;
};
