# Run by wexa_host --script: the host has loaded the package before it runs
# its scripts. A failed check fails the script, and the host exits with 1.
proc check {what got expected} {
    if {$got ne $expected} {
        error "$what: got {$got}, expected {$expected}"
    }
}

set command wexa_dlg_trigger_property_dialog_accept
check "provided version" [package present ::zelmora::wexa] 1.0
check "commands" [llength [info commands wexa_*]] 36
check "result" [$command] 1
check "bad option" [catch {$command -bogus} message] 1
check "message" $message "$command: unknown option \"-bogus\": must be -h, -help or -long_help"
check "help" [$command -help] "usage: $command"

# A forgotten package is provided again by the next require.
package forget ::zelmora::wexa
check "forgotten" [package provide ::zelmora::wexa] ""
check "required again" [package require ::zelmora::wexa 1.0] 1.0
check "works again" [$command] 1
