/*
 * Logs calls as text lines in calls, in the order they arrive, so a test can compare the sequence.
 * PageWidth and PrintTable then go on to HostTextReport, while the setters are only logged.
 * PrintTable also keeps its arguments in tables.
 */
#pragma once
// A plain-text report that also records every call, one line each, for tests that check what a
// printing object asked of the report.
#include "host/Report.h"

#include <QStringList>

class RecordingReport : public host::HostTextReport {
public:
    struct Table {
        QString format, header, rows;
        int32_t color, reserved1, reserved2;
    };

    using HostTextReport::HostTextReport;

    QStringList calls;
    // Runs parallel to the PrintTable lines in calls: the second such line belongs to tables[1].
    std::vector<Table> tables;

    int32_t PageWidth(int32_t kind) override
    {
        // Logs the kind asked for, not the width returned: PageWidth(2) gives "PageWidth 2".
        calls << QStringLiteral("PageWidth %1").arg(kind);
        return HostTextReport::PageWidth(kind);
    }
    void SetStyle(int32_t v) override { calls << QStringLiteral("SetStyle %1").arg(v); }
    void SetBorder(int32_t v) override { calls << QStringLiteral("SetBorder %1").arg(v); }
    void SetSpacing(int32_t v) override { calls << QStringLiteral("SetSpacing %1").arg(v); }
    void SetFlag(int32_t v) override { calls << QStringLiteral("SetFlag %1").arg(v); }
    void SetMode(int32_t v) override { calls << QStringLiteral("SetMode %1").arg(v); }
    void PrintTable(const QString& format, const QString& header, const QString& rows, int32_t color, int32_t r1,
                    int32_t r2) override
    {
        calls << QStringLiteral("PrintTable");
        tables.push_back({format, header, rows, color, r1, r2});
        HostTextReport::PrintTable(format, header, rows, color, r1, r2);
    }
};
