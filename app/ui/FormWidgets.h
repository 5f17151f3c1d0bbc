// Controls placed at the forms' pixel positions: labels and check boxes sized to their captions,
// push buttons that are never auto-default, and the bold ".." buttons beside list and path edits.
#pragma once

#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

namespace vordin {

QLabel* NewLabel(QWidget* parent, const QString& caption, int left, int top);
QCheckBox* NewCheckBox(QWidget* parent, const QString& caption, int left, int top);
QPushButton* NewButton(QWidget* parent, const QString& caption, int left, int top, int width = 69, int height = 25);
QPushButton* NewBrowseButton(QWidget* parent, int left, int top, int height = 21);
// The forms' 8-point font: 11 pixels.
void SetFormFont(QWidget& widget);

}  // namespace vordin
