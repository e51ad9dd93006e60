// An ordinary Qt program that knows nothing of Lustrel: a main window with a tool row, and a dialog with a
// button box. Started with `-style lustrel` (or QT_STYLE_OVERRIDE=lustrel) its push buttons wear the theme.
//   lustrel-plain-example [--screenshot FILE] [--dialog-screenshot FILE] [--places]
// --screenshot saves the main window, --dialog-screenshot the dialog, and quit; --places prints each push button's
// name and rectangle in the window once it is shown (for the end-to-end test).
#include <QApplication>
#include <QCommandLineParser>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

QDialog* MakeDialog(QWidget* parent)
{
    auto* dialog = new QDialog(parent);
    dialog->setWindowTitle(QStringLiteral("Settings"));
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(QStringLiteral("Name:"), dialog));
    layout->addWidget(new QLineEdit(QStringLiteral("Ada"), dialog));
    // OK and Cancel carry the accept and reject roles and so reach the two connections below.
    // Apply has a role of its own that emits neither signal, so it leaves the dialog open.
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, dialog);
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(box);
    return dialog;
}

// Returns the window hidden, so that the caller can choose between showing it, saving it and using
// it only as the dialog's parent.
QMainWindow* MakeWindow()
{
    auto* window = new QMainWindow;
    window->setWindowTitle(QStringLiteral("Plain program"));
    auto* central = new QWidget(window);
    auto* layout = new QVBoxLayout(central);
    auto* row = new QHBoxLayout;
    auto* open = new QPushButton(QStringLiteral("&Settings\u2026"), central);
    auto* about = new QPushButton(QStringLiteral("&About"), central);
    auto* more = new QPushButton(QStringLiteral("&More"), central);
    auto* menu = new QMenu(more);
    menu->addAction(QStringLiteral("Export"));
    more->setMenu(menu);
    auto* flat = new QPushButton(QStringLiteral("&Flat"), central);
    flat->setFlat(true);
    // These names open the lines that --places prints. They hold no blanks, so a line splits
    // cleanly into a name and four numbers.
    open->setObjectName(QStringLiteral("settings"));
    about->setObjectName(QStringLiteral("about"));
    more->setObjectName(QStringLiteral("more"));
    flat->setObjectName(QStringLiteral("flat"));
    for (QPushButton* b : {open, about, more, flat}) row->addWidget(b);
    layout->addLayout(row);
    auto* status = new QLabel(QStringLiteral("Ready"), central);
    status->setObjectName(QStringLiteral("status"));
    layout->addWidget(status);
    window->setCentralWidget(central);
    QObject::connect(open, &QPushButton::clicked, window, [window, status] {
        // exec() runs its own event loop and returns when the dialog closes. Cancel, or Escape,
        // gives Rejected and leaves the status text as it was.
        if (MakeDialog(window)->exec() == QDialog::Accepted) status->setText(QStringLiteral("Saved"));
    });
    QObject::connect(about, &QPushButton::clicked, window, [window] {
        QMessageBox::about(window, QStringLiteral("About"), QStringLiteral("A plain Qt program."));
    });
    return window;
}

// Shows the widget, waits for it to become active and writes what it paints to the file. False
// means that the picture could not be saved, which main turns into exit code 1.
bool Save(QWidget* widget, const QString& file)
{
    QCursor::setPos(-50, -50); // no button under the pointer
    widget->show();
    QElapsedTimer waited;
    waited.start();
    // A focused button shows its focus only in an active window. After five seconds the wait ends
    // and the picture is taken anyway, so a session that never activates the window cannot hang
    // the program.
    while (!widget->isActiveWindow() && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // One more round handles events still queued after activation, so that the widget is up to
    // date when grabbed.
    QApplication::processEvents();
    // The format is fixed, so the file holds a PNG whatever its name ends in.
    return widget->grab().save(file, "PNG");
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the parser runs: QApplication takes out the arguments it knows, such as
    // `-style lustrel`, and the parser would stop the program at an option it does not know.
    QApplication app(argc, argv);
    QCommandLineParser options;
    options.addHelpOption();
    options.addOption({QStringLiteral("screenshot"), QStringLiteral("Save the main window to FILE and quit."),
                       QStringLiteral("FILE")});
    options.addOption({QStringLiteral("dialog-screenshot"), QStringLiteral("Save the dialog to FILE and quit."),
                       QStringLiteral("FILE")});
    options.addOption({QStringLiteral("places"), QStringLiteral("Print each push button's place once shown.")});
    options.process(app);
    QMainWindow* window = MakeWindow();
    // Checked first, so the dialog's picture wins when both screenshot options are given. The main
    // window is then only the dialog's parent and is never shown.
    if (options.isSet(QStringLiteral("dialog-screenshot")))
        return Save(MakeDialog(window), options.value(QStringLiteral("dialog-screenshot"))) ? 0 : 1;
    if (options.isSet(QStringLiteral("screenshot")))
        return Save(window, options.value(QStringLiteral("screenshot"))) ? 0 : 1;
    window->show();
    // The zero timer fires once the event loop runs, after show() has laid out the window, so the
    // printed rectangles are the real ones.
    if (options.isSet(QStringLiteral("places")))
        QTimer::singleShot(0, window, [window] {
            // The search goes through all levels, as the buttons are children of the central
            // widget. No settings dialog exists yet whose buttons could be listed too.
            for (QPushButton* b : window->findChildren<QPushButton*>()) {
                // Converts the button's corner to window coordinates, which leave out the title
                // bar: a button at (100, 11) in a central widget at (0, 0) prints 100 11, then its
                // width and height.
                const QPoint at = b->mapTo(window, QPoint(0, 0));
                std::printf("%s %d %d %d %d\n", qPrintable(b->objectName()), at.x(), at.y(), b->width(), b->height());
            }
            // Output to a pipe is normally held in a buffer, and the program keeps running after
            // this; without the flush a waiting reader might get nothing until it exits.
            std::fflush(stdout);
        });
    return app.exec();
}
