// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef X11STRUTS_H
#define X11STRUTS_H

#include <QList>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QTimer>
#include <QtGlobal>

#include <vector>

#include "desktop/windowfit.h"

class QSocketNotifier;
struct xcb_connection_t;

// The struts that the docks and panels on an X screen declare
// (_NET_WM_STRUT_PARTIAL, else _NET_WM_STRUT), for a window manager that
// publishes no work area of its own. Read from the client list and from the
// top-level windows with their children, since docks are often unmanaged or
// left out of the list; changed() tells when a dock comes, goes or changes
// its strut. It watches on a connection of its own, so that what it selects
// on other clients' windows and on the root never reaches Qt's.
class X11Struts : public QObject
{
    Q_OBJECT

public:
    explicit X11Struts(QObject *parent = nullptr);
    ~X11Struts() override;

    // Whether it could reach the X server at all.
    bool isValid() const { return m_connection != nullptr; }
    const QList<WindowFit::Strut> &struts() const { return m_struts; }
    // The X screen's size, in device pixels.
    QSize root() const { return m_rootSize; }

signals:
    void changed();

private:
    void read();
    std::vector<quint32> candidates() const;
    void readStruts(const std::vector<quint32> &windows);
    void drain();

    xcb_connection_t *m_connection = nullptr;
    quint32 m_root = 0;
    QSize m_rootSize;
    QList<WindowFit::Strut> m_struts;
    QSet<quint32> m_watched; // the windows told to report property changes
    quint32 m_clientList = 0, m_strut = 0, m_strutPartial = 0;
    QSocketNotifier *m_notifier = nullptr;
    QTimer m_readAgain;
};

#endif
