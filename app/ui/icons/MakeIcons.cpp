// Draws the icons of icons.qrc into the folder given as argument. Run once after changing a drawing:
//   cmake --build build --target vordin_make_icons && build/vordin_make_icons app/ui/icons
#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <functional>
#include <utility>

namespace {

using Draw = std::function<void(QPainter&)>;

void Save(const QString& folder, const QString& name, int size, const Draw& draw) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    draw(p);
    p.end();
    image.save(QDir(folder).filePath(name));
}

// A sheet of paper with text lines; band is the colour of its top edge.
void Page(QPainter& p, const QColor& band) {
    p.setPen(QPen(QColor(90, 90, 90), 0.8));
    p.setBrush(Qt::white);
    QPainterPath sheet;
    sheet.moveTo(3, 1.5);
    sheet.lineTo(10, 1.5);
    sheet.lineTo(13, 4.5);
    sheet.lineTo(13, 14.5);
    sheet.lineTo(3, 14.5);
    sheet.closeSubpath();
    p.drawPath(sheet);
    p.fillRect(QRectF(3.5, 2, 6, 2), band);
    p.setPen(QPen(QColor(150, 150, 150), 0.8));
    for (double y = 6.5; y < 14; y += 2) p.drawLine(QPointF(5, y), QPointF(11.5, y));
}

void Folder(QPainter& p, const QColor& color) {
    p.setPen(QPen(color.darker(160), 0.8));
    p.setBrush(color);
    p.drawRect(QRectF(1.5, 3.5, 5, 2));
    p.drawRect(QRectF(1.5, 5, 13, 9));
}

// A white sign on a coloured disc, by default in the lower right corner.
void Badge(QPainter& p, const QColor& color, const QString& text, const QRectF& disc = QRectF(7, 7, 8.5, 8.5),
           int pixelSize = 7) {
    p.setBrush(color);
    p.drawEllipse(disc);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(pixelSize);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(disc, Qt::AlignCenter, text);
}

void Arrow(QPainter& p, bool up) {
    if (!up) {
        p.translate(16, 16);
        p.rotate(180);
    }
    QPainterPath arrow;
    arrow.moveTo(8, 1.5);
    arrow.lineTo(14.5, 8.5);
    arrow.lineTo(10.5, 8.5);
    arrow.lineTo(10.5, 14.5);
    arrow.lineTo(5.5, 14.5);
    arrow.lineTo(5.5, 8.5);
    arrow.lineTo(1.5, 8.5);
    arrow.closeSubpath();
    p.setPen(QPen(QColor(0, 40, 140), 0.8));
    p.setBrush(QColor(30, 90, 220));
    p.drawPath(arrow);
}


// The pictures of the tool bar's actions.
void Printer(QPainter& p) {
    p.setPen(QPen(QColor(70, 70, 70), 0.8));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));          // the sheet going in
    p.setBrush(QColor(150, 150, 155));
    p.drawRoundedRect(QRectF(1.5, 6, 13, 6), 1, 1);  // the body
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 10, 7, 4.5));         // the printed sheet
    p.setPen(QPen(QColor(60, 60, 60), 0.6));
    p.drawLine(QPointF(5.5, 12), QPointF(10.5, 12));
    p.drawLine(QPointF(5.5, 13.4), QPointF(9, 13.4));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 190, 70));
    p.drawEllipse(QRectF(11.5, 7.3, 1.6, 1.6));
}

void Magnifier(QPainter& p) {
    p.setPen(QPen(QColor(110, 70, 30), 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 10), QPointF(14.2, 14.2));
    p.setPen(QPen(QColor(50, 50, 60), 1.3));
    p.setBrush(QColor(190, 225, 250));
    p.drawEllipse(QRectF(1.5, 1.5, 9.5, 9.5));
}

void Letters(QPainter& p) {
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setBold(true);
    font.setPixelSize(14);
    p.setFont(font);
    p.setPen(QColor(30, 30, 30));
    p.drawText(QRectF(-0.5, 0, 11, 15), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("A"));
    font.setPixelSize(9);
    p.setFont(font);
    p.setPen(QColor(30, 80, 190));
    p.drawText(QRectF(8.5, 4, 8, 11), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("a"));
}

void Palette(QPainter& p) {
    QPainterPath board;
    board.addEllipse(QRectF(1, 2, 14, 12));
    QPainterPath thumb;
    thumb.addEllipse(QRectF(8.5, 9, 3.5, 3));
    p.setPen(QPen(QColor(120, 85, 40), 0.8));
    p.setBrush(QColor(230, 195, 140));
    p.drawPath(board.subtracted(thumb));
    const QColor dabs[] = {QColor(220, 40, 40), QColor(250, 200, 30), QColor(40, 160, 60), QColor(40, 90, 220)};
    const QPointF at[] = {{4, 6}, {7.5, 4.3}, {11.3, 5.2}, {4.4, 10}};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        p.setBrush(dabs[i]);
        p.drawEllipse(at[i], 1.7, 1.7);
    }
}

void QuestionMark(QPainter& p) {
    p.setPen(QPen(QColor(20, 60, 150), 0.8));
    Badge(p, QColor(40, 110, 220), QStringLiteral("?"), QRectF(1, 1, 14, 14), 11);
}

void PropertySheet(QPainter& p) {
    Page(p, QColor(200, 120, 30));
    p.setPen(QPen(QColor(40, 40, 40), 0.8));
    p.setBrush(Qt::white);
    for (double y : {6.0, 9.5}) p.drawRect(QRectF(4.5, y, 2.5, 2.5));
    p.setPen(QPen(QColor(30, 140, 50), 1.1));
    p.drawLine(QPointF(4.8, 7.3), QPointF(5.6, 8.2));
    p.drawLine(QPointF(5.6, 8.2), QPointF(7.4, 5.6));
}

void Gear(QPainter& p) {
    QPainterPath gear;
    const QPointF centre(8, 8);
    for (int i = 0; i < 16; ++i) {
        const double angle = i * 3.14159265 / 8;
        const double radius = (i % 2 == 0) ? 7.2 : 5.4;
        const QPointF point(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        if (i == 0) gear.moveTo(point);
        else gear.lineTo(point);
    }
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(centre, 2.2, 2.2);
    p.setPen(QPen(QColor(60, 60, 70), 0.8));
    p.setBrush(QColor(150, 155, 170));
    p.drawPath(gear.subtracted(hole));
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    for (int i = 0; i < 56; ++i) {
        Draw draw = [&](QPainter& p) { Page(p, QColor::fromHsv((i * 47) % 360, 120, 220)); };
        switch (i) {
            case 2: draw = [](QPainter& p) { Page(p, QColor(40, 150, 60)); p.setPen(Qt::NoPen); Badge(p, QColor(40, 150, 60), "i"); }; break;
            case 3: draw = [](QPainter& p) { Page(p, QColor(90, 90, 200)); p.setPen(Qt::NoPen); Badge(p, QColor(90, 90, 200), QString(QChar(0x03A3))); }; break;
            case 4: draw = [](QPainter& p) {
                p.setPen(QPen(QColor(60, 60, 60), 0.8));
                p.setBrush(QColor(240, 200, 90));
                p.drawRect(QRectF(1.5, 1.5, 7, 6));
                p.setBrush(QColor(120, 180, 240));
                p.drawRect(QRectF(7.5, 8.5, 7, 6));
                p.drawLine(QPointF(5, 7.5), QPointF(5, 11.5));
                p.drawLine(QPointF(5, 11.5), QPointF(7.5, 11.5));
            }; break;
            case 18: draw = [](QPainter& p) { Page(p, QColor(200, 120, 30)); p.setPen(Qt::NoPen); Badge(p, QColor(200, 120, 30), "U"); }; break;
            case 28: draw = [](QPainter& p) { Folder(p, QColor(245, 205, 90)); }; break;
            case 29: draw = [](QPainter& p) { Folder(p, QColor(120, 170, 235)); }; break;
            case 36: draw = [](QPainter& p) {
                p.setPen(QPen(QColor(60, 60, 60), 0.8));
                p.setBrush(QColor(235, 235, 235));
                p.drawRect(QRectF(1.5, 2.5, 13, 11));
                p.fillRect(QRectF(2, 3, 12, 2.5), QColor(40, 80, 170));
                p.setBrush(Qt::white);
                p.drawRect(QRectF(3.5, 7.5, 9, 2));
            }; break;
            case 42: draw = [](QPainter& p) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(60, 110, 190));
                p.drawRect(QRectF(5, 5, 6, 6));
            }; break;
            case 48: draw = [](QPainter& p) {
                QPainterPath bolt;
                bolt.moveTo(9.5, 1);
                bolt.lineTo(3.5, 9);
                bolt.lineTo(7.5, 9);
                bolt.lineTo(6, 15);
                bolt.lineTo(12.5, 6.5);
                bolt.lineTo(8.5, 6.5);
                bolt.closeSubpath();
                p.setPen(QPen(QColor(150, 100, 0), 0.8));
                p.setBrush(QColor(250, 200, 30));
                p.drawPath(bolt);
            }; break;
            case 54: draw = [](QPainter& p) { Page(p, QColor(200, 30, 30)); p.setPen(Qt::NoPen); Badge(p, QColor(200, 30, 30), "!"); }; break;
            default: break;
        }
        Save(folder, QStringLiteral("image%1.png").arg(i, 2, 10, QLatin1Char('0')), 16, draw);
    }
    Save(folder, "arrow-up.png", 16, [](QPainter& p) { Arrow(p, true); });
    Save(folder, "arrow-down.png", 16, [](QPainter& p) { Arrow(p, false); });
    const std::pair<const char*, void (*)(QPainter&)> actions[] = {
        {"print.png", Printer},  {"find.png", Magnifier},        {"font.png", Letters},     {"color.png", Palette},
        {"help.png", QuestionMark}, {"properties.png", PropertySheet}, {"preferences.png", Gear}};
    for (const auto& [name, draw] : actions) Save(folder, name, 32, draw);
    Save(folder, "program.png", 48, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(25, 60, 140));
        p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
        QPainterPath v;
        v.moveTo(3, 3.5);
        v.lineTo(8, 13);
        v.lineTo(13, 3.5);
        p.setPen(QPen(QColor(255, 210, 60), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(v);
        p.setPen(QPen(Qt::white, 0.9));
        p.drawLine(QPointF(4, 14.3), QPointF(12, 14.3));
    });
    return 0;
}
