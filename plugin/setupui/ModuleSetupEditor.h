#pragma once
// What the module setup editors share: the module tree with its toolbar (add, delete, up, down),
// the group box, the leads box, the class chooser, the information editor, the nomenclature menu,
// the one-row lead picture and the diagram of module names over it. Every edit goes straight into
// the bound module setup and is reported once as "Change" through the callback; the editor's own
// filling of its controls reports nothing. Every check is silent: a disabled button, a beep, a
// value put back. A locked editor edits nothing, whatever the operator does.
#include "host/CallBack.h"
#include "plugin/core/CModuleSetup.h"

#include <QWidget>
#include <array>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;

namespace host {
class XItemCollEdit;
}

namespace platform {
class ImageList;
class Shape;
class Toolbar;
class TreeNode;
class TreeView;
}  // namespace platform

namespace plugin {

class XLineDraw;
class XModuleClass;
class XModuleName;
class XPatLeadSetupV;

class ModuleSetupEditor : public QWidget, public host::ICustomControl {
    Q_OBJECT
public:
    static constexpr int Labels = 10;

    // Where the diagram's lines and labels go, relative to B, the bottom of the information
    // editor: lines start at lineTop and reach the box's top offset plus lineExtra down; labels
    // stand at labelTop; lines stand lineShift right of their box's centre.
    struct DiagramRows {
        int lineShift;
        int oddLineTop, oddLineExtra, oddLabelTop;
        int evenLineTop, evenLineExtra, evenLabelTop;
    };

    ~ModuleSetupEditor() override;

    // Read-only: the buttons, the class chooser, the leads and group boxes and the nomenclature
    // are disabled and the information editor is read-only; the tree still selects. An editor
    // bound to a setup marked ReadOnly stays locked.
    bool Locked() override { return m_locked; }
    void setLocked(bool locked) override;
    host::CallBackPtr CallBack() override { return m_callBack; }
    void setCallBack(const host::CallBackPtr& callBack) override { m_callBack = callBack; }
    // Binds the setup (a CModuleSetup; anything else binds nothing) and shows its first module.
    // The editor is locked when the setup is read-only. Reports nothing.
    void Initialize(const std::shared_ptr<host::IConfigData>& Setup);

    // ICustomControl
    QWidget* hWnd() override { return this; }
    bool Visible() override { return !isHidden(); }
    void setVisible(bool visible) override { QWidget::setVisible(visible); }
    // Data: a Variant holding the module setup; an object of another kind raises a type mismatch.
    void Initialize(const QVariant& Data) override;
    void Refresh() override { repaint(); }
    void SetFocus() override;

    std::shared_ptr<CModuleSetup> boundSetup() const { return m_setup; }
    // The module of the selected node, or null.
    ModulePtr currentModule() const { return m_current; }

    // How many characters of Name a label under a box over posts First to Last shows: 10 a post,
    // less one for each "w" or "W" among its first 10 characters (5 at the least), and two less a
    // post over several posts.
    static void NameWidth(int32_t First, int32_t Last, const QString& Name, int32_t& MaxChars);

    platform::TreeView* tvwModules;
    platform::Toolbar* tbrList;
    QFrame* pboNomenclature;
    QLabel* lblNomenclature;
    QLabel* imgNomenclature;
    QLabel* lblModCl;
    XModuleClass* xmcClass;
    QLineEdit* txtLeads;
    QCheckBox* chkGroup;
    host::XItemCollEdit* xieModInfo;
    XPatLeadSetupV* picture;  // xplLeadsV or xplLeads
    std::array<XModuleName*, Labels + 1> xmnModName{};  // 1 to 10
    std::array<XLineDraw*, Labels + 1> xldLine{};       // 1 to 10
    QMenu* mnuPopup_Module;
    std::array<QAction*, 2> mnuNomenclature{};

protected:
    // writesInfoEditable: whether showing a module sets the information editor's editable flag.
    // editsStructure: whether modules can be added, deleted, moved and grouped and the
    // nomenclature chosen; without it only a module's class and lead count can change.
    ModuleSetupEditor(QWidget* parent, const QString& pictureName, DiagramRows rows, bool writesInfoEditable, bool editsStructure = true);

    bool eventFilter(QObject* watched, QEvent* event) override;
    // The diagram's lines and labels in front of everything else.
    void raiseDiagram();
    // Names that do not fit in their box of the lead picture as labels with lines to the box.
    void DrawDiagram();

    QLabel* lblLeads;
    platform::Shape* shpFullBorder;
    platform::Shape* shpBorderTree;

private:
    // The effects of Locked on the controls, without showing the module again.
    void applyLocked(bool locked);
    platform::TreeNode* selectedNode() const;
    int selectedIndex() const;
    void raiseChange();
    void redraw();

    void NodeClick(platform::TreeNode* node);
    void UpdateControls(const ModulePtr& Module);
    void TranslateToolbar();
    void FillTree(const std::shared_ptr<CModuleSetup>& Setup);
    void SetNodeImage(platform::TreeNode* Node, const QString& Key);
    void AddNode(platform::TreeNode* GroupNode, const std::shared_ptr<CModuleSetup>& Group);
    // from: a module whose information fields the new one takes over (null: a new module).
    void AddModule(int Relative, int Relationship, const ModulePtr& from = nullptr);
    void MakeGroup();
    void DeleteModule(int Index);
    // Node's group becomes a plain module in its place; Fields: its information fields (null: new
    // ones holding the group's name).
    void DissolveGroup(platform::TreeNode* Node, const host::ItemCollectionPtr& Fields);
    void RemoveChildNodes(platform::TreeNode* Node);
    void SelectAfterMemberDelete(int Index);
    void FindNeighbour(int Index, int Mode, int& Result) const;
    void MoveModule(int Direction);
    void RePostLeads();

    void tbrList_ButtonClick(const QString& key);
    void chkGroup_Click();
    void txtLeads_Change();
    void txtLeads_LostFocus();
    void xmcClass_Change();
    void xieModInfo_Change(const host::ItemCollectionItemPtr& item);
    void Nomenclature_Click();
    void mnuNomenclature_Click();

    std::shared_ptr<CModuleSetup> m_setup;
    ModulePtr m_current;
    host::CallBackPtr m_callBack;
    bool m_locked = false;
    bool m_updating = false;
    bool m_busyAdd = false;
    bool m_busyDelete = false;
    bool m_busyLeads = false;
    bool m_busyInfo = false;
    bool m_busyClass = false;
    // The current module's count when the operator began typing the number in the leads box,
    // and the box's text as the last change left it.
    int32_t m_leadsBefore = 0;
    QString m_leadsShown;
    const DiagramRows m_rows;
    const bool m_writesInfoEditable;
    const bool m_editsStructure;
    std::unique_ptr<platform::ImageList> m_fileIcons;  // ilstFileIcons
    std::unique_ptr<platform::ImageList> m_toolbarIcons;  // ilstTBar
};

}  // namespace plugin
