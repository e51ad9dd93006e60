#include <lustrel/components/FormReader.h>
#include <lustrel/components/Forms.h>
#include <lustrel/Lustrel.h>
#include <lustrel/components/Registry.h>
#include "FuzzApplication.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace lustrel;

namespace {

const TClassInfo& FormClass()
{
    static const TClassInfo info{"TForm1", &TForm::PublishedProperties(), {}, {}};
    return info;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char*** argv)
{
    // Buttons make windows as they read Round, so the reader runs with a (headless) application.
    StartApplication<QApplication>(argv);
    RegisterClass(TLustrel::ComponentClass());
    return 0;
}

// Any text either builds the form or raises EReadError with nothing left behind; every other exception, a
// crash, a leak or a read out of bounds is a finding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TForm form(nullptr);
    try {
        ReadForm(std::string_view(reinterpret_cast<const char*>(data), size), form, FormClass());
    } catch (const EReadError&) {
        if (form.ComponentCount() != 0) __builtin_trap();
    }
    return 0;
}
