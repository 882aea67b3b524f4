# Run by tclsh with the host's path, a scratch directory and the examples
# folder: the example batch script through the host, and what it leaves.
lassign $argv host dir examples
file delete -force $dir
file mkdir $dir

proc check {what got expected} {
    if {$got ne $expected} {
        puts stderr "FAIL: $what: got {$got}, expected {$expected}"
        exit 1
    }
}

set env(WEXA_EXAMPLE_OUT) $dir
set pdf [file join $dir counter.pdf]
set setup [file join $examples counter.tvk]
set before [file mtime $setup]
if {[catch {exec $host --editor-main --printer-file $pdf --script [file join $examples batch-report.tcl] $setup \
                2>@1} output]} {
    puts stderr "FAIL: the host failed: $output"
    exit 1
}
check "done" [string match "*batch-report: done*" $output] 1
check "refusal" [string match "*bad storage qualifier type \"Sometimes\"*" $output] 1

# The list file: the example's signals, and a line per sample of its 64.
set f [open [file join $dir counter_list.txt]]
set lines [split [read $f] \n]
close $f
check "legend" [join [lrange $lines 0 7] |] "Signal Legend:||Key        Signal Name||0        = dut|enable|1        = dut|reset|2        = count|3        = dut|count\[7\]"
check "header" [lindex $lines 22] "Signals-> 0 1 2   3 4 5 6 7 8 9 10 11 12 13 14 "
check "first sample" [lindex $lines 26] "-32       1 0 E0h 1 1 1 0 0 0 0 0  1h 0  1  0  "
check "lines" [llength $lines] [expr {26 + 64 + 1}]

# The print: a PDF of the three pages of 64 samples at 30 a page.
set f [open $pdf rb]
check "PDF" [read $f 5] "%PDF-"
close $f
if {[auto_execok pdfinfo] ne ""} {
    check "pages" [regexp -inline {Pages:\s+\d+} [exec pdfinfo $pdf]] [list "Pages:           3"]
} else {
    puts "pdfinfo is not installed: the page count is not checked"
}
# The script changed nothing it did not take back, and saved nothing.
check "setup untouched" [file mtime $setup] $before
puts "host_example: ok"
