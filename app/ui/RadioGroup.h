// A radio group: a titled box of radio buttons whose item index is the button's position, laid out
// in columns. No item is checked until one is set, so a value no item stands for can be kept.
#pragma once

#include <QGroupBox>
#include <QStringList>
#include <functional>
#include <vector>

class QButtonGroup;
class QRadioButton;

namespace vordin {

class TRadioGroup : public QGroupBox {
public:
    TRadioGroup(const QString& title, const QStringList& items, int columns, QWidget* parent);

    // -1 while no item is checked.
    int ItemIndex() const;
    // An index outside the items unchecks every item.
    void SetItemIndex(int index);
    int Count() const { return static_cast<int>(Buttons.size()); }
    // The items' buttons, each with its item index as id.
    QButtonGroup* ButtonGroup() const { return group_; }
    // Runs after a click on an item (not after SetItemIndex).
    std::function<void()> OnClick;

    std::vector<QRadioButton*> Buttons;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Arrange();
    QButtonGroup* group_;
    int columns_;
};

}  // namespace vordin
