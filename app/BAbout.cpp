#include "app/BAbout.h"

#include <QLabel>
#include <QPushButton>

#include "app/ui/ExceptionGuard.h"
#include "app/ui/Help.h"
#include "app/ui/FormWidgets.h"
#include "app/ui/QtText.h"
#include "app/ui/UiServices.h"
#include "support/BUtils.h"

namespace vordin {

namespace {

// The address is the visible text, while the target comes from MakerLinkUrl. A click goes to
// Services().OpenLink; link is captured by value because the label outlives this call.
QLabel* Link(QWidget* parent, const QString& address, TMakerLink link, int left, int top) {
    auto* label = NewLabel(parent, QStringLiteral("<a href=\"%1\">%2</a>").arg(MakerLinkUrl(link), address.toHtmlEscaped()),
                        left, top);
    label->setTextFormat(Qt::RichText);
    label->setCursor(Qt::PointingHandCursor);
    label->adjustSize();
    QObject::connect(label, &QLabel::linkActivated, parent, Guarded([link](const QString&) { Services().OpenLink(link); }));
    return label;
}

}  // namespace

TAboutBox::TAboutBox(const std::string& appName, const std::string& title, const QIcon& icon)
    : appName_(appName), title_(title) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(362, 232);
    setWindowTitle(QStringLiteral("About ") + ToQ(appName));
    SetHelpContext(*this, 8);
    InstallHelpKey(*this);
    icoProgram = new QLabel(this);
    icoProgram->setGeometry(20, 21, 48, 48);
    icoProgram->setAlignment(Qt::AlignCenter);
    icoProgram->setPixmap(icon.pixmap(48, 48));
    lblAppName = NewLabel(this, ToQ(appName), 80, 16);
    QFont big = lblAppName->font();
    big.setBold(true);
    big.setPixelSize(19);
    lblAppName->setFont(big);
    lblAppName->setStyleSheet(QStringLiteral("color: navy"));
    // The size has to follow the bold 19-pixel font set above, or the name could be cut off.
    lblAppName->adjustSize();
    lblVer = NewLabel(this, QStringLiteral("Version ") + ToQ(GetExeVersion()), 80, 48);
    lblCopyright = NewLabel(this, ToQ(GetExeCopyright()), 80, 68);
    lblWebURL = NewLabel(this, QStringLiteral("Visit Quendal on the Internet:"), 80, 92);
    lblTheURLWeb = Link(this, MakerWebAddress, TMakerLink::Web, 80, 108);
    lblMail = NewLabel(this, QStringLiteral("Send a mail to Quendal:"), 80, 132);
    lblTheMail = Link(this, MakerMailAddress, TMakerLink::Mail, 80, 148);
    OKButton = new QPushButton(QStringLiteral("Close"), this);
    OKButton->setGeometry(80, 188, 75, 25);
    OKButton->setDefault(true);
    // Close ends the dialog as rejected, the same result that Esc gives.
    connect(OKButton, &QPushButton::clicked, this, &QDialog::reject);
}

void ShowAboutBox(const std::string& appName, const std::string& title, const QIcon& icon, bool stayOnTop) {
    if (const auto& runner = DialogRunners().ShowAboutBox) return runner(TAboutBoxArgs{appName, title, icon, stayOnTop});
    TAboutBox box(appName, title, icon);
    ExecDialog(box, stayOnTop);
}

}  // namespace vordin
