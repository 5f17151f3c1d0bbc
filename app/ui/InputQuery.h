// The one-line input dialog and the dialog-unit metrics it is laid out in.
#pragma once

#include <QDialog>
#include <QSize>

class QFont;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vordin {

// Average width (of 'A'..'Z', 'a'..'z') and height of a font's letters.
QSize GetAveCharSize(const QFont& font);

class TInputQueryDialog : public QDialog {
public:
    TInputQueryDialog(QWidget* owner, const QString& caption, const QString& prompt, const QString& value,
                      bool stayOnTop);
    QString Value() const;

    QLabel* Prompt;
    QLineEdit* Edit;
    QPushButton* OK;
    QPushButton* Cancel;
};

// InputQueryEx: true and value := the entered text on OK (through the service layer).
bool InputQueryEx(const QString& caption, const QString& prompt, QString& value, bool stayOnTop);

}  // namespace vordin
