// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef BINGO_H
#define BINGO_H

#include <QPointer>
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

class FullScreen;
class GameDisplay;
class HallView;
class ImageControl;
class QEvent;
class QFocusEvent;
class QKeyEvent;
class WindowPlacement;

// The game window.
class TForm1 : public QWidget, public Ui::TForm1
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    void FormCreate();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Image91Click();

    // The help text, as the "?" button shows it.
    static QString helpText();

    // What the window shows of the game, for whatever shows it elsewhere.
    GameDisplay *display() const { return m_display; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void focusNextStep();
    // F11, and Escape in full screen when no question is asked.
    bool fullScreenKey(const QKeyEvent *event);
    void toggleHallView();

    std::array<ImageControl *, 90> m_cells{};
    GameDisplay *m_display = nullptr;
    WindowPlacement *m_placement = nullptr;
    FullScreen *m_fullScreen = nullptr; // made at the first F11
    // Made once and shown again each time: a new native dialog for every
    // round trip costs the windowing system's bookkeeping for good.
    QMessageBox *m_help = nullptr;
    // The room's view on a second screen, made when F5 asks for it.
    QPointer<HallView> m_hall;
};

extern TForm1 *Form1;

// Draws made in the running game; -1 while no game runs.
extern std::int32_t partie;

#endif
