#pragma once
// The whole program (arguments, the button to open, the window, the event loop), for lustrel-studio's main
// and for the start-up probe that times it.

namespace studio {

int StudioMain(int argc, char** argv);

} // namespace studio
