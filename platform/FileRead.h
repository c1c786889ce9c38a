#pragma once
// Inputs are plain files. What is not one is refused before it is opened: reading a device or a
// FIFO could wait for ever (a serial device, a FIFO without a writer) or never end (/dev/zero).
#include <QByteArray>
#include <QString>
#include <sys/stat.h>

namespace platform {

// Reads the whole plain file at path (a link is followed) into bytes, and what fstat says of the
// file read into opened when given. Returns an empty text, or why it could not in the system's
// words; what is not a plain file, why it is none ("it is a character device, not a file").
QString readPlainFile(const QString& path, QByteArray& bytes, struct stat* opened = nullptr);

// Why what stat describes with mode is not a plain file ("it is a FIFO, not a file", or for a
// folder the system's "Is a directory"); empty for a plain file.
QString whyNoPlainFile(unsigned mode);

}  // namespace platform
