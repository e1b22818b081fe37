// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef WINDOWS10STYLE_H
#define WINDOWS10STYLE_H

#include <QProxyStyle>

class QApplication;
class QPainter;
class QPalette;
class QStyleOption;
class QWidget;

// The flat Windows 10 look, drawn over Fusion:
// - push buttons with a one-pixel frame, lighter and blue-edged under the
//   mouse, darker while pressed, greyed while disabled; a two-pixel blue
//   frame marks the focused one once the keyboard has been used in its window;
// - dialog buttons at least 75 x 23, and message boxes' icons 32 x 32;
// - the plain bands of ToolBar and the plain panel of OpacityPanel.
// It draws through Qt's seams, over Fusion's composition of each control; its
// colours are those of Windows10Look's palette, its sizes those of one table,
// in the design's pixels, multiplied by the window's `designScale` (1 when
// unset).
// A control whose description gives it a `fontPixelSize` (a number) has its
// font at that size in device-independent pixels, whatever the screen's DPI;
// its children inherit it as they inherit any font. Dialog buttons carry no
// icons, whatever the desktop's theme says.
class Windows10Style : public QProxyStyle
{
    Q_OBJECT

public:
    Windows10Style();

    QPalette standardPalette() const override;
    void polish(QWidget *widget) override;
    void unpolish(QWidget *widget) override;
    void polish(QApplication *app) override;
    void unpolish(QApplication *app) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                           const QWidget *widget) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What a push button's window tells the look: whether the look draws the
    // button (not in a dialog in the desktop's colours), whether focus frames
    // show there, and the factor of the design.
    struct ButtonWindow
    {
        const QWidget *button = nullptr;
        bool lookDraws = false;
        bool cues = false;
        qreal scale = 1;

        bool showsFocusFrame(const QStyleOption *option) const;
        int frameWidth(const QStyleOption *option) const;
    };
    ButtonWindow buttonWindow(const QWidget *widget) const;
    ButtonWindow buttonWindow(const QStyleOption *option, const QWidget *widget) const;

    void drawCaption(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;

    mutable ButtonWindow m_drawing; // of the button being drawn
};

#endif
