#pragma once
// The page tree: the table of the 41 page records, the fixed list the tree is
// built from, the part of the tree chosen by the drive's control type, and the
// page shown for each image set (0 the main window's tree over the live drive,
// 1 the drive data window's tree over the file image).
//
// Pages not built yet show an empty page from their record. The pages' own
// operations are put into their records by install_pages (pages layer)
// before the first tree is built.
#include "app/page_record.h"

#include <cstdint>

class QGroupBox;
class QScrollArea;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

inline constexpr int page_record_count = 41;
extern page_record page_records[page_record_count];

// Records the tree reaches by name.
inline constexpr int record_control_set = 2;   // "Tipo Controllo"
inline constexpr int record_alarm_memory = 30; // not in the file set's tree
inline constexpr int record_reserved = 37;     // "Setup Riservato", the first service page

// The node of the page shown for each set; null when none is shown.
extern QTreeWidgetItem* current_page[2];

// The record a node carries; null for a node without one.
const page_record* node_record(const QTreeWidgetItem* node);
// The record of the page shown for a set; null when none.
const page_record* current_record(uint8_t set);

// Builds the tree of `set`, shows the selected node's page in `host` whenever
// the user selects or clicks a node, and shows the top page.
void tree_connect(QTreeWidget* tree, uint8_t set, QWidget* host);

// The whole tree of `set`: the fixed list (service pages only at the service
// level, no alarm memory in the file set), then the control-type subtree.
void tree_build_menu(QTreeWidget* tree, uint8_t set);
// Rebuilds the control-type subtree of the tree of `set` from that set's
// control type. When the page shown belongs to it, the selection first moves
// to "Tipo Controllo", whose page is shown instead.
void tree_build_control_pages(uint8_t set);
// Shows the page of the selected node of `set` in `parent`, unless it is shown already.
void tree_show_page(uint8_t set, QWidget* parent);
// Takes away the page shown for `set` (a closing window).
void tree_drop_page(uint8_t set);

// Reloads the page shown for `set` from that set's image.
void refresh_current_page(uint8_t set);
// The same for the set `image_sel` names.
void refresh_current_page();
// Applies the access state to the page shown for the live set.
void set_access_current_page(uint8_t state);

// The width `tree` needs to show every record's caption whole, in every
// language, at the deepest level a record stands in any tree.
int tree_width(const QTreeWidget* tree);

// The page tree beside the page it shows, as every window with a tree has
// them: the tree as wide as its captions, the page taking every pixel left.
struct Tree_And_Page {
    QSplitter* splitter;
    QGroupBox* GroupBox_menu;
    QTreeWidget* TreeView_menu;
    QGroupBox* GroupBox_dati_drive;
    QScrollArea* ScrollBox_Menu;
};
Tree_And_Page build_tree_and_page();

// Every node of the tree of `set` takes its record's caption in `language`.
void tree_relabel(uint8_t set, uint8_t language);
// A language change: every tree that exists and the page each one shows.
void tree_set_language(uint8_t language);

// The service access code has just been accepted: the service pages join the
// main tree, "Setup Riservato" last at the top level with its children.
void add_reserved_pages();
