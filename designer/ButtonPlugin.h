#pragma once
// Puts lustrel::Button in Qt Designer's widget box. Designer edits the widget through its Qt properties, so the
// plugin names the class, its base, where its header is, its icon, the size and caption a new button starts
// with, and which texts are not for translation (the gradients).

#include <QObject>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

namespace lustrel {

class ButtonPlugin : public QObject, public QDesignerCustomWidgetInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetInterface")
    Q_INTERFACES(QDesignerCustomWidgetInterface)

public:
    explicit ButtonPlugin(QObject* parent = nullptr);

    QString name() const override;
    QString group() const override;
    QString toolTip() const override;
    QString whatsThis() const override;
    QString includeFile() const override;
    QIcon icon() const override;
    bool isContainer() const override;
    QWidget* createWidget(QWidget* parent) override;
    bool isInitialized() const override;
    void initialize(QDesignerFormEditorInterface* core) override;
    QString domXml() const override;

private:
    bool m_initialized = false;
};

} // namespace lustrel
