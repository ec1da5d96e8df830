// What a simulation run tells the designer: the summary table, the CSV of days and players, the
// chart of money and cars over the days, and the chest's outcomes against its odds.
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "simulate/drive.hpp"
#include "simulate/simulate.hpp"

namespace sd::sim {

namespace {

// Only chiSquareText uses this limit, and p of exactly 0.01 still counts as a match. A chest that
// follows its table falls below it by chance in about one test in a hundred, so one bad verdict
// proves little.
constexpr double kMatchLevel = 0.01;  // the chest matches its table unless p falls below this

// The upper regularised gamma function Q(a, x), for the chi-square distribution's tail: a series
// below a + 1, a continued fraction above (both converge quickly there).
double upperGamma(double a, double x) {
    // At zero the whole distribution lies in the tail. Returning here also keeps log(x) below from
    // being asked for the logarithm of zero or of a negative number.
    if (x <= 0.0) return 1.0;
    // The factor x^a * e^-x / gamma(a) is kept as a logarithm, since its parts can overflow or
    // underflow separately even when their product is an ordinary number.
    const double logPrefix = -x + a * std::log(x) - std::lgamma(a);
    if (x < a + 1.0) {
        double term = 1.0 / a;
        double sum = term;
        // Each term is the one before times x / (a + n), so no power or factorial is ever formed.
        // With a = 1 and x = 1 the terms are 1, 1/2, 1/6 and so on, adding up to 1.71828; times
        // e^-1 that is 0.632, and the result is 0.368.
        for (int n = 1; n < 1000; ++n) {
            term *= x / (a + n);
            sum += term;
            if (std::fabs(term) < std::fabs(sum) * 1e-15) break;
        }
        // The series yields the lower part P, so the tail is what is left of 1. Rounding can bring
        // P a hair above 1, and the max keeps the probability from turning negative.
        return std::max(0.0, 1.0 - sum * std::exp(logPrefix));
    }
    // Stands in for a denominator that comes out as zero in the fraction below, so that neither 1
    // / d nor an / c divides by zero.
    constexpr double tiny = 1e-300;
    double b = x + 1.0 - a;
    double c = 1.0 / tiny;
    double d = 1.0 / b;
    double h = d;
    // Lentz's method: c and d carry the ratios of successive numerators and denominators, and h is
    // multiplied by their product until that product is 1 to within rounding. With a = 1 and x =
    // 3, h starts at 1/3, the first step has an = 0 and delta = 1, and the result is e^-3, about
    // 0.0498.
    for (int i = 1; i < 1000; ++i) {
        const double an = -i * (i - a);
        b += 2.0;
        d = an * d + b;
        if (std::fabs(d) < tiny) d = tiny;
        c = b + an / c;
        if (std::fabs(c) < tiny) c = tiny;
        d = 1.0 / d;
        const double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1.0) < 1e-15) break;
    }
    return std::exp(logPrefix) * h;
}

std::string fixed(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

std::string grouped(std::int64_t value) {
    return withThousands(value);
}

// Indexed by the same source number as moneyBy, so the order must follow that of the sources. A
// source added without a name here would leave a null pointer at the end of the array.
const char* const kMoneyNames[kMoneySources] = {"level prizes", "coin runs", "chests",
                                                "daily gifts",  "missions",  "ad doubling"};
const char* const kKeyNames[kKeySources] = {"chests",   "daily gifts", "free key",
                                            "missions", "ad doubling", "level key ads"};
// CSV headings in the order of moneyBy, because writeCsv prints these and the values in two
// separate loops that agree only by index.
const char* const kMoneyColumns[kMoneySources] = {"money_level_prizes", "money_coin_runs",
                                                  "money_chests",       "money_daily_gifts",
                                                  "money_missions",     "money_ad_doubling"};
// Bound to the order of keysBy in the same way, and to that of kKeyNames.
const char* const kKeyColumns[kKeySources] = {"keys_chests",      "keys_daily_gifts",
                                              "keys_free_key",    "keys_missions",
                                              "keys_ad_doubling", "keys_level_ads"};

// Sums of one policy's players over all their days.
struct PolicyFigures {
    int players = 0;
    // Counts a day once for each player who lived it: 100 players over 30 days make 3000. It is
    // the divisor of each "per day" figure in the summary.
    std::int64_t playerDays = 0;
    std::int64_t sessions = 0, attempts = 0, wins = 0, falls = 0, quits = 0;
    std::int64_t coinRunWins = 0, coinRunLosses = 0, freeRoamRuns = 0;
    std::int64_t moneyBy[kMoneySources] = {}, moneySpent = 0;
    std::int64_t keysBy[kKeySources] = {}, keysSpent = 0;
    std::int64_t chests = 0, interstitials = 0, rewardedAds = 0;
    std::int64_t missionsCompleted = 0, missionsClaimed = 0, carsBought = 0, carsWon = 0;
    std::int64_t logErrors = 0;
    std::array<std::int64_t, kChestRows> chestOutcomes{};
    // Holds one entry per player, including those who never got there, so that percentiles and the
    // owned share are taken over all the policy's players.
    std::vector<int> daysToOwnAll;  // INT_MAX: not within the run
    // Values from each player's last recorded day; a player without days adds nothing, so these
    // lists can be shorter than the player count.
    std::vector<int> lastMoney, lastKeys, lastCars;
};

// Makes one pass over the players and adds each into the entry of their policy. The sums are
// 64-bit.
std::vector<PolicyFigures> figuresOf(const Results& results) {
    // Sized by the options rather than by the players found, so a policy without players keeps an
    // entry of zeros and the index matches options.policies everywhere below.
    std::vector<PolicyFigures> out(results.options.policies.size());
    for (const PlayerRecord& p : results.players) {
        // The policy number is used as an index unchecked; it must lie within options.policies.
        PolicyFigures& f = out[static_cast<std::size_t>(p.policy)];
        ++f.players;
        f.logErrors += p.logErrors;
        for (int r = 0; r < kChestRows; ++r) {
            f.chestOutcomes[static_cast<std::size_t>(r)] +=
                p.chestOutcomes[static_cast<std::size_t>(r)];
        }
        // Zero or less means the goal was not reached. INT_MAX sorts behind every real day, so
        // such players push the percentiles up instead of vanishing from them.
        f.daysToOwnAll.push_back(p.daysToOwnAll > 0 ? p.daysToOwnAll : INT_MAX);
        for (const DayRow& d : p.days) {
            ++f.playerDays;
            f.sessions += d.sessions;
            f.attempts += d.attempts;
            f.wins += d.wins;
            f.falls += d.falls;
            f.quits += d.quits;
            f.coinRunWins += d.coinRunWins;
            f.coinRunLosses += d.coinRunLosses;
            f.freeRoamRuns += d.freeRoamRuns;
            for (int s = 0; s < kMoneySources; ++s) f.moneyBy[s] += d.moneyBy[s];
            f.moneySpent += d.moneySpent;
            for (int s = 0; s < kKeySources; ++s) f.keysBy[s] += d.keysBy[s];
            f.keysSpent += d.keysSpent;
            f.chests += d.chests;
            f.interstitials += d.interstitials;
            f.rewardedAds += d.rewardedAds;
            f.missionsCompleted += d.missionsCompleted;
            f.missionsClaimed += d.missionsClaimed;
            f.carsBought += d.carsBought;
            f.carsWon += d.carsWon;
        }
        // back() on an empty vector is undefined, so a player without a single day is left out of
        // the closing figures.
        if (!p.days.empty()) {
            f.lastMoney.push_back(p.days.back().money);
            f.lastKeys.push_back(p.days.back().keys);
            f.lastCars.push_back(p.days.back().cars);
        }
    }
    return out;
}

// The value below which `percent` of the values lie, by nearest rank; INT_MAX when the list is
// empty.
int percentile(std::vector<int> values, double percent) {
    if (values.empty()) return INT_MAX;
    std::sort(values.begin(), values.end());
    // For the median of 4 values the rank is ceil(2.0) = 2, the lower of the two middle ones; for
    // the 90th percentile of 10 values it is 9, the last but one.
    const auto rank =
        static_cast<std::size_t>(std::ceil(percent / 100.0 * static_cast<double>(values.size())));
    // Ranks count from 1 and indexes from 0. Rank 0, which 0 percent gives, is caught before the
    // subtraction because the unsigned type would wrap, and the min holds the index inside the
    // list.
    return values[std::min(values.size() - 1, rank == 0 ? 0 : rank - 1)];
}

// An empty whole gives 0 rather than a NaN, so a policy without players or sessions still prints
// as 0.00.
double ratio(std::int64_t part, std::int64_t whole) {
    return whole == 0 ? 0.0 : static_cast<double>(part) / static_cast<double>(whole);
}

// A table with a row label column and one column per policy.
class Table {
  public:
    // Writes the header line at once, so the table must be constructed at the point of the output
    // where it is to appear. The stream is held by reference and must outlive it.
    Table(std::ostream& out, const std::vector<std::string>& columns) : out_(out) {
        width_ = 12;
        // A column is at least 12 wide and leaves two spaces before the longest policy name: a
        // name of 15 characters makes every column 17 wide.
        for (const std::string& c : columns) width_ = std::max(width_, c.size() + 2);
        std::string header(kLabel, ' ');
        for (const std::string& c : columns) header += pad(c);
        out_ << header << '\n';
    }
    void section(const std::string& title) { out_ << title << '\n'; }
    void row(const std::string& label, const std::vector<std::string>& cells) {
        std::string line = label;
        // A label too long for the label column pushes its own row to the right by what it needs;
        // a plain resize to 36 would cut it off.
        line.resize(std::max<std::size_t>(kLabel, label.size() + 1), ' ');
        for (const std::string& c : cells) line += pad(c);
        out_ << line << '\n';
    }

  private:
    static constexpr std::size_t kLabel = 36;
    [[nodiscard]] std::string pad(const std::string& cell) const {
        // A cell as wide as its column or wider still gets one space, so neighbouring numbers
        // never run together. The test also keeps the unsigned subtraction from wrapping.
        return cell.size() >= width_ ? " " + cell : std::string(width_ - cell.size(), ' ') + cell;
    }
    std::ostream& out_;
    std::size_t width_;
};

// Turns the INT_MAX marker back into words: in a run of 30 days it reads "> 30".
std::string dayText(int day, int days) {
    return day == INT_MAX ? "> " + std::to_string(days) : std::to_string(day);
}

std::string chiSquareText(const std::array<std::int64_t, kChestRows>& counts) {
    std::int64_t total = 0;
    for (std::int64_t c : counts) total += c;
    // With no chests there are no expected counts to compare, so the test is not run.
    if (total == 0) return "no chest was opened";
    const ChiSquare chi = chestChiSquare(counts);
    // Looks for the row with the fewest expected chests, since that one decides whether the
    // chi-square approximation holds. A row with odds of 0.01 expects 4 of 400 chests, which is
    // under the usual minimum of 5.
    double smallest = 1e300;
    for (int r = 0; r < kChestRows; ++r) {
        smallest = std::min(smallest, chestRowOdds(r) * static_cast<double>(total));
    }
    std::string text = "chi-square " + fixed(chi.statistic, 2) + ", " +
                       std::to_string(chi.degreesOfFreedom) +
                       " degrees of freedom, p = " + fixed(chi.pValue, 3) + ": ";
    // The statistic and p are still shown, but no verdict is given on them.
    if (smallest < 5.0) {
        return text + "too few chests for the test to say much (fewer than 5 expected in a row)";
    }
    return text + (chi.pValue >= kMatchLevel ? "the outcomes match the table's odds"
                                             : "the outcomes do NOT match the table's odds");
}

// Steps of 1, 2 or 5 times a power of ten, about `ticks` of them up to `top`.
double niceStep(double top, int ticks) {
    // The floor of 1 keeps log10 away from zero and negative numbers when there is nothing to
    // show.
    const double raw = std::max(top, 1.0) / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * power >= raw) return m * power;
    }
    // Reached only if rounding in log10 or pow leaves ten times the power just short of raw.
    return 10.0 * power;
}

// Works character by character into a new string, so the ampersands it writes itself are not
// escaped again.
std::string escapeXml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

std::string withThousands(std::int64_t value) {
    // Digits from the last, a comma before every third; the magnitude as unsigned so that the
    // most negative value has one too.
    std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    // The longest result is that of the most negative value: 19 digits, 6 commas and a sign, 26
    // characters.
    char text[32];
    char* p = text + sizeof text;
    int digits = 0;
    // The loop body runs before the test so that zero gives "0" and not an empty string.
    do {
        // The comma goes in just before the fourth, seventh and later digits from the right, so
        // none ever leads the number: 1234 is written as 4, 3, 2, comma, 1, while 123 gets none.
        if (digits > 0 && digits % 3 == 0) *--p = ',';
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        ++digits;
    } while (magnitude > 0);
    if (value < 0) *--p = '-';
    return std::string(p, text + sizeof text);
}

double chestRowOdds(int row) {
    // Two things share a name here: rewards::kChestRows is the table itself, the plain kChestRows
    // the number of its rows.
    const rewards::ChestRow& r = rewards::kChestRows[static_cast<std::size_t>(row)];
    // Both ends of a row's range belong to it, hence the + 1: a row from 10 to 19 covers ten
    // draws.
    return static_cast<double>(r.to - r.from + 1) / static_cast<double>(rewards::kChestDrawEnd);
}

std::string chestRowName(int row) {
    const rewards::Reward& r = rewards::kChestRows[static_cast<std::size_t>(row)].reward;
    // Both kinds of car leave the switch for the shared text below. Without a default, a compiler
    // can warn when a new kind of payment is not handled.
    switch (r.pays) {
        case rewards::Pays::Keys:
            return std::to_string(r.amount) + (r.amount == 1 ? " key" : " keys");
        case rewards::Pays::Money:
            return std::to_string(r.amount) + " money";
        case rewards::Pays::Car:
        case rewards::Pays::ChestCar:
            break;
    }
    return "a car";
}

ChiSquare chestChiSquare(const std::array<std::int64_t, kChestRows>& counts) {
    ChiSquare chi;
    std::int64_t total = 0;
    for (std::int64_t c : counts) total += c;
    // One less than the rows, because the total is fixed and the last count follows from the
    // others.
    chi.degreesOfFreedom = kChestRows - 1;
    // Leaves before the loop, where every expected count would be zero and the division
    // meaningless.
    if (total == 0) return chi;
    for (int r = 0; r < kChestRows; ++r) {
        // Each row needs odds above zero, as this is the divisor below.
        const double expected = chestRowOdds(r) * static_cast<double>(total);
        const double diff = static_cast<double>(counts[static_cast<std::size_t>(r)]) - expected;
        chi.statistic += diff * diff / expected;
    }
    // The chance of a statistic at least this large with k degrees of freedom is Q(k / 2,
    // statistic / 2), so a poor fit gives a small p.
    chi.pValue = upperGamma(chi.degreesOfFreedom / 2.0, chi.statistic / 2.0);
    return chi;
}

void writeSummary(const Results& results, std::ostream& out) {
    const Options& o = results.options;
    const std::vector<PolicyFigures> figures = figuresOf(results);
    out << "Economy simulation: " << grouped(o.players) << " players, " << o.days
        << (o.days == 1 ? " day" : " days") << ", seed " << o.seed << ", culture " << o.culture
        << (o.drive ? ", levels driven by the autopilot" : "") << '\n';
    if (results.interrupted) {
        out << "Stopped early: " << grouped(static_cast<std::int64_t>(results.players.size()))
            << " of " << grouped(o.players)
            << " players were simulated to the end; the figures are theirs.\n";
    }
    if (!results.failure.empty()) {
        out << "A player failed: " << results.failure << "\nThe figures are of the "
            << grouped(static_cast<std::int64_t>(results.players.size()))
            << " players simulated to the end.\n";
    }
    out << '\n';

    std::vector<std::string> columns;
    for (const Policy& p : o.policies) columns.push_back(p.name);
    Table table(out, columns);
    // Calls f once for each policy in the order of the columns, so that each row has as many cells
    // as the header has names.
    auto each = [&](auto f) {
        std::vector<std::string> cells;
        for (const PolicyFigures& pf : figures) cells.push_back(f(pf));
        return cells;
    };
    // Divides the policy's total by its player-days, which makes it a mean over days played; a
    // player with more recorded days weighs more.
    auto perDay = [&](auto value) {
        return each(
            [&](const PolicyFigures& f) { return fixed(ratio(value(f), f.playerDays), 2); });
    };
    auto perSession = [&](auto value) {
        return each([&](const PolicyFigures& f) { return fixed(ratio(value(f), f.sessions), 2); });
    };

    table.row("players", each([](const PolicyFigures& f) { return grouped(f.players); }));
    table.row("sessions per day", perDay([](const PolicyFigures& f) { return f.sessions; }));
    table.row("level attempts per session",
              perSession([](const PolicyFigures& f) { return f.attempts; }));
    table.row("levels won per day", perDay([](const PolicyFigures& f) { return f.wins; }));
    table.row("falls per day", perDay([](const PolicyFigures& f) { return f.falls; }));
    table.row("coin runs won per day",
              perDay([](const PolicyFigures& f) { return f.coinRunWins; }));

    table.section("days to own every car and the free-roam map");
    // The percent is captured by an initialiser in the lambda because, before C++20, a structured
    // binding cannot be captured directly.
    for (const auto& [label, percent] : {std::pair<const char*, double>{"  10th percentile", 10.0},
                                         {"  median", 50.0},
                                         {"  90th percentile", 90.0}}) {
        table.row(label, each([&, percent = percent](const PolicyFigures& f) {
                      return f.players ? dayText(percentile(f.daysToOwnAll, percent), o.days)
                                       : std::string("-");
                  }));
    }
    // Counts the entries that are real days, so the share is of all the policy's players and
    // agrees with the "> days" texts above.
    table.row("  owned by the last day", each([](const PolicyFigures& f) {
                  const auto owned = std::count_if(f.daysToOwnAll.begin(), f.daysToOwnAll.end(),
                                                   [](int d) { return d != INT_MAX; });
                  return fixed(100.0 * ratio(owned, f.players), 1) + "%";
              }));

    table.section("money earned per day, by source");
    for (int s = 0; s < kMoneySources; ++s) {
        table.row(std::string("  ") + kMoneyNames[s],
                  perDay([s](const PolicyFigures& f) { return f.moneyBy[s]; }));
    }
    // Adds the unrounded totals before dividing, so the last decimal may differ from the sum of
    // the rows printed above it.
    table.row("  all sources", perDay([](const PolicyFigures& f) {
                  std::int64_t sum = 0;
                  for (std::int64_t v : f.moneyBy) sum += v;
                  return sum;
              }));
    table.row("  spent on cars and the map",
              perDay([](const PolicyFigures& f) { return f.moneySpent; }));

    table.section("keys per day, by source");
    for (int s = 0; s < kKeySources; ++s) {
        table.row(std::string("  ") + kKeyNames[s],
                  perDay([s](const PolicyFigures& f) { return f.keysBy[s]; }));
    }
    table.row("  all sources", perDay([](const PolicyFigures& f) {
                  std::int64_t sum = 0;
                  for (std::int64_t v : f.keysBy) sum += v;
                  return sum;
              }));
    table.row("  spent on chests", perDay([](const PolicyFigures& f) { return f.keysSpent; }));

    table.row("chests opened per day", perDay([](const PolicyFigures& f) { return f.chests; }));
    table.row("cars bought per day", perDay([](const PolicyFigures& f) { return f.carsBought; }));
    table.row("cars won per day (chest, gift)",
              perDay([](const PolicyFigures& f) { return f.carsWon; }));
    table.row("interstitials per session",
              perSession([](const PolicyFigures& f) { return f.interstitials; }));
    table.row("rewarded ads per session",
              perSession([](const PolicyFigures& f) { return f.rewardedAds; }));
    table.row("missions completed per day",
              perDay([](const PolicyFigures& f) { return f.missionsCompleted; }));
    table.row("missions claimed per day",
              perDay([](const PolicyFigures& f) { return f.missionsClaimed; }));

    table.section("at the end of the last day (median)");
    // The list is tested first because percentile would answer an empty one with INT_MAX, which
    // would be printed as an amount.
    table.row("  money", each([](const PolicyFigures& f) {
                  return f.lastMoney.empty() ? std::string("-")
                                             : grouped(percentile(f.lastMoney, 50.0));
              }));
    table.row("  keys", each([](const PolicyFigures& f) {
                  return f.lastKeys.empty() ? std::string("-")
                                            : grouped(percentile(f.lastKeys, 50.0));
              }));
    // The 28 is written out here and again as the top of the cars panel in writeChart; the two
    // have to change together.
    table.row("  cars owned (of 28)", each([](const PolicyFigures& f) {
                  return f.lastCars.empty() ? std::string("-")
                                            : std::to_string(percentile(f.lastCars, 50.0));
              }));

    // Pools the outcomes of all policies, which gives the rare rows more expected chests than a
    // single policy's test has.
    std::array<std::int64_t, kChestRows> all{};
    std::int64_t logErrors = 0;
    for (const PolicyFigures& f : figures) {
        for (int r = 0; r < kChestRows; ++r) {
            all[static_cast<std::size_t>(r)] += f.chestOutcomes[static_cast<std::size_t>(r)];
        }
        logErrors += f.logErrors;
    }
    std::int64_t total = 0;
    for (std::int64_t c : all) total += c;
    out << "\nchest outcomes, every policy: " << grouped(total) << " chests opened\n";
    out << "  outcome          table odds    simulated        count\n";
    for (int r = 0; r < kChestRows; ++r) {
        std::string line = "  " + chestRowName(r);
        // Sets the name column to exactly 16 characters, two of them the indent; a name of more
        // than 14 would be cut.
        line.resize(16, ' ');
        const std::string odds = fixed(100.0 * chestRowOdds(r), 4) + "%";
        const std::string seen =
            fixed(100.0 * ratio(all[static_cast<std::size_t>(r)], total), 4) + "%";
        const std::string count = grouped(all[static_cast<std::size_t>(r)]);
        // Right-aligns in 13 characters: "12.5000%" has 8 and gets 5 spaces. The min makes the
        // padding zero for longer text, where the unsigned subtraction would wrap.
        line += std::string(13 - std::min<std::size_t>(13, odds.size()), ' ') + odds;
        line += std::string(13 - std::min<std::size_t>(13, seen.size()), ' ') + seen;
        line += std::string(13 - std::min<std::size_t>(13, count.size()), ' ') + count;
        out << line << '\n';
    }
    out << "  " << chiSquareText(all) << '\n';
    // Figures and policies share their index, so each line names the policy whose chests it tests.
    for (std::size_t p = 0; p < figures.size(); ++p) {
        out << "  " << o.policies[p].name << ": " << chiSquareText(figures[p].chestOutcomes)
            << '\n';
    }
    out << "\ngame log: " << grouped(logErrors)
        << " error lines (ads not ready when asked for, and any fault)\n";
    if (o.drive) writeLevelTable(results, out);
}

void writeCsv(const Results& results, std::ostream& out) {
    // The order of these names is repeated by hand in the loops below; a column added, moved or
    // dropped here needs the same change there.
    out << "player,policy,day,sessions,attempts,wins,falls,quits,coin_run_wins,coin_run_losses,"
           "free_roam_runs,money,keys,cars_owned,free_roam_owned";
    for (const char* c : kMoneyColumns) out << ',' << c;
    out << ",money_spent";
    for (const char* c : kKeyColumns) out << ',' << c;
    out << ",keys_spent,chests_opened,interstitials,rewarded_ads,missions_completed,"
           "missions_claimed,cars_bought,cars_won\n";
    // Declared outside the loops so that its memory is reused from row to row.
    std::string line;
    // Enough for any 32-bit value, as -2147483648 takes 11 characters. put ignores the error code
    // on the strength of this, so it must not be handed much larger numbers.
    char number[16];
    // Puts the comma in front of the value, so the row has to begin with a field written without
    // it: the player's index.
    auto put = [&](std::int64_t v) {
        const auto [end, ec] = std::to_chars(number, number + sizeof number, v);
        (void)ec;
        line += ',';
        line.append(number, end);
    };
    for (const PlayerRecord& p : results.players) {
        const std::string& policy =
            results.options.policies[static_cast<std::size_t>(p.policy)].name;
        for (std::size_t day = 0; day < p.days.size(); ++day) {
            const DayRow& d = p.days[day];
            line = std::to_string(p.index);
            line += ',';
            line += policy;
            // Days are stored from 0 and written from 1.
            put(static_cast<std::int64_t>(day) + 1);
            // The values in the braces must all have one type for the list to compile, so a field
            // of another width needs a put of its own, as moneySpent could have.
            for (std::int32_t v :
                 {d.sessions, d.attempts, d.wins, d.falls, d.quits, d.coinRunWins, d.coinRunLosses,
                  d.freeRoamRuns, d.money, d.keys, d.cars, d.freeRoamOwned}) {
                put(v);
            }
            for (std::int32_t v : d.moneyBy) put(v);
            put(d.moneySpent);
            for (std::int32_t v : d.keysBy) put(v);
            for (std::int32_t v :
                 {d.keysSpent, d.chests, d.interstitials, d.rewardedAds, d.missionsCompleted,
                  d.missionsClaimed, d.carsBought, d.carsWon}) {
                put(v);
            }
            line += '\n';
            out << line;
        }
    }
}

void writeChart(const Results& results, std::ostream& out) {
    const Options& o = results.options;
    const int days = o.days;
    const std::size_t policies = o.policies.size();
    // Per policy and day: mean, 10th and 90th percentile of money and of cars owned.
    struct Series {
        // One entry per day is appended to each of the three, so the day number is the index when
        // the lines are drawn.
        std::vector<double> mean, low, high;
    };
    std::vector<Series> money(policies), cars(policies);
    std::vector<std::vector<int>> values(policies);
    double moneyTop = 0.0;
    // Gathers one day's values from all players, sorted by policy, first for money and then for
    // cars; the same lists are cleared and filled again each time.
    for (int d = 0; d < days; ++d) {
        for (int what = 0; what < 2; ++what) {
            for (auto& v : values) v.clear();
            for (const PlayerRecord& p : results.players) {
                // The day is indexed unchecked, so each player in the results needs a row for
                // every one of the o.days days.
                const DayRow& row = p.days[static_cast<std::size_t>(d)];
                values[static_cast<std::size_t>(p.policy)].push_back(what == 0 ? row.money
                                                                               : row.cars);
            }
            for (std::size_t p = 0; p < policies; ++p) {
                Series& s = (what == 0 ? money : cars)[p];
                const std::vector<int>& v = values[p];
                double sum = 0.0;
                for (int x : v) sum += x;
                // A policy without players gets zeros, which avoids dividing by zero here and
                // drawing percentile's INT_MAX in the two lines below.
                s.mean.push_back(v.empty() ? 0.0 : sum / static_cast<double>(v.size()));
                s.low.push_back(v.empty() ? 0.0 : percentile(v, 10.0));
                s.high.push_back(v.empty() ? 0.0 : percentile(v, 90.0));
                // The money axis is scaled to the top of the highest band over all policies and
                // days.
                if (what == 0) moneyTop = std::max(moneyTop, s.high.back());
            }
        }
    }

    const char* const colors[] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e",
                                  "#9467bd", "#8c564b", "#e377c2", "#7f7f7f"};
    constexpr double kWidth = 900, kLeft = 80, kRight = 860, kPanel = 230;
    // With a height of 230 the panels end at 300 and 620. The day labels reach 32 below that, to
    // 652, just above the legend at 665.
    const double panelTop[2] = {70, 390};
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"900\" height=\"700\" "
           "viewBox=\"0 0 900 700\" font-family=\"sans-serif\" font-size=\"12\">\n"
        << "<rect width=\"" << kWidth << "\" height=\"700\" fill=\"white\"/>\n"
        << "<text x=\"450\" y=\"28\" text-anchor=\"middle\" font-size=\"16\">Economy simulation: "
        << withThousands(o.players) << " players, " << days << (days == 1 ? " day" : " days")
        << ", seed " << o.seed << "</text>\n"
        << "<text x=\"450\" y=\"46\" text-anchor=\"middle\" fill=\"#555\">line: mean over the "
           "policy's players; band: 10th to 90th percentile</text>\n";

    // The points span one interval fewer than there are days. The floor of 1 prevents a division
    // by zero in a one-day run, whose only point then sits at the left edge.
    const double xSpan = std::max(1, days - 1);
    auto x = [&](int d) { return kLeft + (kRight - kLeft) * d / xSpan; };
    for (int panel = 0; panel < 2; ++panel) {
        const double top = panelTop[panel];
        const double bottom = top + kPanel;
        // The floor of 100 keeps the axis from having no height when nobody has money. It also
        // makes the step at least 20, so the labels lose nothing when cast to whole numbers.
        const double yMax = panel == 0 ? std::max(100.0, moneyTop) : 28.0;
        const double step = panel == 0 ? niceStep(yMax, 5) : 4.0;
        // Rounds the top up to a full step: a highest value of 23000 with a step of 5000 gives an
        // axis to 25000. For cars, 28 is already seven steps of 4.
        const double yTop = std::ceil(yMax / step) * step;
        // SVG counts y downwards, so larger values are subtracted from the bottom edge.
        auto y = [&](double v) { return bottom - (bottom - top) * v / yTop; };
        out << "<text x=\"" << kLeft << "\" y=\"" << top - 10 << "\" font-size=\"14\">"
            << (panel == 0 ? "Money at the end of the day" : "Cars owned at the end of the day")
            << "</text>\n";
        // The half step of slack makes sure the top line is drawn even if repeated addition ends
        // slightly above yTop.
        for (double v = 0; v <= yTop + step / 2; v += step) {
            out << "<line x1=\"" << kLeft << "\" x2=\"" << kRight << "\" y1=\"" << fixed(y(v), 1)
                << "\" y2=\"" << fixed(y(v), 1) << "\" stroke=\"#e5e5e5\"/>\n"
                << "<text x=\"" << kLeft - 6 << "\" y=\"" << fixed(y(v) + 4, 1)
                << "\" text-anchor=\"end\">" << static_cast<long long>(v) << "</text>\n";
        }
        // For 30 days the step is 5. For 5 days niceStep gives 0.5, which the cast turns into 0;
        // the floor of 1 keeps the remainder below from dividing by zero.
        const int dayStep = std::max(1, static_cast<int>(niceStep(days, 10)));
        for (int d = 0; d < days; ++d) {
            // The first day is labelled too, though it is rarely a multiple of the step: 1, 5, 10
            // and so on.
            if ((d + 1) % dayStep != 0 && d != 0) continue;
            out << "<text x=\"" << fixed(x(d), 1) << "\" y=\"" << bottom + 16
                << "\" text-anchor=\"middle\">" << d + 1 << "</text>\n";
        }
        out << "<text x=\"" << (kLeft + kRight) / 2 << "\" y=\"" << bottom + 32
            << "\" text-anchor=\"middle\" fill=\"#555\">day</text>\n"
            << "<rect x=\"" << kLeft << "\" y=\"" << top << "\" width=\"" << kRight - kLeft
            << "\" height=\"" << kPanel << "\" fill=\"none\" stroke=\"#999\"/>\n";
        for (std::size_t p = 0; p < policies; ++p) {
            const Series& s = (panel == 0 ? money : cars)[p];
            // Colours repeat from the ninth policy on; the legend uses the same rule, so both
            // always agree.
            const char* color = colors[p % std::size(colors)];
            std::string band, line;
            for (int d = 0; d < days; ++d) {
                band +=
                    fixed(x(d), 1) + "," + fixed(y(s.high[static_cast<std::size_t>(d)]), 1) + " ";
            }
            // The lower edge is added from the last day back to the first, so that the polygon
            // runs around the band; in forward order its outline would cross itself.
            for (int d = days - 1; d >= 0; --d) {
                band +=
                    fixed(x(d), 1) + "," + fixed(y(s.low[static_cast<std::size_t>(d)]), 1) + " ";
            }
            for (int d = 0; d < days; ++d) {
                line +=
                    fixed(x(d), 1) + "," + fixed(y(s.mean[static_cast<std::size_t>(d)]), 1) + " ";
            }
            out << "<polygon points=\"" << band << "\" fill=\"" << color
                << "\" fill-opacity=\"0.15\" stroke=\"none\"/>\n"
                << "<polyline points=\"" << line << "\" fill=\"none\" stroke=\"" << color
                << "\" stroke-width=\"2\"/>\n";
        }
    }
    for (std::size_t p = 0; p < policies; ++p) {
        // Five entries fit in a row, 150 apart. The sixth policy has p % 5 = 0 and p / 5 = 1, so
        // it starts a second row 18 lower; the integer division is what makes the rows.
        const double lx = kLeft + 10 + 150.0 * static_cast<double>(p % 5);
        const double ly = 665 + 18.0 * static_cast<double>(p / 5);
        out << "<rect x=\"" << lx << "\" y=\"" << ly - 9 << "\" width=\"14\" height=\"10\" fill=\""
            << colors[p % std::size(colors)] << "\"/>\n"
            << "<text x=\"" << lx + 20 << "\" y=\"" << ly << "\">" << escapeXml(o.policies[p].name)
            << "</text>\n";
    }
    out << "</svg>\n";
}

}  // namespace sd::sim
