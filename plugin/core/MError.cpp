#include "plugin/core/MError.h"

#include "host/HostApp.h"
#include "platform/Error.h"
#include "platform/StringTable.h"

// The string table is a resource of a static library: registering it by name keeps the linker
// from dropping it from programs that link the library.
static void initResources()
{
    Q_INIT_RESOURCE(plugin);
}

namespace plugin {

QString LoadResString(int id)
{
    static const platform::StringTable table((initResources(), QStringLiteral(":/olvexZUR880/strings.txt")));
    return table.get(id);
}

namespace MError {

void RaiseError(int32_t number, const QString& source, const QString& description, const QVariant& arg)
{
    QString text = description;
    try {
        if (text.isEmpty())
            text = LoadResString(int(int64_t(number) - int64_t(0x80046FC4)));
        text = host::HostApp::Translate(QStringLiteral("ZUR880"), text, QVariantList{arg});
    } catch (const platform::Error&) {
    }
    platform::raise(number, source, text);
}

}  // namespace MError
}  // namespace plugin
