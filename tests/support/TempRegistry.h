/*
 * Swaps the ZUR880_REGISTRY variable for a path in a temporary directory and puts the saved value
 * back on destruction.
 */
#pragma once
// Points the registry store at a fresh file for the life of the object.
#include "platform/Registry.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

class TempRegistry {
public:
    TempRegistry() : m_previous(qgetenv("ZUR880_REGISTRY"))
    {
        qputenv("ZUR880_REGISTRY", path().toLocal8Bit());
    }
    // Runs before m_dir deletes the directory the variable names.
    ~TempRegistry() { qputenv("ZUR880_REGISTRY", m_previous); }

    QString path() const { return m_dir.path() + QStringLiteral("/registry.json"); }

    void write(const QByteArray& content) const
    {
        QFile f(path());
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
        // Flushes the buffered content, so that the reload finds it on disk.
        f.close();
        platform::Registry::reload();
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};
