// List-box helpers of the list dialogs, on QListWidget. The item index is the current row; a box with
// a multi-selection mode counts its selected items instead.
#pragma once

#include <QString>

class QListWidget;
class QListWidgetItem;
class QWidget;

namespace vordin {

bool ListBoxHasItems(const QListWidget& box);
bool ListBoxHasSelection(const QListWidget& box);
// The text of the current item (one must be current).
QString ListBoxSelectedText(const QListWidget& box);
// Nothing when index is not an item's; multi-select marks it selected, others keep their state.
void ListBoxSelectIndex(QListWidget& box, int index);
void ListBoxSelectFirst(QListWidget& box);
void ListBoxSelectLast(QListWidget& box);
// Deletes the current item and makes the one now at its place current (the last when it was last).
void ListBoxDeleteSelected(QListWidget& box);
// Exchange the current item with its neighbour; it stays current at its new place.
void ListBoxMoveUp(QListWidget& box);
void ListBoxMoveDown(QListWidget& box);
bool ListBoxCanMoveUp(const QListWidget& box);
bool ListBoxCanMoveDown(const QListWidget& box);
// Index of the first item whose text equals text regardless of letter case (FastSameText); -1 if none.
int ListBoxIndexOfText(const QListWidget& box, const QString& text);
// Inserts an item at its place in case-insensitive order (the order of the sorted lists).
QListWidgetItem* ListBoxAddSorted(QListWidget& box, const QString& text);
// The buttons of a list editor whose edit holds text: Add for any text, Delete, Up and Down for a current
// item that can go, Replace for a current item whose text differs from it (regardless of letter case).
void ListEditorEnableButtons(const QListWidget& box, const QString& text, QWidget& add, QWidget& remove,
                             QWidget& replace, QWidget& up, QWidget& down);

}  // namespace vordin
