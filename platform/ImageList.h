#pragma once
// An image list: small pictures by key, for the trees and toolbars that show them.
#include <QPixmap>
#include <QString>
#include <map>

namespace platform {

class ImageList {
public:
    void Add(const QString& key, const QPixmap& picture) { m_pictures[key] = picture; }
    bool Exists(const QString& key) const { return m_pictures.count(key) != 0; }
    // Raises errors::ElementNotFound for a key the list does not hold.
    QPixmap Picture(const QString& key) const;

private:
    std::map<QString, QPixmap> m_pictures;
};

}  // namespace platform
