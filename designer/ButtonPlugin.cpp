/*
 * Describes the button to Qt Designer and creates the instances it places on a form. The metadata
 * methods return fixed texts, icon() paints its pictures in code, and createWidget() makes the
 * real widget. The class name appears in name() and twice in domXml(), and these must agree.
 */
#include "ButtonPlugin.h"

#include <lustrel/Button.h>

#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

namespace lustrel {

ButtonPlugin::ButtonPlugin(QObject* parent) : QObject(parent) {}

QString ButtonPlugin::name() const { return QStringLiteral("lustrel::Button"); }

QString ButtonPlugin::group() const { return QStringLiteral("Samples"); }

QString ButtonPlugin::toolTip() const { return QStringLiteral("Gradient push button"); }

QString ButtonPlugin::whatsThis() const
{
    return QStringLiteral("A push button painted from gradients, with a look for each state, a hover fade and "
                          "a click shadow.");
}

// Ends up in the include line of code generated from a form, so it has to be the path users of the
// library include.
QString ButtonPlugin::includeFile() const { return QStringLiteral("lustrel/Button.h"); }

// A small button of the default look: a vertical gradient inside a frame with a lighter inner ring.
QIcon ButtonPlugin::icon() const
{
    QIcon icon;
    for (int side : {16, 22, 32}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        // Half as high as wide and centred: side 16 gives a face from y = 4, 8 high; side 22 gives
        // y = 5, 11 high.
        const QRect face(0, side / 4, side, side / 2);
        QLinearGradient gradient(face.topLeft(), face.bottomLeft());
        gradient.setColorAt(0, QColor(250, 250, 255));
        gradient.setColorAt(1, QColor(150, 170, 210));
        painter.fillRect(face, gradient);
        painter.setPen(QColor(60, 70, 100));
        // A one-pixel outline reaches one pixel beyond the rectangle's width and height, so both
        // shrink by one to keep the right and bottom edges on the face.
        painter.drawRect(face.adjusted(0, 0, -1, -1));
        painter.setPen(QColor(255, 255, 255, 160));
        painter.drawRect(face.adjusted(1, 1, -2, -2));
        // The painter must let go of the pixmap before the icon takes its copy.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

bool ButtonPlugin::isContainer() const { return false; }

// The parent given here owns the new button, as with other Qt widgets.
QWidget* ButtonPlugin::createWidget(QWidget* parent) { return new Button(parent); }

bool ButtonPlugin::isInitialized() const { return m_initialized; }

// Nothing needs setting up, so the form editor is ignored and only the flag that isInitialized()
// reports changes.
void ButtonPlugin::initialize(QDesignerFormEditorInterface*) { m_initialized = true; }

QString ButtonPlugin::domXml() const
{
    // The first part is the widget as dropped on a form, 97 by 25 with a caption. The second names
    // the base class and marks the gradient texts as single-line and not translatable; its names
    // must match the button's Qt properties.
    return QStringLiteral(R"(<ui language="c++">
 <widget class="lustrel::Button" name="button">
  <property name="geometry">
   <rect>
    <x>0</x>
    <y>0</y>
    <width>97</width>
    <height>25</height>
   </rect>
  </property>
  <property name="text">
   <string>Button</string>
  </property>
 </widget>
 <customwidgets>
  <customwidget>
   <class>lustrel::Button</class>
   <extends>QPushButton</extends>
   <propertyspecifications>
    <stringpropertyspecification name="normalGradient" notr="true" type="singleline"/>
    <stringpropertyspecification name="hoverGradient" notr="true" type="singleline"/>
    <stringpropertyspecification name="downGradient" notr="true" type="singleline"/>
    <stringpropertyspecification name="disabledGradient" notr="true" type="singleline"/>
    <stringpropertyspecification name="focusedGradient" notr="true" type="singleline"/>
   </propertyspecifications>
  </customwidget>
 </customwidgets>
</ui>
)");
}

} // namespace lustrel
