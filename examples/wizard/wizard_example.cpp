// A host of the wizard interface: builds an analyzer setup for an IP core
// without the editor's frame window, the way an IP-core wizard does, and
// leaves the setup file and one HDL file per advanced trigger level.
//
//     wexa_wizard_example <output folder>
//
// writes <output folder>/wizard_example.tvk (the editor opens it) and
// <output folder>/trig_level_1.v, trig_level_3.v (docs/trigger-hdl.md).
// Every step of WEXA_WIZARD is run once, in the order the interface asks.
#include "dialogs/wexa_wizard.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

#include <cstdio>

namespace
{

int fail(const char* step, const QString& reason = QString())
{
  std::fprintf(stderr, "wexa_wizard_example: %s failed%s%s\n", step, reason.isEmpty() ? "" : ": ",
               reason.toLocal8Bit().constData());
  return 1;
}

}  // namespace

int main(int argc, char** argv)
{
  QApplication app(argc, argv);
  if (argc != 2)
  {
    std::fprintf(stderr, "usage: wexa_wizard_example <output folder>\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  if (!QDir().mkpath(folder))
    return fail("making the output folder", folder);

  WEXA_WIZARD wizard;

  // The private data session and the core's settings: 4 trigger nodes that
  // are also captured, 8 data nodes, 2K samples, 3 trigger levels.
  if (!wizard.create_session())
    return fail("create_session");
  const bool initialized =
      wizard.initialize_data_nodes_allocated(8) && wizard.initialize_trigger_nodes_allocated(4) &&
      wizard.initialize_sample_depth(2048) && wizard.initialize_segment_size(0) &&
      wizard.initialize_ram_type("Brixa") && wizard.initialize_trigger_level(3) &&
      wizard.initialize_trigger_in(false) && wizard.initialize_trigger_out(true) &&
      wizard.initialize_storage_qualifier_type("OFF") && wizard.initialize_record_data_discontinuities(false) &&
      // Level 1: the four trigger inputs read as a number reach 12, two pipeline stages.
      wizard.initialize_advanced_trigger_expression(
          0, "(compare({'acq_trigger_in[3]','acq_trigger_in[2]','acq_trigger_in[1]','acq_trigger_in[0]'},>=,12,cc,uc))#2") &&
      // Level 2 stays basic; level 3: input 0 rises while input 1 is low.
      wizard.initialize_advanced_trigger_expression(1, "NONE") &&
      wizard.initialize_advanced_trigger_expression(2, "and(mbpm('R',{'acq_trigger_in[0]'}),!'acq_trigger_in[1]')");
  if (!initialized)
    return fail("the initialisation");

  // The document, and the preview (node table, operator palette and
  // condition canvas) on a widget of the host's, shared out once it has its
  // size; it follows the edits below.
  if (!wizard.create_document())
    return fail("create_document", wizard.get_last_error());
  QWidget parent;
  parent.resize(800, 600);
  if (!wizard.create_frame(&parent))
    return fail("create_frame");
  wizard.resize_frame();

  // Queries, and the host's edits: a user node and a group in one undo step.
  int levels = 0;
  QString depth, ram;
  wizard.get_trigger_level(&levels);
  wizard.get_sample_depth(&depth);
  wizard.get_ram_type(&ram, true);
  std::printf("levels: %d, sample depth: %s, RAM: %s, trigger out: %s\n", levels, depth.toLocal8Bit().constData(),
              ram.toLocal8Bit().constData(), wizard.is_trigger_out_enabled() ? "on" : "off");
  wizard.begin_action();
  const bool edited = wizard.insert_node("core|status[0]") && wizard.insert_node("core|status[1]");
  const int rows = 6;  // the four trigger nodes, then the two just inserted
  const bool grouped = edited && wizard.group_node(rows - 2, rows - 1);
  wizard.end_action();
  if (!grouped)
    return fail("the node edits");
  if (!wizard.is_advanced_trigger_complete(-1))
    return fail("is_advanced_trigger_complete");

  // One HDL file per advanced level, lined up, then the setup file.
  if (!wizard.create_triggers("trig", folder))
    return fail("create_triggers", wizard.get_last_error());
  for (int level = 0; level < levels; ++level)
  {
    QString expression;
    const bool advanced = wizard.get_trigger_expression(level, &expression);
    std::printf("level %d: %s, latency %d, delay %d%s%s\n", level + 1, advanced ? "advanced" : "basic",
                wizard.get_pipeline_latency(level), wizard.get_delay(level), advanced ? ": " : "",
                expression.toLocal8Bit().constData());
  }
  if (!wizard.is_advanced_trigger_used())
    return fail("is_advanced_trigger_used");
  const QByteArray setup = QDir(folder).filePath("wizard_example.tvk").toLocal8Bit();
  if (!wizard.save_document(setup.constData()))
    return fail("save_document", wizard.get_last_error());
  std::printf("saved %s\n", setup.constData());

  wizard.destroy_triggers();
  wizard.destroy_frame();
  wizard.destroy_document();
  return 0;
}
