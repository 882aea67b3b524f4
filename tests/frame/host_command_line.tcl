# Run by tclsh with the host's path, a scratch directory and the example
# setup: the host's command line, its help, its errors, and the example
# opened in both modes with a screenshot.
lassign $argv host dir example
file mkdir $dir

proc check {what got expected} {
    if {$got ne $expected} {
        puts stderr "FAIL: $what: got {$got}, expected {$expected}"
        exit 1
    }
}
proc contains {what text part} {
    if {[string first $part $text] < 0} {
        puts stderr "FAIL: $what: {$part} not in {$text}"
        exit 1
    }
}
# The host's exit status and everything it wrote.
proc run {args} {
    if {[catch {exec $::host {*}$args 2>@1} output options]} {
        set code [dict get $options -errorcode]
        if {[lindex $code 0] eq "CHILDSTATUS"} {
            return [list [lindex $code 2] $output]
        }
        return [list $code $output]
    }
    return [list 0 $output]
}

lassign [run --help] status output
check "--help status" $status 0
foreach option {--script --screenshot --project --printer-file --editor-main --test-mode --help} {
    contains "--help" $output $option
}

foreach {arguments message} {
    {--bogus}                      {unknown option "--bogus"}
    {--script}                     {--script needs a file name}
    {--screenshot=}                {--screenshot needs a file name}
    {--screenshot a.png --screenshot b.png} {--screenshot is given more than once}
    {--printer-file}               {--printer-file needs a file name}
    {--printer-file a.pdf --printer-file=b.pdf} {--printer-file is given more than once}
    {--editor-main a.tvk b.tvk}    {--editor-main opens at most one setup file}
    {--project}                    {--project needs a file name}
    {--project a --project b}      {--project is given more than once}
} {
    lassign [run {*}$arguments] status output
    check "status of $arguments" $status 2
    contains "message of $arguments" $output $message
}

lassign [run --script [file join $dir missing.tcl]] status output
check "status of a missing script" $status 1
contains "message of a missing script" $output "missing.tcl failed"

# A Tcl error text is printed whole, also past a NUL in it.
set script [file join $dir nul.tcl]
set f [open $script w]
puts $f {error "before\0after"}
close $f
lassign [run --script $script] status output
check "status of a failing script" $status 1
contains "error text with a NUL" $output "failed: before\0after"

foreach mode {{} --editor-main} {
    set shot [file join $dir shot.png]
    file delete $shot
    lassign [run {*}$mode --screenshot $shot $example] status output
    check "status of --screenshot $mode" $status 0
    contains "opened $mode" $output "Opened [file normalize $example]"
    contains "screenshot message $mode" $output "screenshot written to"
    set f [open $shot rb]
    set magic [read $f 8]
    close $f
    check "PNG signature $mode" $magic "\x89PNG\r\n\x1a\n"
}
lassign [run --project [file join $dir missing.project] --script $script] status output
check "status of a missing project" $status 1
contains "message of a missing project" $output "Cannot open the project"

# A capture of the example from the instance manager, on the example's
# project and its simulated JTAG chain.
set examples [file dirname $example]
set shot [file join $dir capture.png]
lassign [run --project [file join $examples design counter.project] \
             --script [file join $examples run-capture.tcl] --screenshot $shot $example] status output
check "status of the capture" $status 0
contains "capture script" $output "run-capture.tcl done"
contains "capture screenshot" $output "screenshot written to"
puts "host_command_line: ok"
