// lustrel-studio [FORM [--button NAME]] [--screenshot FILE]: edits a button's five looks; without a form, the demo's first button.

#include "StudioProgram.h"

int main(int argc, char** argv)
{
    return studio::StudioMain(argc, argv);
}
