#pragma once
// A line of the embedded objects' file-type list ("extension=class") for one
// test: the list is the process's, and a line left behind would give every
// later test's pictures of that extension the test's class.

#include "richtext/model/RtObjectClasses.h"

#include <string>
#include <utility>

class ObjectFileTypeScope {
public:
    ObjectFileTypeScope(std::string extension, std::string className)
        : extension_(std::move(extension)), className_(std::move(className)) {
        AddObjectFileType(extension_, className_);
    }
    ~ObjectFileTypeScope() { RemoveObjectFileType(extension_, className_); }
    ObjectFileTypeScope(const ObjectFileTypeScope&) = delete;
    ObjectFileTypeScope& operator=(const ObjectFileTypeScope&) = delete;

private:
    std::string extension_;
    std::string className_;
};
