#pragma once
// A serial line whose far end is a script: what was written is kept byte for byte, and each
// write is answered by the next scripted reply, in pieces at given delays.
#include "platform/MessageLoop.h"
#include "platform/SerialLine.h"

#include <deque>
#include <memory>
#include <vector>

struct ScriptedPiece {
    int afterMs;  // after the write has gone out
    QByteArray bytes;
};

struct ScriptedFarEnd {
    QString status = QStringLiteral("Connected");
    int msPerWrite = 0;                                 // how long a write takes to go out
    std::deque<std::vector<ScriptedPiece>> replies;     // one entry per write; none: silence
    QByteArray written;                                 // everything written, in order
    int opens = 0;
    int lastPort = 0;
};

class ScriptedLine final : public platform::SerialLine {
public:
    explicit ScriptedLine(std::shared_ptr<ScriptedFarEnd> far) : m_far(std::move(far)) {}

    void open(int port, const QString&) override
    {
        ++m_far->opens;
        m_far->lastPort = port;
        m_open = m_far->status == QLatin1String("Connected");
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    QString status() const override { return m_far->status; }
    void discardInput() override { m_rx.clear(); }
    void write(const QByteArray& data) override
    {
        m_far->written += data;
        m_toWrite += data.size();
        std::vector<ScriptedPiece> reply;
        if (!m_far->replies.empty()) {
            reply = m_far->replies.front();
            m_far->replies.pop_front();
        }
        platform::loop().singleShot(m_far->msPerWrite, [this, alive = std::weak_ptr<bool>(m_alive), n = data.size(), reply] {
            if (!alive.lock())
                return;
            m_toWrite -= n;
            for (const ScriptedPiece& p : reply)
                platform::loop().singleShot(p.afterMs, [this, alive, bytes = p.bytes] {
                    if (alive.lock())
                        m_rx += bytes;
                });
        });
    }
    qint64 bytesToWrite() const override { return m_toWrite; }
    qint64 bytesAvailable() const override { return m_rx.size(); }
    QByteArray readAll() override
    {
        QByteArray out;
        out.swap(m_rx);
        return out;
    }

private:
    std::shared_ptr<ScriptedFarEnd> m_far;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_open = false;
    qint64 m_toWrite = 0;
    QByteArray m_rx;
};

// Makes every serial line of the program a line to one scripted far end.
class ScriptedPort {
public:
    ScriptedPort()
        : m_factory([f = far]() -> std::unique_ptr<platform::SerialLine> { return std::make_unique<ScriptedLine>(f); })
    {
    }
    std::shared_ptr<ScriptedFarEnd> far = std::make_shared<ScriptedFarEnd>();

private:
    platform::Scoped<platform::setSerialLineFactory> m_factory;
};
