/*
 * Looks up a picture by its exact key, raising an error instead of returning an empty picture.
 */
#include "platform/ImageList.h"

#include "platform/Error.h"

namespace platform {

QPixmap ImageList::Picture(const QString& key) const
{
    const auto it = m_pictures.find(key);
    if (it == m_pictures.end())
        raise(errors::ElementNotFound, QStringLiteral("ImageList"), QStringLiteral("Element not found: \"%1\"").arg(key));
    return it->second;
}

}  // namespace platform
