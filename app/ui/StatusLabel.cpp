/*
 * Paints a label's text cut to the field and offers the whole text as a tool tip. ShownText is
 * computed afresh from the present width for both painting and the tip, so a resize needs no
 * stored state and the two agree on whether the text is cut.
 */
#include "app/ui/StatusLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace vordin {

QString TStatusLabel::ShownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void TStatusLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QString shown = ShownText();
    // A text that fits keeps the field's alignment; a cut one starts at the left edge.
    const Qt::Alignment align = shown == text() ? alignment() : Qt::AlignLeft | Qt::AlignVCenter;
    style()->drawItemText(&painter, contentsRect(), static_cast<int>(align), palette(), isEnabled(), shown,
                          foregroundRole());
}

bool TStatusLabel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (ShownText() != text())
            QToolTip::showText(help->globalPos(), text(), this);
        else
            QToolTip::hideText();
        // Handled here in both cases, so QLabel does not show a tip of its own.
        return true;
    }
    return QLabel::event(event);
}

}  // namespace vordin
