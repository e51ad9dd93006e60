#include <lustrel/windows/Motion.h>

#include <QApplication>
#include <gtest/gtest.h>

using namespace lustrel;

// One application object for the whole run, as the component library has; headless by default.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
#ifdef LUSTREL_TEST_SCALE_FACTOR
    qputenv("QT_SCALE_FACTOR", LUSTREL_TEST_SCALE_FACTOR);
#endif
    QApplication app(argc, argv);
    // The animations are under test: the desktop this runs on must not turn them off.
    SetReducedMotion(false);
    return RUN_ALL_TESTS();
}
