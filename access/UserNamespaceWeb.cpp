#include "UserNamespace.h"

// A page cannot mount anything over the web server's files: the record comes from the page's own server.
QString UserNamespaceProblem()
{
    return QString();
}
