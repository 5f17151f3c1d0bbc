/*
 * Hands out icons read from the Qt resources under ":/icons/". The functions that name a picture
 * go through Resource, which registers the resources on first use. WithPaleDisabledLook instead
 * takes a finished icon and adds a pale picture for its disabled state.
 */
#include "app/ui/Icons.h"

#include <QImage>
#include <QPixmap>
#include <QString>

// The resources sit in a static library: they are registered before the first icon is read.
static void InitIconResources() { Q_INIT_RESOURCE(icons); }

namespace vordin {

namespace {

QIcon Resource(const QString& name) {
    // The initialiser of a function's static runs once, on the first call; the comma gives it a
    // value, as InitIconResources returns none. Q_INIT_RESOURCE may not be used inside a
    // namespace, which is why that function stands outside vordin.
    static const bool registered = (InitIconResources(), true);
    (void)registered;
    return QIcon(QStringLiteral(":/icons/") + name);
}

}  // namespace

QIcon ImageListIcon(int index) {
    if (index < 0 || index >= ImageListCount) return {};
    // The index is padded to two digits: 7 gives "image07.png".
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

QIcon WithPaleDisabledLook(const QIcon& icon) {
    QIcon out;
    for (const int size : {16, 24, 32}) {
        const QPixmap normal = icon.pixmap(size);
        // An icon without a picture gives null pixmaps, and the result is then an empty icon too.
        if (normal.isNull()) continue;
        // This format stores each pixel as one QRgb with plain, not premultiplied, alpha, which
        // the cast of the scan line and the arithmetic below rely on.
        QImage pale = normal.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < pale.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(pale.scanLine(y));
            for (int x = 0; x < pale.width(); ++x) {
                // Squeezes the grey value into the upper half of the range: black becomes 128 and
                // white 128 + 127 = 255, so nothing overflows. The alpha falls to two fifths, 255
                // to 102, and clear pixels stay clear.
                const int grey = 128 + qGray(line[x]) / 2;
                line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 2 / 5);
            }
        }
        out.addPixmap(normal, QIcon::Normal);
        out.addPixmap(QPixmap::fromImage(pale), QIcon::Disabled);
    }
    return out;
}

}  // namespace vordin
