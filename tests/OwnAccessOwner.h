#pragma once

#include "access/AccessOwner.h"

#if defined(_WIN32)
// The tests' password files belong to the account that runs them, never to the administrators.
inline TAccessOwner OwnAccessOwner()
{
    return TrustRunningAccount;
}
#else
#include <unistd.h>

// The tests' password files belong to the test's own user, root or not.
inline TAccessOwner OwnAccessOwner()
{
    return ::geteuid();
}
#endif
