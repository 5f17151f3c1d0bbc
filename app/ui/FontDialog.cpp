/*
 * Embeds Qt's font chooser as a plain child in a dialog that has its own OK, Cancel and colour
 * buttons. The chooser holds the current font and FColor the current colour, and callers read them
 * through SelectedFont and SelectedColor. Key presses that reach the chooser go through
 * eventFilter first, which turns Escape and Enter into this dialog's reject and accept.
 */
#include "app/ui/FontDialog.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/ExceptionGuard.h"
#include "app/ui/Help.h"
#include "app/ui/UiServices.h"

namespace vordin {

namespace {

// The font with the name of its family's style that matches its weight and slant: without one the
// chooser picks the family's first style ("Oblique" for a plain font).
QFont WithStyleName(QFont font) {
    if (!font.styleName().isEmpty()) return font;
    for (const QString& style : QFontDatabase::styles(font.family())) {
        // Each style is loaded at the font's point size so that its real weight and slant can be
        // compared. The first match wins; without a match the font goes back unchanged.
        const QFont candidate = QFontDatabase::font(font.family(), style, font.pointSize());
        if (candidate.italic() == font.italic() && candidate.weight() == font.weight()) {
            font.setStyleName(style);
            break;
        }
    }
    return font;
}

}  // namespace

TFontColorDialog::TFontColorDialog(const QFont& font, const QColor& color, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FontColorDialog"));
    setWindowTitle(QStringLiteral("Report viewer font"));
    // The Options page of the manual tells of the viewer's font and colour.
    SetHelpContext(*this, 9);
    InstallHelpKey(*this);
    FontChooser = new QFontDialog(font, this);
    // A QFontDialog is a window of its own by default; as Qt::Widget it becomes an embedded child
    // that the layout can place.
    FontChooser->setWindowFlags(Qt::Widget);
    FontChooser->setOptions(QFontDialog::NoButtons | QFontDialog::MonospacedFonts);
    FontChooser->setCurrentFont(WithStyleName(font));
    FontChooser->installEventFilter(this);
    auto* colorLabel = new QLabel(QStringLiteral("Co&lor:"), this);
    ColorButton = new QPushButton(this);
    // The buddy makes Alt+L, from the label's mnemonic, move the focus to the colour button.
    colorLabel->setBuddy(ColorButton);
    CmdOK = new QPushButton(QStringLiteral("OK"), this);
    CmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    CmdOK->setDefault(true);
    auto* row = new QHBoxLayout;
    row->addWidget(colorLabel);
    row->addWidget(ColorButton);
    row->addStretch();
    row->addWidget(CmdOK);
    row->addWidget(CmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FontChooser);
    layout->addLayout(row);
    SetColor(color);
    connect(CmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ColorButton, &QPushButton::clicked, this, Guarded([this] {
                // ChooseColor works on a copy, so FColor and the swatch change only when the
                // choice was accepted.
                QColor chosen = FColor;
                if (Services().ChooseColor(this, chosen)) SetColor(chosen);
            }));
}

bool TFontColorDialog::eventFilter(QObject* watched, QEvent* event) {
    // The filter sits on the chooser itself, so it sees keys sent there and those that the
    // chooser's child widgets ignored and Qt passed up; a key that a child accepts does not get
    // here.
    if (watched != FontChooser || event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Enter on the numeric keypad carries KeypadModifier, so that one is masked out. With Shift,
    // Ctrl or Alt held, the key is left to the chooser.
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    switch (key->key()) {
        case Qt::Key_Escape: Guard([this] { reject(); }); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: Guard([this] { accept(); }); return true;
        default: return false;
    }
}

QFont TFontColorDialog::SelectedFont() const { return FontChooser->currentFont(); }

void TFontColorDialog::SetColor(const QColor& color) {
    FColor = color;
    // The button shows the colour as a 28 by 14 swatch and as text, "#ff0000" for pure red.
    QPixmap swatch(28, 14);
    swatch.fill(color);
    ColorButton->setIcon(swatch);
    ColorButton->setIconSize(swatch.size());
    ColorButton->setText(color.name());
}

}  // namespace vordin
