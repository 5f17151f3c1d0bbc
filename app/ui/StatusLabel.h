// The status bar's text field: a text wider than the field is drawn cut at its end with "…" (its
// start stays readable), and the whole text is the field's tool tip.
#pragma once

#include <QLabel>

namespace vordin {

class TStatusLabel : public QLabel {
public:
    using QLabel::QLabel;

    // The text as drawn at the field's present width.
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};

}  // namespace vordin
