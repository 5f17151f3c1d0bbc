/*
 * Edits a list of class-and-prefix pairs as plain text, one pair per line. The constructor fills
 * the memo from the list, and GetPrefixes turns the edited text back into a list, dropping lines
 * that are not pairs. EditPrefixes ties these steps together, unless a replacement runner is
 * installed. Nothing is checked while the user types; lines are tested only in GetPrefixes.
 */
#include "app/ZPrefDlg.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/ui/DialogRunners.h"
#include "app/ui/ExceptionGuard.h"
#include "app/ui/Help.h"
#include "app/ui/FormWidgets.h"
#include "app/ui/QtText.h"
#include "app/ui/UiServices.h"
#include "settings/ZCodOpt.h"
#include "support/GString.h"
#include "support/StringList.h"

namespace vordin {

namespace {

constexpr int PrefixHelp = 60;

QString LinesOf(const TStringList& list) {
    QStringList lines;
    for (const auto& item : list.Items) lines << ToQ(item.Text);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

TPrefixDialog::TPrefixDialog(const TStringList& prefixes, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PrefixDialog"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Define prefixes"));
    SetHelpContext(*this, PrefixHelp);
    InstallHelpKey(*this);
    setFixedSize(352, 432);
    lblPrefixes = NewLabel(this, QStringLiteral("Enter type and and prefix, like \"TLabel;lbl\""), 12, 10);
    Memo = new QPlainTextEdit(this);
    Memo->setGeometry(12, 30, 328, 350);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont bold = Memo->font();
    bold.setBold(true);
    bold.setPointSize(10);
    Memo->setFont(bold);
    Memo->setPlainText(LinesOf(prefixes));
    CmdOK = NewButton(this, QStringLiteral("OK"), 12, 394, 76);
    CmdCancel = NewButton(this, QStringLiteral("Cancel"), 96, 394, 76);
    CmdSetDefaults = NewButton(this, QStringLiteral("Set defaults"), 180, 394, 76);
    CmdHelp = NewButton(this, QStringLiteral("&Help"), 264, 394, 76);
    CmdOK->setDefault(true);

    connect(CmdSetDefaults, &QPushButton::clicked, this, Guarded([this] {
                // Only the memo text is replaced; the list passed to the constructor stays as it
                // was.
                TStringList defaults;
                TProjectOptionsHandler::SetDefaultPrefixes(defaults);
                Memo->setPlainText(LinesOf(defaults));
            }));
    connect(CmdHelp, &QPushButton::clicked, this, Guarded([] { Services().ShowHelp(PrefixHelp); }));
    connect(CmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TPrefixDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The memo would otherwise take the focus first, and Enter would then insert a line instead of
    // pressing the default button.
    CmdOK->setFocus();
}

void TPrefixDialog::GetPrefixes(TStringList& prefixes) const {
    // Edited lines keep the encoding of the list they came from.
    const std::string shown = prefixes.Text();
    // The reference text is copied out before this; clearing first would leave FromQ an empty one.
    prefixes.Clear();
    const QStringList lines = Memo->toPlainText().split(QLatin1Char('\n'));
    // The limit counts lines, not pairs, so blank and rejected lines use it up too.
    for (int i = 0; i < lines.size() && i < MaxPrefixLines; ++i) {
        const std::string line = Trim(FromQ(lines[i], shown));
        const int semicolon = CharPos(';', line);
        // Positions count from 1, and both sides need text: "TLabel;lbl" gives 7 of 10 and is
        // kept, while ";lbl" gives 1 and "TLabel;" gives 7 of 7, so both are skipped.
        if (semicolon <= 1 || semicolon == static_cast<int>(line.size())) continue;
        prefixes.Add(line);
    }
}

bool EditPrefixes(TStringList& prefixes, bool stayOnTop) {
    if (const auto& runner = DialogRunners().EditPrefixes) return runner(prefixes, stayOnTop);
    return RunDialog<TPrefixDialog>(stayOnTop, [&](TPrefixDialog& dialog) { dialog.GetPrefixes(prefixes); },
                                    prefixes);
}

}  // namespace vordin
