#pragma once
// The serial line to a simulated analyzer in the same process, on the loop's clock.
#include "platform/SerialLine.h"
#include "sim/Analyzer.h"

#include <map>
#include <memory>
#include <set>

namespace sim {

// What the ports of the simulated setup look like.
struct SimPorts {
    std::set<int> present;  // port numbers that exist (the analyzer answers on each)
    std::set<int> busy;     // of those, ports that another program holds
    std::set<int> open;     // ports that a line of this process has open now
    std::map<int, QString> devices;  // the device path a port stands for, where one is named
};

class SimSerialLine final : public platform::SerialLine {
public:
    SimSerialLine(std::shared_ptr<Analyzer> analyzer, std::shared_ptr<SimPorts> ports);
    ~SimSerialLine() override;

    void open(int port, const QString& settings) override;
    void close() override;
    bool isOpen() const override { return m_open; }
    QString status() const override { return m_status; }
    void discardInput() override { m_received.clear(); }
    void write(const QByteArray& data) override;
    qint64 bytesToWrite() const override { return m_open ? m_toWrite : 0; }
    qint64 bytesAvailable() const override { return m_received.size(); }
    QByteArray readAll() override;
    QString failure() const override { return m_failure; }
    QString device() const override;

private:
    std::shared_ptr<Analyzer> m_analyzer;
    std::shared_ptr<SimPorts> m_ports;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_open = false;
    int m_port = 0;  // the port last opened or tried
    QString m_status;
    QString m_failure;
    qint64 m_toWrite = 0;
    QByteArray m_received;
};

// A simulated analyzer on ports of this process: while it lives, every serial line that the
// program creates is a line to it.
class InProcessAnalyzer {
public:
    explicit InProcessAnalyzer(std::set<int> ports = {1, 2, 3, 4});
    ~InProcessAnalyzer();
    InProcessAnalyzer(const InProcessAnalyzer&) = delete;
    InProcessAnalyzer& operator=(const InProcessAnalyzer&) = delete;

    Analyzer& analyzer() const { return *m_analyzer; }
    SimPorts& ports() { return *m_ports; }

private:
    std::shared_ptr<Analyzer> m_analyzer = std::make_shared<Analyzer>();
    std::shared_ptr<SimPorts> m_ports = std::make_shared<SimPorts>();
    platform::Scoped<platform::setSerialLineFactory> m_factory;
};

}  // namespace sim
