// The application's whole X connection, not only its helper windows: a wider send buffer and a repaint pacer.
// Both matter only when many animations run at once while the server is slow to read; with one pointer clicking
// and hovering, at most two fades and one shadow run together. Neither was measured again under such input.

#include <lustrel/windows/Display.h>
#include "X11Connection_p.h"

#if QT_CONFIG(xcb)

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

#include <linux/sockios.h> // SIOCOUTQ
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace lustrel {

namespace {

// Room for a few beats of fifty buttons repainting at once (about 650 KB a beat, measured with
// tools/measure_load.sh): a connection whose server reads nothing takes about a quarter of its send buffer, and
// the system grants twice what is asked, up to its cap.
constexpr int kDisplayBufferBytes = 4 << 20;

int SendBuffer(int fd)
{
    int size = 0;
    socklen_t length = sizeof size;
    return getsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, &length) == 0 ? size : 0;
}

// Holds back update requests (Qt's repaint of a top-level window) while the connection holds more than half of
// what it takes before writing waits for the server. Measured in the load probe's first cycle (fifty buttons,
// picom): ticks off 10 ± 5 ms went from up to 191 of 8,750 to at most 62, the longest pause from 36.2 to 17.7 ms.
class TRepaintPacer final : public QObject {
public:
    explicit TRepaintPacer(xcb_connection_t* connection) : FConnection(connection) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::UpdateRequest || !watched->isWidgetType() || !Behind()) return false;
        // Qt sends no other request for the window until this one is handled: it is sent again later.
        QTimer::singleShot(kBehindRetryMs, watched, [watched] {
            QCoreApplication::postEvent(watched, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
        });
        return true;
    }

private:
    bool Behind() const
    {
        if (!Live(FConnection)) return false;
        const int fd = xcb_get_file_descriptor(FConnection);
        int queued = 0;
        // Mostly nothing is queued, and the repaint needs no second question.
        if (ioctl(fd, SIOCOUTQ, &queued) != 0 || queued == 0) return false;
        // A connection whose server reads nothing takes about a quarter of its send buffer (see above).
        return queued > SendBuffer(fd) / 8;
    }

    xcb_connection_t* const FConnection;
};

} // namespace

int EnlargeDisplayBuffer()
{
    xcb_connection_t* connection = QtConnection();
    if (!Live(connection)) return 0;
    const int fd = xcb_get_file_descriptor(connection);
    const int before = SendBuffer(fd);
    if (before >= kDisplayBufferBytes) return before;
    // A cap below the default would shrink the buffer: then it keeps what it had.
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &kDisplayBufferBytes, sizeof kDisplayBufferBytes);
    if (SendBuffer(fd) < before) {
        const int half = before / 2;
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &half, sizeof half);
    }
    return SendBuffer(fd);
}

void PaceRepaintsToDisplay()
{
    xcb_connection_t* connection = QtConnection();
    if (!Live(connection)) return;
    static QPointer<TRepaintPacer> pacer;
    if (pacer) return;
    pacer = new TRepaintPacer(connection);
    pacer->setParent(qApp); // goes with the application, and the connection with it
    qApp->installEventFilter(pacer);
}

} // namespace lustrel

#else

namespace lustrel {
int EnlargeDisplayBuffer() { return 0; }
void PaceRepaintsToDisplay() {}
} // namespace lustrel

#endif
