# A capture of the example from the instance manager, as a user makes it:
# Run, then wait until the instance has given its data and Run can be used
# again. For the stand-in host:
#   wexa_host --project examples/design/counter.project \
#             --script examples/run-capture.tcl examples/counter.tvk
# A failure says what the message window said meanwhile (a device whose data
# cannot be read, for one).
set errors_before [llength [host::errors]]
proc fail {what} {
    set said [lrange [host::errors] $::errors_before end]
    if {[llength $said] > 0} {
        append what ": " [join $said "; "]
    }
    error $what
}
host::trigger_action LMTQ_RUN_ANALYSIS_ACTION
if {[host::is_action_enabled LMTQ_RUN_ANALYSIS_ACTION]} {
    fail "the acquisition did not start"
}
for {set waited 0} {$waited < 60000} {incr waited 100} {
    host::wait 100
    if {[host::is_action_enabled LMTQ_RUN_ANALYSIS_ACTION]} break
}
if {![host::is_action_enabled LMTQ_RUN_ANALYSIS_ACTION]} {
    fail "the acquisition did not end within 60 s"
}
# The new data is shown: the Data page with its log, which holds samples
# (printing needs them).
if {![host::is_action_enabled LMTQ_EXPORT_ACTION] || ![host::is_action_enabled LMTQ_PRINT_ACTION]} {
    fail "no captured data is shown"
}
