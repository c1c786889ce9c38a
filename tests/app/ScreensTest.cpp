// zur880-screens as tools/screens runs it: one picture and one widget tree per window.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QJsonObject treeOf(const QDir& dir, const QString& name)
{
    QFile f(dir.filePath(name + QStringLiteral(".json")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

QJsonObject childNamed(const QJsonObject& tree, const QString& name)
{
    for (const QJsonValue& c : tree.value(QStringLiteral("children")).toArray()) {
        const QJsonObject o = c.toObject();
        if (o.value(QStringLiteral("objectName")).toString() == name)
            return o;
        if (const QJsonObject found = childNamed(o, name); !found.isEmpty())
            return found;
    }
    return {};
}

}  // namespace

TEST(Screens, OnePictureAndOneWidgetTreePerWindow)
{
    QTemporaryDir dir;
    QProcess p;
    p.start(QStringLiteral(ZUR880_SCREENS_PATH), {dir.path()});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QStringList windows = {"XPatientLead", "XPatLeadSetup", "FAbortOption", "FCalibrate", "FConnectLeads", "FHaltOnFail", "FMultiTest", "XModuleSetup", "XPLCModuleSetup",
                                 "FConfigTestGroup", "FConfigTestGroup-400", "XModuleFilter", "XOptionButtonEx", "XPlugInPreferences",
                                 "XDetailedResult", "XResultECG", "XResultModuleSetup", "XLimitView", "FTestGuide", "FTestGuide-PE",
                                 "FTestGuide-62353"};
    QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    QStringList expected;
    for (const QString& w : windows)
        expected << w + QStringLiteral(".json") << w + QStringLiteral(".png");
    expected.sort();
    EXPECT_EQ(files, expected);
    for (const QString& w : windows) {
        const QJsonObject tree = treeOf(QDir(dir.path()), w);
        // A window drawn in more than one state carries the state after its name.
        EXPECT_EQ(tree.value(QStringLiteral("objectName")).toString(), w.section(QLatin1Char('-'), 0, 0));
        const QImage picture(QDir(dir.path()).filePath(w + QStringLiteral(".png")));
        EXPECT_EQ(picture.width() * 15, tree.value(QStringLiteral("width")).toInt()) << qPrintable(w);
    }
    // The guide is drawn during its run.
    const QJsonObject guide = treeOf(QDir(dir.path()), QStringLiteral("FTestGuide"));
    const QJsonObject toolbar = childNamed(guide, QStringLiteral("xtbToolbar"));
    const QJsonObject status = childNamed(childNamed(toolbar, QStringLiteral("StatusPanel")), QStringLiteral("StatusText"));
    EXPECT_EQ(status.value(QStringLiteral("text")).toString(), QStringLiteral("Performing safety test. Press 'Stop' to cancel."));
    EXPECT_FALSE(status.value(QStringLiteral("cut")).toBool(true));
    // After a run with a failed protective-earth resistance: the result list keeps its columns'
    // widths, the test's too, with a verdict column that holds every verdict, and shows every
    // name, value and limit whole, and the verdict.
    const QJsonObject results = childNamed(treeOf(QDir(dir.path()), QStringLiteral("FTestGuide-PE")), QStringLiteral("lvwResult"));
    QStringList columns;
    for (const QJsonValue& c : results.value(QStringLiteral("columns")).toArray())
        columns << QStringLiteral("%1 %2").arg(c.toObject().value(QStringLiteral("text")).toString()).arg(c.toObject().value(QStringLiteral("width")).toInt());
    // Widths in twips as whole pixels show them.
    EXPECT_EQ(columns, QStringList({"Test 3690", "Module 1440", "Value 1005", "High limit 1005", "Low limit 1005", "Verdict 1125"}));
    const QJsonArray rows = results.value(QStringLiteral("rows")).toArray();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[2].toArray().toVariantList(),
              QVariantList({QStringLiteral("Protective earth resistance"), QString(), QStringLiteral("0.112  Ohm"), QStringLiteral("0.100 Ohm"),
                            QStringLiteral(" "), QStringLiteral("failed")}));
    EXPECT_TRUE(results.value(QStringLiteral("cutCells")).toArray().isEmpty());
    // With another standard chosen, each verdict names the standard that judged it, whole.
    const QJsonObject judgedByOther = childNamed(treeOf(QDir(dir.path()), QStringLiteral("FTestGuide-62353")), QStringLiteral("lvwResult"));
    EXPECT_TRUE(judgedByOther.value(QStringLiteral("cutCells")).toArray().isEmpty());
    EXPECT_TRUE(QJsonDocument(judgedByOther.value(QStringLiteral("rows")).toArray()).toJson().contains("passed (IEC 60601-1)"));
    const QJsonObject during = childNamed(guide, QStringLiteral("lvwResult"));
    EXPECT_TRUE(during.value(QStringLiteral("cutCells")).toArray().isEmpty());
    // Sizes and places in twips, texts as shown.
    const QJsonObject abort = treeOf(QDir(dir.path()), QStringLiteral("FAbortOption"));
    EXPECT_EQ(abort.value(QStringLiteral("width")).toInt(), 5115);
    EXPECT_EQ(abort.value(QStringLiteral("height")).toInt(), 1995);
    EXPECT_EQ(abort.value(QStringLiteral("text")).toString(), QStringLiteral("ZUR880 Safety Analyzer"));
    const QJsonObject margin = childNamed(abort, QStringLiteral("pboLeftMargin"));
    EXPECT_EQ(margin.value(QStringLiteral("width")).toInt(), 855);
    EXPECT_EQ(childNamed(abort, QStringLiteral("cmdAccept")).value(QStringLiteral("text")).toString(), QStringLiteral("&Yes"));
    // The calibration is drawn while it calibrates: Skip disabled, the bar shown.
    const QJsonObject calibrate = treeOf(QDir(dir.path()), QStringLiteral("FCalibrate"));
    EXPECT_FALSE(childNamed(calibrate, QStringLiteral("cmdContinue")).value(QStringLiteral("enabled")).toBool());
    EXPECT_TRUE(childNamed(calibrate, QStringLiteral("pbrProgress")).value(QStringLiteral("visible")).toBool());
    EXPECT_EQ(childNamed(calibrate, QStringLiteral("cmdCalibrate")).value(QStringLiteral("text")).toString(), QStringLiteral("&Cancel"));
    const QJsonObject halt = treeOf(QDir(dir.path()), QStringLiteral("FHaltOnFail"));
    EXPECT_EQ(childNamed(halt, QStringLiteral("xdbValue")).value(QStringLiteral("text")).toString(), QStringLiteral("123"));
    // The protective-earth element's configuration has no module filter and no patient-lead part.
    const QJsonObject earth = treeOf(QDir(dir.path()), QStringLiteral("FConfigTestGroup-400"));
    EXPECT_FALSE(childNamed(earth, QStringLiteral("xmfModFilter")).value(QStringLiteral("visible")).toBool());
    EXPECT_FALSE(childNamed(earth, QStringLiteral("xpmsSetup")).value(QStringLiteral("visible")).toBool());
    EXPECT_EQ(childNamed(earth, QStringLiteral("pboDocker")).value(QStringLiteral("height")).toInt(), 4200);
}
