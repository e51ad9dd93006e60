// A static build has no QML plugin to load, so the module carries the static one: importing lustrel makes
// "import Lustrel" work in the engines of the same process, with the one copy of our libraries it links.
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(LustrelPlugin)
