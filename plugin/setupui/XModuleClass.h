#pragma once
// The chooser of a module's applied-part class: the options B, BF and CF (IEC terms) or
// non-isolated and isolated (AAMI terms), one group shown at a time. It knows nothing of modules:
// its owner writes the class in, says which terms to show and listens to Change.
#include <QWidget>
#include <array>
#include <cstdint>

class QButtonGroup;
class QLabel;
class QRadioButton;

namespace plugin {

class XModuleClass final : public QWidget {
    Q_OBJECT
public:
    static constexpr int Options = 5;

    explicit XModuleClass(QWidget* parent = nullptr);

    // The class of the selected option (1 B, 2 BF, 3 CF, 4 non-isolated, 5 isolated), 0 for none.
    int32_t ClassID() const;
    // Selects the option of that class, in whichever group, and clears every other; a value that
    // is no class clears them all. Raises Change when it switches an option on.
    void setClassID(int32_t classID);
    // Whether the options, their labels and their pictures can be operated. The selection stays.
    // (The chooser itself stays enabled.)
    bool Enabled() const;
    void setEnabled(bool enabled);
    // 0 shows the B/BF/CF group, 1 the non-isolated/isolated group, any other value neither.
    void setNomenclature(int32_t nomenclature);

    std::array<QWidget*, 2> pboClass{};
    std::array<QRadioButton*, Options> optClass{};
    std::array<QLabel*, Options> imgClass{};
    std::array<QLabel*, Options> lblClass{};

signals:
    // An option was switched on, by the operator or by setClassID.
    void Change();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QButtonGroup* m_options;
};

}  // namespace plugin
