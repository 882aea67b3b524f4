# A batch run over the example setup, as the suite's other tools script the
# logic analyzer editor: the captured data as a list file and as a printed
# PDF, a node added from a design location and taken back, the storage
# qualifier checked, and a wrong value caught as the Tcl error it is.
#
# Run it with the stand-in host, the editor as its main window:
#
#     build/host/wexa_host --editor-main --printer-file counter.pdf \
#         --script examples/batch-report.tcl examples/counter.tvk
#
# The list file goes to the folder named by the environment variable
# WEXA_EXAMPLE_OUT, or the current folder. The setup file is not changed.

set out [expr {[info exists env(WEXA_EXAMPLE_OUT)] ? $env(WEXA_EXAMPLE_OUT) : [pwd]}]
# The host opened the setup by its full path: the commands find it by that.
set setup [file normalize [file join [file dirname [info script]] counter.tvk]]

# The capture as text: a legend of the signals, then a line per sample.
set list [file join $out counter_list.txt]
wexa_show_list_view -filename $list
set f [open $list]
set lines [split [read $f] \n]
close $f
puts "batch-report: [llength $lines] lines in $list"

# The capture on paper: pages go to the host's printer file as PDF.
wexa_on_print_file

# The design's clock as a data node, from a location the hierarchy would
# hand over: one undo step, which the script takes back.
wexa_do_locate -schema [list -source $setup -object clk]
wexa_undo_view

# A node added straight by its name, and taken back as well.
wexa_add_node -filename $setup -nodename done_q
wexa_undo_view

# The pane's texts choose the storage qualifier; anything else is refused.
wexa_set_storage_qualifier -type Continuous
if {![catch {wexa_set_storage_qualifier -type Sometimes} message]} {
    error "an unknown storage qualifier type was taken"
}
puts "batch-report: refused as it should: $message"

# Help texts come from the commands themselves.
puts [wexa_show_list_view -help]
puts "batch-report: done"
