#include <lustrel/components/Forms.h>

// The process entry of a windowed program: the application object lives exactly as long as WinMain runs, so
// that its forms and the window system's application end before the program's static objects do. The window
// system takes its own options from the arguments; the program reads the rest through ParamStr.
int main(int argc, char** argv)
{
    lustrel::TApplication application(argc, argv);
    char noArguments[] = "";
    return lustrel::WinMain(nullptr, nullptr, noArguments, lustrel::SW_SHOWNORMAL);
}
