/*
 * Builds one radio button per item and places them by hand whenever the group is resized. The id
 * in the QButtonGroup equals the position in Buttons, which lets checkedId serve as the item
 * index.
 */
#include "app/ui/RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <algorithm>

#include "app/ui/ExceptionGuard.h"

namespace vordin {

// A column count below 1 becomes 1, because Arrange divides by it.
TRadioGroup::TRadioGroup(const QString& title, const QStringList& items, int columns, QWidget* parent)
    : QGroupBox(title, parent), group_(new QButtonGroup(this)), columns_(columns < 1 ? 1 : columns) {
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        group_->addButton(button, i);
        Buttons.push_back(button);
    }
    connect(group_, &QButtonGroup::idClicked, this, Guarded([this] {
                if (OnClick) OnClick();
            }));
}

int TRadioGroup::ItemIndex() const { return group_->checkedId(); }

void TRadioGroup::SetItemIndex(int index) {
    if (index >= 0 && index < Count()) {
        Buttons[static_cast<std::size_t>(index)]->setChecked(true);
        return;
    }
    // An exclusive group does not let its checked button be unchecked, so exclusivity is off
    // during the loop.
    group_->setExclusive(false);
    for (auto* button : Buttons) button->setChecked(false);
    group_->setExclusive(true);
}

void TRadioGroup::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    Arrange();
}

void TRadioGroup::Arrange() {
    // Rounds up: 5 items in 2 columns need 3 rows, with items 0 to 2 on the left and 3 to 4 on the
    // right.
    const int rows = (Count() + columns_ - 1) / columns_;
    if (rows == 0) return;
    const int top = 16, left = 8;
    const int columnWidth = (width() - 2 * left) / columns_;
    const int rowHeight = rows == 1 ? 20 : (height() - top - 4) / rows;
    int right = 0;
    for (int i = 0; i < Count(); ++i) {
        // Items run down each column first; a long item in one row pushes the next one right.
        const int column = i / rows, row = i % rows;
        auto* button = Buttons[static_cast<std::size_t>(i)];
        // In one row with columns 100 wide, a first item that needs 130 ends at 138, so the second
        // starts at 144 instead of 108.
        const int x = rows == 1 ? std::max(left + column * columnWidth, right + 6) : left + column * columnWidth;
        const int w = rows == 1 ? std::max(columnWidth - 4, button->sizeHint().width()) : columnWidth - 4;
        button->setGeometry(x, top + row * rowHeight, w, 20);
        right = x + button->sizeHint().width();
    }
}

}  // namespace vordin
