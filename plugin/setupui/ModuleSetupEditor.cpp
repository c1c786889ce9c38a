/*
 * Lets the user edit an electrode module setup through a tree, a toolbar and a few fields, and
 * keeps a lead picture with outside name labels in step with it. Initialize takes the setup and
 * fills the tree; each node's Tag holds its module, and NodeClick makes that module m_current and
 * loads it into the controls. An edit goes straight into the module or setup, then into the node,
 * and is reported through raiseChange, while RePostLeads renumbers the leads when counts or order
 * change. m_updating marks values set by code and the Busy flags stop a handler from entering
 * itself. The picture must be drawn before the diagram, which reads its boxes.
 */
#include "plugin/setupui/ModuleSetupEditor.h"

#include "host/HostApp.h"
#include "host/ui/TranslateControls.h"
#include "host/ui/XItemCollEdit.h"
#include "platform/Beep.h"
#include "platform/Error.h"
#include "platform/Graphics.h"
#include "platform/ImageList.h"
#include "platform/Shape.h"
#include "platform/Toolbar.h"
#include "platform/TreeView.h"
#include "plugin/core/CModuleGroup.h"
#include "plugin/core/PlugInNames.h"
#include "plugin/setupui/Forms.h"
#include "plugin/setupui/XModuleClass.h"
#include "plugin/setupui/XModuleName.h"
#include "plugin/setupui/XPatLeadSetupV.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QTreeView>

namespace plugin {

namespace {

constexpr int32_t kBorderColour = 0xB99D7F;
// The values double as the Mode of FindNeighbour: 1 looks for the following entry first, while 2
// falls into its default branch and looks for the preceding one first.
enum { DirectionDown = 1, DirectionUp = 2 };

// A null node gives a null module, so callers can pass the selection or a node's parent unchecked
// and test only the result.
ModulePtr moduleOf(const platform::TreeNode* node)
{
    return node ? host::objectFrom<CModule>(node->Tag) : nullptr;
}

// Null for no module as well as for a plain one, so groupOf(moduleOf(node)) needs no checks in
// between.
std::shared_ptr<CModuleGroup> groupOf(const ModulePtr& module)
{
    return module && module->IsGroup() ? std::dynamic_pointer_cast<CModuleGroup>(module) : nullptr;
}

}  // namespace

// The rows give the offsets at which DrawDiagram places lines and labels. Without editsStructure
// the toolbar, the group box and the nomenclature menu change nothing, yet class, lead count and
// information fields still act. Without writesInfoEditable UpdateControls leaves the editable
// state of the information fields alone.
ModuleSetupEditor::ModuleSetupEditor(QWidget* parent, const QString& pictureName, DiagramRows rows, bool writesInfoEditable,
                                     bool editsStructure)
    : QWidget(parent), m_rows(rows), m_writesInfoEditable(writesInfoEditable), m_editsStructure(editsStructure)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, platform::toQColor(platform::translateOleColor(platform::vbButtonFace)));
    setPalette(pal);

    // The keys are the names by which SetNodeImage asks for a picture. "B" has to be among them
    // because it is the fallback for a class without a picture of its own.
    m_fileIcons = std::make_unique<platform::ImageList>();
    for (const char* key : {"B", "BF", "CF"})
        m_fileIcons->Add(QString::fromLatin1(key), LoadResPicture(QStringLiteral("TREE:") + QString::fromLatin1(key)));
    m_toolbarIcons = std::make_unique<platform::ImageList>();
    // The resources have upper-case names but the toolbar uses lower-case keys: "ADD" is loaded
    // from "TB:ADD" and stored as "add", the image name the button below asks for.
    for (const char* key : {"ADD", "DELETE", "UP", "DOWN"})
        m_toolbarIcons->Add(QString::fromLatin1(key).toLower(), LoadResPicture(QStringLiteral("TB:") + QString::fromLatin1(key)));

    shpFullBorder = new platform::Shape(platform::Shape::Rectangle, this);
    shpFullBorder->setObjectName(QStringLiteral("shpFullBorder"));
    shpFullBorder->setBorderColor(kBorderColour);
    shpBorderTree = new platform::Shape(platform::Shape::Rectangle, this);
    shpBorderTree->setObjectName(QStringLiteral("shpBorderTree"));
    shpBorderTree->setBorderColor(kBorderColour);

    tvwModules = new platform::TreeView(this);
    tvwModules->setObjectName(QStringLiteral("tvwModules"));
    tvwModules->setImageList(m_fileIcons.get());
    tvwModules->setFont(formFont(11));
    connect(tvwModules, &platform::TreeView::NodeClick, this, &ModuleSetupEditor::NodeClick);

    tbrList = new platform::Toolbar(this);
    tbrList->setObjectName(QStringLiteral("tbrList"));
    tbrList->setImageList(m_toolbarIcons.get());
    tbrList->Add(QStringLiteral("add"), QStringLiteral("add"), QStringLiteral("20510::Add a new module."));
    tbrList->Add(QStringLiteral("delete"), QStringLiteral("delete"), QStringLiteral("20511::Delete the selected module."));
    tbrList->Add(QStringLiteral("up"), QStringLiteral("up"), QStringLiteral("20512::Move module up one place"));
    tbrList->Add(QStringLiteral("down"), QStringLiteral("down"), QStringLiteral("20513::Move module down one place"));
    connect(tbrList, &platform::Toolbar::ButtonClick, this, &ModuleSetupEditor::tbrList_ButtonClick);

    // The frame is a child of the toolbar, so its position counts from the toolbar's corner;
    // Nomenclature_Click has to add both origins to place the menu.
    pboNomenclature = new QFrame(tbrList);
    pboNomenclature->setObjectName(QStringLiteral("pboNomenclature"));
    pboNomenclature->setFrameShape(QFrame::Panel);
    pboNomenclature->setFrameShadow(QFrame::Raised);
    platform::moveTwips(pboNomenclature, 1560, 30, 735, 270);
    lblNomenclature = new QLabel(QStringLiteral("IEC"), pboNomenclature);
    lblNomenclature->setObjectName(QStringLiteral("lblNomenclature"));
    lblNomenclature->setFont(formFont(11, true));
    platform::moveTwips(lblNomenclature, 75, 30, 480, 210);
    imgNomenclature = new QLabel(pboNomenclature);
    imgNomenclature->setObjectName(QStringLiteral("imgNomenclature"));
    imgNomenclature->setPixmap(LoadResPicture(QStringLiteral("DROPDOWN")));
    platform::moveTwips(imgNomenclature, 555, 60, 135, 135);
    // Frames and labels have no click signal. The filter turns a mouse release on any of the three
    // parts into one call of Nomenclature_Click.
    for (QWidget* w : {static_cast<QWidget*>(pboNomenclature), static_cast<QWidget*>(lblNomenclature), static_cast<QWidget*>(imgNomenclature)})
        w->installEventFilter(this);

    mnuPopup_Module = new QMenu(this);
    mnuPopup_Module->setObjectName(QStringLiteral("mnuPopup_Module"));
    auto* choices = new QActionGroup(mnuPopup_Module);
    choices->setExclusive(true);
    // The position in this list is the value stored in the setup: 0 for IEC and 1 for AAMI.
    // Reordering the names would change the meaning of existing setups.
    const std::array<QString, 2> names = {QStringLiteral("IEC"), QStringLiteral("AAMI")};
    for (std::size_t i = 0; i < names.size(); ++i) {
        QAction* item = mnuPopup_Module->addAction(names[i]);
        item->setObjectName(QStringLiteral("mnuNomenclature(%1)").arg(i));
        item->setCheckable(true);
        choices->addAction(item);
        mnuNomenclature[i] = item;
    }
    // The group's triggered signal comes from the user's choice and not from setChecked, so
    // Initialize can tick an item without changing the setup.
    connect(choices, &QActionGroup::triggered, this, &ModuleSetupEditor::mnuNomenclature_Click);
    // Nomenclature_Click sinks the frame; raising it here covers a menu dismissed without a choice
    // as well.
    connect(mnuPopup_Module, &QMenu::aboutToHide, this, [this] { pboNomenclature->setFrameShadow(QFrame::Raised); });

    lblModCl = new QLabel(QStringLiteral("20501::Module Type"), this);
    lblModCl->setObjectName(QStringLiteral("lblModCl"));
    lblModCl->setFont(formFont(11));
    xmcClass = new XModuleClass(this);
    xmcClass->setObjectName(QStringLiteral("xmcClass"));
    connect(xmcClass, &XModuleClass::Change, this, &ModuleSetupEditor::xmcClass_Change);

    lblLeads = new QLabel(QStringLiteral("20502::No of Leads"), this);
    lblLeads->setObjectName(QStringLiteral("lblLeads"));
    lblLeads->setFont(formFont(11));
    txtLeads = new QLineEdit(this);
    txtLeads->setObjectName(QStringLiteral("txtLeads"));
    txtLeads->setFont(formFont(11));
    // Pasted or dropped text is held to digits as typed text is.
    txtLeads->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), txtLeads));
    txtLeads->setContextMenuPolicy(Qt::NoContextMenu);
    txtLeads->installEventFilter(this);
    // textChanged is also sent when code sets the text, which is why txtLeads_Change has to look
    // at m_updating and guard against its own setText.
    connect(txtLeads, &QLineEdit::textChanged, this, &ModuleSetupEditor::txtLeads_Change);
    chkGroup = new QCheckBox(QStringLiteral("20504::Group"), this);
    chkGroup->setObjectName(QStringLiteral("chkGroup"));
    chkGroup->setToolTip(QStringLiteral("20525::Start a module group"));
    chkGroup->setFont(formFont(11));
    // clicked, unlike toggled, stays silent when UpdateControls sets the tick, so showing a
    // grouped module does not try to group it.
    connect(chkGroup, &QCheckBox::clicked, this, &ModuleSetupEditor::chkGroup_Click);

    xieModInfo = new host::XItemCollEdit(this);
    xieModInfo->setObjectName(QStringLiteral("xieModInfo"));
    xieModInfo->setFont(formFont(11));
    connect(xieModInfo, &host::XItemCollEdit::Change, this, &ModuleSetupEditor::xieModInfo_Change);

    picture = new XPatLeadSetupV(this);
    picture->setObjectName(pictureName);

    // Counted from 1 so that a line and its name have the number of the picture's box they belong
    // to. They stay hidden until DrawDiagram finds a name too long for its box.
    for (int i = 1; i <= Labels; ++i) {
        auto* line = new XLineDraw(this);
        line->setObjectName(QStringLiteral("xldLine(%1)").arg(i));
        line->hide();
        xldLine[std::size_t(i)] = line;
        auto* name = new XModuleName(this);
        name->setObjectName(QStringLiteral("xmnModName(%1)").arg(i));
        name->hide();
        xmnModName[std::size_t(i)] = name;
    }
    // Captioned as it is made; Initialize captions again what a derived editor added.
    TranslateToolbar();
}

ModuleSetupEditor::~ModuleSetupEditor() = default;

// --- small helpers -----------------------------------------------------------------------------

platform::TreeNode* ModuleSetupEditor::selectedNode() const
{
    return tvwModules->SelectedItem();
}

// Node indices start at 1, so 0 stands for no selection; AddModule takes that 0 as an entry at the
// end of the top level.
int ModuleSetupEditor::selectedIndex() const
{
    const platform::TreeNode* node = selectedNode();
    return node ? node->Index() : 0;
}

// Call it after the module or setup has changed. An error in the host's handler is dropped, so the
// caller still gets to the steps that follow, such as RePostLeads.
void ModuleSetupEditor::raiseChange()
{
    if (m_callBack)
        platform::ignoreErrors([&] { m_callBack->RaiseEvent(QStringLiteral("Change"), {}); });
}

// The order matters: DrawDiagram asks the picture for the position and colour of its boxes, so the
// picture must have built them for the current setup first. If that fails, the diagram passes over
// the boxes it cannot get.
void ModuleSetupEditor::redraw()
{
    platform::ignoreErrors([&] { picture->Initialize(m_setup); });
    DrawDiagram();
}

// Brings lines and names back above sibling widgets that were raised after them, with each name
// over its own line.
void ModuleSetupEditor::raiseDiagram()
{
    for (int i = 1; i <= Labels; ++i) {
        xldLine[std::size_t(i)]->raise();
        xmnModName[std::size_t(i)]->raise();
    }
}

// --- public procedures -------------------------------------------------------------------------

void ModuleSetupEditor::setLocked(bool locked)
{
    // A setup marked read-only (the one kept with a result, beside the readings taken with it)
    // stays so, whoever unlocks the editor.
    applyLocked(locked || (m_setup && m_setup->ReadOnly()));
    // applyLocked switches the controls on or off as a block. Loading the selected node again
    // narrows that to what the module allows, for example no class or lead count for a group
    // member.
    if (tvwModules->isEnabled())
        NodeClick(selectedNode());
}

// Sets the lock without regard to the selection, so unlocking also enables controls that do not
// suit the module shown; a call of UpdateControls has to follow. The buttons are set one by one
// because UpdateControls later switches them singly.
void ModuleSetupEditor::applyLocked(bool locked)
{
    m_locked = locked;
    tbrList->setEnabled(!locked);
    for (QToolButton* b : tbrList->buttons())
        b->setEnabled(!locked);
    xmcClass->setEnabled(!locked);
    xieModInfo->setReadOnly(locked);
    lblNomenclature->setEnabled(!locked);
    txtLeads->setEnabled(!locked);
    chkGroup->setEnabled(!locked);
}

// Accepts a variant with a setup object, or an empty or null one, which clears the editor. Any
// other content raises a type mismatch before the current setup is touched.
void ModuleSetupEditor::Initialize(const QVariant& Data)
{
    std::shared_ptr<host::IConfigData> setup;
    if (host::holdsObject(Data)) {
        setup = host::objectFrom<host::IConfigData>(Data);
        // The conversion gives null both for a null object and for one of another type. Only the
        // second still holds an object here, and only that is an error.
        if (!setup && Data.value<host::ObjectPtr>())
            platform::raise(platform::errors::TypeMismatch, QStringLiteral("XModuleSetup"), QStringLiteral("Type mismatch"));
    } else if (Data.isValid() && !Data.isNull()) {
        platform::raise(platform::errors::TypeMismatch, QStringLiteral("XModuleSetup"), QStringLiteral("Type mismatch"));
    }
    Initialize(setup);
}

void ModuleSetupEditor::Initialize(const std::shared_ptr<host::IConfigData>& Setup)
{
    TranslateToolbar();
    for (int i = 1; i <= Labels; ++i) {
        xldLine[std::size_t(i)]->hide();
        xmnModName[std::size_t(i)]->hide();
    }
    // Two digits are enough for the ten posts of the picture; a number that is still too high,
    // such as 99, is refused in txtLeads_Change.
    txtLeads->setMaxLength(2);
    // Configuration data of another kind ends up as null here and is treated as no setup: the tree
    // is emptied and the picture redrawn without modules.
    m_setup = std::dynamic_pointer_cast<CModuleSetup>(Setup);
    if (!m_setup) {
        tvwModules->Clear();
        UpdateControls(nullptr);
        redraw();
        return;
    }
    // The read-only state of a new setup holds on every path into the editor at once, not only
    // through the controls of the module shown.
    applyLocked(m_setup->ReadOnly());
    const int32_t nomenclature = m_setup->Nomenclature();
    // Ticks the menu item whose position equals the stored value and copies its text to the label:
    // with 1 the second item is ticked and the label reads AAMI.
    for (std::size_t i = 0; i < mnuNomenclature.size(); ++i) {
        mnuNomenclature[i]->setChecked(int32_t(i) == nomenclature);
        if (int32_t(i) == nomenclature)
            lblNomenclature->setText(mnuNomenclature[i]->text());
    }
    xmcClass->setNomenclature(nomenclature);
    FillTree(m_setup);
    // An empty setup has no node to select, yet must offer a way to its first module unless it is
    // locked.
    if (m_setup->Count() == 0)
        tbrList->Buttons(QStringLiteral("add"))->setEnabled(!m_locked);
    // The picture shows this setup whatever the leads box showed before.
    redraw();
}

void ModuleSetupEditor::SetFocus()
{
    tvwModules->view()->setFocus();
}

void ModuleSetupEditor::TranslateToolbar()
{
    host::HostApp::TranslateControls(kZUR880, this);
    host::HostApp::TranslateToolbar(kZUR880, tbrList);
}

// --- tree --------------------------------------------------------------------------------------

void ModuleSetupEditor::FillTree(const std::shared_ptr<CModuleSetup>& Setup)
{
    // Builds two levels: the setup's entries at the top and the members of a group below their
    // entry. The Tag set on each node is what moduleOf reads later, so it has to be in place
    // before the first node is selected at the end.
    tvwModules->Clear();
    for (const ModulePtr& entry : Setup->NewEnum()) {
        platform::TreeNode* node = tvwModules->Add(nullptr, platform::tvwLast, entry->Code());
        node->Tag = host::objectVariant(entry);
        SetNodeImage(node, entry->Class());
        if (const auto group = groupOf(entry)) {
            node->setExpanded(true);
            for (const ModulePtr& member : group->NewEnum()) {
                platform::TreeNode* child = tvwModules->Add(node, platform::tvwChild, member->Code());
                child->Tag = host::objectVariant(member);
                SetNodeImage(child, member->Class());
            }
        }
    }
    // Nodes count from 1. NodeClick runs for an empty tree too, so that m_current lets go of the
    // module shown before.
    if (tvwModules->Count() > 0)
        tvwModules->setSelectedItem(tvwModules->Node(1));
    NodeClick(selectedNode());
}

void ModuleSetupEditor::AddNode(platform::TreeNode* GroupNode, const std::shared_ptr<CModuleSetup>& Group)
{
    // Used by MoveModule to rebuild a group's children under another node. They copy the icon of
    // the group node, so its image must be set before this call; a failure there costs just the
    // icon.
    for (const ModulePtr& member : Group->NewEnum()) {
        platform::TreeNode* child = tvwModules->Add(GroupNode, platform::tvwChild, member->Code());
        platform::ignoreErrors([&] { child->setImage(GroupNode->Image()); });
        child->Tag = host::objectVariant(member);
    }
}

void ModuleSetupEditor::SetNodeImage(platform::TreeNode* Node, const QString& Key)
{
    // An empty key removes the image. A key without a picture makes setImage fail and "B" is tried
    // instead; should that fail as well, the node stays as it is.
    if (!Node)
        return;
    if (Key.isEmpty()) {
        Node->setImage(QString());
        return;
    }
    if (!platform::ignoreErrors([&] { Node->setImage(Key); }))
        platform::ignoreErrors([&] { Node->setImage(QStringLiteral("B")); });
}

void ModuleSetupEditor::RemoveChildNodes(platform::TreeNode* Node)
{
    // Asks for the first child again in every round, because the pointer to the removed one is no
    // longer usable. A null node is accepted and nothing happens.
    while (Node && Node->Child())
        tvwModules->Remove(Node->Child()->Index());
}

void ModuleSetupEditor::NodeClick(platform::TreeNode* node)
{
    // Must be set before the controls are loaded, because writing the lead count runs
    // txtLeads_Change, which measures it against m_current. With no free posts, an old module of 2
    // leads and a new one of 4, the limit would be 2 and the box would be set back to 2.
    m_current = moduleOf(node);
    UpdateControls(m_current);
}

void ModuleSetupEditor::UpdateControls(const ModulePtr& Module)
{
    // The former value is kept and restored at the end, so a call made while another update is
    // running does not end that update's protection early.
    const bool wasUpdating = m_updating;
    m_updating = true;
    bool locked = m_locked;
    bool isGroup = false;
    bool inGroup = false;
    if (!Module) {
        txtLeads->clear();
        xieModInfo->Bind(nullptr);
        // Nothing to edit.
        locked = true;
    } else {
        xmcClass->setClassID(Module->ClassID());
        // While m_updating is set txtLeads_Change leaves this value alone, so the count to fall
        // back on is taken from the newly shown module here.
        m_leadsBefore = Module->Leads();
        txtLeads->setText(QString::number(Module->Leads()));
        xieModInfo->Bind(Module->ModuleInfo());
        isGroup = Module->IsGroup();
        inGroup = Module->InGroup();
        // Ticked for a group and for its members alike.
        chkGroup->setChecked(isGroup || inGroup);
    }
    // Class, lead count and grouping belong to the group as a whole: AddModule copies the first
    // two from the group into a member, so they are not open to change on a member alone.
    const bool editable = !locked && !inGroup;
    xmcClass->setEnabled(editable);
    txtLeads->setEnabled(editable);
    chkGroup->setEnabled(editable);
    if (m_writesInfoEditable)
        xieModInfo->setEditable(!locked && !isGroup);

    // The loop looks for top-level nodes among all nodes. With a module at 1, a group at 2 and its
    // members at 3 and 4, lastTop is 2 and laterTop is true, so "down" is off for the group
    // although 2 is below the count of 4.
    const int selected = selectedIndex();
    const int count = tvwModules->Count();
    int lastTop = 0;
    bool laterTop = false;
    for (int i = 1; i <= count; ++i) {
        if (!tvwModules->Node(i)->Parent()) {
            lastTop = i;
            laterTop = laterTop || i > 1;
        }
    }
    // Without a setup no post counts as free. With 0 free, "add" remains on for a selected group
    // member, because the module added beside it joins the group and shares its posts.
    const int32_t free = m_setup ? m_setup->FreeLeads() : 0;
    tbrList->Buttons(QStringLiteral("delete"))->setEnabled(!locked);
    // With nothing selected a module can still be added while posts are free: an emptied
    // setup is not a dead end.
    const bool add = Module ? (free > 0 || inGroup) && !locked : m_setup && free > 0 && !m_locked;
    tbrList->Buttons(QStringLiteral("add"))->setEnabled(add);
    // Node 1 has nothing above it. Group members are excluded through editable, as MoveModule
    // moves top-level entries alone.
    tbrList->Buttons(QStringLiteral("up"))->setEnabled(selected >= 2 && editable);
    tbrList->Buttons(QStringLiteral("down"))->setEnabled(selected < count && selected != lastTop && editable && count > 1 && laterTop);
    // The nomenclature is the whole setup's, chosen also while no module is shown.
    lblNomenclature->setEnabled(m_setup && !m_locked);
    m_updating = wasUpdating;
}

// --- toolbar -----------------------------------------------------------------------------------

void ModuleSetupEditor::tbrList_ButtonClick(const QString& key)
{
    // Checked here as well as through the enabled state of the buttons, so a click that still
    // arrives cannot alter a locked setup or one whose structure this editor leaves alone.
    if (m_locked || !m_setup || !m_editsStructure)
        return;
    platform::ignoreErrors([&] {
        if (key == QLatin1String("add"))
            AddModule(m_setup->Count() > 0 ? selectedIndex() : 0, platform::tvwLast);
        else if (key == QLatin1String("delete"))
            DeleteModule(selectedIndex());
        else if (key == QLatin1String("up"))
            MoveModule(DirectionUp);
        else if (key == QLatin1String("down"))
            MoveModule(DirectionDown);
    });
    // Runs after a failed command too, so the picture shows whatever state the setup was left in.
    redraw();
}

void ModuleSetupEditor::AddModule(int Relative, int Relationship, const ModulePtr& from)
{
    // The node is made first, since its parent decides whether the module joins a group or the top
    // level; the setup follows, and the Tag comes last. Relative 0 means the end of the top level.
    // The module in from supplies information and name, but not class or lead count. The flag
    // keeps a second add from starting inside this one.
    Busy busy(m_busyAdd);
    if (!busy || !m_setup)
        return;
    platform::TreeNode* relative = Relative > 0 ? tvwModules->Node(Relative) : nullptr;
    if (Relative > 0 && !relative)
        return;
    // A module that joins a group takes no post of its own; any other needs a free one.
    const bool intoGroup = relative && (Relationship == platform::tvwChild || relative->Parent());
    if (m_setup->UsedLeads() >= m_setup->MaxLeads() && !intoGroup)
        return;

    auto module = std::make_shared<CModule>();
    QString code;
    if (from) {
        module->setModuleInfo(from->ModuleInfo());
        code = from->Code();
    } else {
        // The name lives in the information fields; without fields of the host's it gets one.
        if (!platform::ignoreErrors([&] { module->setModuleInfo(m_setup->NewModuleInfo()); }))
            module->setModuleInfo(CModuleSetup::WithNameField(nullptr));
        module->setCode(translated(QStringLiteral("20520::(new)")));
        code = module->Code();
    }
    // Starts with the smallest valid count, which fits whenever the check above has found a free
    // post.
    module->setLeads(1);
    // 1 is AAMI in the nomenclature menu; a new module then begins with class 4 instead of the
    // default of CModule, unless a group's class replaces it below.
    if (m_setup->Nomenclature() == 1)
        module->setClassID(4);

    platform::TreeNode* node = tvwModules->Add(relative, relative ? Relationship : platform::tvwLast, code);
    try {
        // A top-level node has no parent, which moduleOf and groupOf pass on as null, so it takes
        // the other branch.
        if (const auto group = groupOf(moduleOf(node->Parent()))) {
            // Members lie over the same posts as their group, so the count of 1 and the class set
            // above give way to the group's values.
            module->setLeads(group->Leads());
            module->setClassID(group->ClassID());
            group->Add(module, m_setup->NewID());
        } else {
            m_setup->Add(module, 0);
        }
    } catch (const platform::Error&) {
        // A node whose module the setup refused would have no Tag and stand for nothing. It is
        // taken out again before the error goes on to the caller.
        tvwModules->Remove(node->Index());
        throw;
    }
    node->Tag = host::objectVariant(module);
    SetNodeImage(node, module->Class());
    tvwModules->setSelectedItem(node);
    NodeClick(node);
    raiseChange();
    // NodeClick has bound the fields of the new module by now; called earlier, PostAdd would meet
    // those of the module shown before.
    xieModInfo->PostAdd();
    RePostLeads();
}

void ModuleSetupEditor::MakeGroup()
{
    // Turns the selected plain module into a group in place, then adds the old module's
    // information as first member. A module with 3 leads becomes a group with 3 leads and one
    // member with 3, on the same posts. Groups do not nest, so a group or a member is left as it
    // is.
    platform::TreeNode* node = selectedNode();
    const ModulePtr old = moduleOf(node);
    if (!node || !old || old->IsGroup() || old->InGroup())
        return;
    auto group = std::make_shared<CModuleGroup>();
    group->setClassID(old->ClassID());
    group->setID(old->ID());
    group->setLeads(old->Leads());
    // The Tag has to hold the group before AddModule runs, because AddModule recognises a group by
    // the Tag of the new node's parent; otherwise the member would go to the top level of the
    // setup.
    node->Tag = host::objectVariant(ModulePtr(group));
    node->setText(group->Code());
    SetNodeImage(node, group->Class());
    m_setup->ReplaceModule(group, int16_t(old->ID()));
    // The first member is the module that was there: its name and information stay.
    AddModule(node->Index(), platform::tvwChild, old);
}

void ModuleSetupEditor::DeleteModule(int Index)
{
    // A member leaves its group, and a top-level entry leaves the setup, with its members if it is
    // a group. In both cases the selection moves first and the node is removed last, because Index
    // must still name the node while its neighbours are looked up.
    Busy busy(m_busyDelete);
    if (!busy || !m_setup)
        return;
    platform::TreeNode* node = tvwModules->Node(Index);
    const ModulePtr module = moduleOf(node);
    if (!node || !module)
        return;
    if (platform::TreeNode* parent = node->Parent()) {
        const auto group = groupOf(moduleOf(parent));
        // The last member goes: the group becomes a plain module again, with the information
        // fields (and name) of the member.
        if (group && group->Count() == 1)
            DissolveGroup(parent, group->ModuleInfo());
        // After a dissolve the group is no longer in the setup and this merely empties the old
        // object, which the local pointer keeps alive. The member's fields were handed over
        // before, while the group still had them.
        if (group)
            group->Remove(module);
        SelectAfterMemberDelete(Index);
    } else {
        // Unlike a member, a top-level entry frees its posts for others. The selection goes to the
        // entry before it, or to the next if it was the first; the result stays 0 if it was the
        // last one left.
        m_setup->Remove(module);
        int neighbour = 0;
        FindNeighbour(Index, 0, neighbour);
        tvwModules->setSelectedItem(tvwModules->Node(neighbour));
    }
    // NodeClick follows the removal so that the controls and m_current come from the node selected
    // above and the button states from the reduced tree.
    tvwModules->Remove(Index);
    NodeClick(selectedNode());
    raiseChange();
    RePostLeads();
}

void ModuleSetupEditor::DissolveGroup(platform::TreeNode* Node, const host::ItemCollectionPtr& Fields)
{
    // Puts a plain module in the group's place in setup and node. Fields are those of the last
    // member; null means that the group had none. Child nodes are not removed here: DeleteModule
    // takes away the last member's node itself.
    const auto group = groupOf(moduleOf(Node));
    if (!group)
        return;
    // The plain module takes the group's place, ID, class and leads.
    auto single = std::make_shared<CModule>();
    single->setClassID(group->ClassID());
    single->setLeads(group->Leads());
    if (Fields) {
        single->setModuleInfo(Fields);
    } else {
        if (!platform::ignoreErrors([&] { single->setModuleInfo(m_setup->NewModuleInfo()); }))
            single->setModuleInfo(CModuleSetup::WithNameField(nullptr));
        // Needed in this branch alone, as fields handed over already contain a name. It has to
        // follow setModuleInfo because the name is stored in those fields.
        single->setCode(group->Code());
    }
    single->setID(group->ID());
    // The new module got the group's ID just before, so the entry keeps its ID through the
    // exchange.
    m_setup->ReplaceModule(single, int16_t(group->ID()));
    Node->Tag = host::objectVariant(ModulePtr(single));
    Node->setText(single->Code());
    SetNodeImage(Node, single->Class());
}

void ModuleSetupEditor::SelectAfterMemberDelete(int Index)
{
    // Picks the nearest member before the deleted one, or the group if there is none. With a group
    // at 2 and members at 3, 4 and 5, deleting 4 selects 3 and deleting 3 selects 2. Call it
    // before the node is removed, since the parent is read from it.
    platform::TreeNode* node = tvwModules->Node(Index);
    platform::TreeNode* parent = node ? node->Parent() : nullptr;
    platform::TreeNode* chosen = parent;
    for (int i = 1; i < Index; ++i)
        if (platform::TreeNode* n = tvwModules->Node(i); n->Parent() == parent)
            chosen = n;
    tvwModules->setSelectedItem(chosen);
}

void ModuleSetupEditor::FindNeighbour(int Index, int Mode, int& Result) const
{
    // Looks at top-level nodes alone and gives 0 if there is no other. With top-level nodes 1, 2
    // and 5 and Index 2, modes 0 and 2 give 1 and mode 1 gives 5. At Index 1 the modes differ: 0
    // falls back to the next node, 2, but the default branch to the last, 5.
    int before = 0;
    int firstAfter = 0;
    int lastAfter = 0;
    for (int i = 1; i <= tvwModules->Count(); ++i) {
        if (tvwModules->Node(i)->Parent())
            continue;
        if (i < Index)
            before = i;
        else if (i > Index) {
            if (!firstAfter)
                firstAfter = i;
            lastAfter = i;
        }
    }
    switch (Mode) {
    case 0: Result = before ? before : firstAfter; break;
    case 1: Result = firstAfter ? firstAfter : before; break;
    default: Result = before ? before : lastAfter; break;
    }
}

void ModuleSetupEditor::MoveModule(int Direction)
{
    // The two nodes stay where they are and exchange their contents, so no top-level index
    // changes; child nodes are removed and built again under the other node.
    platform::TreeNode* selected = selectedNode();
    const ModulePtr module = moduleOf(selected);
    // Only top-level entries move; a member keeps its group.
    if (!selected || !module || selected->Parent())
        return;
    int neighbour = 0;
    FindNeighbour(selected->Index(), Direction, neighbour);
    platform::TreeNode* other = tvwModules->Node(neighbour);
    const ModulePtr otherModule = moduleOf(other);
    if (!other || !otherModule)
        return;
    // With the neighbour on the side asked for, SwapModules gets the later of the two entries
    // first in both directions: moving down that is the neighbour, moving up the selected module.
    if (Direction == DirectionDown)
        m_setup->SwapModules(otherModule, module);
    else
        m_setup->SwapModules(module, otherModule);

    selected->Tag = host::objectVariant(otherModule);
    selected->setText(otherModule->Code());
    SetNodeImage(selected, otherModule->Class());
    other->Tag = host::objectVariant(module);
    other->setText(module->Code());
    SetNodeImage(other, module->Class());
    // Both sets of children go before either is rebuilt, as they still belong to the modules that
    // the nodes held before. The images are already exchanged at this point, which AddNode relies
    // on.
    RemoveChildNodes(selected);
    RemoveChildNodes(other);
    if (const auto group = groupOf(module)) {
        AddNode(other, group);
        other->setExpanded(true);
    }
    if (const auto group = groupOf(otherModule)) {
        AddNode(selected, group);
        selected->setExpanded(true);
    }
    // The moved module now sits in the other node, so the selection follows it and a second click
    // on the same button moves it further.
    tvwModules->setSelectedItem(other);
    NodeClick(other);
    raiseChange();
    RePostLeads();
}

void ModuleSetupEditor::RePostLeads()
{
    if (!m_setup)
        return;
    // Numbers the posts in list order without gaps. Members get the first lead of their group,
    // whose count is added once: entries of 3, 2 (a group) and 4 leads start at 1, 4 and 6, and
    // the group's members at 4. Run it after any change of order or count, as later entries shift.
    int32_t position = 1;
    for (const ModulePtr& entry : m_setup->NewEnum()) {
        entry->setFirstLead(position);
        if (const auto group = groupOf(entry))
            for (const ModulePtr& member : group->NewEnum())
                member->setFirstLead(position);
        position += entry->Leads();
    }
}

// --- group box ---------------------------------------------------------------------------------

void ModuleSetupEditor::chkGroup_Click()
{
    if (m_updating || m_locked || !m_setup)
        return;
    // The box only shows whether the module is grouped: a click does not change that.
    if (!m_editsStructure) {
        if (m_current) {
            m_updating = true;
            chkGroup->setChecked(m_current->IsGroup() || m_current->InGroup());
            m_updating = false;
        }
        redraw();
        return;
    }
    platform::ignoreErrors([&] {
        platform::TreeNode* node = selectedNode();
        if (!node)
            return;
        // The box has already changed when clicked arrives, so its state is what the user wants:
        // unticked means that the group is to be broken up.
        if (!chkGroup->isChecked()) {
            // Counted once, from the group itself: each delete takes its first member.
            const auto group = groupOf(moduleOf(node));
            const int32_t members = group ? group->Count() : 0;
            // With three members the first two deletes drop a member each. The third finds a count
            // of 1 and dissolves the group, so the plain module keeps the fields of the last
            // member. The group's own node is not removed, so node stays usable throughout.
            for (int32_t i = 0; i < members && node->Child(); ++i)
                DeleteModule(node->Child()->Index());
            // A group without members (a hand-written file) has none to delete: it is dissolved
            // at once, so that the box and the setup agree.
            if (groupOf(moduleOf(node)) && !node->Child()) {
                DissolveGroup(node, nullptr);
                NodeClick(node);
                raiseChange();
                RePostLeads();
            }
        } else {
            MakeGroup();
        }
    });
    redraw();
}

// --- leads box ---------------------------------------------------------------------------------

bool ModuleSetupEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtLeads) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            // Digits and Backspace are text for the box; Delete, the arrows and the like keep
            // their own work. Any other character is refused.
            const auto* key = static_cast<QKeyEvent*>(event);
            // Return and Enter carry text that is not printable, so they are named to be refused
            // too, whereas Backspace and Delete pass. The bound of 128 keeps out digits of other
            // scripts, which isDigit would accept. Keys held with Ctrl or Alt go through as
            // shortcuts.
            const QString text = key->text();
            const bool character = !text.isEmpty() && (text.front().isPrint() || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
            if (character && !key->modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier) &&
                !(text.size() == 1 && text.front().isDigit() && text.front().unicode() < 128)) {
                platform::beep();
                // Returning true ends the key's way here, so the box does not see it.
                return true;
            }
            break;
        }
        case QEvent::FocusIn:
            // The first digit typed then replaces the whole number instead of being added to it.
            txtLeads->selectAll();
            if (m_current)
                m_leadsBefore = m_current->Leads();
            break;
        case QEvent::FocusOut: txtLeads_LostFocus(); break;
        default: break;
        }
    } else if (event->type() == QEvent::MouseButtonRelease &&
               (watched == lblNomenclature || watched == imgNomenclature || watched == pboNomenclature)) {
        Nomenclature_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ModuleSetupEditor::txtLeads_Change()
{
    if (!m_current)
        return;
    // Stops the calls that the setText below would cause; without it a refused number would be
    // processed again from inside its own refusal.
    Busy busy(m_busyLeads);
    if (!busy || !m_setup)
        return;
    // A text that does not carry on the one shown before begins a new number (typed over a
    // selection, after clearing): the count standing now is what a refusal of it puts back.
    const QString text = txtLeads->text();
    // Example with 3 leads and a limit of 10: typing "1" over "3" begins a new number, so 3 is
    // remembered and 1 stored. "12" carries on from "1", so 3 stays remembered, and since 12 is
    // refused the module returns to 3. After clearing, the shown text is empty and every text
    // carries on from it, which keeps the 3 as well.
    if (!m_updating && !text.startsWith(m_leadsShown))
        m_leadsBefore = m_current->Leads();
    platform::ignoreErrors([&] {
        bool number = false;
        int32_t n = text.toInt(&number);
        if (!number)
            n = 0;
        // The module may use its own posts again in addition to the free ones: with 3 free and 2
        // of its own it can have up to 5.
        const int32_t limit = m_setup->FreeLeads() + m_current->Leads();
        // However the text came in, a count is never negative nor beyond the free posts. A refused
        // number puts back the count from before the operator began typing it, not the one its
        // first digit made ("1" on the way to "11").
        if (n < 0 || n > limit) {
            // Nothing is put back while a module is being loaded, nor if the remembered count is
            // below 1, no longer fits or is in force already.
            if (!m_updating && m_leadsBefore >= 1 && m_leadsBefore <= limit && m_leadsBefore != m_current->Leads()) {
                m_current->setLeads(m_leadsBefore);
                raiseChange();
                RePostLeads();
            }
            txtLeads->setText(QString::number(m_current->Leads()));
            txtLeads->selectAll();
        } else if (!m_updating) {
            // An emptied box or a 0 stores the 1 that leaving the box puts in: whatever the
            // operator does next (add, select, save, close), no module is left without a lead.
            n = std::max(n, 1);
            // Storing an equal count would report a change to the host where none was made.
            if (n != m_current->Leads()) {
                m_current->setLeads(n);
                raiseChange();
                RePostLeads();
            }
        }
    });
    // Read from the box and not from the text at entry, since a refusal may have replaced it. An
    // emptied box is remembered as empty although the module holds 1.
    m_leadsShown = txtLeads->text();
    redraw();
    // When UpdateControls is loading a module, it sets this button again afterwards with the
    // selection taken into account.
    tbrList->Buttons(QStringLiteral("add"))->setEnabled(m_setup->FreeLeads() != 0 && !m_locked);
}

void ModuleSetupEditor::txtLeads_LostFocus()
{
    if (!m_current)
        return;
    // toInt gives 0 for anything that is not a number. The module already holds 1 after an emptied
    // box or a 0, so this brings the box in line with it and reports no further change.
    const QString text = txtLeads->text();
    if (text.isEmpty() || text.toInt() == 0)
        txtLeads->setText(QStringLiteral("1"));
}

// --- class, information, nomenclature ----------------------------------------------------------

void ModuleSetupEditor::xmcClass_Change()
{
    if (m_updating || m_locked)
        return;
    Busy busy(m_busyClass);
    if (!busy || !m_current)
        return;
    const int32_t classID = xmcClass->ClassID();
    // Choosing the class that is already set is not a change and must not be reported as one.
    if (classID == m_current->ClassID())
        return;
    platform::ignoreErrors([&] {
        m_current->setClassID(classID);
        platform::TreeNode* node = selectedNode();
        SetNodeImage(node, m_current->Class());
        // Members are drawn with the class of their group, so their icons change along with the
        // group's node. A plain module has no children and the loop ends at once.
        for (platform::TreeNode* child = node ? node->Child() : nullptr; child; child = child->Next())
            SetNodeImage(child, m_current->Class());
    });
    raiseChange();
}

void ModuleSetupEditor::xieModInfo_Change(const host::ItemCollectionItemPtr& item)
{
    Busy busy(m_busyInfo);
    if (!busy)
        return;
    platform::TreeNode* node = selectedNode();
    if (m_current && node) {
        // The node shows the module's name, which comes from the key field; an edit of another
        // field leaves the text as it is. The redraw below is needed because captions and outside
        // labels show that name too.
        if (item && item->IsKey())
            node->setText(m_current->Code());
        raiseChange();
    }
    redraw();
}

void ModuleSetupEditor::Nomenclature_Click()
{
    // Locked or without a setup the nomenclature stays as it is, whichever part is clicked.
    if (m_locked || !m_setup || !m_editsStructure)
        return;
    pboNomenclature->setFrameShadow(QFrame::Sunken);
    // The frame's position counts from the toolbar and the toolbar's from this editor. Their sum
    // is taken in twips and turned into pixels, as mapToGlobal expects.
    const QRect toolbar = platform::twipsGeometry(tbrList);
    const QRect box = platform::twipsGeometry(pboNomenclature);
    const QPoint corner(platform::twipsToPixels(toolbar.x() + box.x() + box.width()), platform::twipsToPixels(toolbar.y() + box.y() + box.height()));
    // Ticks are set from the setup each time the menu opens, so they do not depend on what was
    // chosen last.
    for (std::size_t i = 0; i < mnuNomenclature.size(); ++i)
        mnuNomenclature[i]->setChecked(int32_t(i) == m_setup->Nomenclature());
    // Right-aligned at the box's lower right corner.
    mnuPopup_Module->popup(mapToGlobal(corner) - QPoint(mnuPopup_Module->sizeHint().width(), 0));
}

void ModuleSetupEditor::mnuNomenclature_Click()
{
    // Tested again because the menu can still be open when the editor is locked or given another
    // setup.
    if (m_locked || !m_setup || !m_editsStructure)
        return;
    int32_t chosen = 0;
    for (std::size_t i = 0; i < mnuNomenclature.size(); ++i) {
        if (mnuNomenclature[i]->isChecked()) {
            chosen = int32_t(i);
            break;
        }
    }
    // Picking the item that is already ticked triggers the menu as well, but leaves nothing to
    // change or report.
    if (chosen == m_setup->Nomenclature())
        return;
    m_setup->setNomenclature(chosen);
    lblNomenclature->setText(mnuNomenclature[std::size_t(chosen)]->text());
    xmcClass->setNomenclature(chosen);
    // Runs over group members too. The class is read anew from each module, so the icons match
    // what it gives under the new nomenclature.
    for (int i = 1; i <= tvwModules->Count(); ++i) {
        platform::TreeNode* node = tvwModules->Node(i);
        if (const ModulePtr module = moduleOf(node))
            SetNodeImage(node, module->Class());
    }
    // The class box was switched to the new nomenclature above; this gives it the shown module's
    // class again and sets the buttons.
    UpdateControls(m_current);
    raiseChange();
}

// --- lead diagram ------------------------------------------------------------------------------

void ModuleSetupEditor::NameWidth(int32_t First, int32_t Last, const QString& Name, int32_t& MaxChars)
{
    // Allows ten characters per lead, less one for each W among the first ten because that letter
    // is wide, but no fewer than five. "WEST WING" has two, which leaves 8; seven of them would
    // give 3 and are held at 5.
    int32_t w = 10;
    const QString head = Name.left(10);
    const auto c = int32_t(std::count_if(head.begin(), head.end(), [](QChar ch) { return ch == QLatin1Char('w') || ch == QLatin1Char('W'); }));
    if (c > 0)
        w = std::max(10 - c, 5);
    if (First == Last) {
        MaxChars = w;
        return;
    }
    const int32_t n = Last - First + 1;
    // Takes two characters off for each further lead and two more in the end. Leads 4 to 6 with 10
    // characters each give 3 * 10 - 4 - 2 = 24; with 8 each they give 18.
    MaxChars = n * w + (First - Last) * 2 - 2;
}

void ModuleSetupEditor::DrawDiagram()
{
    // Hides all of them first, because a module that has gone, or whose name now fits its box,
    // would otherwise leave its old label standing.
    for (int i = 1; i <= Labels; ++i) {
        xldLine[std::size_t(i)]->hide();
        xmnModName[std::size_t(i)]->hide();
    }
    if (!m_setup)
        return;
    const QRect pic = platform::twipsGeometry(picture);
    const QRect info = platform::twipsGeometry(xieModInfo);
    // The lower edge of the information fields in twips; lines and labels are placed from here
    // with the offsets of m_rows.
    const int B = info.y() + info.height();
    // Where the line of a box stands, in this control's twips; 0 for a box not drawn.
    const auto lineLeftOf = [&](int32_t box) {
        // The middle of the box plus the editor's shift. A box that the picture does not have
        // raises an error, which becomes 0 here, so a later label is not pushed aside by it.
        int32_t top = 0, width = 0, left = 0, colour = 0;
        if (!platform::ignoreErrors([&] { picture->DataToDraw(top, width, left, box, colour); }))
            return 0;
        return pic.x() + left + width / 2 + m_rows.lineShift;
    };
    // i counts boxes and last counts posts. An entry with 0 leads gets no box and must not advance
    // either: first becomes last + 1 and last returns to its old value.
    int32_t i = 1;
    int32_t last = 0;
    for (const ModulePtr& entry : m_setup->NewEnum()) {
        const int32_t leads = entry->Leads();
        const int32_t first = last + 1;
        last = first + leads - 1;
        if (leads <= 0)
            continue;
        const QString code = entry->Code();
        // A box holds about three characters per lead: with 2 leads a name of 6 stays inside as
        // the caption, while one of 7 moves to a label outside. Boxes beyond the number of labels
        // keep their caption.
        if (i <= Labels && code.length() > 3 * (last - first + 1)) {
            platform::ignoreErrors([&] {
                int32_t top = 0, width = 0, left = 0, colour = 0;
                // Comes before HideLabels on purpose: if the box does not exist, the error leaves
                // this block before a caption is hidden or a label shown.
                picture->DataToDraw(top, width, left, i, colour);
                picture->HideLabels(i);
                XModuleName* label = xmnModName[std::size_t(i)];
                XLineDraw* line = xldLine[std::size_t(i)];
                label->LoadControls();
                line->ResizeControl();
                line->LineColor(colour);
                const int lineLeft = pic.x() + left + width / 2 + m_rows.lineShift;
                // Even and odd boxes use different offsets, which gives neighbouring long names
                // two rows to stand in.
                const bool even = i % 2 == 0;
                const int lineTop = B + (even ? m_rows.evenLineTop : m_rows.oddLineTop);
                // The distance from the picture's upper edge to the box is added, so the line
                // grows longer for a box that stands lower.
                const int lineHeight = top + (even ? m_rows.evenLineExtra : m_rows.oddLineExtra);
                const int labelTop = B + (even ? m_rows.evenLabelTop : m_rows.oddLabelTop);
                platform::moveTwips(line, lineLeft, lineTop, 15, lineHeight);

                int32_t maxChars = 0;
                NameWidth(first, last, code, maxChars);
                // The name has to be set before the width is read, as the centring depends on the
                // width of this name.
                label->ModuleName(code, maxChars);
                int32_t labelWidth = 0;
                label->ReadUCWidth(labelWidth);
                const int centred = lineLeft - labelWidth / 2;
                int labelLeft = centred;
                // The first label may not stick out to the left of its box. With the box at 200,
                // its line at 400 and a label 500 wide, centring gives 150, so the label starts at
                // 203 instead.
                if (i == 1) {
                    const int boxLeft = pic.x() + left;
                    if (centred <= boxLeft)
                        labelLeft = boxLeft + 3;
                } else {
                    // A later label has to start to the right of the previous box's line, or it
                    // would cover it. For an even box with that line at 1000, a centred start of
                    // 1100 is kept, but 1040 is within 50 of the line and becomes 1025.
                    const int previous = lineLeftOf(i - 1);
                    // Tested before even and odd, so the last label keeps its own wider margin of
                    // 160 whichever row it is in.
                    if (i == Labels)
                        labelLeft = previous + 160 < centred ? centred : previous + 25;
                    else if (even)
                        labelLeft = previous + 50 < centred ? centred : previous + 25;
                    else
                        labelLeft = previous < centred ? centred : previous + 50;
                }
                label->move(platform::twipsToPixels(labelLeft), platform::twipsToPixels(labelTop));
                line->show();
                label->show();
                // Line first and name second, so that the name lies over its line where they
                // cross.
                line->raise();
                label->raise();
            });
        }
        // Counts boxes whose name fits as well; otherwise the following labels would read the
        // wrong box and change rows.
        ++i;
    }
}

}  // namespace plugin
