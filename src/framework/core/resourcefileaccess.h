#pragma once

#include <framework/core/configfileaccess.h>
#include <framework/qvml/qvmlfileaccess.h>

// Configuration files and markup documents read through the virtual file
// system and written to its write directory, as the running program does.
namespace resourcefileaccess
{
    ConfigFileAccess configFiles();
    QVMLFileAccess markupFiles();
}
