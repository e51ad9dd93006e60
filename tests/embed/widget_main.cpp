// A consumer that only uses the widget, built as C++17: neither the library's C++20 nor the platform layer's
// system libraries may reach it. Exit status 0 when the button sizes itself from its caption.
#include <lustrel/Button.h>

#include <QApplication>

#include <cstdio>

#if __cplusplus > 201703L
#error "compiled as C++20: a usage requirement of the widget raised the standard"
#endif

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    lustrel::Button button(QStringLiteral("&Consumer"), &window);
    window.show();
    const QSize hint = button.sizeHint();
    if (hint.width() <= 0 || hint.height() <= 0) {
        std::fprintf(stderr, "embed_widget: no size from the caption\n");
        return 1;
    }
    return 0;
}
