#pragma once
// The analyzer's ten patient-lead posts as they stand on it, two rows of five on a grey panel,
// with the device's modules as boxes over the posts that their leads occupy. The test guide and
// the connect-applied-parts dialog show it.
#include "plugin/setupui/LeadPicture.h"

#include <memory>

namespace plugin {

class CModuleSetup;

class XPatLeadSetup final : public LeadPicture {
    Q_OBJECT
public:
    // Design size in twips.
    static constexpr int Width = 3405;
    static constexpr int Height = 3075;

    explicit XPatLeadSetup(QWidget* parent = nullptr);

    // The title. An empty title hides it, and it stays hidden while later Initialize calls set
    // its text; any other shows it.
    QString Caption() const;
    void setCaption(const QString& text);
    // Draws the modules' boxes over the posts, numbered on from FirstLead; null draws none.
    void Initialize(const std::shared_ptr<CModuleSetup>& Modules, int32_t FirstLead = 1);

    XPatientLead* xplLead(int i) const { return post(i); }
    platform::Shape* shpBck;
    QLabel* lblTitle;
    QLabel* lblConn;

protected:
    void ColourPostsIEC() override;

private:
    void AddModule(int32_t firstPost, int32_t lastPost, int32_t moduleID, const QString& code, const QString& toolTip);
};

}  // namespace plugin
