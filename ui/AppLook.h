#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QString>

// Text styles, colours and symbols of the apps screen.
namespace AppLook {

QFont caption(const QFont& base);
QFont callout(const QFont& base);
QFont title2(const QFont& base);
QColor secondary(const QPalette& palette);
QColor tertiary(const QPalette& palette);
// The symbol image by its name, tinted when a colour is given.
QIcon symbol(const QString& name, const QColor& tint = {});

} // namespace AppLook
