/*
 * Selects, moves, deletes, finds and inserts list-box items, and derives the button states of a
 * list editor from the same tests. The state lives in the QListWidget alone and the changing
 * functions do not touch the buttons, so ListEditorEnableButtons has to run again after a change.
 */
#include "app/ui/ListBoxes.h"

#include <QListWidget>

#include "app/ui/QtText.h"
#include "platform/TextFold.h"
#include "support/GString.h"

namespace vordin {

namespace {

bool IsMultiSelect(const QListWidget& box) {
    const auto mode = box.selectionMode();
    return mode == QAbstractItemView::MultiSelection || mode == QAbstractItemView::ExtendedSelection;
}

// takeItem hands the item over and insertItem gives it back to the box: with A B C, moving B down
// leaves A C and inserts at 2. Check ListBoxCanMoveUp or ListBoxCanMoveDown first, since without a
// current item there is nothing to take.
void MoveCurrent(QListWidget& box, int delta) {
    const int row = box.currentRow();
    QListWidgetItem* item = box.takeItem(row);
    box.insertItem(row + delta, item);
    box.setCurrentRow(row + delta);
}

}  // namespace

bool ListBoxHasItems(const QListWidget& box) { return box.count() > 0; }

bool ListBoxHasSelection(const QListWidget& box) {
    if (IsMultiSelect(box)) return !box.selectedItems().isEmpty();
    return box.count() > 0 && box.currentRow() != -1;
}

QString ListBoxSelectedText(const QListWidget& box) { return box.item(box.currentRow())->text(); }

void ListBoxSelectIndex(QListWidget& box, int index) {
    if (index < 0 || index >= box.count()) return;
    if (IsMultiSelect(box))
        box.item(index)->setSelected(true);
    else
        box.setCurrentRow(index);
}

void ListBoxSelectFirst(QListWidget& box) { ListBoxSelectIndex(box, 0); }

// An empty box gives index -1, which ListBoxSelectIndex ignores.
void ListBoxSelectLast(QListWidget& box) { ListBoxSelectIndex(box, box.count() - 1); }

void ListBoxDeleteSelected(QListWidget& box) {
    const int row = box.currentRow();
    // takeItem only detaches the item, so it is deleted here. The row was read before, because
    // removal can change the current row: deleting row 2 of 3 makes row 1 current.
    delete box.takeItem(row);
    if (box.count() == 0) {
        box.setCurrentRow(-1);
        return;
    }
    box.setCurrentRow(row < box.count() ? row : box.count() - 1);
}

void ListBoxMoveUp(QListWidget& box) { MoveCurrent(box, -1); }

void ListBoxMoveDown(QListWidget& box) { MoveCurrent(box, 1); }

bool ListBoxCanMoveUp(const QListWidget& box) { return box.count() > 0 && box.currentRow() >= 1; }

bool ListBoxCanMoveDown(const QListWidget& box) {
    return box.count() > 0 && box.currentRow() != -1 && box.currentRow() + 1 < box.count();
}

int ListBoxIndexOfText(const QListWidget& box, const QString& text) {
    const std::string key = FromQ(text);
    for (int i = 0; i < box.count(); ++i)
        if (FastSameText(key, FromQ(box.item(i)->text()))) return i;
    return -1;
}

QListWidgetItem* ListBoxAddSorted(QListWidget& box, const QString& text) {
    const std::string key = FromQ(text);
    // The end, unless an item sorts strictly after text. Equal texts therefore go behind those
    // already there: b put into a, B, c lands at 2. The box must already be in this order.
    int at = box.count();
    for (int i = 0; i < box.count(); ++i)
        if (AnsiCompareText(key, FromQ(box.item(i)->text())) < 0) {
            at = i;
            break;
        }
    auto* item = new QListWidgetItem(text);
    box.insertItem(at, item);
    return item;
}

void ListEditorEnableButtons(const QListWidget& box, const QString& text, QWidget& add, QWidget& remove,
                             QWidget& replace, QWidget& up, QWidget& down) {
    const bool selected = ListBoxHasSelection(box);
    add.setEnabled(!text.isEmpty());
    remove.setEnabled(selected);
    up.setEnabled(ListBoxCanMoveUp(box));
    down.setEnabled(ListBoxCanMoveDown(box));
    // ListBoxSelectedText dereferences the current item, so it comes last, behind the selection
    // test.
    replace.setEnabled(selected && !text.isEmpty() && !FastSameText(FromQ(text), FromQ(ListBoxSelectedText(box))));
}

}  // namespace vordin
