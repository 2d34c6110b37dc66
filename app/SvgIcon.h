#pragma once

#include <QtGui/QIcon>
#include <QtCore/QString>

// An icon drawn from an SVG file that is read and parsed once, at every size
// it is asked for, with the faint disabled form of the tool buttons. (Qt's
// own SVG icon engine parses the file once when it is added and again for
// each size it draws; the main window starts with over a hundred icons.)
QIcon SvgIcon(const QString& file);
