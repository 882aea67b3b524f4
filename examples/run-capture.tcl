# A capture of the example from the instance manager, as a user makes it:
# Run, then wait until the instance has given its data (its data-ready
# status) and the acquisition has ended. For the stand-in host:
#   wexa_host --project examples/design/counter.project \
#             --script examples/run-capture.tcl examples/counter.tvk
#
# host::trigger_action fails with the reason when the run does not start
# (not compiled, the checksum differs, no device, ...); host::wait_for_capture
# answers the instances that gave data, or fails with how the acquisition
# ended.
host::trigger_action LMTQ_RUN_ANALYSIS_ACTION
set captured [host::wait_for_capture 60000]
puts "captured: $captured"
