// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef TEXTLABEL_H
#define TEXTLABEL_H

#include <QLabel>
#include <QString>

// A label that tells whoever shows it elsewhere each time it is given a
// text, the same text again included.
class TextLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

    // Hides QLabel's, which tells nobody.
    void setText(const QString &text);

signals:
    void textAssigned();
};

#endif
