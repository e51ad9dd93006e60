#include "Forms.h"

// The process entry of a windowed program: the application object lives exactly as long as WinMain runs, so
// that its forms and the window system's application end before the program's static objects do. The program
// takes no arguments; Qt gets only its name.
int main(int, char** argv)
{
    int argc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    TApplication application(argc, qtArgv);
    char noArguments[] = "";
    return WinMain(nullptr, nullptr, noArguments, SW_SHOWNORMAL);
}
