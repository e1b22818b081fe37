// SPDX-License-Identifier: GPL-3.0-or-later
#include "Bingo.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLayout>
#include <QListWidgetItem>
#include <QMessageBox>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>

#include <chrono>
#include <cmath>
#include <random>
#include <utility>

#include "accessiblehidden.h"
#include "accessibleshortcut.h"
#include "imagecontrol.h"
#include "Unit2.h"

TForm1 *Form1 = nullptr;
std::int32_t partie = -1;

namespace {

const std::array<QString, 90> &numberTexts()
{
    static const std::array<QString, 90> texts = [] {
        std::array<QString, 90> t;
        for (int n = 1; n <= 90; ++n)
            t[n - 1] = QString::number(n);
        return t;
    }();
    return texts;
}

// The number whose text equals `text` exactly, or 0 when none does.
int numberOf(const QString &text)
{
    int found = 0;
    for (int n = 1; n <= 90; ++n) {
        if (text == numberTexts()[n - 1])
            found = n;
    }
    return found;
}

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
    AccessibleHidden::install();
    AccessibleShortcut::install();
    setupUi(this);
    for (int n = 1; n <= 90; ++n)
        m_cells[n - 1] = Panel1->findChild<ImageControl *>(QStringLiteral("Image%1").arg(n));

    QIcon icon;
    for (const int size : {16, 24, 32, 48, 128, 256})
        icon.addFile(QStringLiteral(":/art/icons/tavorin-%1.png").arg(size), QSize(size, size));
    setWindowIcon(icon);

    // Centred frame and all, where the platform knows the frame before the
    // window is shown (Windows does; on X11 it comes once the window manager
    // has taken the window in, and the window is fitted again then).
    m_designSize = size();
    create();
    connect(windowHandle(), &QWindow::screenChanged, this, [this](QScreen *desk) {
        followScreen(desk);
        fitToScreen();
    });
    connect(VertScrollBox1->verticalScrollBar(), &QScrollBar::rangeChanged, this, &TForm1::centreContent);
    ToolBar4->installEventFilter(this);
    windowHandle()->installEventFilter(this);
    followScreen(screen());
    fitToScreen(true);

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
    setFocus();

    FormCreate();
}

void TForm1::keyPressEvent(QKeyEvent *event)
{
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
    if (watched == windowHandle()) {
        // On X11 the frame is known only once the window manager has taken
        // the window in, which it tells with no event of the widget's own;
        // the window is fitted to it once that has settled. A window manager
        // still busy taking the window in may also misplace the first move:
        // the centred place is asked for again until the window is there.
        const QEvent::Type type = event->type();
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Expose) {
            if (windowHandle()->frameMargins() != m_fittedFrame)
                queueFit(m_fittedFrame.isNull()); // the first frame it was given
            else if (!m_placed && !m_fittedFrame.isNull() && geometry() == m_centred)
                m_placed = true;
            else if (!m_placed && m_centringTries < 10)
                queueFit(true);
        }
    } else if (watched == ToolBar4) {
        // The confirmation bar takes 48 from the content area, which must
        // still hold the ball.
        if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
            fitToScreen();
    } else if (event->type() == QEvent::MouseButtonPress && focusWidget() != this) {
        setFocus(Qt::MouseFocusReason);
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::queueFit(bool centre)
{
    if (m_fitQueued)
        return;
    m_fitQueued = true;
    QMetaObject::invokeMethod(this, [this, centre] {
        m_fitQueued = false;
        fitToScreen(centre);
    }, Qt::QueuedConnection);
}

void TForm1::followScreen(QScreen *desk)
{
    for (const QMetaObject::Connection &c : std::as_const(m_screenWatch))
        disconnect(c);
    m_screenWatch.clear();
    if (!desk)
        return;
    const auto refit = [this] { fitToScreen(); };
    m_screenWatch = {connect(desk, &QScreen::availableGeometryChanged, this, refit),
                     connect(desk, &QScreen::geometryChanged, this, refit),
                     connect(desk, &QScreen::logicalDotsPerInchChanged, this, refit),
                     connect(desk, &QScreen::physicalDotsPerInchChanged, this, refit)};
}

void TForm1::fitToScreen(bool centre)
{
    centre = centre || !m_placed;
    const QScreen *desk = screen();
    if (!desk)
        return;
    const QRect area = desk->availableGeometry();
    const QMargins given = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    m_fittedFrame = given;
    // At a fractional scale the frame's thickness in device pixels is rounded
    // to whole units either way: one more keeps it inside all the same.
    const qreal ratio = desk->devicePixelRatio();
    const QMargins frame = given + (ratio == std::floor(ratio) ? 0 : 1);

    layout()->invalidate();
    const QSize least = layout()->minimumSize(); // the bands, and the ball between them
    const QSize client = m_designSize.boundedTo(area.size().shrunkBy(frame)).expandedTo(least);

    // The frame as the window's own margins give it: QWidget's idea of it
    // can lag behind a change of screen.
    QRect outer(geometry().topLeft() - QPoint(frame.left(), frame.top()), client.grownBy(frame));
    if (centre)
        outer.moveCenter(area.center());
    // Left and top last: a window too large for the area keeps its title bar.
    if (outer.right() > area.right())
        outer.moveRight(area.right());
    if (outer.bottom() > area.bottom())
        outer.moveBottom(area.bottom());
    if (outer.left() < area.left())
        outer.moveLeft(area.left());
    if (outer.top() < area.top())
        outer.moveTop(area.top());
    const QRect placed = outer.marginsRemoved(frame);
    if (minimumSize() != client || maximumSize() != client)
        setFixedSize(client);
    if (placed != geometry() || !testAttribute(Qt::WA_Moved))
        setGeometry(placed);
    if (centre) {
        m_centred = placed;
        ++m_centringTries;
    }
}

void TForm1::centreContent(int minimum, int maximum)
{
    // Where the content area is shorter than the background picture, its
    // middle, the board, is what stays in view.
    VertScrollBox1->verticalScrollBar()->setValue((minimum + maximum) / 2);
}

void TForm1::focusNextStep()
{
    // Screen readers announce the focused control: the one for what comes
    // next, which Space also gives.
    const bool over = Panel1->isVisible() && partie == -1;
    Panel1->setAccessibleDescription(over ? QStringLiteral("Partie terminée") : QString());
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
    if (!m_help) {
        m_help = new QMessageBox(QMessageBox::Information, windowTitle(), helpText(), QMessageBox::Ok, this);
        m_help->setTextFormat(Qt::PlainText);
    }
    m_help->exec();
    // Qt connects the focus window's focusObjectChanged to the application
    // each time the dialog takes the focus, and does not always take it back
    // when the dialog closes: one more connection stayed for every round trip.
    if (QWindow *dialog = m_help->windowHandle(); dialog && QGuiApplication::focusWindow() != dialog)
        QObject::disconnect(dialog, &QWindow::focusObjectChanged, qApp, nullptr);
}
