#pragma once
// The key under which the shape and warp factories file a class name: the
// name with its ASCII letters in capitals, so lookups ignore letter case.

#include <string>

std::string FactoryKey(const std::string& name);
