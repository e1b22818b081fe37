#ifndef BINGO_H
#define BINGO_H

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>

#include "ui_Bingo.h"

class ImageControl;
class QEvent;
class QFocusEvent;
class QKeyEvent;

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

    std::array<ImageControl *, 90> m_cells{};
};

extern TForm1 *Form1;

// Draws made in the running game; -1 while no game runs.
extern std::int32_t partie;

#endif
