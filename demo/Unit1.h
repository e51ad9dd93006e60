#pragma once
// The main form: seven TLustrel buttons in their configurations, all of it read from the stored description.

#include <lustrel/components/Forms.h>
#include <lustrel/Lustrel.h>

using namespace lustrel;

class TForm1 : public TForm {
public:
    // Reads the description stored as TFORM1 and binds the members below.
    explicit TForm1(TComponent* AOwner);
    // An empty form.
    TForm1(TComponent* AOwner, int Dummy);
    ~TForm1() override;

    static const TClassInfo& PublishedProperties();

    // Published: bound to the components of the same name. There is no Lustrel7.
    TLustrel* Lustrel1 = nullptr;
    TLustrel* Lustrel2 = nullptr;
    TLustrel* Lustrel3 = nullptr;
    TLustrel* Lustrel4 = nullptr;
    TLustrel* Lustrel5 = nullptr;
    TLustrel* Lustrel6 = nullptr;
    TLustrel* Lustrel8 = nullptr;
};

extern TForm1* Form1;
