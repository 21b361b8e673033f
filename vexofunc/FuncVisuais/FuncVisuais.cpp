/*
 * Runs a mouse drag of a control on a form. fIniConfTela records the control's rectangle and the
 * press point in the globals and draws corner handles; fMoveComp erases the last frame and handles
 * by drawing them again and draws new ones at the mouse offset; fFixaComp clears the figures and
 * moves the control by that offset. The inverted figures live on a transparent child pane found by
 * object name, created only when none exists, and its figure list is the record of what is shown.
 * Calls must come as press, moves, release, since the later two read the state that press sets.
 */
#include "FuncVisuais/FuncVisuais.h"

#include <QPainter>
#include <QPointer>

#include <algorithm>

// Shared by the three drag calls, so only one drag can be in progress at a time.
TRect r, xya, iCSE, iCSD, iCIE, iCID, iCSEa, iCSDa, iCIEa, iCIDa;
TPoint xc;

namespace {

// A transparent pane over the form that draws in not-xor mode: a figure drawn twice is gone, as on a
// canvas in that mode. Qt widgets cannot be drawn on outside their paint event, so the pane keeps the
// figures and inverts what lies under them each time it paints.
class InvertPane : public QWidget {
public:
    explicit InvertPane(QWidget* form) : QWidget(form) {
        setObjectName(QStringLiteral("fInvertPane"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(form->rect());
        show();
    }
    // Drawing a figure equal to one already listed removes it instead, which is how the move step
    // erases its previous frame. For a control of zero width the two top handles are equal, so
    // drawing both leaves neither.
    void Toggle(const TRect& figure) {
        auto it = std::find(figures.begin(), figures.end(), figure);
        if (it != figures.end())
            figures.erase(it);
        else
            figures.push_back(figure);
        // Raised so the pane stays above the dragged control, which fIniConfTela raises just
        // before drawing.
        raise();
        update();
    }
    std::vector<TRect> figures;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(Qt::NoBrush);
        for (const TRect& f : figures)
            p.drawRect(QRect(QPoint(f.Left, f.Top), QPoint(f.Right - 1, f.Bottom - 1)));
    }
};

InvertPane* Pane(QWidget* form, bool create) {
    auto* pane = form->findChild<InvertPane*>(QStringLiteral("fInvertPane"), Qt::FindDirectChildrenOnly);
    if (!pane && create) pane = new InvertPane(form);
    // The geometry is reset on every lookup so the pane still covers a form resized since it was
    // created.
    if (pane) pane->setGeometry(form->rect());
    return pane;
}

void Draw(QWidget* form, const TRect& figure) {
    Pane(form, true)->Toggle(figure);
}

TRect Moved(const TRect& a, int dx, int dy) {
    return {a.Left + dx, a.Top + dy, a.Right + dx, a.Bottom + dy};
}

TRect Handle(int x, int y) {
    // A corner at 10,20 gives a handle from 8,18 to 12,22.
    return {x - 2, y - 2, x + 2, y + 2};
}

void Handles(const TRect& frame) {
    iCSE = Handle(frame.Left, frame.Top);
    iCSD = Handle(frame.Right, frame.Top);
    iCIE = Handle(frame.Left, frame.Bottom);
    iCID = Handle(frame.Right, frame.Bottom);
}

void KeepHandles() {
    iCSEa = iCSE;
    iCSDa = iCSD;
    iCIEa = iCIE;
    iCIDa = iCID;
}

bool Inside(const TRect& a, int x, int y) {
    return x >= a.Left && x <= a.Right && y >= a.Top && y <= a.Bottom;
}

} // namespace

void fCentraTela(plat::TScreen* screen, QWidget* control, bool horizontal, bool vertical) {
    if (horizontal) control->move((screen->Width() - control->width()) / 2, control->y());
    if (vertical) control->move(control->x(), (screen->Height() - control->height()) / 2);
}

void fCentraComp(QWidget* outer, QWidget* inner, bool horizontal, bool vertical) {
    const QSize size = outer->frameGeometry().size();
    if (horizontal) inner->move((size.width() - inner->width()) / 2, inner->y());
    if (vertical) inner->move(inner->x(), (size.height() - inner->height()) / 2);
}

void fIniConfTela(QWidget* form, QWidget* control, int x, int y, bool /*unused*/) {
    if (InvertPane* pane = Pane(form, false)) {
        pane->figures.clear();
        pane->update();
    }
    form->repaint();
    control->raise();
    const QRect g = control->geometry();
    r = {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    xc = {x, y};
    xya = r;
    // xc was just set to x,y, so the offset is zero and the handles sit on the control's own
    // corners; only the handles are drawn, not the frame.
    Handles(Moved(r, x - xc.X, y - xc.Y));
    KeepHandles();
    for (const TRect* h : {&iCSE, &iCIE, &iCID, &iCSD})
        Draw(form, *h);
}

void fMoveComp(QWidget* form, int x, int y, bool dragging) {
    if (dragging) {
        // Drawing the last frame and handles again erases them, before the new ones are drawn at
        // the current offset.
        for (const TRect* f : {&xya, &iCSEa, &iCIEa, &iCIDa, &iCSDa})
            Draw(form, *f);
        const TRect frame = Moved(r, x - xc.X, y - xc.Y);
        Handles(frame);
        for (const TRect* f : std::initializer_list<const TRect*>{&frame, &iCSE, &iCIE, &iCID, &iCSD})
            Draw(form, *f);
        xya = frame;
        KeepHandles();
    }
    // The test uses the start rectangle r, not the moved frame. r is checked first, so only the
    // part of the top-left handle outside r shows the resize cursor.
    if (Inside(r, x, y))
        plat::Screen()->SetCursor(plat::TCursor::crHandPoint);
    else if (Inside(iCSE, x, y))
        plat::Screen()->SetCursor(plat::TCursor::crSizeNWSE);
    else
        plat::Screen()->SetCursor(plat::TCursor::crDefault);
}

void fFixaComp(QWidget* form, QWidget* control, int x, int y) {
    // A repaint of the form cannot reach the frame, which lies on a pane of its own; it goes here instead.
    if (InvertPane* pane = Pane(form, false)) {
        pane->figures.clear();
        pane->update();
    }
    // Start corner plus mouse travel: r at 100,50, press at 10,10 and release at 30,5 give left
    // 120 and top 45; a negative result is clamped to 0.
    int top = r.Top + y - xc.Y;
    int left = r.Left + x - xc.X;
    if (top < 0) top = 0;
    if (left < 0) left = 0;
    control->move(left, top);
}

std::vector<TRect> fFigurasInvertidas(QWidget* form) {
    InvertPane* pane = Pane(form, false);
    return pane ? pane->figures : std::vector<TRect>{};
}
