/*
 * Lays out a fixed-size one-line input dialog in dialog units, quarters of the average letter
 * width and eighths of the letter height, so that its proportions follow the font. InputQueryEx
 * does not build the dialog itself: it asks Services(), whose Qt implementation runs
 * TInputQueryDialog and reads Value() after OK.
 */
#include "app/ui/InputQuery.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "app/ui/UiServices.h"

namespace vordin {

namespace {

// Rounds a * b / c to the nearest integer, in double so that the product cannot overflow int; c
// must not be 0. With letters 7 wide, 180 units become 180 * 7 / 4 = 315 pixels.
int MulDiv(int a, int b, int c) { return static_cast<int>(std::lround(static_cast<double>(a) * b / c)); }

}  // namespace

QSize GetAveCharSize(const QFont& font) {
    const QFontMetrics metrics(font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return {metrics.horizontalAdvance(letters) / 52, metrics.height()};
}

TInputQueryDialog::TInputQueryDialog(QWidget* owner, const QString& caption, const QString& prompt,
                                     const QString& value, bool stayOnTop)
    : QDialog(owner) {
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowStaysOnTopHint, stayOnTop);
    const QSize du = GetAveCharSize(font());
    const int x = du.width(), y = du.height();
    setFixedSize(MulDiv(180, x, 4), MulDiv(63, y, 8));
    Prompt = new QLabel(prompt, this);
    Prompt->move(MulDiv(8, x, 4), MulDiv(8, y, 8));
    Prompt->adjustSize();
    Edit = new QLineEdit(value, this);
    Edit->setMaxLength(255);
    Edit->setGeometry(MulDiv(8, x, 4), MulDiv(19, y, 8), MulDiv(164, x, 4), Edit->sizeHint().height());
    Edit->selectAll();
    // The temporary button box lives to the end of the statement, long enough to take Qt's own
    // label for the standard button.
    const QString okText = QDialogButtonBox(QDialogButtonBox::Ok).button(QDialogButtonBox::Ok)->text();
    const QString cancelText =
        QDialogButtonBox(QDialogButtonBox::Cancel).button(QDialogButtonBox::Cancel)->text();
    OK = new QPushButton(okText, this);
    Cancel = new QPushButton(cancelText, this);
    OK->setGeometry(MulDiv(38, x, 4), MulDiv(41, y, 8), MulDiv(50, x, 4), MulDiv(14, y, 8));
    Cancel->setGeometry(MulDiv(92, x, 4), MulDiv(41, y, 8), MulDiv(50, x, 4), MulDiv(14, y, 8));
    OK->setDefault(true);
    connect(OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TInputQueryDialog::Value() const { return Edit->text(); }

bool InputQueryEx(const QString& caption, const QString& prompt, QString& value, bool stayOnTop) {
    return Services().InputText(nullptr, caption, prompt, value, stayOnTop);
}

}  // namespace vordin
