#pragma once

#include <cstdint>

namespace sd::durability {

// A layer over SQLite's default file system that makes a chosen write, sync or truncate fail, as
// a full disk (ENOSPC, which SQLite reads as SQLITE_FULL) or a failing disk (EIO, SQLite's
// SQLITE_IOERR_WRITE, _FSYNC or _TRUNCATE) would. Installing it makes it the default VFS of the
// process, so every connection goes through it; while unarmed it only passes calls on. The failed
// call changes nothing on disk.
struct FaultPlan {
    enum class Error { DiskFull, IoError };
    enum class Spread { Once, FromThenOn };  // one failed call, or the disk stays bad from then on

    std::int64_t failAt = 0;  // the n-th write, sync or truncate after arming, from 1; 0: none
    Error error = Error::DiskFull;
    Spread spread = Spread::Once;
};

// Registers the layer (once per process) as the default VFS.
void installFaultVfs();
// Counts calls from 0 and fails the one the plan names.
void armFaults(const FaultPlan& plan);
// Stops counting and failing calls; the count stays readable.
void disarmFaults();
// Writes, syncs and truncates seen since the last arming.
[[nodiscard]] std::int64_t faultCallsSeen();
// Calls failed since the last arming.
[[nodiscard]] std::int64_t faultsInjected();

}  // namespace sd::durability
