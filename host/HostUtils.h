#pragma once
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace host::HostUtils {

// The text of a value as it is written into XML: decimal numbers with "." and the shortest text
// that reads back to the same number, "True"/"False", texts unchanged, nothing for Empty.
QString ToText(const QVariant& value);

// A folder as the prefix of a file name: the folder followed by "/".
QString FolderPath(const QString& folder);

// Whether value equals one of the list's values.
bool InList(const QVariant& value, const QVariantList& list);

// The folder from which the library holding this code was loaded.
QString LibraryFolder(const void* addressInLibrary);

}  // namespace host::HostUtils
