// The plugin Qt loads for `-style lustrel` or QT_STYLE_OVERRIDE=lustrel.
#include "LustrelStyle.h"

#include <QStylePlugin>

namespace lustrel {

class LustrelStylePlugin final : public QStylePlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QStyleFactoryInterface_iid FILE "lustrel.json")
public:
    QStyle* create(const QString& key) override
    {
        return key.compare(QLatin1String("lustrel"), Qt::CaseInsensitive) == 0 ? new LustrelStyle : nullptr;
    }
};

} // namespace lustrel

#include "StylePlugin.moc"
