#include "platform/culture.hpp"

#include <gtest/gtest.h>

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace sd {
namespace {

UtcTime at(std::string_view iso) {
    const auto t = parseIso8601Utc(iso);
    EXPECT_TRUE(t.has_value()) << iso;
    return t.value_or(UtcTime{});
}

const std::vector<std::string> kCultures = {"en-US", "en-GB", "de-DE", "fr-FR",
                                            "ja-JP", "ar-SA", "th-TH", "fi-FI"};

// The general text of 2026-12-29T23:05:00Z in each culture, as ICU's data gives it (en-US writes
// U+202F before AM/PM; ar-SA writes Umm al-Qura dates in Arabic-Indic digits with right-to-left
// marks; th-TH the Buddhist year; fi-FI dots between hours, minutes and seconds).
TEST(Culture, WritesEachCulturesGeneralPattern) {
    const std::vector<std::pair<std::string, std::string>> examples = {
        {"en-US", "12/29/2026 11:05:00\u202FPM"},
        {"en-GB", "29/12/2026 23:05:00"},
        {"de-DE", "29.12.2026 23:05:00"},
        {"fr-FR", "29/12/2026 23:05:00"},
        {"ja-JP", "2026/12/29 23:05:00"},
        {"ar-SA",
         "\u0662\u0660\u200F/\u0667\u200F/\u0661\u0664\u0664\u0668 \u0647\u0640 "
         "\u0661\u0661:\u0660\u0665:\u0660\u0660 \u0645"},
        {"th-TH", "29/12/2569 23:05:00"},
        {"fi-FI", "29.12.2026 23.05.00"},
    };
    for (const auto& [name, text] : examples) {
        const Culture culture(name);
        EXPECT_EQ(culture.name(), name);
        EXPECT_EQ(culture.warning(), "");
        EXPECT_EQ(culture.format(at("2026-12-29T23:05:00Z")), text) << name;
    }
}

// Two-digit years and the hours around noon and midnight are where a general text loses an
// instant; the years 1901 and 2069 fall on both sides of any two-digit-year window.
TEST(Culture, EveryCultureReadsBackWhatItWrites) {
    const std::vector<std::string> instants = {
        "1901-03-02T11:59:59Z", "1970-01-01T00:00:00Z", "1999-12-31T23:59:59Z",
        "2000-02-29T12:00:00Z", "2000-02-29T00:30:00Z", "2026-01-01T00:00:00Z",
        "2026-07-04T13:07:09Z", "2026-12-29T23:05:00Z", "2038-01-19T03:14:08Z",
        "2069-06-15T18:45:30Z", "2099-12-31T23:59:59Z", "2150-10-10T10:10:10Z",
    };
    for (const auto& name : kCultures) {
        const Culture culture(name);
        for (const auto& iso : instants) {
            const std::string text = culture.format(at(iso));
            const auto back = culture.parse(text);
            ASSERT_TRUE(back.has_value()) << name << " " << iso << " wrote \"" << text << "\"";
            EXPECT_EQ(formatIso8601Utc(*back), iso) << name << " wrote \"" << text << "\"";
        }
    }
}

// The spread of instants every culture must read back: each hour of a day (with the exact midnight
// and noon, where day periods change), the first and the second half of every month, leap days,
// and years from 1 to 9999 with the Gregorian change of 1582 and two-digit-year windows between.
std::vector<UtcTime> spreadOfInstants() {
    std::vector<UtcTime> out;
    for (int h = 0; h < 24; ++h) {
        char iso[32];
        std::snprintf(iso, sizeof iso, "2026-03-14T%02d:%02d:%02dZ", h, (h * 7) % 60,
                      (h * 13) % 60);
        out.push_back(at(iso));
    }
    out.push_back(at("2026-03-15T00:00:00Z"));
    out.push_back(at("2026-03-15T12:00:00Z"));
    for (int month = 1; month <= 12; ++month) {
        for (int day : {3, 18}) {
            char iso[32];
            std::snprintf(iso, sizeof iso, "2027-%02d-%02dT%02d:30:45Z", month, day,
                          (month * 5) % 24);
            out.push_back(at(iso));
        }
    }
    for (const char* iso : {"1600-02-29T06:00:00Z", "2000-02-29T23:59:59Z", "2024-02-29T11:11:11Z",
                            "9996-02-29T18:00:00Z", "0001-01-01T00:00:00Z", "0099-12-31T23:59:59Z",
                            "0100-03-01T01:02:03Z", "0999-07-07T07:07:07Z", "1582-10-04T12:00:00Z",
                            "1582-10-15T12:00:00Z", "1899-12-31T13:00:00Z", "1970-01-01T00:00:00Z",
                            "2038-01-19T03:14:08Z", "2069-06-15T18:45:30Z", "2100-01-01T00:00:01Z",
                            "5000-05-05T05:05:05Z", "9999-12-31T23:59:59Z"}) {
        out.push_back(at(iso));
    }
    return out;
}

// Whether the instant lies before the first year of the culture's own calendar (the Hijri
// calendar of ar-SA starts in 622): such a year cannot be written as a positive year of it.
bool beforeTheCalendarBegins(const icu::Locale& locale, UtcTime t) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(
        icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(), locale, status));
    if (U_FAILURE(status)) return false;
    const auto millis = std::chrono::floor<std::chrono::milliseconds>(t).time_since_epoch();
    calendar->setTime(static_cast<UDate>(millis.count()), status);
    return U_SUCCESS(status) && calendar->get(UCAL_EXTENDED_YEAR, status) < 1;
}

// Every culture ICU lists reads back each instant of the spread to the second. The one other
// sound answer is the refusal of an instant before the culture's calendar begins (ar-SA before
// 622), which the profile holds in its culture-invariant companion instead: never a wrong instant.
TEST(Culture, EveryAvailableLocaleReadsBackTheSpreadOfInstants) {
    const std::vector<UtcTime> instants = spreadOfInstants();
    std::int32_t count = 0;
    const icu::Locale* locales = icu::Locale::getAvailableLocales(count);
    ASSERT_GT(count, 100);
    std::size_t exact = 0;
    std::map<std::string, std::size_t> refusedBeforeCalendar;
    for (std::int32_t i = 0; i < count; ++i) {
        UErrorCode status = U_ZERO_ERROR;
        const std::string tag = locales[i].toLanguageTag<std::string>(status);
        ASSERT_TRUE(U_SUCCESS(status)) << locales[i].getName();
        const Culture culture(tag);
        ASSERT_EQ(culture.warning(), "") << tag;
        for (const UtcTime t : instants) {
            const std::string text = culture.format(t);
            const auto back = culture.parse(text);
            if (back == t) {
                ++exact;
                continue;
            }
            ASSERT_FALSE(back.has_value())
                << tag << " read \"" << text << "\" written for " << formatIso8601Utc(t) << " as "
                << formatIso8601Utc(*back);
            ASSERT_TRUE(beforeTheCalendarBegins(locales[i], t))
                << tag << " does not read back \"" << text << "\", written for "
                << formatIso8601Utc(t);
            ++refusedBeforeCalendar[tag];
        }
    }
    std::string refused;
    for (const auto& [tag, n] : refusedBeforeCalendar)
        refused += " " + tag + " (" + std::to_string(n) + ")";
    std::printf(
        "checked %d locales x %zu instants: %zu read back exactly; refused as before the "
        "culture's calendar begins:%s\n",
        count, instants.size(), exact, refused.empty() ? " none" : refused.c_str());
    EXPECT_EQ(
        exact +
            [&] {
                std::size_t n = 0;
                for (const auto& entry : refusedBeforeCalendar) n += entry.second;
                return n;
            }(),
        static_cast<std::size_t>(count) * instants.size());
}

// ICU's own text of an instant for a culture's pattern, with the calendar the culture sets up:
// UTC, and Gregorian from the start.
class IcuWriter {
  public:
    IcuWriter(const std::string& tag, const std::string& pattern) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale locale = icu::Locale::forLanguageTag(tag, status);
        format_ = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern),
                                                          locale, status);
        EXPECT_TRUE(U_SUCCESS(status)) << tag;
        std::unique_ptr<icu::Calendar> calendar(format_->getCalendar()->clone());
        calendar->setTimeZone(*icu::TimeZone::getGMT());
        if (auto* gregorian = dynamic_cast<icu::GregorianCalendar*>(calendar.get())) {
            gregorian->setGregorianChange(-1e17, status);
        }
        format_->adoptCalendar(calendar.release());
    }

    std::string format(UtcTime t) const {
        const auto seconds = std::chrono::floor<std::chrono::seconds>(t).time_since_epoch();
        icu::UnicodeString text;
        format_->format(static_cast<UDate>(std::chrono::milliseconds(seconds).count()), text);
        std::string out;
        text.toUTF8String(out);
        return out;
    }

  private:
    std::unique_ptr<icu::SimpleDateFormat> format_;
};

// A culture keeps what it wrote and builds later texts from those pieces; every text must still be
// ICU's own for that pattern, byte for byte, in every culture ICU lists: the spread of instants,
// then many instants on a few days (where the pieces are reused), with fractions of a second,
// written twice and in turns longer than the culture keeps.
TEST(Culture, EveryAvailableLocaleWritesIcusOwnTextForEachInstant) {
    std::vector<UtcTime> instants = spreadOfInstants();
    std::mt19937_64 random(20260314);
    for (const char* iso :
         {"0622-07-19T00:00:00Z", "2026-12-31T00:00:00Z", "9999-12-30T00:00:00Z"}) {
        const UtcTime day = at(iso);
        for (int i = 0; i < 60; ++i) {
            instants.push_back(day + std::chrono::microseconds(static_cast<std::int64_t>(
                                         random() % (86'400ULL * 1'000'000ULL))));
        }
    }
    const std::size_t once = instants.size();
    for (std::size_t i = 0; i < once; i += 7) instants.push_back(instants[i]);

    std::int32_t count = 0;
    const icu::Locale* locales = icu::Locale::getAvailableLocales(count);
    for (std::int32_t l = 0; l < count; ++l) {
        UErrorCode status = U_ZERO_ERROR;
        const std::string tag = locales[l].toLanguageTag<std::string>(status);
        const Culture culture(tag);
        IcuWriter icu(tag, culture.pattern());
        for (const UtcTime t : instants) {
            ASSERT_EQ(culture.format(t), icu.format(t)) << tag << " " << formatIso8601Utc(t);
        }
    }
}

// Cultures of one name share what ICU wrote for any of them; each on a thread of its own still
// writes every instant as a culture alone does.
TEST(Culture, CulturesOfOneNameWriteTheSameTextsOnSeveralThreads) {
    std::vector<UtcTime> instants;
    for (int i = 0; i < 3000; ++i) {
        instants.push_back(at("2026-06-01T00:00:00Z") + std::chrono::seconds(i * 7919));
    }
    std::vector<std::vector<std::string>> written(4);
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < written.size(); ++k) {
        threads.emplace_back([&instants, &out = written[k], k] {
            const Culture culture("pt-BR");
            for (std::size_t i = 0; i < instants.size(); ++i) {
                out.push_back(culture.format(instants[(i * (k + 1)) % instants.size()]));
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    const IcuWriter icu("pt-BR", Culture("pt-BR").pattern());
    for (std::size_t k = 0; k < written.size(); ++k) {
        for (std::size_t i = 0; i < instants.size(); ++i) {
            ASSERT_EQ(written[k][i], icu.format(instants[(i * (k + 1)) % instants.size()]))
                << k << " " << i;
        }
    }
}

// Where ICU's own data put a no-break space inside a marker (es-US "a.\u00A0m.") or a day period
// in place of AM/PM (zh-TW), the text reads back, and typed with plain spaces as well.
TEST(Culture, ReadsMarkersWithNoBreakSpacesAndDayPeriods) {
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"es-US", "14/3/2026 12:07:09\u202Fa.\u00A0m.", "2026-03-14T00:07:09Z"},
        {"es-US", "14/3/2026 12:07:09 a. m.", "2026-03-14T00:07:09Z"},
        {"es-US", "14/3/2026 3:05:00 p. m.", "2026-03-14T15:05:00Z"},
        {"zh-TW",
         "2026/3/14 \u51CC\u6668"
         "12:07:09",
         "2026-03-14T00:07:09Z"},
        {"zh-TW",
         "2026/3/14 \u4E0B\u5348"
         "3:05:00",
         "2026-03-14T15:05:00Z"},
        {"zh-TW",
         "2026/3/14 \u665A\u4E0A"
         "11:59:59",
         "2026-03-14T23:59:59Z"},
    };
    for (const auto& [name, text, iso] : cases) {
        const Culture culture(name);
        const auto read = culture.parse(text);
        ASSERT_TRUE(read.has_value()) << name << " \"" << text << "\"";
        EXPECT_EQ(formatIso8601Utc(*read), iso) << name << " \"" << text << "\"";
    }
    EXPECT_EQ(Culture("es-US").format(at("2026-03-14T00:07:09Z")),
              "14/3/2026 12:07:09\u202Fa.\u00A0m.");
    EXPECT_EQ(Culture("zh-TW").format(at("2026-03-14T15:05:00Z")),
              "2026/3/14 \u4E0B\u5348"
              "3:05:00");
}

// The Gregorian-based calendars cover the whole range a stored time can take. The Hijri
// calendar has no years before 622: an instant that early is written with a negative year that
// does not read back, and reading gives nullopt rather than a wrong instant.
TEST(Culture, RangeEndsReadBackAndYearsBeyondAreRefused) {
    for (const auto& name : kCultures) {
        const Culture culture(name);
        const auto last = culture.parse(culture.format(at("9999-12-31T23:59:59Z")));
        ASSERT_TRUE(last.has_value()) << name;
        EXPECT_EQ(formatIso8601Utc(*last), "9999-12-31T23:59:59Z");

        const auto first = culture.parse(culture.format(at("0001-01-01T00:00:00Z")));
        if (name == "ar-SA") {
            EXPECT_FALSE(first.has_value());
        } else {
            ASSERT_TRUE(first.has_value()) << name;
            EXPECT_EQ(formatIso8601Utc(*first), "0001-01-01T00:00:00Z") << name;
        }
        EXPECT_FALSE(
            culture.parse(culture.format(at("9999-12-31T23:59:59Z") + std::chrono::hours(24))))
            << name << ": the year 10000 is past what a stored time can hold";
    }
    // Years before 1582 are proleptic Gregorian, like the invariant date.
    EXPECT_EQ(Culture("de-DE").format(at("1500-03-01T00:00:00Z")), "01.03.1500 00:00:00");
}

TEST(Culture, DropsFractionsOfASecond) {
    const Culture culture("en-GB");
    const UtcTime t = at("2026-05-05T05:05:05Z") + std::chrono::microseconds(999'999);
    EXPECT_EQ(culture.format(t), "05/05/2026 05:05:05");
    EXPECT_EQ(culture.parse(culture.format(t)), at("2026-05-05T05:05:05Z"));
}

// The free key and the missions read their stored texts every frame, and the free key writes its
// times to the log at each menu load: reading texts or writing instants again, in turns longer than
// the culture keeps, gives each its own value every time.
TEST(Culture, ReadingTextsAgainInAnyOrderGivesTheSameValues) {
    const Culture culture("en-GB");
    std::vector<std::pair<std::string, std::optional<UtcTime>>> texts;
    for (int day = 1; day <= 6; ++day) {
        const UtcTime t = at("2026-05-0" + std::to_string(day) + "T10:00:00Z");
        texts.emplace_back(culture.format(t), t);
    }
    texts.emplace_back("not a time", std::nullopt);
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < texts.size(); i += (round == 1 ? 2 : 1)) {
            EXPECT_EQ(culture.parse(texts[i].first), texts[i].second) << texts[i].first;
            EXPECT_EQ(culture.parse(texts[0].first), texts[0].second);
        }
    }
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i + 1 < texts.size(); i += (round == 1 ? 2 : 1)) {
            EXPECT_EQ(culture.format(*texts[i].second), texts[i].first);
            EXPECT_EQ(culture.format(*texts[i].second + std::chrono::milliseconds(1)),
                      texts[i].first);  // the same second, another instant
            EXPECT_EQ(culture.format(*texts[0].second), texts[0].first);
        }
    }
}

// Which texts written under one culture another one reads. Every pair is tried; the ones listed
// parse (en-GB and fr-FR share a pattern; the Thai Buddhist year is 543 years ahead, so it reads
// as another instant), every other pair gives nullopt.
TEST(Culture, ReadsAnotherCulturesTextOnlyWhereThePatternsAgree) {
    const UtcTime written = at("2026-12-29T23:05:00Z");
    const std::map<std::pair<std::string, std::string>, std::string> parsesAs = {
        {{"en-GB", "fr-FR"}, "2026-12-29T23:05:00Z"}, {{"fr-FR", "en-GB"}, "2026-12-29T23:05:00Z"},
        {{"th-TH", "en-GB"}, "2569-12-29T23:05:00Z"}, {{"th-TH", "fr-FR"}, "2569-12-29T23:05:00Z"},
        {{"en-GB", "th-TH"}, "1483-12-29T23:05:00Z"}, {{"fr-FR", "th-TH"}, "1483-12-29T23:05:00Z"},
    };
    for (const auto& writer : kCultures) {
        const std::string text = Culture(writer).format(written);
        for (const auto& reader : kCultures) {
            if (reader == writer) continue;
            const auto read = Culture(reader).parse(text);
            const auto expected = parsesAs.find({writer, reader});
            if (expected == parsesAs.end()) {
                EXPECT_FALSE(read.has_value()) << reader << " read " << writer << "'s \"" << text
                                               << "\" as " << formatIso8601Utc(*read);
            } else {
                ASSERT_TRUE(read.has_value()) << reader << " reading " << writer;
                EXPECT_EQ(formatIso8601Utc(*read), expected->second)
                    << reader << " reading " << writer;
            }
        }
    }
    EXPECT_EQ(Culture("de-DE").parse("12/29/2026 11:05:00 PM"), std::nullopt);
}

TEST(Culture, TakesAPlainSpaceForANoBreakSpace) {
    const Culture culture("en-US");
    EXPECT_EQ(culture.parse("12/29/2026 11:05:00 PM"), at("2026-12-29T23:05:00Z"));
    EXPECT_EQ(culture.parse("12/29/2026\u00A011:05:00\u00A0PM"), at("2026-12-29T23:05:00Z"));
    EXPECT_EQ(culture.parse("1/1/2026 12:00:00 AM"), at("2026-01-01T00:00:00Z"));
    EXPECT_EQ(culture.parse("1/1/2026 12:00:00 PM"), at("2026-01-01T12:00:00Z"));
}

TEST(Culture, RefusesWhatItWouldNotWrite) {
    const std::string nul("29.12.2026 23:05:00\0", 20);
    const std::string binary("\x00\xff\xfe\x80\x01\x1b[2J\xc3", 10);
    const std::string huge(1 << 20, '1');
    const std::string longTail = "29.12.2026 23:05:00" + std::string(300, ' ');
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"en-US",
         {"", " ", "garbage", "12/29/2026", "12/29/2026 11:05:00", "12/29/2026 11:05:00 PM x",
          "12/29/2026 11:05:00 PM ", "12/29/2026 11:05:00 p.m.", "12/29/2026 11:05:00 P",
          "2/30/2026 1:00:00 AM", "13/1/2026 1:00:00 AM", "12/29/2026 13:05:00 PM",
          "12/29/2026 11:05:60 PM", "1/1/10000 12:00:00 AM", "12/29/-2026 11:05:00 PM",
          "2026-12-29T23:05:00Z", binary, huge}},
        {"de-DE",
         {"29.12.2026", "29.12.2026 24:00:00", "29.12.2026 23.05.00", "1.1.2026 3:05:00",
          "29.02.2027 00:00:00", nul, longTail, binary, huge}},
        {"ar-SA", {"garbage", "\u0662\u0660", binary}},
    };
    for (const auto& [name, texts] : cases) {
        const Culture culture(name);
        for (const auto& text : texts) {
            EXPECT_EQ(culture.parse(text), std::nullopt)
                << name << " read \"" << text.substr(0, 40) << "\"";
        }
    }
}

// What ICU's strict mode still reads: none of it is ever written, and none of it is ambiguous,
// except that a short year is taken as written rather than moved into this century.
TEST(Culture, StrictParsingStillToleratesSomeVariants) {
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"en-US", " 12/29/2026 11:05:00 PM", "2026-12-29T23:05:00Z"},
        {"en-US", "12/29/2026  11:05:00\tPM", "2026-12-29T23:05:00Z"},
        {"en-US", "12/29/2026 11:05:00 pm", "2026-12-29T23:05:00Z"},
        {"en-US", "12/29/26 11:05:00 PM", "0026-12-29T23:05:00Z"},
        {"de-DE", "\xef\xbc\x92\xef\xbc\x99.12.2026 23:05:00", "2026-12-29T23:05:00Z"},
        {"ar-SA", "20\u200F/7\u200F/1448 \u0647\u0640 11:05:00 \u0645", "2026-12-29T23:05:00Z"},
    };
    for (const auto& [name, text, iso] : cases) {
        const auto read = Culture(name).parse(text);
        ASSERT_TRUE(read.has_value()) << name << " \"" << text << "\"";
        EXPECT_EQ(formatIso8601Utc(*read), iso) << name << " \"" << text << "\"";
    }
}

TEST(Culture, UnknownOrMalformedNameFallsBackToEnUsWithAWarning) {
    EXPECT_EQ(Culture("de_DE").name(), "de-DE");
    EXPECT_EQ(Culture("de_DE").warning(), "");

    const std::vector<std::string> bad = {"xx-YY",
                                          "de-XX",
                                          "",
                                          "not a culture",
                                          "en-",
                                          "123",
                                          "\xff\x01\x1b",
                                          std::string(5000, 'a')};
    for (const auto& name : bad) {
        const Culture culture(name);
        EXPECT_EQ(culture.name(), "en-US") << name;
        EXPECT_EQ(culture.format(at("2026-12-29T23:05:00Z")), "12/29/2026 11:05:00\u202FPM");
        EXPECT_NE(culture.warning().find("use en-US"), std::string::npos) << culture.warning();
        for (const char c : culture.warning()) {
            EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "the warning carries raw bytes of the name";
        }
    }
    EXPECT_EQ(Culture("xx-YY").warning(),
              "culture \"xx-YY\" is not a culture known to ICU; dates and times use en-US");
}

TEST(Culture, CopiesAndMovesKeepTheirCulture) {
    Culture original("fi-FI");
    Culture copy = original;
    Culture moved = std::move(original);
    EXPECT_EQ(original.parse(moved.format(UtcTime{})), std::nullopt);  // NOLINT: use after move
    original = Culture("ja-JP");  // a moved-from culture can be assigned again
    const UtcTime t = at("2026-12-29T23:05:00Z");
    EXPECT_EQ(copy.format(t), "29.12.2026 23.05.00");
    EXPECT_EQ(moved.parse(copy.format(t)), t);
    EXPECT_EQ(original.format(t), "2026/12/29 23:05:00");
    copy = original;
    EXPECT_EQ(copy.name(), "ja-JP");
}

TEST(Culture, NameFromPosixLocale) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"de_DE.UTF-8", "de-DE"}, {"fi_FI@euro", "fi-FI"}, {"ja_JP.eucJP", "ja-JP"},
        {"th_TH", "th-TH"},       {"C", "en-US"},          {"POSIX", "en-US"},
        {"C.UTF-8", "en-US"},     {"", "en-US"},
    };
    for (const auto& [posix, name] : cases) {
        EXPECT_EQ(Culture::nameFromPosixLocale(posix), name) << posix;
    }
}

// Sets the three locale variables for one test and puts the old values back.
class LocaleEnvironment : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* v : kVariables) {
            const char* old = std::getenv(v);
            saved_.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
        }
    }
    void TearDown() override {
        for (const auto& [v, old] : saved_) set(v.c_str(), old ? old->c_str() : nullptr);
    }
    static void set(const char* variable, const char* value) {
        if (value == nullptr) {
            unsetenv(variable);
        } else {
            setenv(variable, value, 1);
        }
    }
    static void setAll(const char* lcAll, const char* lcTime, const char* lang) {
        set("LC_ALL", lcAll);
        set("LC_TIME", lcTime);
        set("LANG", lang);
    }

  private:
    static constexpr const char* kVariables[] = {"LC_ALL", "LC_TIME", "LANG"};
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(LocaleEnvironment, DeviceCultureComesFromTheFirstSetVariable) {
    setAll(nullptr, nullptr, "de_DE.UTF-8");
    EXPECT_EQ(Culture::fromEnvironment().name(), "de-DE");
    setAll("", "fi_FI.UTF-8", "de_DE.UTF-8");
    EXPECT_EQ(Culture::fromEnvironment().name(), "fi-FI");
    setAll("ja_JP.UTF-8", "fi_FI.UTF-8", "de_DE.UTF-8");
    EXPECT_EQ(Culture::fromEnvironment().name(), "ja-JP");
    setAll("C", "fi_FI.UTF-8", nullptr);
    EXPECT_EQ(Culture::fromEnvironment().name(), "en-US");
    setAll(nullptr, nullptr, nullptr);
    EXPECT_EQ(Culture::fromEnvironment().name(), "en-US");
    EXPECT_EQ(Culture::fromEnvironment().warning(), "");
}

TEST_F(LocaleEnvironment, UnknownDeviceCultureSaysWhereItCameFrom) {
    setAll(nullptr, nullptr, "xx_YY.UTF-8");
    const Culture culture = Culture::fromEnvironment();
    EXPECT_EQ(culture.name(), "en-US");
    EXPECT_EQ(culture.warning(),
              "culture \"xx-YY\" is not a culture known to ICU; dates and times use en-US "
              "(from LANG=xx_YY.UTF-8)");
}

}  // namespace
}  // namespace sd
