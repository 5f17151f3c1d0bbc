// The viewer-font dialog: Qt's font chooser limited to fixed-pitch fonts, with a colour choice below it.
#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>

class QFontDialog;
class QPushButton;

namespace vordin {

class TFontColorDialog : public QDialog {
    Q_OBJECT
public:
    TFontColorDialog(const QFont& font, const QColor& color, QWidget* parent = nullptr);

    QFont SelectedFont() const;
    QColor SelectedColor() const { return FColor; }
    // Shows color on the colour button and in the chooser's sample.
    void SetColor(const QColor& color);

    QFontDialog* FontChooser;
    QPushButton* ColorButton;
    QPushButton* CmdOK;
    QPushButton* CmdCancel;

protected:
    // Escape and Enter in the chooser are the dialog's: the chooser, a dialog itself, would close alone
    // on Escape and do nothing on Enter.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QColor FColor;
};

}  // namespace vordin
