#pragma once
// Where the data files shipped with the program (the pictures under
// "assets/") are found at run time.

#include <QString>
#include <string_view>

namespace sorvane {

// The folder holding the program's data files: the folder of the running
// executable. The build copies app/assets next to the built program and the
// installation puts it beside the installed one, so one rule serves both.
QString resource_folder();

// resource_folder() joined with a "/"-separated relative path. Does not
// check that the file exists.
QString resource_path(std::string_view relative);

}  // namespace sorvane
