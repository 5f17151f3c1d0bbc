/*
 * Makes child controls at fixed pixel positions, without a layout. The parent owns each control
 * and deletes it, so callers just keep the returned pointer.
 */
#include "app/ui/FormWidgets.h"

#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QPushButton>

namespace vordin {

QLabel* NewLabel(QWidget* parent, const QString& caption, int left, int top) {
    auto* label = new QLabel(caption, parent);
    label->move(left, top);
    // Measures the caption in the font in force now; a font or caption set later needs another
    // adjustSize.
    label->adjustSize();
    return label;
}

QCheckBox* NewCheckBox(QWidget* parent, const QString& caption, int left, int top) {
    auto* box = new QCheckBox(caption, parent);
    box->move(left, top);
    box->adjustSize();
    return box;
}

QPushButton* NewButton(QWidget* parent, const QString& caption, int left, int top, int width, int height) {
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(left, top, width, height);
    // In a QDialog push buttons are auto-default unless told otherwise, and Enter could then click
    // one of them.
    button->setAutoDefault(false);
    return button;
}

QPushButton* NewBrowseButton(QWidget* parent, int left, int top, int height) {
    QPushButton* button = NewButton(parent, QStringLiteral(".."), left, top, 21, height);
    QFont bold = button->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    button->setFont(bold);
    return button;
}

void SetFormFont(QWidget& widget) {
    QFont font = widget.font();
    // A size in pixels keeps the text in step with the pixel positions whatever the screen's
    // resolution.
    font.setPixelSize(11);
    widget.setFont(font);
}

}  // namespace vordin
