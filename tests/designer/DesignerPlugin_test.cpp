// The Designer plugin loaded as Designer loads it: from its file, through the interface alone. This executable
// links Qt only; the button comes from the plugin's own copy of the library, so it is reached by class name and
// properties, never by a cast to lustrel::Button.

#include <QApplication>
#include <QMetaProperty>
#include <QPluginLoader>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <QXmlStreamReader>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <gtest/gtest.h>

#include <memory>

namespace {

QDesignerCustomWidgetInterface* LoadPlugin()
{
    static QPluginLoader loader(QStringLiteral(LUSTREL_DESIGNER_PLUGIN));
    return qobject_cast<QDesignerCustomWidgetInterface*>(loader.instance());
}

struct DomWidget {
    QString className;
    QString text;
    int width = 0;
    int height = 0;
    QString extends;
    QStringList untranslated; // string properties marked not for translation
};

DomWidget ReadDomXml(const QString& xml, QString* error)
{
    DomWidget widget;
    QXmlStreamReader reader(xml);
    QString property;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement()) continue;
        const auto element = reader.name();
        if (element == u"widget" && widget.className.isEmpty())
            widget.className = reader.attributes().value(QLatin1StringView("class")).toString();
        else if (element == u"property")
            property = reader.attributes().value(QLatin1StringView("name")).toString();
        else if (element == u"width" && property == u"geometry")
            widget.width = reader.readElementText().toInt();
        else if (element == u"height" && property == u"geometry")
            widget.height = reader.readElementText().toInt();
        else if (element == u"string" && property == u"text")
            widget.text = reader.readElementText();
        else if (element == u"extends")
            widget.extends = reader.readElementText();
        else if (element == u"stringpropertyspecification" &&
                 reader.attributes().value(QLatin1StringView("notr")) == u"true")
            widget.untranslated << reader.attributes().value(QLatin1StringView("name")).toString();
    }
    if (reader.hasError()) *error = reader.errorString();
    return widget;
}

} // namespace

TEST(DesignerPlugin, LoadsAsTheDesignerInterface)
{
    QPluginLoader loader(QStringLiteral(LUSTREL_DESIGNER_PLUGIN));
    ASSERT_TRUE(loader.load()) << loader.errorString().toStdString();
    EXPECT_EQ(loader.metaData().value(u"IID").toString().toStdString(),
              "org.qt-project.Qt.QDesignerCustomWidgetInterface");
    ASSERT_NE(LoadPlugin(), nullptr);
}

TEST(DesignerPlugin, DescribesTheButtonForTheWidgetBox)
{
    QDesignerCustomWidgetInterface* plugin = LoadPlugin();
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->name().toStdString(), "lustrel::Button");
    EXPECT_EQ(plugin->group().toStdString(), "Samples");
    EXPECT_EQ(plugin->includeFile().toStdString(), "lustrel/Button.h");
    EXPECT_FALSE(plugin->toolTip().isEmpty());
    EXPECT_FALSE(plugin->isContainer());
    EXPECT_FALSE(plugin->icon().isNull());
    EXPECT_FALSE(plugin->icon().pixmap(22).isNull());

    EXPECT_FALSE(plugin->isInitialized());
    plugin->initialize(nullptr);
    EXPECT_TRUE(plugin->isInitialized());
}

TEST(DesignerPlugin, DomXmlNamesTheClassWithASizeAndCaption)
{
    QDesignerCustomWidgetInterface* plugin = LoadPlugin();
    ASSERT_NE(plugin, nullptr);
    QString error;
    const DomWidget widget = ReadDomXml(plugin->domXml(), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(widget.className.toStdString(), plugin->name().toStdString());
    EXPECT_GT(widget.width, 0);
    EXPECT_GT(widget.height, 0);
    EXPECT_FALSE(widget.text.isEmpty());
    EXPECT_EQ(widget.extends.toStdString(), "QPushButton");
    // Gradient texts are data, not words: Designer saves them as not translatable.
    QStringList untranslated = widget.untranslated;
    untranslated.sort();
    EXPECT_EQ(untranslated.join(u' ').toStdString(),
              "disabledGradient downGradient focusedGradient hoverGradient normalGradient");
}

TEST(DesignerPlugin, CreatesAButtonOwnedByTheFormWithEditableProperties)
{
    QDesignerCustomWidgetInterface* plugin = LoadPlugin();
    ASSERT_NE(plugin, nullptr);
    auto form = std::make_unique<QWidget>();
    QPointer<QWidget> button = plugin->createWidget(form.get());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->parentWidget(), form.get());
    EXPECT_STREQ(button->metaObject()->className(), "lustrel::Button");

    EXPECT_NE(qobject_cast<QPushButton*>(button.data()), nullptr);

    // What Designer's property editor offers: every property the class adds, each writable, and designable
    // unless Designer has no editor for its type (the gradients as stops; their texts are offered).
    const QMetaObject* meta = button->metaObject();
    ASSERT_GT(meta->propertyCount(), meta->propertyOffset());
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const bool stops = QByteArray(property.name()).endsWith("Stops");
        EXPECT_EQ(property.isDesignable(), !stops) << property.name();
        EXPECT_TRUE(property.isWritable()) << property.name();
    }
    // Designer saves an enumeration as Scope::Key, and uic writes that back: the enumerations are unscoped.
    for (const char* name : {"effectStyle", "hoverStyle"}) {
        const QMetaEnum enumeration = meta->property(meta->indexOfProperty(name)).enumerator();
        EXPECT_STREQ(enumeration.scope(), "lustrel::Button") << name;
        EXPECT_FALSE(enumeration.isScoped()) << name;
    }

    // Designer writes enumerations by key and colours and text as variants.
    ASSERT_TRUE(button->setProperty("text", QStringLiteral("&Save")));
    EXPECT_EQ(button->property("text").toString().toStdString(), "&Save");
    ASSERT_TRUE(button->setProperty("effectStyle", QStringLiteral("Zoom")));
    EXPECT_EQ(button->property("effectStyle").toInt(),
              meta->property(meta->indexOfProperty("effectStyle")).enumerator().keyToValue("Zoom"));
    ASSERT_TRUE(button->setProperty("normalFrameColor", QColor(0x12, 0x34, 0x56)));
    EXPECT_EQ(button->property("normalFrameColor").value<QColor>(), QColor(0x12, 0x34, 0x56));
    ASSERT_TRUE(button->setProperty("round", true));
    EXPECT_TRUE(button->property("round").toBool());

    form.reset();
    EXPECT_TRUE(button.isNull());
}

// Only Qt is linked here, so the application object comes from this file rather than the suite's main.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
