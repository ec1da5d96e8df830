#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.hpp"

namespace sd {

// A named culture's general date-and-time text: its short date, a space, its long time. The
// profile stores the free key's claim time and the missions' draw time in it, so format() and
// parse() must agree exactly for one culture; a text written under another culture may not parse.
//
// The pattern is built from ICU's locale data: the SHORT date pattern and the MEDIUM time pattern
// (ICU's MEDIUM time is the culture's long time without a zone), joined with one space. The one
// change to ICU's data: a year field shorter than four letters ("yy" in en-US, de-DE, th-TH; "y")
// is widened to "yyyy", so that a stored text keeps its century and reads back as the same
// instant. Dates are written in the culture's own calendar (Buddhist in th-TH, Umm al-Qura in
// ar-SA) and digits, from a proleptic Gregorian calendar where the culture's calendar is
// Gregorian-based. Values are UTC and are written and read as UTC, with no zone conversion.
//
// One Culture keeps its ICU formatters for its lifetime: formatting and parsing rebuild nothing.
// A culture of a name built before is a copy of the first one, and copies share, behind a lock,
// the pieces of the texts ICU has written (a later text is put together from them). One Culture
// is not for use from several threads at once; copies of one may each be on a thread of their own.
class Culture {
  public:
    // The culture of a BCP 47 name ("de-DE"; "de_DE" is taken as well). A malformed name or one
    // that ICU has no date data for gives en-US instead, and warning() says what happened.
    explicit Culture(std::string_view name);
    ~Culture();
    Culture(const Culture& other);
    Culture& operator=(const Culture& other);
    Culture(Culture&& other) noexcept;
    Culture& operator=(Culture&& other) noexcept;

    // The device culture from the first set one of LC_ALL, LC_TIME and LANG.
    [[nodiscard]] static Culture fromEnvironment();
    // A POSIX locale name as a culture name: "de_DE.UTF-8" and "de_DE@euro" give "de-DE"; "C",
    // "POSIX" and "" (and their ".UTF-8" forms) give "en-US".
    [[nodiscard]] static std::string nameFromPosixLocale(std::string_view posix);

    // The culture in use, as a BCP 47 name ("de-DE", or "en-US" after a fallback).
    [[nodiscard]] const std::string& name() const;
    // Empty, or why the requested culture was not used.
    [[nodiscard]] const std::string& warning() const;
    // The general pattern in ICU's pattern syntax, UTF-8.
    [[nodiscard]] std::string pattern() const;

    // The instant as general text (UTF-8), to the second; fractions of a second are dropped.
    [[nodiscard]] std::string format(UtcTime t) const;
    // Reads the culture's general text back with ICU's parser, lenient mode off: the whole text
    // must be used and the date must lie in the years 0001 to 9999; anything else, including
    // empty, binary or oversized input, gives nullopt. A plain space is accepted where the culture
    // writes a no-break space (en-US writes U+202F before AM/PM, es-US U+00A0 inside "a. m."), and
    // a day period ("下午" in zh-TW) reads as ICU writes it. ICU's strict mode still lets
    // through leading and repeated white space, the letter case of AM/PM, the digits of another
    // script, and a short year read as written ("12/29/26" is the year 26).
    [[nodiscard]] std::optional<UtcTime> parse(std::string_view text) const;

  private:
    [[nodiscard]] std::optional<UtcTime> parseText(std::string_view text) const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sd
