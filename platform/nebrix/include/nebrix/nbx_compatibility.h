// Whether a data log or a stored trigger still matches the design as last
// compiled (the open project's [compiled] record, docs/project-file.md): the
// instance's identification key must be among the compiled instances, with
// the checksum of its trigger.
#pragma once

class KRN_DATA_LOG;
class KRN_DATA_TRIGGER;
class KRN_DATA_SESSION;
class QString;

// is_log true: the trigger of the log as it stands now (the run of an
// acquisition into that log). A power-up log is judged by the instance's
// normal trigger, whose checksum the compiled design records.
bool nbx_tvk_check_compatibility(const KRN_DATA_LOG* log, bool is_log);
// is_log false: a trigger's stored (compiled) form, by its stored checksum.
bool nbx_tvk_check_compatibility(const KRN_DATA_TRIGGER* stored, bool is_log);

// Without an open project there is nothing to compare with: both answer true.

// The first form, telling why a log does not match: the compiled design
// cannot be read, the instance is not in it, or it was compiled with another
// trigger checksum. `reason` (when not null) is left empty on a match.
bool nbx_tvk_check_compatibility(const KRN_DATA_LOG* log, bool is_log, QString* reason);

// Records the session's instances with their stored trigger checksums as the
// project's compiled design, keeping the memory figures recorded there (what
// the suite's compilation does at its end). False without an open project or
// when the project cannot be written.
bool nbx_record_compiled_design(const KRN_DATA_SESSION* session, QString* error);
