#pragma once
// The ten patient-lead posts in one row, numbered 1 to 10 from the left, with each module drawn
// as one box over the posts that its leads occupy. The module setup editors show it under their
// module tree and draw their own name labels and lines to its boxes (DataToDraw).
#include "plugin/setupui/LeadPicture.h"

#include <memory>

class QLabel;

namespace plugin {

class CModuleSetup;

class XPatLeadSetupV final : public LeadPicture {
    Q_OBJECT
public:
    // Design size in twips.
    static constexpr int Width = 6015;
    static constexpr int Height = 975;

    explicit XPatLeadSetupV(QWidget* parent = nullptr);

    // The title, which stays empty: setting it changes nothing that is shown or read.
    QString Caption() const;
    void setCaption(const QString&) {}
    // Draws the modules' boxes over the posts, numbered from 1; null draws none.
    void Initialize(const std::shared_ptr<CModuleSetup>& Modules);

    XPatientLead* xplLeadV(int i) const { return post(i); }
    QLabel* lblTitle;

protected:
    void ColourPostsIEC() override;
    // One box, however many posts it covers.
    void AddModule(int32_t firstPost, int32_t lastPost, int32_t moduleID, const QString& code, const QString& toolTip) override;
};

}  // namespace plugin
