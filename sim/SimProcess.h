#pragma once
// zur880-sim as a child process on a pseudo-terminal (for tests and benchmarks; the path of the
// program comes from the build as ZUR880_SIM_PATH).
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

class SimProcess {
public:
    explicit SimProcess(QStringList arguments = {})
    {
        m_transcript = m_dir.path() + QStringLiteral("/transcript.txt");
        for (QString& a : arguments)
            if (a == tempTranscript())
                a = m_transcript;
        m_process.start(QStringLiteral(ZUR880_SIM_PATH), arguments);
        // Generous: the bounds only end a start that failed, and a loaded machine is slow to start.
        if (!m_process.waitForStarted(30000) || !m_process.waitForReadyRead(30000)) {
            m_error = QStringLiteral("zur880-sim did not start: ") + m_process.errorString();
            return;
        }
        m_device = QString::fromLatin1(m_process.readLine()).trimmed();
    }
    ~SimProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            m_process.waitForFinished(5000);
        }
    }

    // Stands for the transcript file in the arguments.
    static QString tempTranscript() { return QStringLiteral("@transcript"); }

    bool started() const { return !m_device.isEmpty(); }
    QString error() const { return m_error; }
    QString devicePath() const { return m_device; }
    // Waits until the simulator has ended by itself (it vanished); false after ms.
    bool waitForExit(int ms) { return m_process.waitForFinished(ms); }

    // The received lines (time stripped), after the simulator has ended.
    QStringList stopAndReadTranscript()
    {
        m_process.terminate();
        m_process.waitForFinished(5000);
        QFile f(m_transcript);
        QStringList lines;
        if (f.open(QIODevice::ReadOnly))
            m_timedTranscript = QString::fromLatin1(f.readAll());
        for (const QString& l : m_timedTranscript.split(QLatin1Char('\n')))
            if (!l.isEmpty())
                lines << l.mid(l.indexOf(QLatin1Char('\t')) + 1);
        return lines;
    }
    // The transcript as written, each line with its time in ms, once stopAndReadTranscript has
    // read it: what a failure of a real-time test needs to be understood.
    QString timedTranscript() const { return m_timedTranscript; }

private:
    QTemporaryDir m_dir;
    QString m_transcript;
    QProcess m_process;
    QString m_device;
    QString m_error;
    QString m_timedTranscript;
};
