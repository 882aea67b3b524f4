# The editor's dialogs worked by its GUI test hooks, as the suite's GUI tests
# work them: each wexa_on_... command announces the hook that is to run
# inside the dialog it opens, then opens it; in the host's test mode the hook
# runs from the dialog's event loop and, when it succeeds, the dialog is
# accepted as its OK would. Run it on a copy of the example, in test mode,
# the editor as the main window:
#
#     cp examples/counter.tvk /tmp/demo.tvk
#     build/host/wexa_host --editor-main --test-mode \
#         --script examples/dialog-hooks.tcl /tmp/demo.tvk
#
# Without --test-mode (or WEXA_TEST_MODE=1) and without a display, each
# dialog is cancelled at once and said so, and the script ends with errors.
# Each Mnemonic Table Setup that changes the tables is one undo step of the
# document; nothing is saved.

set here [file dirname [file normalize [info script]]]

# Time Units: 10 ns from one sample to the next (units: 0 s, 1 ms, 2 us,
# 3 ns, 4 ps, 5 MHz).
wexa_on_time_units_dialog -time 10 -time_unit_index 3

# Mnemonic Table Setup, Add Table then Delete Table: the table "scratch : width
# = 1" is made and, being the first table, deleted again.
wexa_on_mnemonic_dialog -action {add table} -table_name scratch -table_width 1
wexa_on_mnemonic_dialog -action {delete table}

# Add Table, then three entries by the value dialog (Add Entry) into the
# first table: each value typed in unsigned decimal, the dialog's first
# radix, then shown in binary (radix item 5).
wexa_on_mnemonic_dialog -action {add table} -table_name phase -table_width 2
wexa_on_mnemonic_dialog -action {add entry} -entry_value 2 -entry_radix 5 -entry_mnemonic HIGH
wexa_on_mnemonic_dialog -action {add entry} -entry_value 0 -entry_radix 5 -entry_mnemonic LOW
wexa_on_mnemonic_dialog -action {add entry} -entry_value 1 -entry_radix 5 -entry_mnemonic MID
# Delete Entry: the entries stand in pattern order (00 LOW, 01 MID, 10 HIGH);
# row 1 is MID.
wexa_on_mnemonic_dialog -action {delete entry} -entry_row 1

# Import Table: the host's file dialog takes the file name, Import Table
# selects every table of that setup file, and OK brings them in.
wexa_on_mnemonic_dialog -action {import file} -import_filename [file join $here state-names.tvk]

# Every dialog opened, was worked and closed: no error message.
set errors [host::errors]
if {[llength $errors]} {
  error "dialog-hooks: [join $errors {; }]"
}
puts "dialog-hooks: every chain ran"
