#include "UserNamespace.h"

// Windows has no user namespaces in which an ordinary user could mount over the school's password file.
QString UserNamespaceProblem()
{
    return QString();
}
