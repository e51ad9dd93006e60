#include "ButtonPlugin.h"

#include <lustrel/Button.h>

#include <QIcon>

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

QString ButtonPlugin::includeFile() const { return QStringLiteral("lustrel/Button.h"); }

QIcon ButtonPlugin::icon() const { return {}; }

bool ButtonPlugin::isContainer() const { return false; }

QWidget* ButtonPlugin::createWidget(QWidget* parent) { return new Button(parent); }

bool ButtonPlugin::isInitialized() const { return m_initialized; }

void ButtonPlugin::initialize(QDesignerFormEditorInterface*) { m_initialized = true; }

QString ButtonPlugin::domXml() const
{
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
</ui>
)");
}

} // namespace lustrel
