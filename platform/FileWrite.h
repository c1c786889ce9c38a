#pragma once
// Files are never cut short in place: the new content goes to a temporary file in the same folder,
// and only once every byte is written and the file is closed does it replace the old file, by a
// rename. A failure leaves the old file as it was, leaves no temporary file, and says why in the
// system's words ("No space left on device").
#include <QByteArray>
#include <QString>

namespace platform {

// Writes bytes as the file at path (a link is followed, the file it names is replaced); a new
// file gets the permissions that the process gives new files, a replaced one keeps its own.
// Returns an empty text, or why it could not.
QString replaceFile(const QString& path, const QByteArray& bytes);

// Why the file at path could not be written now (no name, a folder, a folder that is missing or
// not writable, a file that is read-only), or an empty text when it can. It tries by making and
// removing a temporary file in the folder; the file itself is not touched.
QString whyNotWritable(const QString& path);

}  // namespace platform
