/*
 * Declares painters for the main window's titled background and for its icon buttons with two
 * caption lines.
 */
#pragma once

#include <QPixmap>
#include <QString>

// The main window's pictures.
enum class MenuIcon { Outline, Tree, Pencil, Magnifier };

QPixmap MainBackgroundPicture(QSize size, const QString &title);
QPixmap MenuButtonPicture(MenuIcon icon, const QString &line1, const QString &line2, QSize size);
