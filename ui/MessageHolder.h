#pragma once

#include <QLayout>
#include <QVBoxLayout>
#include <QWidget>

// A page holding one replaceable child, for messages whose texts are fixed at construction: the apps
// screen's "no match" and the detail's "is protected" are built anew when their text changes.
namespace MessageHolder {

inline QWidget* make(QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    return holder;
}

template<typename Widget>
void replace(QWidget* holder, Widget*& current, Widget* next) {
    delete current;
    current = next;
    holder->layout()->addWidget(next);
    next->show(); // at once, not at the layout's next turn
}

} // namespace MessageHolder
