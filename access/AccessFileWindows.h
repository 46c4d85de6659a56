#pragma once

#include "AccessFile.h"

#include <chrono>

// How long a writer on Windows waits for another one to finish before it gives up with a message: long
// enough for any honest writer, short enough that a deployment never hangs.
inline constexpr std::chrono::milliseconds DefaultWriterWait{30000};

// WriteAccessFile with the wait for the writers' turn given, so that a test need not wait as long.
TAccessWrite WriteAccessFileWaiting(const QString& path, const QByteArray& record, TAccessOwner trustedOwner,
                                    const std::function<void()>& report, std::chrono::milliseconds wait);
