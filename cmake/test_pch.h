// Precompiled header of the test binaries: GoogleTest and the Qt headers that most tests include.
#pragma once
#include <gtest/gtest.h>
#include <gmock/gmock.h>
#include <QtCore/QString>
#include <QtCore/QList>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QFont>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
