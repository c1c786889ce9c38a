#pragma once
// Files are never cut short in place: the new content goes to a temporary file in the same folder,
// and only once every byte is written and the file is closed does it replace the old file, by a
// rename. A failure leaves the old file as it was, leaves no temporary file, and says why in the
// system's words ("No space left on device"). The temporary file has no name until it is complete
// where the file system allows, so that a program killed while writing leaves nothing either.
// What is not a plain file (a terminal, the null device, a FIFO) is written directly, as a shell's
// redirection would, and never replaced.
#include <QByteArray>
#include <QString>

namespace platform {

// Writes bytes as the file at path. A link is followed: the file it names is written, the link
// stays. A plain file is replaced whole and keeps its owner, group and mode as far as the process
// may set them; a new one gets the permissions that the process gives new files. A character
// device or a FIFO is written directly (a FIFO that no process reads is refused: the write would
// wait for ever), and so is, at its end, a file held open that path names through /proc
// (/dev/stdout on "> FILE"); a block device or a socket is refused, as is a read-only file.
// Returns an empty text, or why it could not.
QString replaceFile(const QString& path, const QByteArray& bytes);

// Writes bytes as a new plain file at path, through a temporary file as replaceFile does; never
// over anything that stands there, not even a link ("File exists"). Returns an empty text, or why
// it could not.
QString writeNewFile(const QString& path, const QByteArray& bytes);

// Why replaceFile could not write the file at path now (no name, a folder, a folder that is missing
// or not writable, a file that is read-only, another user's file in a folder with the sticky bit,
// which the user may write but not replace, a device the user may not write), or an empty text
// when it can. For a plain file it tries by making and removing a temporary file in the folder;
// the file itself is not touched, nor is a device or FIFO opened.
QString whyNotWritable(const QString& path);

}  // namespace platform
