#include "app/ui/Icons.h"

#include <QString>

// The resources sit in a static library: they are registered before the first icon is read.
static void InitIconResources() { Q_INIT_RESOURCE(icons); }

namespace vordin {

namespace {

QIcon Resource(const QString& name) {
    static const bool registered = (InitIconResources(), true);
    (void)registered;
    return QIcon(QStringLiteral(":/icons/") + name);
}

}  // namespace

QIcon ImageListIcon(int index) {
    if (index < 0 || index >= ImageListCount) return {};
    return Resource(QStringLiteral("image%1.png").arg(index, 2, 10, QLatin1Char('0')));
}

QIcon ProgramIcon() { return Resource(QStringLiteral("program.png")); }

QIcon ArrowUpIcon() { return Resource(QStringLiteral("arrow-up.png")); }

QIcon ArrowDownIcon() { return Resource(QStringLiteral("arrow-down.png")); }

QIcon ActionIcon(TActionPicture picture) {
    switch (picture) {
        case TActionPicture::Print: return Resource(QStringLiteral("print.png"));
        case TActionPicture::Find: return Resource(QStringLiteral("find.png"));
        case TActionPicture::ViewerFont: return Resource(QStringLiteral("font.png"));
        case TActionPicture::ViewerColor: return Resource(QStringLiteral("color.png"));
        case TActionPicture::Help: return Resource(QStringLiteral("help.png"));
        case TActionPicture::ProjectProperties: return Resource(QStringLiteral("properties.png"));
        case TActionPicture::Preferences: return Resource(QStringLiteral("preferences.png"));
    }
    return {};
}

}  // namespace vordin
