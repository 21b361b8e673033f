#pragma once
// Unit FuncVisuais of the VexoFunc library: centring windows and controls, and moving a control on a form
// with the mouse at run time (a frame with four corner handles drawn inverted while the mouse moves, then the
// control placed where the button was released). Coordinates are the form's client pixels.

#include "platform/vcl/Forms.h"

#include <QWidget>

#include <vector>

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    friend bool operator==(const TRect&, const TRect&) = default;
};
struct TPoint {
    int X = 0, Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// The state of the one drag in progress.
extern TRect r;
extern TPoint xc;
extern TRect xya;
extern TRect iCSE, iCSD, iCIE, iCID;     // handles at the top-left, top-right, bottom-left, bottom-right
extern TRect iCSEa, iCSDa, iCIEa, iCIDa; // the same as last drawn

void fCentraTela(plat::TScreen* screen, QWidget* control, bool horizontal, bool vertical);
void fCentraComp(QWidget* outer, QWidget* inner, bool horizontal, bool vertical);

// Mouse button down on the control, each move while it is held (dragging false only sets the cursor), and
// the button released.
void fIniConfTela(QWidget* form, QWidget* control, int x, int y, bool unused);
void fMoveComp(QWidget* form, int x, int y, bool dragging);
void fFixaComp(QWidget* form, QWidget* control, int x, int y);

// The figures that stand inverted over the form now (each drawn an odd number of times since the form was
// last repainted), in the order they were drawn.
std::vector<TRect> fFigurasInvertidas(QWidget* form);
