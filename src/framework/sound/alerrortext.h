#pragma once

#include <string>

// The OpenAL text of an error code; never null, also for codes OpenAL does not name.
std::string alErrorText(int error);
