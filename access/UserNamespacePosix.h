#pragma once

#include <QString>

#include <optional>

// The two ways Linux tells which user namespace this process runs in; UserNamespaceProblem() takes the first
// that the kernel offers. Both say what UserNamespaceProblem() says: empty in the initial namespace, else the
// reason as a German sentence. They are apart so that tests can put each one to the same tricks.

// Asked of the kernel through a pidfd of this process, without any path (Linux 6.11 and later); nothing when
// the kernel does not know the question.
std::optional<QString> UserNamespaceProblemByPidfd();

// Read from /proc/self/ns/user and /proc/self/uid_map, each proved to be procfs's own file on the same mount
// as /proc, so that nothing mounted over them is taken for the kernel's word.
QString UserNamespaceProblemByProc();
