// The project's database folder: where the compiled revision's databases
// lie beside the design database (its keypoint files, docs/keypoints.md).
#pragma once

#include <QString>

// The folder set with gen_set_db_dir_path; else the folder of the design
// database the open project names, else the open project's directory.
// Empty without a project. Absolute, without a trailing separator.
QString gen_get_db_dir_path_string();

// Sets the folder every caller is given (made absolute); an empty text goes
// back to the project's. Back to that with the process state.
void gen_set_db_dir_path(const QString& folder);
