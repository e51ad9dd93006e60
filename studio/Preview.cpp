/*
 * Copies a design onto a live button: caption, font, colours, icon, size and drawing options, then
 * the gradient and frame of each look. It can be called again and again on the same button: font,
 * palette, icon and size are compared with what the button has and set only when they differ,
 * while the rest is set on each call. The one thing it remembers between calls is the icon's
 * bytes, in a dynamic property of the button.
 */
#include "Preview.h"
#include "Colors.h"
#include "GradientText.h"
#include "IconFile.h"

#include <lustrel/Button.h>

#include <QPixmap>

#include <algorithm>

#include <cstdlib>

namespace studio {

using lustrel::Button;

namespace {

using GradientSetter = bool (Button::*)(const QString&);
using FrameSetter = void (Button::*)(const QColor&);
// Both tables are indexed by EButtonState, so their order has to follow that enum's values;
// otherwise one state would get another's colours.
constexpr GradientSetter kGradientSetters[] = {&Button::setNormalGradient, &Button::setHoverGradient,
                                               &Button::setDownGradient, &Button::setDisabledGradient,
                                               &Button::setFocusedGradient};
constexpr FrameSetter kFrameSetters[] = {&Button::setNormalFrameColor, &Button::setHoverFrameColor,
                                         &Button::setDownFrameColor, &Button::setDisabledFrameColor,
                                         &Button::setFocusedFrameColor};

constexpr char kShownIcon[] = "studioShownIcon";

} // namespace

void ShowDesign(Button& button, const ButtonDesign& design, EButtonState look, bool allLooks)
{
    const ButtonOptions& options = design.Options;
    button.setText(QString::fromStdString(options.Caption));
    QFont font(QString::fromStdString(options.FontName));
    // Qt refuses a pixel size below one, and the stored height may be negative or zero: -13 gives
    // 13, 0 gives 1.
    font.setPixelSize(std::max(1, std::abs(options.FontHeight)));
    font.setBold(options.FontStyle & lustrel::fsBold);
    font.setItalic(options.FontStyle & lustrel::fsItalic);
    font.setUnderline(options.FontStyle & lustrel::fsUnderline);
    font.setStrikeOut(options.FontStyle & lustrel::fsStrikeOut);
    // A stop moved changes none of these: each is set only when it differs, sparing the relayout it causes.
    if (button.font() != font) button.setFont(font);
    const QColor caption = ToQColor(options.FontColor);
    if (button.palette().color(QPalette::ButtonText) != caption) {
        QPalette palette = button.palette();
        palette.setColor(QPalette::ButtonText, caption);
        button.setPalette(palette);
    }
    // A malformed icon cannot reach here: it is checked when read from a form or a file. The bytes shown are
    // kept on the button, so that an icon is decoded again only when it changed.
    const QByteArray icon(reinterpret_cast<const char*>(options.Icon.data()), qsizetype(options.Icon.size()));
    // A property not yet set reads as empty bytes, the same as a design without an icon. The
    // validity test makes the first call set the icon all the same.
    if (button.property(kShownIcon).toByteArray() != icon || !button.property(kShownIcon).isValid()) {
        button.setIcon(options.Icon.empty() ? QPixmap() : QPixmap::fromImage(IconImage(options.Icon)));
        button.setProperty(kShownIcon, icon);
    }
    // A fixed size is minimum and maximum alike, so both are compared.
    if (button.minimumSize() != QSize(options.Width, options.Height) ||
        button.maximumSize() != QSize(options.Width, options.Height))
        button.setFixedSize(options.Width, options.Height);
    button.setRound(options.Round);
    button.setShowRect(options.ShowRect);
    button.setShowInner(options.ShowInner);
    button.setInnerIncrement(options.InnerIncrement);
    button.setHoverStyle(options.HoverStyle == lustrel::hsStretch ? Button::HoverStyle::Stretch
                                                                  : Button::HoverStyle::Blend);
    // Converted by number, so the two effect enums have to keep the same values.
    button.setEffectStyle(Button::EffectStyle(int(options.EffectStyle)));
    for (EButtonState state : kLooks) {
        const LookDesign& shown = design.Look(allLooks ? state : look);
        (button.*kGradientSetters[state])(QString::fromStdString(StoredText(shown)));
        (button.*kFrameSetters[state])(ToQColor(shown.Frame));
    }
}

} // namespace studio
