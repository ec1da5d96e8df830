#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.hpp"
#include "durability_fixture.hpp"
#include "platform/sqlite_store.hpp"
#include "profile/car_catalogue.hpp"

namespace sd::durability {

// A session that buys the garage's first cars one by one, run by `stuntdrive run` in this process
// on a seeded profile file, and what the file holds afterwards: each purchase is the money and
// the car written in one occasion.
class PurchaseSession {
  public:
    static constexpr std::int32_t kStartMoney = 100'000;
    static constexpr int kPurchases = 10;

    explicit PurchaseSession(std::string scriptPath) : scriptPath_(std::move(scriptPath)) {
        std::string script = "start\nwait 1.1\nexpect scene 2\n";
        int line = 3;
        for (int i = 0; i < kPurchases; ++i) {
            script += "tap MenuManager.BuyButtons[" + std::to_string(i) + "]\nframes 1\n";
            tapLines_.push_back(++line);
            ++line;
        }
        std::ofstream(scriptPath_) << script;
    }

    // A profile past the privacy panel, with money for every purchase.
    static bool seed(const std::string& profile) {
        auto opened = SqliteStore::open(profile);
        if (!opened.store) return false;
        opened.store->setInt("hasntPrivacyButtonAccepted", 1);
        opened.store->setInt("isInit", 1);
        opened.store->setInt("MoneyAmount", kStartMoney);
        return true;
    }

    struct Run {
        int code = 0;
        std::string out;
        std::string err;
        int stoppedAt = 0;  // the script line the run failed at, 0 when it did not
    };

    [[nodiscard]] Run run(const std::string& profile) const {
        std::istringstream in;
        std::ostringstream out, err;
        Run r;
        r.code =
            app::runCli({"--profile", profile, "--seed", "7", "run", scriptPath_}, in, out, err);
        r.out = out.str();
        r.err = err.str();
        const std::string mark = scriptPath_ + ":";
        for (auto at = r.out.find(mark); at != std::string::npos && r.stoppedAt == 0;
             at = r.out.find(mark, at + 1)) {
            std::sscanf(r.out.c_str() + at + mark.size(), "%d", &r.stoppedAt);
        }
        return r;
    }

    struct Found {
        int half =
            0;  // purchases the file holds that the run did not keep, or money without its car
        int lost = 0;  // purchases the run made before it stopped that the file does not hold
        std::string problem;  // the reopened file's error, notice or failed check; empty when whole
    };

    // What the profile file holds after `r`: every purchase made before the line the run stopped
    // at, each with its money, and none from that line on (all of them when the run passed; none
    // when the profile could not be opened).
    [[nodiscard]] Found judge(const Run& r, const std::string& profile) const {
        Found f;
        auto reopened = SqliteStore::open(profile);
        if (!reopened.store) {
            f.problem = reopened.error;
            return f;
        }
        if (!reopened.notice.empty()) f.problem = reopened.notice;
        if (const std::string check = integrityCheck(profile); check != "ok") f.problem = check;
        std::int32_t spent = 0;
        for (int i = 0; i < kPurchases; ++i) {
            const CatalogueCar& car = kCarCatalogue[static_cast<std::size_t>(i)];
            const bool owned = reopened.store->getInt(car.key) == 1;
            if (owned) spent += car.price;
            const bool madeBefore =
                r.code == 0 ||
                (r.code == 1 && tapLines_[static_cast<std::size_t>(i)] < r.stoppedAt);
            if (madeBefore && !owned) ++f.lost;
            if (!madeBefore && owned) ++f.half;
        }
        if (reopened.store->getInt("MoneyAmount") != kStartMoney - spent) ++f.half;
        return f;
    }

  private:
    std::string scriptPath_;
    std::vector<int> tapLines_;
};

}  // namespace sd::durability
