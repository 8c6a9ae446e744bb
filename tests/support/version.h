// Test support: the programs' version as the tests expect to see it, once.
#pragma once

#include "tests/support/bulletin_text.h"

/// What --version prints after the program's name.
#define VERSION_TEXT "1.0beta"
/// The line that opens each run's block in the run log.
#define LOG_VERSION_LINE "* VEXAL version " VERSION_TEXT " execution began" CRLF
