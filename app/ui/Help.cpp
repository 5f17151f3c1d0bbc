#include "app/ui/Help.h"

#include <QDir>
#include <QFileInfo>

#include "app/ui/QtText.h"
#include "platform/UserFolders.h"

namespace vordin {

namespace {

QString& FolderOverride() {
    static QString folder;
    return folder;
}

}  // namespace

const std::vector<int>& HelpContextsWithPages() {
    static const std::vector<int> contexts = {1,  5,  6,  7,  8,  9,  16, 34, 44, 45,
                                              46, 47, 48, 51, 53, 55, 60, 61, 63, 68};
    return contexts;
}

QString HelpFolder() {
    if (!FolderOverride().isEmpty()) return FolderOverride();
    return QFileInfo(PathToQ(ExecutablePath())).absolutePath() + QStringLiteral("/help");
}

void SetHelpFolder(const QString& folder) { FolderOverride() = folder; }

QString HelpPagePath(int context) {
    const QDir folder(HelpFolder());
    if (context != HelpContents) {
        const QString page = folder.filePath(QStringLiteral("topic%1.html").arg(context));
        if (QFileInfo::exists(page)) return page;
    }
    return folder.filePath(QStringLiteral("index.html"));
}

}  // namespace vordin
