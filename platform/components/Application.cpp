/*
 * Runs a windowed program from start to end: Initialize sets up Qt, error reporting and the window
 * icon, Run shows the main form and holds an event loop, and Terminate ends that loop. The first
 * application object constructed becomes the global one. When the main form closes or is
 * destroyed, Terminate is called. Initialize has to come before Run unless a Qt application exists
 * already.
 */
#include <lustrel/components/Application.h>

#include <lustrel/components/Forms.h>
#include <lustrel/components/Resources.h>
#include <lustrel/graphics/Graphics.h>
#include <lustrel/windows/Display.h>
#include <lustrel/windows/Motion.h>

#include <QApplication>
#include <QEventLoop>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

namespace lustrel {

TApplication* Application = nullptr;

namespace {

TMessageBoxFunction& MessageBoxFunction()
{
    static TMessageBoxFunction function;
    return function;
}

// QApplication keeps using argc and argv after its constructor returns, so the defaults need
// static storage.
int DefaultArgc = 1;
char DefaultName[] = "application";
char* DefaultArgv[] = {DefaultName, nullptr};

} // namespace

TMessageBoxFunction SetMessageBoxFunction(TMessageBoxFunction function)
{
    // The earlier function is returned so that a caller can put it back; an empty one brings back
    // the built-in message box.
    return std::exchange(MessageBoxFunction(), std::move(function));
}

TApplication::TApplication() : TApplication(DefaultArgc, DefaultArgv) {}

TApplication::TApplication(int& argc, char** argv) : TComponent(nullptr), FArgc(&argc), FArgv(argv)
{
    if (!Application) Application = this;
}

TApplication::~TApplication()
{
    // Owned components go first, while the Qt application that their windows need still exists.
    DestroyComponents();
    if (Application == this) {
        // The handler set by Initialize captures this and must not outlive the object.
        SetExceptionHandler(nullptr);
        Application = nullptr;
    }
    if (FQtApplication) {
        // Windows that ended inside their own events are still waiting to be deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FQtApplication.reset();
    }
}

void TApplication::Initialize()
{
    // A Qt application made elsewhere is used but not owned, so the destructor leaves it alone.
    if (!QCoreApplication::instance()) FQtApplication = std::make_unique<QApplication>(*FArgc, FArgv);
    EnlargeDisplayBuffer();
    PaceRepaintsToDisplay();
    SetExceptionHandler([this](const std::exception& error) { ShowException(error); });
    if (const auto data = FindResource("MAINICON")) {
        // The library's own decoder: Qt's would load image plugins and build colour tables at every start.
        TIcon icon;
        try {
            icon.LoadFromData({data->begin(), data->end()});
        } catch (const EInvalidGraphic&) {
            return; // no window icon rather than no program
        }
        // The image only borrows the icon's pixels, so icon has to stay alive while it is in use.
        const QImage image(reinterpret_cast<const uchar*>(icon.Pixels().data()), icon.PixelWidth(),
                           icon.PixelHeight(), icon.PixelWidth() * 4, QImage::Format_ARGB32_Premultiplied);
        QApplication::setWindowIcon(QIcon(QPixmap::fromImage(image)));
    }
}

void TApplication::Run()
{
    if (!FMainForm || FTerminated) return;
    FMainForm->Show();
    // Showing the form can already end the program. Terminate finds no loop then and can only set
    // the flag, so it is tested again before the loop starts.
    if (FTerminated || !FMainForm || !FMainForm->Showing()) return;
    // The desktop's motion setting may take a child process to read: read it once the window has painted,
    // rather than on the first hover, where it would hold up the fade.
    QTimer::singleShot(50, [] { ReducedMotion(); });
    QEventLoop loop;
    FLoop = &loop;
    loop.exec();
    FLoop = nullptr;
}

void TApplication::Terminate()
{
    FTerminated = true;
    if (FLoop) FLoop->quit();
}

void TApplication::FormClosed(TForm* form)
{
    if (form == FMainForm) Terminate();
}

void TApplication::FormDestroyed(TForm* form)
{
    if (form != FMainForm) return;
    FMainForm = nullptr;
    Terminate();
}

std::string TApplication::Title() const
{
    return QCoreApplication::instance() ? QCoreApplication::applicationName().toStdString() : std::string();
}

int ParamCount()
{
    // The list includes the program's name: three entries mean two parameters.
    return QCoreApplication::instance() ? std::max(0, int(QCoreApplication::arguments().size()) - 1) : 0;
}

AnsiString ParamStr(int index)
{
    if (!QCoreApplication::instance()) return {};
    const QStringList arguments = QCoreApplication::arguments();
    return index >= 0 && index < arguments.size() ? arguments[index].toStdString() : AnsiString();
}

void TApplication::ShowException(const std::exception& error)
{
    const std::string text = error.what();
    if (const TMessageBoxFunction& show = MessageBoxFunction()) {
        show(text, Title());
    } else if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QMessageBox box(QMessageBox::Critical, QString::fromStdString(Title()), QString::fromStdString(text),
                        QMessageBox::Ok);
        box.exec();
    } else {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
}

} // namespace lustrel
