#pragma once
// The `lustrel` style: a proxy over another style (Fusion unless given) that draws every QPushButton it polishes
// as the gradient button does, with the theme's looks, the hover fade and the click effect. Everything else is
// the base style's.

#include <lustrel/ButtonTheme.h>

#include <QProxyStyle>
#include <QString>

#include <optional>

namespace lustrel {

class PushFace;

class LustrelStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Over `base` (taken), or over the style LUSTREL_BASE_STYLE names, else Fusion.
    explicit LustrelStyle(QStyle* base = nullptr);
    ~LustrelStyle() override;

    using QProxyStyle::polish;
    using QProxyStyle::unpolish;
    // Takes a push button unless it opts out (dynamic property `lustrel` false), has a style sheet of its own or
    // is a lustrel::Button, which is one already.
    void polish(QWidget* widget) override;
    // Gives it back as it was: no event filter, face, timer, effect window or hover attribute of ours stays.
    void unpolish(QWidget* widget) override;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                           const QWidget* widget = nullptr) const override;

    // The face on a push button this style took; null for any other widget.
    static PushFace* FaceOf(const QWidget* widget);
    // The theme every button takes: LUSTREL_THEME's file, else the user's ($XDG_CONFIG_HOME/lustrel/theme.json),
    // else none (the palette's looks). A file that is not a theme is reported with a warning naming it.
    static std::optional<TButtonTheme> FindTheme();

private:
    std::optional<TButtonTheme> FTheme;
};

} // namespace lustrel
