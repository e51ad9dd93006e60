// The C++ side of the Python tests' pixel check: a lustrel::Button with a theme file, as a picture.
//   lustrel-theme-probe THEME CAPTION WxH normal|down|disabled OUT.png
#include <lustrel/Button.h>

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPixmap>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const QStringList size = args.value(3).split(QLatin1Char('x'));
    const QString state = args.value(4);
    if (args.size() != 6 || size.size() != 2 ||
        (state != QLatin1String("normal") && state != QLatin1String("down") && state != QLatin1String("disabled"))) {
        std::fprintf(stderr, "usage: lustrel-theme-probe THEME CAPTION WxH normal|down|disabled OUT.png\n");
        return 2;
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    QApplication::setFont(font);
    lustrel::Button button(args[2]);
    QString error;
    if (!button.loadTheme(args[1], &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    button.resize(size[0].toInt(), size[1].toInt());
    button.setDown(state == QLatin1String("down"));
    button.setEnabled(state != QLatin1String("disabled"));
    return button.grab().toImage().save(args[5], "PNG") ? 0 : 1;
}
