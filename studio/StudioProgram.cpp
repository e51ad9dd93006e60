/*
 * Reads the command line, loads one button's design either from a form file or from the built-in
 * demo form, and opens the editing window on it. A screenshot run then saves a picture of the
 * window and returns without entering the event loop, while an ordinary run stays in the loop
 * until the program quits. The exit code is 2 for bad arguments or an unreadable form and 1 for a
 * picture that cannot be written.
 */
#include "StudioProgram.h"
#include "FormFile.h"
#include "StudioWindow.h"

#include <lustrel/components/Resources.h>

#include <QApplication>
#include <QStyleFactory>

#include <cstdio>
#include <cstring>

namespace studio {

namespace {

constexpr const char* kUsage = "usage: lustrel-studio [FORM [--button NAME]] [--screenshot FILE]\n";

} // namespace

int StudioMain(int argc, char** argv)
{
    // Before the application, which needs a display.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        std::fputs("Edits a button's five looks and options and saves them into its form description; without a\n"
                   "form, the demo's first button. --screenshot saves the window as a PNG once it shows, and quits.\n",
                   stdout);
        return 0;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lustrel-studio"));
    // Taken from Qt rather than from argv, so options that Qt consumes itself, such as -platform,
    // are already gone.
    const QStringList arguments = QApplication::arguments().mid(1);
    QString path, screenshot;
    std::string name;
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--button") && i + 1 < arguments.size()) {
            name = arguments[++i].toStdString();
        } else if (arguments[i] == QLatin1String("--screenshot") && i + 1 < arguments.size()) {
            screenshot = arguments[++i];
        } else if (!arguments[i].startsWith(QLatin1String("--")) && path.isEmpty()) {
            path = arguments[i];
        } else {
            // Also reached by an option with its value missing and by a second path: "a.form
            // b.form" prints the usage and returns 2.
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (path.isEmpty() && !name.empty()) {
        std::fputs("lustrel-studio: --button goes with a FORM\n", stderr);
        return 2;
    }
    studio::FormButton button;
    std::string opened;
    try {
        if (path.isEmpty()) {
            const auto data = lustrel::FindResource("TFORM1");
            if (!data) throw lustrel::Exception("the demo's form is not built into this program");
            button = studio::ReadButton(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()), "");
        } else {
            // The text is kept as well as parsed, because the window receives it for later saves.
            opened = studio::ReadTextFile(path);
            button = studio::ReadButton(opened, name);
        }
    } catch (const lustrel::Exception& error) {
        std::fprintf(stderr, "lustrel-studio: %s\n", error.Message().c_str());
        return 2;
    }
    if (!screenshot.isEmpty()) {
        // The same picture everywhere: one style, and a text cursor that does not blink.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setCursorFlashTime(0);
    }
    studio::StudioWindow window(button.Design, path, button.Name, nullptr, std::move(opened));
    window.show();
    if (!screenshot.isEmpty()) {
        // Showing only queues the layout and paint events. They run here, then the slow-motion
        // frames are made, and only then is the window grabbed.
        QApplication::processEvents();
        window.MakePendingFrames();
        if (window.grab().save(screenshot, "PNG")) return 0;
        std::fprintf(stderr, "lustrel-studio: cannot write %s\n", qPrintable(screenshot));
        return 1;
    }
    return QApplication::exec();
}

} // namespace studio
