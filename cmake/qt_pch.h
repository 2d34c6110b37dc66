// Precompiled header of the Qt-based libraries: the Qt headers that most files include.
#pragma once
#include <QtCore/QString>
#include <QtCore/QList>
#include <QtCore/QVariant>
#include <QtCore/QLocale>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QFont>
#include <QtGui/QRegion>
#include <QtGui/QTransform>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>
