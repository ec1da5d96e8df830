/*
 * Puts a layer between SQLite and its default VFS that forwards file calls but can make writes,
 * truncates and syncs return an error instead. vfsOpen opens the real file inside the same buffer
 * as a small wrapper and gives SQLite kMethods, so later calls on that file arrive at the file
 * functions here, which look up the real file and pass the call on. The three fallible ones first
 * ask fails(), which advances one counter for the whole process and compares it with the armed
 * plan. installFaultVfs has to run before a connection is opened, since a connection keeps the VFS
 * it was opened with.
 */
#include "fault_vfs.hpp"

#include <sqlite3.h>

#include <cstring>
#include <stdexcept>

namespace sd::durability {

namespace {

sqlite3_vfs* g_real = nullptr;
// SQLite keeps a pointer to this structure after registration, so it must have static storage.
sqlite3_vfs g_vfs{};
bool g_armed = false;
FaultPlan g_plan;
// One count for all open files together, so a position is a place in the order of the whole flow,
// not within one file.
std::int64_t g_seen = 0;
std::int64_t g_injected = 0;

enum class Call { Write, Sync, Truncate };

// The result a failed call gives back, as SQLite's own unix layer maps errno.
int failure(Call call) {
    if (g_plan.error == FaultPlan::Error::DiskFull) return SQLITE_FULL;
    switch (call) {
        case Call::Write:
            return SQLITE_IOERR_WRITE;
        case Call::Sync:
            return SQLITE_IOERR_FSYNC;
        case Call::Truncate:
            return SQLITE_IOERR_TRUNCATE;
    }
    return SQLITE_IOERR;
}

// Counts the call; true when it is to fail.
bool fails() {
    if (!g_armed) return false;
    ++g_seen;
    // A plan with failAt 0 still counts, which is how a dry run learns how many positions there
    // are to try.
    if (g_plan.failAt <= 0) return false;
    // With failAt 3 and five calls, Once fails call 3 alone, while FromThenOn fails calls 3, 4 and
    // 5 and leaves g_injected at 3.
    const bool hit = g_plan.spread == FaultPlan::Spread::Once ? g_seen == g_plan.failAt
                                                              : g_seen >= g_plan.failAt;
    if (hit) ++g_injected;
    return hit;
}

// base must stay the first member: SQLite holds only a sqlite3_file pointer, and real() casts it
// back to this type.
struct FaultFile {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* real(sqlite3_file* file) {
    return reinterpret_cast<FaultFile*>(file)->real;
}

int fileClose(sqlite3_file* f) {
    sqlite3_file* r = real(f);
    const int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}
int fileRead(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
    return real(f)->pMethods->xRead(real(f), buf, amount, offset);
}
int fileWrite(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
    if (fails()) return failure(Call::Write);
    return real(f)->pMethods->xWrite(real(f), buf, amount, offset);
}
int fileTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (fails()) return failure(Call::Truncate);
    return real(f)->pMethods->xTruncate(real(f), size);
}
int fileSync(sqlite3_file* f, int flags) {
    if (fails()) return failure(Call::Sync);
    return real(f)->pMethods->xSync(real(f), flags);
}
int fileSize(sqlite3_file* f, sqlite3_int64* size) {
    return real(f)->pMethods->xFileSize(real(f), size);
}
int fileLock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xLock(real(f), level);
}
int fileUnlock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xUnlock(real(f), level);
}
int fileCheckReserved(sqlite3_file* f, int* out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int fileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int fileSectorSize(sqlite3_file* f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
int fileDevice(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
// Shared-memory calls are neither counted nor failed, so they take up no position in a plan.
int fileShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
int fileShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void fileShmBarrier(sqlite3_file* f) {
    real(f)->pMethods->xShmBarrier(real(f));
}
int fileShmUnmap(sqlite3_file* f, int deleteFlag) {
    return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}
int fileFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return real(f)->pMethods->xFetch(real(f), offset, amount, out);
}
int fileUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) {
    return real(f)->pMethods->xUnfetch(real(f), offset, p);
}

// The entries are positional. Version 3 tells SQLite that the shared-memory calls, which came with
// version 2, and fetch and unfetch are present.
const sqlite3_io_methods kMethods = {
    3,           fileClose,  fileRead,    fileWrite,         fileTruncate, fileSync,
    fileSize,    fileLock,   fileUnlock,  fileCheckReserved, fileControl,  fileSectorSize,
    fileDevice,  fileShmMap, fileShmLock, fileShmBarrier,    fileShmUnmap, fileFetch,
    fileUnfetch,
};

int vfsOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* wrapper = reinterpret_cast<FaultFile*>(file);
    wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
    // Cleared first, so that an xOpen that fails before setting methods leaves null here for the
    // check below.
    wrapper->real->pMethods = nullptr;
    // The real VFS gets itself as first argument, not the wrapper, because it may look up its own
    // data through it.
    const int rc = g_real->xOpen(g_real, name, wrapper->real, flags, outFlags);
    // SQLite closes whatever xOpen leaves with methods, even after a failure.
    file->pMethods = wrapper->real->pMethods ? &kMethods : nullptr;
    return rc;
}
int vfsDelete(sqlite3_vfs*, const char* name, int syncDir) {
    return g_real->xDelete(g_real, name, syncDir);
}
int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return g_real->xAccess(g_real, name, flags, out);
}
int vfsFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return g_real->xFullPathname(g_real, name, n, out);
}
void* vfsDlOpen(sqlite3_vfs*, const char* name) {
    return g_real->xDlOpen(g_real, name);
}
void vfsDlError(sqlite3_vfs*, int n, char* out) {
    g_real->xDlError(g_real, n, out);
}
void (*vfsDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return g_real->xDlSym(g_real, handle, symbol);
}
void vfsDlClose(sqlite3_vfs*, void* handle) {
    g_real->xDlClose(g_real, handle);
}
int vfsRandomness(sqlite3_vfs*, int n, char* out) {
    return g_real->xRandomness(g_real, n, out);
}
int vfsSleep(sqlite3_vfs*, int micros) {
    return g_real->xSleep(g_real, micros);
}
int vfsCurrentTime(sqlite3_vfs*, double* out) {
    return g_real->xCurrentTime(g_real, out);
}
int vfsGetLastError(sqlite3_vfs*, int n, char* out) {
    return g_real->xGetLastError(g_real, n, out);
}
int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return g_real->xCurrentTimeInt64(g_real, out);
}

}  // namespace

void installFaultVfs() {
    // Besides saving work, this keeps a second call from finding g_vfs as the default and making
    // it forward to itself.
    if (g_real) return;
    sqlite3_initialize();
    g_real = sqlite3_vfs_find(nullptr);
    // Version 2 is the first with xCurrentTimeInt64, which vfsCurrentTimeInt64 forwards.
    if (!g_real || g_real->iVersion < 2) throw std::runtime_error("no default VFS to wrap");
    g_vfs.iVersion = 2;
    // SQLite allocates this many bytes per file: with a 16-byte wrapper and a real size of 120 it
    // is 136, and the real file starts at byte 16.
    g_vfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + g_real->szOsFile;
    g_vfs.mxPathname = g_real->mxPathname;
    g_vfs.zName = "stuntdrive-faults";
    g_vfs.xOpen = vfsOpen;
    g_vfs.xDelete = vfsDelete;
    g_vfs.xAccess = vfsAccess;
    g_vfs.xFullPathname = vfsFullPathname;
    g_vfs.xDlOpen = vfsDlOpen;
    g_vfs.xDlError = vfsDlError;
    g_vfs.xDlSym = vfsDlSym;
    g_vfs.xDlClose = vfsDlClose;
    g_vfs.xRandomness = vfsRandomness;
    g_vfs.xSleep = vfsSleep;
    g_vfs.xCurrentTime = vfsCurrentTime;
    g_vfs.xGetLastError = vfsGetLastError;
    g_vfs.xCurrentTimeInt64 = vfsCurrentTimeInt64;
    if (sqlite3_vfs_register(&g_vfs, 1) != SQLITE_OK) {
        throw std::runtime_error("the fault VFS could not be registered");
    }
}

void armFaults(const FaultPlan& plan) {
    g_plan = plan;
    g_seen = 0;
    g_injected = 0;
    g_armed = true;
}

void disarmFaults() {
    // Plan and counters stay as they are, so a test can disarm, reopen the file to check it, and
    // still read the counts of the armed run alone.
    g_armed = false;
}

std::int64_t faultCallsSeen() {
    return g_seen;
}

std::int64_t faultsInjected() {
    return g_injected;
}

}  // namespace sd::durability
