// The plug-in dialogs: choosing the hierarchy, and editing the options of
// plug-in tables.
#include "dialogs/wexa_plugin_hierarchy_dlg.h"
#include "dialogs/wexa_plugin_option_dlg.h"

#include "core/wexa_critical_box.h"
#include "core/wexa_plugin_struct.h"

#include <lumtor/lmtq_file_dlg.h>
#include <wexa_test_support.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace
{

// Builds a table whose options keep the given order, so tests can reach them by index; m_value is
// not set here. The dialogs are handed raw pointers taken from the result, so the returned owner
// has to outlive the dialog that edits it.
std::unique_ptr<WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT> table_with(
    const std::vector<std::pair<const char*, const char*>>& options)  // name, kind
{
  auto table = std::make_unique<WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT>();
  for (const auto& option : options)
  {
    WEXA_TX_MANAGER::WEXA_PLUGIN_OPTION record;
    record.m_name = option.first;
    record.m_kind = option.second;
    record.m_description = QString("about ") + option.first;
    table->m_user_options.append(record);
  }
  return table;
}

// Sets the selected state of each top-level row, not just the match, so the previous choice is
// dropped in the same pass. A name that no row carries leaves nothing selected.
void select_row(QTreeWidget* tree, const QString& name)
{
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
    tree->topLevelItem(i)->setSelected(tree->topLevelItem(i)->text(0) == name);
}

}  // namespace

TEST(PluginHierarchyDialog, OkWaitsForAChoiceAndOnlyAnAcceptedOneIsGiven)
{
  // A marker value: it shows whether the dialog has written through the pointer yet.
  QString result = "before";
  WEXA_PLUGIN_HIERARCHY_DLG dialog({"u_fifo"}, &result);
  EXPECT_FALSE(dialog.get_ok_button()->isEnabled());
  dialog.get_list()->item(0)->setSelected(true);
  EXPECT_TRUE(dialog.get_ok_button()->isEnabled());
  dialog.reject();
  EXPECT_EQ("before", result);
  // The choice survived the reject, so the same dialog can now be accepted, and the result is
  // written at this point.
  dialog.accept();
  EXPECT_EQ("u_fifo", result);
  dialog.get_list()->clearSelection();
  EXPECT_FALSE(dialog.get_ok_button()->isEnabled());
}

TEST(PluginOptionDialog, OneRowPerNameAndOkGivesItsSettingToEveryOption)
{
  auto first = table_with({{"Depth", "number"}, {"Map file", "file"}});
  auto second = table_with({{"Depth", "number"}});
  first->m_user_options[0].m_value = "8";
  second->m_user_options[0].m_value = "16";
  // The order of the list matters: Depth is 8 in the first table and 16 in the second, so the
  // later table's 16 is what the merged row shows.
  const QList<WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT*> tables{first.get(), second.get()};
  WEXA_TX_MANAGER manager(nullptr);
  WEXA_PLUGIN_OPTION_DLG dialog(&manager, &tables);
  QTreeWidget* tree = dialog.get_tree();
  // Three option records make two rows, because the two Depth records share one.
  ASSERT_EQ(2, tree->topLevelItemCount());
  EXPECT_EQ("Depth", tree->topLevelItem(0)->text(0));
  EXPECT_EQ("16", tree->topLevelItem(0)->text(1)) << "the last value of a name shows";
  // Nothing has been selected by the test yet, so the labels show that the dialog starts on its
  // first row.
  EXPECT_EQ("Depth", dialog.get_name_label()->text());
  EXPECT_EQ("about Depth", dialog.get_description_label()->text());
  EXPECT_FALSE(dialog.get_browse_button()->isEnabled());

  select_row(tree, "Map file");
  EXPECT_TRUE(dialog.get_browse_button()->isEnabled());
  // Setting the text is enough to update the selected row; no key press or focus change is
  // involved.
  dialog.get_setting_edit()->setText("top.map");
  EXPECT_EQ("top.map", tree->topLevelItem(1)->text(1));
  // A number option after a file option: no browsing.
  select_row(tree, "Depth");
  EXPECT_FALSE(dialog.get_browse_button()->isEnabled());
  // The edit field is reloaded from the newly selected row, so it shows 16 and not the path typed
  // for the other option.
  EXPECT_EQ("16", dialog.get_setting_edit()->text());
  dialog.get_setting_edit()->setText("32");

  dialog.accept();
  EXPECT_EQ(QDialog::Accepted, dialog.result());
  // Both records end at 32 although they began as 8 and 16: accepting writes a row's setting to
  // every record of that name, in whichever table it sits.
  EXPECT_EQ("32", first->m_user_options[0].m_value);
  EXPECT_EQ("32", second->m_user_options[0].m_value);
  EXPECT_EQ("top.map", first->m_user_options[1].m_value);
}

TEST(PluginOptionDialog, WithoutOptionsNothingIsSelectable)
{
  auto empty = table_with({});
  const QList<WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT*> tables{empty.get()};
  WEXA_TX_MANAGER manager(nullptr);
  WEXA_PLUGIN_OPTION_DLG dialog(&manager, &tables);
  EXPECT_EQ("No Selection", dialog.get_name_label()->text());
  EXPECT_FALSE(dialog.get_setting_edit()->isEnabled());
  EXPECT_FALSE(dialog.get_browse_button()->isEnabled());
  // With no rows there is nothing to write back, and accepting must still close the dialog
  // normally.
  dialog.accept();
  EXPECT_EQ(QDialog::Accepted, dialog.result());
}

TEST(PluginOptionDialog, FileFiltersComeFromTheOptionsName)
{
  // The cases cover a name ending in "file" (Hex file gives *.hex), a single word used whole
  // (Netlist gives *.netlist), and a longer name, which gets just the catch-all filter.
  const struct
  {
    const char* m_option;
    QStringList m_filters;
  } rows[] = {{"Hex file", {"Hex Files (*.hex)", "All Files (*.*)"}},
              {"Output map file", {"All Files (*.*)"}},
              {"Netlist", {"Netlist Files (*.netlist)", "All Files (*.*)"}}};
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.m_option);
    auto table = table_with({{row.m_option, "file"}});
    const QList<WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT*> tables{table.get()};
    WEXA_TX_MANAGER manager(nullptr);
    WEXA_PLUGIN_OPTION_DLG dialog(&manager, &tables);
    QStringList filters;
    QString title;
    // The runner stands in for the modal file dialog, which would otherwise wait for a user. It
    // records what the dialog was set up with, then answers with a fixed path.
    LMTQ_FILE_DLG::set_runner(
        [&](LMTQ_FILE_DLG& file_dialog, QStringList* files)
        {
          filters = file_dialog.nameFilters();
          title = file_dialog.windowTitle();
          *files = QStringList{"/work/chosen.hex"};
          return QDialog::Accepted;
        });
    dialog.on_file_browse();
    // The runner holds references to this round's locals, so it has to be removed before they go
    // out of scope.
    LMTQ_FILE_DLG::set_runner(nullptr);
    EXPECT_EQ(row.m_filters, filters);
    EXPECT_EQ("Select File", title);
    EXPECT_EQ("/work/chosen.hex", dialog.get_setting_edit()->text());
    // A browsed path takes the same route as typed text: it lands in the edit field and in the
    // selected row.
    EXPECT_EQ("/work/chosen.hex", dialog.get_tree()->topLevelItem(0)->text(1));
  }
}
