#include "Unit1.h"

#include <lustrel/components/Registry.h>

using namespace lustrel;

TForm1* Form1 = nullptr;

namespace {

// The description names its buttons' class; the reader finds it by that name.
[[maybe_unused]] const bool Registered = [] {
    RegisterClass(TLustrel::ComponentClass());
    return true;
}();

} // namespace

// The members exist only once TForm's constructor has returned, so the description is read here.
TForm1::TForm1(TComponent* AOwner) : TForm(AOwner)
{
    ReadFormResource(PublishedProperties());
}

TForm1::TForm1(TComponent* AOwner, int Dummy) : TForm(AOwner, Dummy) {}

TForm1::~TForm1() = default;

const TClassInfo& TForm1::PublishedProperties()
{
    using published::Field;
    static const TClassInfo info{
        "TForm1",
        &TForm::PublishedProperties(),
        {},
        {
            Field("Lustrel1", "TLustrel", &TForm1::Lustrel1),
            Field("Lustrel2", "TLustrel", &TForm1::Lustrel2),
            Field("Lustrel3", "TLustrel", &TForm1::Lustrel3),
            Field("Lustrel4", "TLustrel", &TForm1::Lustrel4),
            Field("Lustrel5", "TLustrel", &TForm1::Lustrel5),
            Field("Lustrel6", "TLustrel", &TForm1::Lustrel6),
            Field("Lustrel8", "TLustrel", &TForm1::Lustrel8),
        },
    };
    return info;
}
