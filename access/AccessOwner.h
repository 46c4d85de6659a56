#pragma once

#if defined(_WIN32)
// On Windows the school's password file must belong to Administrators or SYSTEM (0, what the program passes).
// Tests cannot give their files to either, so they pass TrustRunningAccount: then the account that runs the
// process counts as trusted too, as the test's own user does on other systems.
using TAccessOwner = int;
inline constexpr TAccessOwner TrustRunningAccount = 1;
#else
#include <sys/types.h>

// Whose the school's password file and its folder must be: root in the program, the test's own user in tests.
using TAccessOwner = uid_t;
#endif
