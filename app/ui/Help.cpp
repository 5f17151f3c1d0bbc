#include "app/ui/Help.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QShortcut>
#include <QWidget>
#include <map>

#include "app/ui/ExceptionGuard.h"
#include "app/ui/QtText.h"
#include "app/ui/UiServices.h"
#include "platform/UserFolders.h"

namespace vordin {

namespace {

const char* const ContextProperty = "helpContext";

QString& FolderOverride() {
    static QString folder;
    return folder;
}

// The pages of the manual by context. The Reports and Format pages of the project properties, the
// prefix and property-check editors they lead to, and the Source code page of the preferences are
// hidden: their contexts lead to the page of the dialog that holds them.
const std::map<int, int>& PageOfContext() {
    static const std::map<int, int> pages = {
        {5, 5},   {6, 6},   {7, 7},   {8, 8},   {9, 9},   {16, 16}, {34, 34}, {44, 44},
        {45, 45}, {46, 45}, {47, 47}, {48, 48}, {51, 51}, {53, 53}, {55, 45}, {60, 45},
        {61, 45}, {63, 68}, {68, 68},
    };
    return pages;
}

}  // namespace

QString HelpFolder() {
    if (!FolderOverride().isEmpty()) return FolderOverride();
    return QFileInfo(PathToQ(ExecutablePath())).absolutePath() + QStringLiteral("/help");
}

void SetHelpFolder(const QString& folder) { FolderOverride() = folder; }

QString HelpPageName(int context) {
    const auto page = PageOfContext().find(context);
    if (page == PageOfContext().end()) return QStringLiteral("index.html");
    return QStringLiteral("topic%1.html").arg(page->second);
}

bool HelpContextHasPage(int context) { return context == HelpContents || PageOfContext().contains(context); }

QString HelpPagePath(int context) { return QDir(HelpFolder()).filePath(HelpPageName(context)); }

void SetHelpContext(QWidget& widget, int context) { widget.setProperty(ContextProperty, context); }

int HelpContextOf(const QWidget* widget) {
    for (; widget; widget = widget->parentWidget()) {
        const QVariant context = widget->property(ContextProperty);
        if (context.isValid() && context.toInt() != 0) return context.toInt();
    }
    return HelpContents;
}

void InstallHelpKey(QWidget& window) {
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), &window);
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, &window, Guarded([&window] {
                         const QWidget* focus = QApplication::focusWidget();
                         if (!focus || focus->window() != &window) focus = &window;
                         Services().ShowHelp(HelpContextOf(focus));
                     }));
}

}  // namespace vordin
