// SPDX-License-Identifier: GPL-3.0-or-later
#include "src/Bingo.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QListWidgetItem>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include <chrono>
#include <random>

#include "desktop/fullscreen.h"
#include "desktop/hallview.h"
#include "desktop/windowplacement.h"
#include "look/windows10look.h"
#include "src/controlsdisplay.h"
#include "src/numbertext.h"
#include "src/Unit2.h"
#include "widgets/imagecontrol.h"
#include "widgets/storedpixels.h"

TForm1 *Form1 = nullptr;
std::int32_t partie = -1;

namespace {

// The artwork window's Image<n>: ball n for 1 ... 90, the blank cell for 91.
ImageControl *artwork(int n)
{
    return Form2->picture(n);
}

// Clicks a control the way the mouse would, if the mouse could reach it.
void clickIfLive(QAbstractButton *button)
{
    if (button->isVisible() && button->isEnabled())
        button->click();
}

// A fresh engine for every draw, seeded from the full resolution of the clock.
std::mt19937 seededFromClock()
{
    const auto ticks = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    std::seed_seq seq{static_cast<std::uint32_t>(ticks), static_cast<std::uint32_t>(ticks >> 32)};
    return std::mt19937(seq);
}

} // namespace

TForm1::TForm1(QWidget *parent)
    : QWidget(parent)
{
    setupUi(this);
    for (int n = 1; n <= 90; ++n)
        m_cells[n - 1] = Panel1->findChild<ImageControl *>(QStringLiteral("Image%1").arg(n));
    m_display = new ControlsDisplay(this, {Label1, Image91, m_cells, Panel1, Rectangle3, RoundRect1},
                                    [](const QPixmap &picture) { return Form2->artworkOf(picture); });

    QIcon icon;
    for (const int size : {16, 24, 32, 48, 128})
        icon.addPixmap(StoredPixels::load(QStringLiteral(":/art/icons/tavorin-%1.argb").arg(size)));
    setWindowIcon(icon);

    // It makes the native window, where the window is to stand.
    m_placement = new WindowPlacement(this, VertScrollBox1);
    // The confirmation bar takes 48 from the content area, which must still
    // hold the ball.
    m_placement->followVisibility(ToolBar4);

    connect(Button1, &QAbstractButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QAbstractButton::clicked, this, &TForm1::Button2Click);
    connect(Button3, &QAbstractButton::clicked, this, &TForm1::Button3Click);
    connect(Button4, &QAbstractButton::clicked, this, &TForm1::Button4Click);
    connect(Button5, &QAbstractButton::clicked, this, &TForm1::Button5Click);
    connect(Image91, &ImageControl::clicked, this, &TForm1::Image91Click);
    // After each step of the game, by mouse, key or accessible action.
    for (QAbstractButton *step : {Button1, Button2, Button3, Button4})
        connect(step, &QAbstractButton::clicked, this, &TForm1::focusNextStep);
    connect(Image91, &ImageControl::clicked, this, &TForm1::focusNextStep);

    // A mouse click hands the keyboard back to the window, so that Space goes
    // on with the game rather than pressing a button focused earlier with Tab.
    for (QWidget *control : {static_cast<QWidget *>(Button1), static_cast<QWidget *>(Button2),
                             static_cast<QWidget *>(Button3), static_cast<QWidget *>(Button4),
                             static_cast<QWidget *>(Button5), static_cast<QWidget *>(Image91)})
        control->installEventFilter(this);
    // The keyboard starts on the first step, "Nouveau", as it comes back
    // there when the question is answered "Non" before any game. A screen
    // reader follows the focus from a control, which it announces, rather
    // than from the window: from a window it looks for the focused control
    // only at the first key, by when that key may have moved the focus on
    // (Ctrl+N to "Non"), and the move would go unsaid.
    Button1->setFocus(Qt::OtherFocusReason);

    FormCreate();
}

bool TForm1::fullScreenKey(const QKeyEvent *event)
{
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (event->key() == Qt::Key_F11) {
        if (!m_fullScreen)
            m_fullScreen = new FullScreen(this, m_placement);
        m_fullScreen->toggle();
        return true;
    }
    if (event->key() == Qt::Key_Escape && m_fullScreen && m_fullScreen->isActive() && !ToolBar4->isVisible()) {
        m_fullScreen->leave();
        return true;
    }
    return false;
}

void TForm1::keyPressEvent(QKeyEvent *event)
{
    if (fullScreenKey(event)) {
        event->accept();
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Space && modifiers == Qt::NoModifier) {
        if (!event->isAutoRepeat()) {
            if (Image91->isVisible())
                Image91->click();
            else
                clickIfLive(Button2);
        }
    } else if (event->key() == Qt::Key_N && modifiers == Qt::ControlModifier) {
        clickIfLive(Button1);
    } else if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        clickIfLive(Button4);
    } else if (event->key() == Qt::Key_F1 && modifiers == Qt::NoModifier) {
        clickIfLive(Button5);
    } else if (event->key() == Qt::Key_F5 && modifiers == Qt::NoModifier) {
        toggleHallView();
    } else {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

// The window holds the focus between two steps and draws nothing that depends
// on it; QWidget's own handlers would repaint the whole window each time.
void TForm1::focusInEvent(QFocusEvent *) {}

void TForm1::focusOutEvent(QFocusEvent *) {}

bool TForm1::focusNextPrevChild(bool next)
{
    // A button that is disabled or hidden while it has the focus gives it to
    // the window rather than to the next button in line.
    QWidget *current = focusWidget();
    if (current && current != this && (!current->isEnabled() || !current->isVisible())) {
        setFocus(Qt::OtherFocusReason);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && focusWidget() != this)
        setFocus(Qt::MouseFocusReason);
    return QWidget::eventFilter(watched, event);
}

TForm1::~TForm1()
{
    // The hall view watches the controls: it goes before them, not among
    // them once the window is half destroyed.
    delete m_hall.data();
}

// F5: the hall view on the other screen, or away again; nothing with one screen.
void TForm1::toggleHallView()
{
    if (m_hall && m_hall->isVisible()) {
        m_hall->close();
    } else if (QScreen *screen = HallView::screenFor(this->screen())) {
        m_hall = new HallView(m_display, screen);
    }
}

void TForm1::focusNextStep()
{
    // Screen readers announce the focused control: the one for what comes
    // next, which Space also gives.
    const bool over = Panel1->isVisible() && partie == -1;
    // Every change is an event a screen reader has to read through.
    if (const QString description = over ? QStringLiteral("Partie terminée") : QString();
        Panel1->accessibleDescription() != description)
        Panel1->setAccessibleDescription(description);
    QWidget *next = Button1;
    if (ToolBar4->isVisible())
        next = Button4;
    else if (Image91->isVisible())
        next = Image91;
    else if (Button2->isEnabled())
        next = Button2;
    else if (over)
        next = Panel1;
    next->setFocus(Qt::OtherFocusReason);
}

void TForm1::FormCreate()
{
    Label1->setText(QString());
    partie = -1;
}

void TForm1::Button1Click()
{
    ToolBar4->show();
    Button1->setEnabled(false);
    Button2->setEnabled(false);
}

void TForm1::Button3Click()
{
    ToolBar4->hide();
    Panel1->show();
    Label1->setText(QString());
    Image91->hide();
    partie = 0;
    Button1->setEnabled(true);
    Button2->setEnabled(true);
    const ImageControl &blank = *artwork(91);
    for (ImageControl *cell : m_cells)
        cell->assign(blank);
    ListBox1->clear();
    for (const QString &text : numberTexts())
        ListBox1->addItem(text);
}

void TForm1::Button4Click()
{
    ToolBar4->hide();
    Button1->setEnabled(true);
    if (-1 < partie && partie < 90)
        Button2->setEnabled(true);
    if (Image91->isVisible())
        Button2->setEnabled(false);
}

void TForm1::Button2Click()
{
    partie += 1;
    Image91->show();
    std::mt19937 engine = seededFromClock();
    const int count = ListBox1->count();
    if (count > 0) {
        std::uniform_int_distribution<int> pick(0, count - 1);
        const int i = pick(engine);
        Label1->setText(ListBox1->item(i)->text());
        delete ListBox1->takeItem(i);
    }
    if (const int n = numberOf(Label1->text()))
        Image91->assign(*artwork(n));
    Button2->setEnabled(false);
}

void TForm1::Image91Click()
{
    Image91->hide();
    if (const int n = numberOf(Label1->text()))
        m_cells[n - 1]->assign(*artwork(n));
    Button2->setEnabled(true);
    if (partie == 90) {
        Button2->setEnabled(false);
        partie = -1;
    }
}

QString TForm1::helpText()
{
    return QStringLiteral("COMMENT ÇA MARCHE ?\n"
                          "\n"
                          "Cliquez sur \"Nouveau\" pour commencer une nouvelle partie.\n"
                          "\n"
                          "Cliquez sur \"Tirer un numéro\" pour afficher une boule.\n"
                          "\n"
                          "Cliquez sur la boule pour la ranger dans le tableau.\n"
                          "\n"
                          "Visite : ")
           + QStringLiteral(TAVORIN_WEBSITE);
}

void TForm1::Button5Click()
{
    // A click still queued when the window closed would open the help alone
    // on the desktop, and keep the program running once it is dismissed.
    if (!isVisible())
        return;
    if (!m_help) {
        m_help = new QMessageBox(QMessageBox::Information, windowTitle(), helpText(), QMessageBox::Ok, this);
        m_help->setTextFormat(Qt::PlainText);
        Windows10Look::colourDialog(m_help);
    }
    m_help->exec();
    // Qt connects the focus window's focusObjectChanged to the application
    // each time the dialog takes the focus, and does not always take it back
    // when the dialog closes: one more connection stayed for every round trip.
    if (QWindow *dialog = m_help->windowHandle(); dialog && QGuiApplication::focusWindow() != dialog)
        QObject::disconnect(dialog, &QWindow::focusObjectChanged, qApp, nullptr);
}
