// The render tool's command line: the input is its arguments, separated by zero bytes. The output path and the
// form file are the fuzzer's own, the form being the demo's: writing where an input says would write anywhere on
// this machine. Every other argument goes to the tool as it is. Pictures are held to 262,144 device pixels so
// that an input stays within the fuzzer's second in the unoptimised sanitizer build; the check against that limit
// is the tool's own.

#include "RenderCommand.h"

#include <lustrel/components/Forms.h>
#include <lustrel/components/Resources.h>
#include <lustrel/windows/Motion.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

using namespace lustrel;

namespace {

constexpr size_t kMaxArguments = 32;
constexpr int64_t kMaxPixels = int64_t{1} << 18;

struct Setting {
    QTemporaryDir Folder;
    std::string Form, Output;
};

Setting& TheSetting()
{
    static Setting setting;
    return setting;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static int qtArgc = 1;
    static char* qtArgv[] = {(*argc > 0 ? (*argv)[0] : const_cast<char*>("render_args_fuzz")), nullptr};
    Setting& setting = TheSetting();
    // Never destroyed: at exit, Qt's own statics go before anything made here could.
    auto* application = new TApplication(qtArgc, qtArgv);
    application->Initialize();
    SetReducedMotion(false);
    SetMessageBoxFunction([](const std::string&, const std::string&) {});
    // The demo's description serves both --demo and --form.
    setting.Form = LUSTREL_DEMO_FORM;
    RegisterResourceFile("TFORM1", setting.Form);
    if (!FindResource("TFORM1") || !setting.Folder.isValid()) std::abort();
    setting.Output = setting.Folder.filePath("out.png").toStdString();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Setting& setting = TheSetting();
    std::vector<std::string> arguments;
    for (size_t start = 0; start <= size;) {
        size_t end = start;
        while (end < size && data[end] != 0) ++end;
        std::string argument(reinterpret_cast<const char*>(data) + start, end - start);
        if (!arguments.empty() && arguments.back() == "-o") argument = setting.Output;
        else if (!arguments.empty() && arguments.back() == "--form") argument = setting.Form;
        arguments.push_back(std::move(argument));
        if (arguments.size() > kMaxArguments) return 0;
        start = end + 1;
    }
    render::Main(arguments, kMaxPixels);
    QFile::remove(QString::fromStdString(setting.Output));
    return 0;
}
