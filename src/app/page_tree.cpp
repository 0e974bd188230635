/*
 * Builds a navigation tree for each of two image sets and shows the page of the selected node, one
 * page per set at a time. Nodes carry an index into page_records, and that record's ops create,
 * refresh and destroy the page. tree_connect stores the host, builds the menu and ties selection
 * and clicks to tree_show_page, which drops the old page before it creates the new one. The shown
 * node and its record are kept per set and cleared together by tree_drop_page, which has to run
 * before the shown node is deleted. tree_build_control_pages replaces just the branch chosen by
 * the image's control type.
 */
#include "app/page_tree.h"

#include "app/access_code.h"
#include "app/block_page.h"
#include "app/page_frame.h"
#include "link/records/drive_image.h"
#include "widgets/ui_language.h"

#include <QGroupBox>
#include <QPointer>
#include <QScrollArea>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <span>
#include <vector>

namespace {

// ---- captions (Italian, English, French, Turkish) ----

const Text4 cap_monitor = {"Monitor Dati", "Data Monitor", "Monit. Données", "Veri Ekranı"};
const Text4 cap_motor = {"Dati Motore", "Motor Data", "Données Moteur", "Motor Verisi"};
const Text4 cap_control_set = {"Tipo Controllo", "Control Set", "Type Commande", "Kontrol Ayarları"};
const Text4 cap_speed = {"Velocità", "Speed", "Vitesse", "Hız"};
const Text4 cap_main_speed = {"Velocità Principale", "Main Speed", "Vitesse Principal", "Ana Hız"};
const Text4 cap_aux_speed = {"Velocità Aux", "Aux Speed", "Vitesse Aux", "Aux Hız"};
const Text4 cap_ramps = {"Rampe", "Ramps", "Rampes", "Rampalar"};
const Text4 cap_emergency = {"Emergenza", "Emergency", "Urgence", "Acil Durum"};
const Text4 cap_torque = {"Coppia", "Torque", "Couple", "Tork"};
const Text4 cap_position = {"Posizione", "Position", "Position", "Pozisyon"};
const Text4 cap_selection = {"Quote Selezione", "Selection Pos.", "Cotes Sélection", "Pozisyon Seçimi"};
const Text4 cap_cyclic = {"Quote Cicliche", "Cyclic Positions", "Cotes Cycliques", "Devir Pozisyonu"};
// Shared by records 12 and 21, one under the position branch and one under the cam branch.
const Text4 cap_home = {"Ricerca Origine", "Home Position", "Position Initiale", "Pozisyon Başlangıç"};
const Text4 cap_pos_params = {"Parametri Pos", "Pos Parameters", "Paramètres Pos.", "Pozisyon Parametleri"};
const Text4 cap_pos_sensor = {"Sensore Pos", "Pos. Sensor", "Position Capteur", "Pozis. Sensorü"};
const Text4 cap_axis = {"Asse Elettrico", "Eletric Axis", "Axe Électrique", "Elektrik Axis"};
const Text4 cap_axis_set = {"Set Asse Elettrico", "Set Eletric Axis", "Configurer Axe Électrique", "Elektrik Axis Ata"};
const Text4 cap_ratio = {"Tipo Rapporto", "Type Ratio", "Type Rapport", "Tip Oranı"};
const Text4 cap_cam = {"Camma Elettronica", "Eletronic Cam", "Eletronic Cam", "Elektronik Cam"};
const Text4 cap_engaging = {"Dati Aggancio", "Data Engaging", "Data Engaging", "Veri Bağlama"};
const Text4 cap_disengaging = {"Dati Sgancio", "Data Disengaging", "Data Disengaging", "Veri Koparma"};
const Text4 cap_cam_setting = {"Impostazioni", "Setting", "Configurations", "Ayarlar"};
const Text4 cap_analog_outs = {"Uscite Analogiche", "Analog Outs", "Sorties Analogiques", "Analog Çıkışlar"};
const Text4 cap_inputs = {"Input Digitali", "Digital Input", "Entrées Numériques", "Digital Giriş"};
const Text4 cap_modbus_inputs = {"Input Digitali Modbus", "Modbus Digital Input", "Entrées Numériques Modbus",
                                 "Modbus Digital Giriş"};
const Text4 cap_advanced = {"Setup Avanzato", "Advanced Setup", "Configuration Avancée", "Gelişmiş Ayarlar"};
const Text4 cap_pid_vel = {"Reg. Velocità", "Speed Regulator", "Régulateur de Vitesse", "Hız Regülatorü"};
const Text4 cap_pid_cor = {"Reg. Corrente", "Current Regulator", "Régulateur Courant", "Akım Regülatorü"};
const Text4 cap_pid_pos = {"Reg. Pos - Allarme", "Position Reg. - Alarm", "Rég. de Pos. - Alarme",
                           "Pozisyon Reg. - Alarmı"};
const Text4 cap_alarm_memory = {"Memoria Allarmi", "Alarm Memory", "Mémoire Alarmes", "Hafıza Alarmı"};
const Text4 cap_alarm_mode = {"Modo Allarmi", "Alarm Mode", "Mode Alarmes", "Alarm Modu"};
const Text4 cap_limits = {"Limiti", "Limit", "Limites", "Limit"};
const Text4 cap_notch = {"Filtro Notch", "Notch Filter", "Filtre Notch", "Notch Filtre"};
const Text4 cap_iq = {"Filtro Iq", "Iq Filter", "Filtre Iq", "Iq Filtre"};
const Text4 cap_field_bus = {"Bus di campo", "Field bus", "Bus de terrain", "Veri yolu alanı"};
const Text4 cap_brake = {"Freno motore", "Motor brake", "Moteur de freins", "Motor fren"};
const Text4 cap_reserved = {"Setup Riservato", "Reserved Setup", "Configuration Réservée", "Kaydedilmiş Ayarlar"};
const Text4 cap_i2t = {"Test I2t", "I2t Test", "I2t Test", "I2t Test"};
const Text4 cap_voltage = {"Soglie Tensioni", "Voltage Threshold", "Seuils Tensions", "Voltaj Eşiği"};
const Text4 cap_braking = {"Resist. Frenatura", "Braking Resistor", "Résisatnce Freinage", "Frenleme Direnci"};

// ---- pages not built yet: an empty frame per set ----

class PlaceholderPage final : public PageOps
{
public:
    // `set` indexes frames_ unchecked, so it has to be 0 or 1; the tree functions test it with
    // valid_set before they call a page.
    void create(uint8_t set, QWidget* parent) override
    {
        if (!frames_[set])
            frames_[set] = new PageFrame("Frame_placeholder", set);
        frames_[set]->place_in(parent);
    }
    void destroy(uint8_t set) override
    {
        if (PageFrame* frame = frames_[set])
            frame->retire();
        // The retired frame may live on for a while and deletes itself. Clearing the pointer at
        // once lets the next create make a new frame instead of placing the one on its way out.
        frames_[set] = nullptr;
    }
    void refresh(uint8_t) override {}
    void set_language(uint8_t) override {}
    void set_access(uint8_t) override {}
    bool get_size(uint8_t set, uint32_t& height, uint32_t& width) const override
    {
        if (!frames_[set])
            return false;
        height = static_cast<uint32_t>(frames_[set]->panel()->height());
        width = static_cast<uint32_t>(frames_[set]->panel()->width());
        return true;
    }

private:
    // QPointer, because a frame can also be deleted together with its host; the entry then reads
    // null and create starts afresh.
    std::array<QPointer<PageFrame>, 2> frames_;
};

// One object per record, since each keeps its own two frames; a shared one would hand the same
// frame to different records.
std::array<PlaceholderPage, page_record_count> placeholders;

PageOps* placeholder(int record)
{
    return &placeholders[static_cast<std::size_t>(record)];
}

// ---- the fixed list and the control-type subtree ----

constexpr std::array<int, 21> fixed_list = {0, 1, 2, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40};

// The part of the tree for one control type: the record of its top-level node and the records
// placed under it.
struct ControlBranch {
    int head;
    std::span<const int> children;
};
constexpr int speed_children[] = {4, 5, 6, 7};
constexpr int position_children[] = {10, 11, 12, 13, 14};
constexpr int axis_children[] = {16, 17};
constexpr int cam_children[] = {19, 20, 21, 22};
// Indexed by the image's type_control, so the order of the entries matters. Type 2, for example,
// gives head 9 with children 10 to 14, while type 1 gives head 8 with no children.
const std::array<ControlBranch, 5> control_branches = {{
    {3, speed_children},
    {8, {}},
    {9, position_children},
    {15, axis_children},
    {18, cam_children},
}};

// ---- per set ----

constexpr int record_role = Qt::UserRole;
constexpr int id_role = Qt::UserRole + 1;

// Guarded pointers: a tree or host destroyed with its window reads as null here, and the functions
// below then do nothing for that set.
std::array<QPointer<QTreeWidget>, 2> trees;
std::array<QPointer<QWidget>, 2> hosts;
// Kept beside current_page so that a page can be destroyed through its record without touching the
// node, which may already be gone when the tree is destroyed.
std::array<const page_record*, 2> shown_records{};

bool valid_set(uint8_t set)
{
    return set < 2;
}

// The caption is taken in the language of the moment; tree_relabel rewrites it later. The caller
// has to put the node into a tree, which then owns it.
QTreeWidgetItem* new_node(int record)
{
    const page_record& rec = page_records[record];
    auto* node = new QTreeWidgetItem;
    node->setText(0, text_now(*rec.caption));
    node->setData(0, record_role, record);
    node->setData(0, id_role, rec.id);
    return node;
}

// Gives -1 for a null node, for a node without record data (toInt then clears `ok`) and for an
// index outside the table, so a result of 0 or more can index page_records directly.
int record_index(const QTreeWidgetItem* node)
{
    bool ok = false;
    const int index = node ? node->data(0, record_role).toInt(&ok) : -1;
    return ok && index >= 0 && index < page_record_count ? index : -1;
}

// Every node in tree order.
std::vector<QTreeWidgetItem*> all_nodes(QTreeWidget* tree)
{
    std::vector<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        nodes.push_back(*it);
    return nodes;
}

// Returns the first match in tree order, or null when the record has no node, as happens with
// service pages left out of the tree.
QTreeWidgetItem* find_node(QTreeWidget* tree, int record)
{
    for (QTreeWidgetItem* node : all_nodes(tree))
        if (record_index(node) == record)
            return node;
    return nullptr;
}

// Adds the entries of `records` as the fixed list does: a child entry goes
// under the last top-level node, any other becomes the new last top-level node.
QTreeWidgetItem* add_entries(QTreeWidget* tree, std::span<const int> records, uint8_t set,
                             QTreeWidgetItem* last_top)
{
    for (int record : records) {
        const page_record& rec = page_records[record];
        // The children of the reserved setup carry the service flag too: 0x06 has a bit in 0x03
        // and one in 0x0C. All of 37 to 40 are therefore skipped together; without the flag on 38
        // to 40 they would land under record 26, the last top-level node before them.
        if (rec.service_only() && !service_access_open())
            continue;
        if (set == 1 && record == record_alarm_memory)
            continue;
        QTreeWidgetItem* node = new_node(record);
        // Placement depends on the order of the list: 26 becomes a top-level node, 27 to 36 go
        // under it, then 37 opens the next one. A child entry with no top-level node before it
        // becomes top-level itself.
        if (rec.child() && last_top != nullptr) {
            last_top->addChild(node);
        } else {
            tree->addTopLevelItem(node);
            last_top = node;
        }
    }
    return last_top;
}

void show_selected(uint8_t set)
{
    if (hosts[set])
        tree_show_page(set, hosts[set]);
}

} // namespace

// The position in this table is the record index used by fixed_list, control_branches, the record_
// constants and the nodes, so inserting or moving a row means changing all of them. The id cannot
// stand in for the index: rows 12 and 21 both have id 25.
page_record page_records[page_record_count] = {
    {&cap_monitor, 0, 0x00, 0, placeholder(0)},
    {&cap_motor, 1, 0x00, 0, placeholder(1)},
    {&cap_control_set, 17, 0x00, 0, placeholder(2)},
    {&cap_speed, 18, 0x10, 0, placeholder(3)},
    {&cap_main_speed, 15, 0x14, 0, placeholder(4)},
    {&cap_aux_speed, 16, 0x14, 0, placeholder(5)},
    {&cap_ramps, 4, 0x14, 0, placeholder(6)},
    {&cap_emergency, 46, 0x14, 0, placeholder(7)},
    {&cap_torque, 19, 0x10, 0, placeholder(8)},
    {&cap_position, 20, 0x10, 0, placeholder(9)},
    {&cap_selection, 22, 0x14, 0, placeholder(10)},
    {&cap_cyclic, 23, 0x14, 0, placeholder(11)},
    {&cap_home, 25, 0x14, 0, placeholder(12)},
    {&cap_pos_params, 35, 0x14, 0, placeholder(13)},
    {&cap_pos_sensor, 36, 0x14, 0, placeholder(14)},
    {&cap_axis, 21, 0x10, 0, placeholder(15)},
    {&cap_axis_set, 39, 0x14, 0, placeholder(16)},
    {&cap_ratio, 26, 0x14, 0, placeholder(17)},
    {&cap_cam, 41, 0x10, 0, placeholder(18)},
    {&cap_engaging, 42, 0x10, 0, placeholder(19)},
    {&cap_disengaging, 43, 0x10, 0, placeholder(20)},
    {&cap_home, 25, 0x10, 0, placeholder(21)},
    {&cap_cam_setting, 44, 0x10, 0, placeholder(22)},
    {&cap_analog_outs, 5, 0x00, 0, placeholder(23)},
    {&cap_inputs, 6, 0x00, 0, placeholder(24)},
    {&cap_modbus_inputs, 38, 0x00, 0, placeholder(25)},
    {&cap_advanced, 7, 0x00, 0, placeholder(26)},
    {&cap_pid_vel, 28, 0x04, 0, placeholder(27)},
    {&cap_pid_cor, 27, 0x04, 0, placeholder(28)},
    {&cap_pid_pos, 29, 0x04, 0, placeholder(29)},
    {&cap_alarm_memory, 13, 0x04, 0, placeholder(30)},
    {&cap_alarm_mode, 30, 0x04, 0, placeholder(31)},
    {&cap_limits, 3, 0x04, 0, placeholder(32)},
    {&cap_notch, 31, 0x04, 0, placeholder(33)},
    {&cap_iq, 37, 0x04, 0, placeholder(34)},
    {&cap_field_bus, 32, 0x04, 0, placeholder(35)},
    {&cap_brake, 45, 0x04, 0, placeholder(36)},
    {&cap_reserved, 9, 0x02, 0, placeholder(37)},
    {&cap_i2t, 12, 0x06, 0, placeholder(38)},
    {&cap_voltage, 33, 0x06, 0, placeholder(39)},
    {&cap_braking, 34, 0x06, 0, placeholder(40)},
};

// Compared by address in tree_show_page to tell whether the selected node's page is already up. It
// has to be cleared before its node is deleted, as a new node could get the same address and be
// taken for the shown one.
QTreeWidgetItem* current_page[2] = {nullptr, nullptr};

const page_record* node_record(const QTreeWidgetItem* node)
{
    const int index = record_index(node);
    return index < 0 ? nullptr : &page_records[index];
}

const page_record* current_record(uint8_t set)
{
    return valid_set(set) ? shown_records[set] : nullptr;
}

// The host is stored first because show_selected looks it up at each call. The signals are
// connected after the menu is built, and the call at the end shows the top page, since
// tree_build_menu selects it without showing it.
void tree_connect(QTreeWidget* tree, uint8_t set, QWidget* host)
{
    if (!valid_set(set))
        return;
    hosts[set] = host;
    tree_build_menu(tree, set);
    // Change and Click: a click on the node already selected brings back a
    // page that a refused close took away.
    QObject::connect(tree, &QTreeWidget::currentItemChanged, tree, [set] { show_selected(set); });
    // A click that changes the selection fires both signals; the second call finds the node
    // already shown and returns.
    QObject::connect(tree, &QTreeWidget::itemClicked, tree, [set] { show_selected(set); });
    // A tree that goes takes its page with it.
    QObject::connect(tree, &QObject::destroyed, [set] { tree_drop_page(set); });
    show_selected(set);
}

void tree_build_menu(QTreeWidget* tree, uint8_t set)
{
    if (!valid_set(set) || tree == nullptr)
        return;
    // The nodes go, and with them the page shown from one of them.
    tree_drop_page(set);
    trees[set] = tree;
    // Keeps clear and setCurrentItem from reaching the currentItemChanged handler, which would
    // create pages from a half-built tree. No page is shown when this function returns; that is
    // left to the caller.
    const QSignalBlocker quiet(tree);
    tree->setUpdatesEnabled(false);
    tree->clear();
    add_entries(tree, fixed_list, set, nullptr);
    // Needs the fixed list in place, because the subtree is inserted below the control set node
    // found there.
    tree_build_control_pages(set);
    tree->setCurrentItem(tree->topLevelItem(0));
    tree->setUpdatesEnabled(true);
}

void tree_build_control_pages(uint8_t set)
{
    if (!valid_set(set) || !trees[set])
        return;
    QTreeWidget* tree = trees[set];
    QTreeWidgetItem* control_node = find_node(tree, record_control_set);

    // Move the selection off the nodes about to go before any of them goes.
    const page_record* shown = current_record(set);
    // The selection and the page shown can differ, for instance after tree_drop_page took the page
    // away, so both are checked against the subtree.
    QTreeWidgetItem* selected = tree->currentItem();
    const bool selected_goes = selected != nullptr && node_record(selected) != nullptr
                               && node_record(selected)->control_type_page();
    if ((shown != nullptr && shown->control_type_page()) || selected_goes) {
        if (control_node != nullptr) {
            tree->setCurrentItem(control_node);
            // With signals on, setCurrentItem has already shown the page and this call does
            // nothing. With the tree's signals blocked, it is what swaps the page.
            show_selected(set);
        }
        // Reached with a control-type page still up when there is no control set node to move to
        // or the host is gone. The page must go now, before its node is deleted below.
        if (current_record(set) != nullptr && current_record(set)->control_type_page())
            tree_drop_page(set);
    }

    tree->setUpdatesEnabled(false);
    // The heads are top-level nodes; each goes with its children.
    for (int i = tree->topLevelItemCount() - 1; i >= 0; --i) {
        const page_record* rec = node_record(tree->topLevelItem(i));
        // takeTopLevelItem hands the item over, and deleting it deletes its children. Going from
        // the last index down keeps the indexes still to be visited valid while items are removed.
        if (rec != nullptr && rec->control_type_page())
            delete tree->takeTopLevelItem(i);
    }

    // As an unsigned value it needs one bound check: 0 to 4 pick a branch, and anything larger
    // leaves the tree without a control-type subtree.
    const unsigned control_type = drive_image[set].type_control;
    if (control_type < control_branches.size()) {
        const ControlBranch& branch = control_branches[control_type];
        QTreeWidgetItem* head = new_node(branch.head);
        // Directly below the control set node: that one stands at index 2 after records 0 and 1,
        // so the head goes to index 3. Without it the head goes to the end.
        const int at = control_node != nullptr ? tree->indexOfTopLevelItem(control_node) + 1 : tree->topLevelItemCount();
        tree->insertTopLevelItem(at, head);
        for (int child : branch.children)
            head->addChild(new_node(child));
        // Has to follow the insertion, since an item that is not in a tree yet ignores
        // setExpanded.
        head->setExpanded(true);
    } else if (control_node != nullptr) {
        control_node->setExpanded(true);
    }
    tree->setUpdatesEnabled(true);
}

void tree_show_page(uint8_t set, QWidget* parent)
{
    if (!valid_set(set) || !trees[set])
        return;
    QTreeWidgetItem* node = trees[set]->currentItem();
    // The same node again is no work, so a repeated click does not rebuild the page and lose its
    // state.
    if (node == nullptr || node == current_page[set])
        return;
    const page_record* rec = node_record(node);
    // Runs before the record is tested, so selecting a node without a record still removes the old
    // page and leaves the host empty.
    tree_drop_page(set);
    if (rec == nullptr)
        return;
    // Set before create, so that current_record already names the new page while create runs.
    current_page[set] = node;
    shown_records[set] = rec;
    rec->ops->create(set, parent);
}

void tree_drop_page(uint8_t set)
{
    if (!valid_set(set))
        return;
    const page_record* rec = shown_records[set];
    // Both entries are cleared before destroy is called: a nested call then finds no record and
    // does not destroy the page twice. With current_page null, the same node can also be shown
    // again.
    current_page[set] = nullptr;
    shown_records[set] = nullptr;
    if (rec != nullptr)
        rec->ops->destroy(set);
}

void refresh_current_page(uint8_t set)
{
    if (const page_record* rec = current_record(set))
        rec->ops->refresh(set);
}

void refresh_current_page()
{
    // A value of image_sel outside 0 and 1 is harmless here, because current_record returns null
    // for it.
    refresh_current_page(image_sel.load());
}

void set_access_current_page(uint8_t state)
{
    // Set 0 alone: the access state belongs to the live drive, and the file image has none.
    if (const page_record* rec = current_record(0))
        rec->ops->set_access(state);
    // The block window's page follows the drive's state too.
    if (block_page != nullptr)
        block_page->ops->set_access(state);
}

// Measures the record table and not the nodes, so it also works on a tree still empty, as in
// build_tree_and_page. Taking the widest of all four languages means a language switch needs no
// new width.
int tree_width(const QTreeWidget* tree)
{
    // Every level is indented, the top one for its branch sign; the item's text margins and the
    // focus frame take a few pixels more.
    constexpr int item_margins = 8;
    int widest = 0;
    for (const page_record& rec : page_records) {
        if (rec.caption == nullptr)
            continue;
        // The level multiplies the indentation: at 12 pixels, a record with a child flag counts 24
        // plus its text and the others 12 plus theirs.
        const int level = rec.child() ? 2 : 1;
        for (uint8_t language = 0; language < 4; ++language)
            widest = std::max(widest, level * tree->indentation()
                                          + tree->fontMetrics().horizontalAdvance(text_in(*rec.caption, language)));
    }
    return widest + item_margins + 2 * tree->frameWidth();
}

void tree_relabel(uint8_t set, uint8_t language)
{
    if (!valid_set(set) || !trees[set])
        return;
    // Texts are changed in place, so the selection, the expanded nodes and the page shown stay as
    // they are.
    for (QTreeWidgetItem* node : all_nodes(trees[set]))
        if (const page_record* rec = node_record(node))
            node->setText(0, text_in(*rec->caption, language));
}

void tree_set_language(uint8_t language)
{
    for (uint8_t set = 0; set < 2; ++set) {
        tree_relabel(set, language);
        // The page is given no language and applies the current one, so that has to be switched to
        // `language` before this call, or tree and page would disagree.
        if (const page_record* rec = current_record(set))
            rec->ops->set_language(set);
    }
}

void add_reserved_pages()
{
    QTreeWidget* tree = trees[0];
    // Finding the reserved node means the pages are in already, from an earlier call or from a
    // menu built with service access open, so a repeated call adds no duplicates.
    if (tree == nullptr || !service_access_open() || find_node(tree, record_reserved) != nullptr)
        return;
    const QSignalBlocker quiet(tree);
    // The last four entries of fixed_list, from index 21 - 4 = 17: records 37 to 40. The service
    // pages have to stay at the end of that list for this to hold.
    const std::span<const int> service(fixed_list.begin() + (fixed_list.size() - 4), 4);
    // No last top-level node is needed, as record 37 comes first and becomes the parent of 38 to
    // 40.
    add_entries(tree, service, 0, nullptr);
    if (QTreeWidgetItem* reserved = find_node(tree, record_reserved))
        reserved->setExpanded(true);
}

// The splitter comes back without a parent, so the caller has to give it one or delete it; the
// other widgets belong to it. The tree is still empty and is filled by tree_connect.
Tree_And_Page build_tree_and_page()
{
    // The groups around the tree and the page hold them without margins.
    constexpr int tree_indentation = 12;
    Tree_And_Page area{};
    area.splitter = new QSplitter(Qt::Horizontal);

    area.GroupBox_menu = new QGroupBox;
    area.GroupBox_menu->setObjectName(QStringLiteral("GroupBox_menu"));
    area.TreeView_menu = new QTreeWidget;
    area.TreeView_menu->setObjectName(QStringLiteral("TreeView_menu"));
    area.TreeView_menu->setHeaderHidden(true);
    area.TreeView_menu->setIndentation(tree_indentation);
    auto* menu_layout = new QVBoxLayout(area.GroupBox_menu);
    menu_layout->setContentsMargins(0, 0, 0, 0);
    menu_layout->addWidget(area.TreeView_menu);

    // The page's group frames the page: the scroll area draws no frame of its own.
    area.GroupBox_dati_drive = new QGroupBox;
    area.GroupBox_dati_drive->setObjectName(QStringLiteral("GroupBox_dati_drive"));
    area.ScrollBox_Menu = new QScrollArea;
    area.ScrollBox_Menu->setObjectName(QStringLiteral("ScrollBox_Menu"));
    // The page's frame is resized with the viewport; its panel keeps to the top left corner
    // through the frame's own layout.
    area.ScrollBox_Menu->setWidgetResizable(true);
    area.ScrollBox_Menu->setFrameShape(QFrame::NoFrame);
    auto* page_layout = new QVBoxLayout(area.GroupBox_dati_drive);
    page_layout->setContentsMargins(0, 0, 0, 0);
    page_layout->addWidget(area.ScrollBox_Menu);

    area.splitter->addWidget(area.GroupBox_menu);
    area.splitter->addWidget(area.GroupBox_dati_drive);
    // Extra width goes to the page when the window grows, and the tree keeps its own.
    area.splitter->setStretchFactor(0, 0);
    area.splitter->setStretchFactor(1, 1);
    // The group box's own margins lie outside the tree and have to be added, or the longest
    // caption would be cut by that much.
    const QMargins frame = area.GroupBox_menu->contentsMargins();
    area.splitter->setSizes({tree_width(area.TreeView_menu) + frame.left() + frame.right(), QWIDGETSIZE_MAX});
    return area;
}
