/*
 * Carries bytes between the program and an Analyzer in the same process. open hooks the line into
 * the analyzer's callbacks; written data reaches it through a timer, and replies collect in
 * m_received until readAll takes them. Callbacks and timers hold a weak reference to m_alive, so
 * replacing that token in close cuts off what is pending.
 */
#include "sim/SimSerialLine.h"

#include "platform/MessageLoop.h"

namespace sim {

SimSerialLine::SimSerialLine(std::shared_ptr<Analyzer> analyzer, std::shared_ptr<SimPorts> ports)
    : m_analyzer(std::move(analyzer)), m_ports(std::move(ports))
{
}

SimSerialLine::~SimSerialLine()
{
    close();
}

void SimSerialLine::open(int port, const QString& settings)
{
    close();
    m_port = port;
    m_failure.clear();
    if (!platform::parseLineSettings(settings)) {
        m_status = QStringLiteral("Invalid settings");
        return;
    }
    // A vanished analyzer takes its port with it, as an unplugged adapter does.
    if (!m_ports->present.count(port) || m_analyzer->vanished()) {
        m_status = QStringLiteral("Port not found");
        return;
    }
    if (m_ports->busy.count(port)) {
        m_status = QStringLiteral("Port unavailable");
        return;
    }
    m_open = true;
    m_ports->open.insert(port);
    m_status = QStringLiteral("Connected");
    m_received.clear();
    m_toWrite = 0;
    m_analyzer->send = [this, alive = std::weak_ptr<bool>(m_alive)](const QByteArray& piece) {
        if (alive.lock() && m_open)
            m_received += piece;
    };
    m_analyzer->onVanish = [this, alive = std::weak_ptr<bool>(m_alive)] {
        if (!alive.lock() || !m_open)
            return;
        // Set before close, which keeps it, so the listener finds a closed line and a reason.
        // close clears onVanish during this call; Analyzer::vanish has already moved the callback
        // out.
        m_failure = QStringLiteral("the device has gone");
        close();
        if (onFailure)
            onFailure();
    };
}

QString SimSerialLine::device() const
{
    const auto named = m_ports->devices.find(m_port);
    return named == m_ports->devices.end() ? QString() : named->second;
}

void SimSerialLine::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_ports->open.erase(m_port);
    m_analyzer->send = nullptr;
    m_analyzer->onVanish = nullptr;
    // Characters still on the line are lost with it.
    m_alive = std::make_shared<bool>(true);
}

void SimSerialLine::write(const QByteArray& data)
{
    if (!m_open || data.isEmpty())
        return;
    m_toWrite += data.size();
    // With line timing on, 7 characters take 7.3 ms, rounded up to 8, and arrive together.
    platform::loop().singleShot(m_analyzer->lineTimeMs(data.size()), [this, alive = std::weak_ptr<bool>(m_alive), data] {
        if (!alive.lock())
            return;
        m_toWrite -= data.size();
        m_analyzer->receive(data);
    });
}

QByteArray SimSerialLine::readAll()
{
    QByteArray out;
    out.swap(m_received);
    return out;
}

// The lambda shares ownership, so a line can outlast this object. m_factory must stay declared
// after the two members copied here, as members are initialised in declaration order.
InProcessAnalyzer::InProcessAnalyzer(std::set<int> ports)
    : m_factory([analyzer = m_analyzer, simPorts = m_ports]() -> std::unique_ptr<platform::SerialLine> {
          return std::make_unique<SimSerialLine>(analyzer, simPorts);
      })
{
    m_ports->present = std::move(ports);
}

InProcessAnalyzer::~InProcessAnalyzer() = default;

}  // namespace sim
