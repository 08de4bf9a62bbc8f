#pragma once

#include <string>

namespace testsupport
{
    // The program built beside the tests.
    inline const std::string Program = BRISQUEL_TEST_BINARY_DIR "/brisquel";
}
