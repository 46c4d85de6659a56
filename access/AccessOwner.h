#pragma once

#if defined(_WIN32)
// On Windows the school's password file must belong to Administrators or SYSTEM; there is no owner to choose.
using TAccessOwner = int;
#else
#include <sys/types.h>

// Whose the school's password file and its folder must be: root in the program, the test's own user in tests.
using TAccessOwner = uid_t;
#endif
