// The profile opened on whatever bytes a disk, a crash or a user's tool left: the input is split
// into the file and its write-ahead log (its first two bytes give the file's length). Opening must
// never crash: it either refuses with a reason, or opens (a damaged file moved aside with a notice,
// a fresh profile started), and an opened profile takes a write and holds it at the next opening.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/sqlite_store.hpp"

namespace {

std::filesystem::path folder() {
    // In memory where the system has such a folder: opening a profile flushes it to disk, which a
    // disk makes a matter of milliseconds per input. Kept for the process's lifetime (never freed,
    // so that the exit hook can still remove it).
    static const std::filesystem::path* dir = [] {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        auto* d = new std::filesystem::path(
            base / ("stuntdrive-fuzz-profile-" + std::to_string(::getpid())));
        std::filesystem::create_directories(*d);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder(), ignored);
        });
        return d;
    }();
    return *dir;
}

void writeFile(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

// With SD_FUZZ_WRITE_SEEDS set to a folder, a real profile (with and without its log) is written
// there first, as seeds the fuzzer can start from.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* seeds = std::getenv("SD_FUZZ_WRITE_SEEDS");
    if (!seeds) return 0;
    std::filesystem::create_directories(seeds);
    const auto dir = folder() / "seed";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "profile.db").string();
    {
        auto opened = sd::SqliteStore::open(path);
        if (!opened.store) return 0;
        opened.store->setInt("MoneyAmount", 1200);
        opened.store->setString("LastGiftDate", "2026-01-01");
        opened.store->maintain();
        opened.store->beginOccasion();
        opened.store->setInt("KeyAmount", 3);
        opened.store->setInt("IsCar2Sold", 1);
        opened.store->endOccasion();
        // Copied while open: the file and a log that still holds the last occasion.
        auto read = [](const std::string& p) {
            std::ifstream in(p, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        const std::string db = read(path);
        const std::string wal = read(path + "-wal");
        const std::string withLog = std::string(1, static_cast<char>(db.size() & 0xff)) +
                                    static_cast<char>((db.size() >> 8) & 0xff) + db + wal;
        std::ofstream(std::string(seeds) + "/open-profile-with-log", std::ios::binary) << withLog;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string db((std::istreambuf_iterator<char>(in)), {});
    const std::string closed = std::string(1, static_cast<char>(db.size() & 0xff)) +
                               static_cast<char>((db.size() >> 8) & 0xff) + db;
    std::ofstream(std::string(seeds) + "/closed-profile", std::ios::binary) << closed;
    std::filesystem::remove_all(dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto dir = folder() / "case";
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    std::filesystem::create_directories(dir);
    const auto path = dir / "profile.db";
    std::size_t mainSize = size;
    if (size >= 2) {
        mainSize = std::min<std::size_t>(size - 2, data[0] | (std::size_t{data[1]} << 8));
        writeFile(path, data + 2, mainSize);
        if (size - 2 > mainSize) {
            writeFile(dir / "profile.db-wal", data + 2 + mainSize, size - 2 - mainSize);
        }
    } else {
        writeFile(path, data, size);
    }

    {
        auto opened = sd::SqliteStore::open(path.string());
        if (!opened.store) {
            if (opened.error.empty()) std::abort();  // refused without a reason
            std::filesystem::remove_all(dir, ignored);
            return 0;
        }
        std::string reports;
        opened.store->setErrorSink([&](std::string_view m) { reports.append(m); });
        (void)opened.store->entries();
        opened.store->beginOccasion();
        opened.store->setInt("MoneyAmount", 77);
        opened.store->setString("LastGiftDate", "2026-02-03");
        opened.store->endOccasion();
        if (!reports.empty()) {  // the file system refused the write: nothing more to hold it to
            opened.store.reset();
            std::filesystem::remove_all(dir, ignored);
            return 0;
        }
    }
    auto again = sd::SqliteStore::open(path.string());
    if (!again.store || !again.notice.empty()) std::abort();  // our own write must reopen as is
    if (again.store->getInt("MoneyAmount") != 77 ||
        again.store->getString("LastGiftDate") != "2026-02-03") {
        std::abort();
    }
    again.store.reset();
    std::filesystem::remove_all(dir, ignored);
    return 0;
}
