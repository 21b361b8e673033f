#pragma once
// The program's own pictures, drawn at run time: the application icon (also the tray icon) and the wait
// window's picture.

#include <QIcon>
#include <QPixmap>

QIcon IconeAplicacao();
QPixmap FiguraAguarde();
