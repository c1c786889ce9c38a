#pragma once
// The editor of the device's module setup, docked by the host through the element-setup form
// (ProgID "olvexZUR880.XModuleSetup") or placed on the test guide's module page. Above the
// shared editor it has a title and lays itself out to its size.
#include "plugin/core/PlugInNames.h"
#include "plugin/setupui/ModuleSetupEditor.h"

namespace plugin {

class XModuleSetup final : public ModuleSetupEditor {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
public:
    static constexpr const char* ProgID = ProgIDs::XModuleSetup;
    // The size below which the editor lays out as if it had this one, in twips.
    static constexpr int MinWidth = 6480;
    static constexpr int MinHeight = 1900;

    explicit XModuleSetup(QWidget* parent = nullptr);

    // The title; an empty one hides it and the content moves up.
    QString Caption() const;
    void setCaption(const QString& caption);

    QLabel* lblTitle;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();

    QWidget* pboLeads;
    platform::Shape* shpModInfo;
    QFrame* lnModInfo;
};

}  // namespace plugin
