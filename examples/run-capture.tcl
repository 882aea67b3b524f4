# A capture of the example from the instance manager, as a user makes it:
# Run, then wait until the instance has given its data and Run can be used
# again. For the stand-in host:
#   wexa_host --project examples/design/counter.project \
#             --script examples/run-capture.tcl examples/counter.tvk
host::trigger_action LMTQ_RUN_ANALYSIS_ACTION
if {[host::is_action_enabled LMTQ_RUN_ANALYSIS_ACTION]} {
    error "the acquisition did not start"
}
for {set waited 0} {$waited < 60000} {incr waited 100} {
    host::wait 100
    if {[host::is_action_enabled LMTQ_RUN_ANALYSIS_ACTION]} break
}
if {![host::is_action_enabled LMTQ_RUN_ANALYSIS_ACTION]} {
    error "the acquisition did not end within 60 s"
}
# The new data is shown: the Data page with its log.
if {![host::is_action_enabled LMTQ_EXPORT_ACTION]} {
    error "no captured data is shown"
}
