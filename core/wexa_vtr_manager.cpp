/*
 * Answers questions about a revision's state machines from keypoint data that the constructor
 * loads once. The map database comes first, and the cmp database is loaded only to compose the map
 * on it; the queries then read the map alone, and give empty lists when it is null. Names leave
 * here with '|' between levels, and find() compares in that same form, so an entry of the state
 * machine list can be passed back as it is to get the nodes and patterns.
 */
#include "core/wexa_vtr_manager.h"

#include "base/wexa_internal_error.h"
#include "core/wexa_msgs.h"

#include <gelvan/glvn_manager.h>
#include <sotmir/gen_db_dir.h>
#include <vintar/vtr_keypoints.h>

#include <QDir>
#include <QFileInfo>

namespace
{

const char* const MAP_NAME = "my_trovik_db";

// Works on its own copy, as the name is taken by value: "top/ctl/fsm" becomes "top|ctl|fsm".
QString hierarchical(QString name) { return name.replace(QLatin1Char('/'), QLatin1Char('|')); }

// A state's name after its first '.'.
QString state_name(const QString& name)
{
  // Only the first dot counts: "fsm.idle" gives "idle", "a.b.c" gives "b.c", and a name without a
  // dot stays whole.
  const int dot = name.indexOf(QLatin1Char('.'));
  return dot < 0 ? name : name.mid(dot + 1);
}

}  // namespace

WEXA_VTR_MANAGER::WEXA_VTR_MANAGER() : m_vtr_keypoints_manager(VTR_KEYPOINTS_MANAGER::get_instance())
{
  WEXA_ASSERT(this->m_vtr_keypoints_manager != NULL);
  GLVN_MANAGER* glvn_manager = GLVN_MANAGER::get_glvn_manager(0);
  WEXA_ASSERT(glvn_manager != NULL);
  const QString project_revision_name = glvn_manager->get_revision_name();
  const QString folder = gen_get_db_dir_path_string();
  // Both parts are needed to form a path. Returning here leaves both database pointers null, which
  // is_database_loaded() reports as not loaded.
  if (project_revision_name.isEmpty() || folder.isEmpty())
    return;
  // The folder and the revision's file name, joined with a separator.
  const QString base = QDir(folder).filePath(project_revision_name);
  auto load = [this](const QString& path, const QString& name)
  {
    VTR_KEYPOINTS_DB* db = m_vtr_keypoints_manager->load_keypoints_db(path, name);
    // A revision compiled without state machines has no files: nothing to say.
    if (!db && QFileInfo::exists(path))
      wexa_show(wexa_msg_w_keypoints_not_read(m_vtr_keypoints_manager->get_last_error().toUtf8().constData()));
    return db;
  };
  // The suffix is appended to the whole revision name, so a dot inside that name is kept: revision
  // "top.v2" is read from "top.v2.map.vtr".
  m_map_db = load(base + QStringLiteral(".map.vtr"), QString::fromLatin1(MAP_NAME));
  if (!m_map_db)
    return;
  // A cmp database that does not load is no failure of the whole: the map stays in use as it was
  // loaded, without the composition.
  m_cmp_db = load(base + QStringLiteral(".cmp.vtr"), QString());
  if (m_cmp_db)
    m_map_db->compose_on_transformed(m_cmp_db, QString());
}

WEXA_VTR_MANAGER::~WEXA_VTR_MANAGER()
{
  // Either pointer may be null: the cmp database is not even tried when the map fails to load.
  for (VTR_KEYPOINTS_DB* db : {m_map_db, m_cmp_db})
  {
    if (!db)
      continue;
    // The manager destroys by name, so the name is asked of the database itself; the map may be
    // held under another one than MAP_NAME.
    const QString name = db->get_name();
    WEXA_ASSERT(!name.isEmpty());
    if (!this->m_vtr_keypoints_manager->destroy_keypoints_db(name))
      WEXA_INTERNAL_ERROR("this->m_vtr_keypoints_manager->destroy_keypoints_db(name)");
  }
}

QString WEXA_VTR_MANAGER::get_map_name() const { return m_map_db ? m_map_db->get_name() : QString(); }

const VTR_STATE_TABLE* WEXA_VTR_MANAGER::find(const QString& state_machine) const
{
  if (!m_map_db)
    return nullptr;
  for (const VTR_TRANSFORMATION* transformation : m_map_db->get_transformations(VTR_TRANSFORMATION_REGISTER))
  {
    const VTR_STATE_TABLE* table = transformation->get_state_table();
    // The caller's name must already have '|' separators; one with '/' matches nothing. With
    // duplicate names the first table wins.
    if (table && hierarchical(table->get_fsm_name()) == state_machine)
      return table;
  }
  return nullptr;
}

void WEXA_VTR_MANAGER::get_state_machine_list(QStringList* state_machines)
{
  state_machines->clear();
  if (!m_map_db)
    return;
  for (const VTR_TRANSFORMATION* transformation : m_map_db->get_transformations(VTR_TRANSFORMATION_REGISTER))
    state_machines->append(hierarchical(transformation->get_state_table()->get_fsm_name()));
}

void WEXA_VTR_MANAGER::get_node_list(const QString& state_machine, QStringList* nodes)
{
  nodes->clear();
  if (const VTR_STATE_TABLE* table = find(state_machine))
  {
    // The table counts its registers from 1, so the last index is the size itself.
    for (int i = 1; i <= table->get_state_transformed_size(); ++i)
      nodes->append(hierarchical(table->get_transformed(i)));
  }
}

void WEXA_VTR_MANAGER::get_mnemonic_list(const QString& state_machine, QStringList* state_names, QStringList* patterns)
{
  state_names->clear();
  patterns->clear();
  // The same state machine as the node list's, so that the widths agree; an
  // entry other than 0 or 1 is a register without one value there.
  const VTR_STATE_TABLE* table = find(state_machine);
  if (!table)
    return;
  const int registers = table->get_state_transformed_size();
  for (int s = 1; s <= table->get_number_of_states(); ++s)
  {
    QString pattern;
    // Runs from the highest register down, so node i of get_node_list() is the i-th character from
    // the right. With three registers whose entries are 1, 0 and 2 for registers 1, 2 and 3, the
    // pattern is "X01".
    for (int b = registers; b >= 1; --b)
    {
      const int entry = table->get_transformed_entry(s, b);
      pattern += entry == 0 ? QLatin1Char('0') : entry == 1 ? QLatin1Char('1') : QLatin1Char('X');
    }
    // Name and pattern are appended in the same pass, so equal indexes in the two lists belong to
    // the same state.
    state_names->append(state_name(table->get_state_name(s)));
    patterns->append(pattern);
  }
}

void WEXA_VTR_MANAGER::dump()
{
  QString text;
  if (m_map_db)
  {
    for (const VTR_TRANSFORMATION* transformation : m_map_db->get_transformations(VTR_TRANSFORMATION_REGISTER))
    {
      const VTR_STATE_TABLE* table = transformation->get_state_table();
      const int registers = table->get_state_transformed_size();
      // The dump prints names as the database holds them, with '/' and with the part of a state's
      // name before the dot, unlike the lists above.
      text += QStringLiteral("fsm name: %1\n").arg(table->get_fsm_name());
      text += QStringLiteral("state transformed size: %1\n").arg(registers);
      text += QStringLiteral("number of states: %1\n").arg(table->get_number_of_states());
      for (int i = 1; i <= registers; ++i)
        text += QStringLiteral("register: %1\n").arg(table->get_transformed(i));
      for (int s = 1; s <= table->get_number_of_states(); ++s)
      {
        text += QStringLiteral("state_name: %1\n").arg(table->get_state_name(s));
        for (int b = registers; b >= 1; --b)
        {
          const int entry = table->get_transformed_entry(s, b);
          text += entry == 0 ? QLatin1Char('0') : entry == 1 ? QLatin1Char('1') : QLatin1Char('X');
        }
        text += QLatin1Char('\n');
      }
    }
  }
  // Reached without a map too, with an empty text; trimming drops the newline after the last
  // pattern.
  wexa_show_dump(text.trimmed());
}
