# Run by a stock tclsh with the library's path: the package loads with
# `load` and its prefix, through the package index beside the library, and
# into further interpreters; unload removes the commands from one
# interpreter, and the library loads again after a full unload.
set library [lindex $argv 0]
set command wexa_dlg_trigger_property_dialog_accept

proc check {what got expected} {
    if {$got ne $expected} {
        puts stderr "FAIL: $what: got {$got}, expected {$expected}"
        exit 1
    }
}

load $library Wexa
check "provided version" [package present ::zelmora::wexa] 1.0
check "require" [package require ::zelmora::wexa 1.0] 1.0
check "commands" [llength [info commands wexa_*]] 36
check "qualified" [info commands ::zelmora::wexa::$command] ::zelmora::wexa::$command
check "result" [$command] 1
check "bad option" [catch {$command -bogus} message] 1
check "message" $message "$command: unknown option \"-bogus\": must be -h, -help or -long_help"

# Every command answers from a stock tclsh, where no analyzer window is the
# host's: help, refused options and the missing window are answers, never a
# stop.
foreach name [info commands wexa_*] {
    check "$name help" [string match "usage: $name*" [$name -h]] 1
    check "$name bogus" [catch {$name -bogus 1} message] 1
    check "$name bogus message" [string match "$name: unknown option \"-bogus\"*" $message] 1
}
check "open" [catch {wexa_open_file -filename /x.tvk} message] 1
check "open message" $message "wexa_open_file: the host has no main window to work in"
check "open needs its file" [catch {wexa_open_file} message] 1
check "find" [catch {wexa_find -filename x} message] 1
check "find message" $message "wexa_find: unknown option \"-filename\": must be -direction, -find_string, -h, -help or -long_help"
check "add node" [catch {wexa_add_node -filename /x.tvk -nodename n} message] 1
check "add node message" $message "wexa_add_node: no logic analyzer window shows /x.tvk"
check "locate" [catch {wexa_do_locate -schema {-object n}} message] 1
check "locate message" $message "wexa_do_locate: the location cannot be read: the location names no -source"
check "list" [catch {wexa_show_list_view -filename /tmp/x.txt} message] 1
check "list message" $message "wexa_show_list_view: the host has no main window to work in"
check "hook" [catch {wexa_find -direction 1 -find_string x} message] 1
check "hook message" $message "wexa_find: the host has no main window to work in"
check "dialog hook" [catch {wexa_dlg_trigger_time_units_dialog -time 1 -time_unit_index 0} message] 1
check "dialog hook message" $message "wexa_dlg_trigger_time_units_dialog: no Time Units dialog is open"

# The only interpreter that has it: unload detaches the library from the
# process, and Tcl's exit later must not call into it.
unload $library Wexa
check "unloaded" [info commands wexa_*] ""
load $library Wexa
check "loaded again" [$command] 1

# The package index, and `load {} Wexa` once the library is loaded.
interp create indexed
indexed eval [list lappend auto_path [file dirname $library]]
check "package index" [indexed eval {package require ::zelmora::wexa 1.0}] 1.0
# A forgotten package is provided again by the next require, twice over.
foreach round {1 2} {
    indexed eval {package forget ::zelmora::wexa}
    check "forgotten $round" [indexed eval {package provide ::zelmora::wexa}] ""
    check "required again $round" [indexed eval {package require ::zelmora::wexa 1.0}] 1.0
    check "present again $round" [indexed eval {package present ::zelmora::wexa}] 1.0
    check "works again $round" [indexed eval [list $command]] 1
}
interp create again
again eval {load {} Wexa}
check "load {} Wexa" [again eval {package present ::zelmora::wexa}] 1.0

# Unloading from one interpreter leaves the others their commands.
unload $library Wexa
check "after unload" [info commands wexa_*] ""
check "others keep theirs" [indexed eval [list $command]] 1
check "and theirs" [again eval [list $command]] 1
interp delete indexed
puts "tcl_package: ok"
