// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef BINGO_H
#define BINGO_H

#include <QList>
#include <QMargins>
#include <QMetaObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>

// uic writes it in the same build step in which moc reads this header,
// sometimes after: moc is kept from reading it, so that what it generates
// does not depend on that order.
#ifndef Q_MOC_RUN
#include "ui_Bingo.h"
#endif

class QMessageBox;

class ImageControl;
class QEvent;
class QFocusEvent;
class QKeyEvent;
class QScreen;

// The game window.
class TForm1 : public QWidget, public Ui::TForm1
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);

    void FormCreate();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Image91Click();

    // The help text, as the "?" button shows it.
    static QString helpText();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void focusNextStep();

    // Gives the window the largest client area up to its designed size that
    // its screen's work area can hold, frame and all, and keeps the frame
    // inside that work area: centred when `centre` or until it has first been
    // placed, else moved no more than it has to.
    void fitToScreen(bool centre = false);
    void queueFit(bool centre);
    void followScreen(QScreen *screen);
    void centreContent(int minimum, int maximum);

    std::array<ImageControl *, 90> m_cells{};
    QSize m_designSize;
    QMargins m_fittedFrame;
    QRect m_centred; // where the window was last centred
    int m_centringTries = 0;
    bool m_placed = false; // there, with the frame its window manager gave it
    bool m_fitQueued = false;
    QList<QMetaObject::Connection> m_screenWatch;
    // Made once and shown again each time: a new native dialog for every
    // round trip costs the windowing system's bookkeeping for good.
    QMessageBox *m_help = nullptr;
};

extern TForm1 *Form1;

// Draws made in the running game; -1 while no game runs.
extern std::int32_t partie;

#endif
