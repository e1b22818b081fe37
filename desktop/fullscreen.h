// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef FULLSCREEN_H
#define FULLSCREEN_H

#include <QList>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QSizePolicy>
#include <QTimer>

#include <optional>

class QEvent;
class QLayout;
class QSpacerItem;
class QWidget;
class WindowPlacement;

// A window of fixed design shown full screen on the screen it is on, its
// whole design scaled by one factor: the largest at which the design fits
// inside the central 90 % of the screen's width and height, which a
// television that crops its picture's edges still shows, the design
// centred. The bands that run the window's width run the screen's; what is
// left above and below the design takes the colour of the band beside it.
//
// The pointer hides after two seconds without a move, over the whole
// window and whatever it opens, and shows again at the next move: the room
// sees no pointer, and the caller still plays with the mouse.
//
// The design's geometry (sizes, margins, spacings, fonts, the places of
// controls laid out by hand) is kept aside the first time, and scaled from
// there, so that back in the window every control is where the form put it.
// The window's placement stands aside meanwhile; back in the window, the
// window has the place and size it had before.
class FullScreen : public QObject
{
    Q_OBJECT

public:
    FullScreen(QWidget *window, WindowPlacement *placement);
    ~FullScreen() override;

    bool isActive() const { return m_active; }
    void enter();
    void leave();
    void toggle();

    // The largest factor at which `design` fits `area`.
    static qreal factorFor(QSize area, QSize design);

    // The central 90 % of a screen of `screen`, in whole pixels: the screen
    // less at least 5 % of its width on the left and on the right, and of
    // its height above and below, as much on each side.
    static QRect safeArea(QSize screen);
    // Where `design` lies full screen on a screen of `screen`: scaled by the
    // largest factor at which it fits the safe area, centred.
    struct Place {
        qreal factor = 1.0;
        QRect rect;
    };
    static Place placeOn(QSize screen, QSize design);

    // How long the pointer stays still before it hides; for the suites,
    // whether it is hidden, and whether it will hide if it stays still.
    static constexpr int pointerDelay = 2000; // ms
    bool pointerHidden() const { return m_pointerHidden; }
    bool pointerWillHide() const { return m_pointerTimer.isActive(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct WidgetDesign {
        QPointer<QWidget> widget;
        QSize minimum, maximum;
        QRect geometry; // for a control placed by hand, not by a layout
        bool placed = false;
    };
    struct LayoutDesign {
        QPointer<QLayout> layout;
        QMargins margins;
        int horizontalSpacing = -1, verticalSpacing = -1;
        bool row = false; // lays its controls from the window's left and right edges
    };
    struct SpacerDesign {
        QSpacerItem *spacer;
        QSize size;
        QSizePolicy policy;
    };

    void keepDesign();
    void prepareScreen();
    void scaleTo(QSize area);
    void apply(qreal k, int left, int top);
    void scaleWidgets(qreal k);
    void scaleLayouts(qreal k, int left, int top);
    void scaleSpacers(qreal k);
    void layOut();
    void paintMargins();
    void pointerMoved();
    void hidePointer();
    void showPointer();

    QWidget *m_window;
    WindowPlacement *m_placement;
    QSize m_design;
    bool m_active = false;
    bool m_kept = false;
    int m_top = 0; // the design's offset from the screen's top
    QRect m_normal;            // the window's geometry before full screen
    std::optional<QPoint> m_devicePlace; // its corner then in device pixels, where the platform tells it
    QList<WidgetDesign> m_widgets;
    QList<LayoutDesign> m_layouts;
    QList<SpacerDesign> m_spacers;
    QTimer m_pointerTimer;
    bool m_pointerHidden = false;
};

#endif
