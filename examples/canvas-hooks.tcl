# The advanced-trigger canvas's dialogs worked by the editor's GUI test
# hooks: Find, then Object Properties. Each command announces the hook that is
# to run inside the dialog it opens; in the host's test mode the hook runs
# from the dialog's event loop and, when it succeeds, the dialog is accepted
# as its OK would. Run it on a copy of the advanced example, which opens on
# the page of its condition, in test mode, the editor as the main window:
#
#     cp examples/counter_advanced.tvk /tmp/advanced.tvk
#     build/host/wexa_host --editor-main --test-mode \
#         --script examples/canvas-hooks.tcl /tmp/advanced.tvk
#
# Nothing is saved.

# Find: the canvas's scripted find searches every text of the blocks for
# "state[0]", Down (1 Up, 2 Down, other All). Inside the Find dialog its test
# run searches three times; past the one match each search asks whether to
# go on from the start (without a user: Yes), and the match, the node
# dut|state[0], ends selected alone and scrolled to the middle of the canvas.
wexa_find -find_string {state[0]} -direction 2

# Object Properties: a double-click on the middle of the canvas (its pixels;
# the host's window shows a canvas of 986 x 343) opens the dialog for the
# block there, the node found. Inside, the hook types the alias "test" and
# works the Parameters tab; the example's lock mode (conditions may change,
# blocks may not) keeps the type list as it is. OK makes one undo step.
wexa_on_property_dialog -x_coord 493 -y_coord 171

# Every dialog opened, was worked and closed: no error message.
set errors [host::errors]
if {[llength $errors]} {
  error "canvas-hooks: [join $errors {; }]"
}
puts "canvas-hooks: every chain ran"
