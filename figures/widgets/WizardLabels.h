#pragma once
// The texts at the top of a wizard page: a bold question and a note below
// it, both wrapped to the page's width.

#include <QtCore/QString>

class QLabel;
class QWidget;

QLabel* WizardHeading(QWidget* page, const char* name, const QString& text);
QLabel* WizardNote(QWidget* page, const char* name, const QString& text);
