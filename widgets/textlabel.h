// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef TEXTLABEL_H
#define TEXTLABEL_H

#include <QLabel>
#include <QString>

// A label that tells whoever shows it elsewhere each time it is given a
// text, the same text again included: QLabel has no signal for its text,
// and lets a text it already holds go by without a change.
class TextLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

    // Hides QLabel::setText, which is not virtual, so only a call through a
    // TextLabel (a pointer, a reference or the object itself) comes here and
    // signals. Whatever reaches QLabel's directly tells nobody: a call through
    // a QLabel * or QLabel &, QLabel's slots setNum() and clear(), and the
    // "text" property (setProperty(), a text given in a .ui file, a connection
    // made with SLOT(setText(QString))), since moc knows QLabel's alone.
    // The plate is the one TextLabel: the .ui file makes it with this class,
    // so uic declares TForm1::Label1 as a TextLabel * and gives it no text,
    // every text the game writes goes through Label1->setText() in
    // src/Bingo.cpp, and ControlsDisplay keeps it as a TextLabel *. Nothing
    // writes the plate any of the other ways; a new writer must not either.
    void setText(const QString &text);

signals:
    void textAssigned();
};

#endif
