#pragma once
// A window of a thousand 97x25 buttons with distinct captions in a grid, built the same way for lustrel::Button
// and for QPushButton through the constructor they share, and a count of the paint events each button takes.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGridLayout>
#include <QHash>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

namespace widgetbench {

constexpr int kButtons = 1000, kColumns = 25, kSpacing = 2;
constexpr int kButtonWidth = 97, kButtonHeight = 25;
// The grid's own size, so that a window without buttons has the same backing store as one with them.
constexpr int kWindowWidth = kColumns * kButtonWidth + (kColumns + 1) * kSpacing;
constexpr int kWindowHeight = kButtons / kColumns * kButtonHeight + (kButtons / kColumns + 1) * kSpacing;

// Every caption of a process is new, so that no cache of an earlier grid serves a later one.
inline QString NextCaption()
{
    static int serial = 0;
    return QStringLiteral("Button %1").arg(++serial);
}

// Paint events per button of kind `Kind`, its own and those of any widget inside it.
template <class Kind>
class PaintCounter : public QObject {
public:
    PaintCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~PaintCounter() override { QCoreApplication::instance()->removeEventFilter(this); }

    QHash<QObject*, int> Counts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            for (QObject* o = watched; o; o = o->parent())
                if (qobject_cast<Kind*>(o)) {
                    ++Counts[o];
                    break;
                }
        return false;
    }
};

inline QWidget* MakeWindow()
{
    auto* window = new QWidget;
    auto* layout = new QGridLayout(window);
    layout->setSpacing(kSpacing);
    layout->setContentsMargins(kSpacing, kSpacing, kSpacing, kSpacing);
    window->setFixedSize(kWindowWidth, kWindowHeight);
    return window;
}

template <class Kind>
std::vector<Kind*> AddButtons(QWidget* window, int count)
{
    auto* layout = static_cast<QGridLayout*>(window->layout());
    std::vector<Kind*> buttons;
    buttons.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto* button = new Kind(NextCaption(), window);
        button->setFixedSize(kButtonWidth, kButtonHeight);
        layout->addWidget(button, i / kColumns, i % kColumns);
        buttons.push_back(button);
    }
    return buttons;
}

// Runs the event loop until `done` holds, at most a minute; false when it never did.
template <class Done>
bool ProcessUntil(Done done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 60000) return false;
        QCoreApplication::processEvents();
    }
    return true;
}

// Processes what is pending, posted events and the repaints they ask for included.
inline void Settle()
{
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

} // namespace widgetbench
