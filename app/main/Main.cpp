// The program: the per-user folders, the application and its main window.
#include <QApplication>
#include <QScreen>

#include "app/DMainFrm.h"
#include "app/ui/Icons.h"
#include "app/ui/QtText.h"
#include "platform/Allocator.h"
#include "support/GFolder.h"

int main(int argc, char** argv) {
    using namespace vordin;
    TuneAllocator();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(ApplicationTitle));
    // Every window without one of its own (file pickers, boxes) shows the program's icon.
    QApplication::setWindowIcon(ProgramIcon());
    InitUserFolders("Quendal", "VORDIN", "Projects");
    InitSettingsFolders();

    TMainWindowArgs args;
    args.Folders = UserSettingsFolders();
    if (const QScreen* screen = QApplication::primaryScreen())
        args.Screen = {screen->size().width(), screen->size().height()};
    // Qt has taken its own options (-platform, -style, ...) out of the arguments by now.
    const QStringList params = QApplication::arguments().mid(1);
    for (const QString& p : params) args.Params.push_back(QToPath(p));
    args.Pause = StartupPause;

    TMF window(std::move(args));
    window.show();
    return QApplication::exec();
}
