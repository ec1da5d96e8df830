#include "platform/culture.hpp"

#include <array>
#include <bitset>
#include <mutex>
#include <utility>
#include <vector>

#include <unicode/datefmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/fpositer.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/parsepos.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <cstdlib>

namespace sd {

namespace {

constexpr std::string_view kFallbackName = "en-US";
const std::string kEmpty;
// No culture's general text comes near this; longer input is refused before ICU sees it.
constexpr std::size_t kMaxTextBytes = 256;
// The accepted range of parsed instants, 0001-01-01T00:00:00Z to 9999-12-31T23:59:59.999Z, in ms.
constexpr double kMinMillis = -62135596800000.0;
constexpr double kMaxMillis = 253402300799999.0;
// Far enough back to make ICU's Gregorian calendars proleptic for every year we write, and still
// inside ICU's calendar range.
constexpr UDate kGregorianFromTheStart = -1e17;

// Widens every year field shorter than four letters to "yyyy" (quoted literal text is left alone):
// a two-digit year would lose the century of a stored time.
icu::UnicodeString widenYearFields(const icu::UnicodeString& pattern) {
    icu::UnicodeString out;
    bool quoted = false;
    for (int32_t i = 0; i < pattern.length();) {
        const char16_t c = pattern[i];
        if (c == u'\'') {
            quoted = !quoted;  // "''" toggles twice: an escaped quote
        } else if (!quoted && c == u'y') {
            int32_t run = 0;
            while (i < pattern.length() && pattern[i] == u'y') {
                ++run;
                ++i;
            }
            for (int32_t k = 0; k < (run < 4 ? 4 : run); ++k) out.append(u'y');
            continue;
        }
        out.append(c);
        ++i;
    }
    return out;
}

// Treats the no-break spaces that some cultures write (U+00A0, U+202F before AM/PM) as plain
// spaces, so that a text typed with an ordinary space still reads.
void plainSpaces(icu::UnicodeString& text) {
    text.findAndReplace(icu::UnicodeString(static_cast<UChar32>(0x202F)), u" ");
    text.findAndReplace(icu::UnicodeString(static_cast<UChar32>(0x00A0)), u" ");
}

// A name fit for a message: printable ASCII kept, other bytes as \xNN, cut at 40 bytes.
std::string printable(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < 40; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    if (text.size() > 40) out += "...";
    return out;
}

// Whether the pattern has a day-period field ("B" in zh-Hant: "凌晨", "下午"; "b": "noon"), quoted
// literal text left aside.
bool hasDayPeriodField(const icu::UnicodeString& pattern) {
    bool quoted = false;
    for (int32_t i = 0; i < pattern.length(); ++i) {
        const char16_t c = pattern[i];
        if (c == u'\'') {
            quoted = !quoted;
        } else if (!quoted && (c == u'B' || c == u'b')) {
            return true;
        }
    }
    return false;
}

// The reader's AM/PM markers with their no-break spaces made plain, as plainSpaces() makes the
// text it reads: es-US writes "a.\u00A0m.", which a plain-spaced text must still match.
void plainAmPmMarkers(icu::SimpleDateFormat& format) {
    auto symbols = std::make_unique<icu::DateFormatSymbols>(*format.getDateFormatSymbols());
    int32_t count = 0;
    const icu::UnicodeString* markers = symbols->getAmPmStrings(count);
    std::array<icu::UnicodeString, 2> plain;
    if (markers == nullptr || count != static_cast<int32_t>(plain.size())) return;
    for (int32_t i = 0; i < count; ++i) {
        plain[static_cast<std::size_t>(i)] = markers[i];
        plainSpaces(plain[static_cast<std::size_t>(i)]);
    }
    symbols->setAmPmStrings(plain.data(), count);
    format.adoptDateFormatSymbols(symbols.release());
}

std::unique_ptr<icu::SimpleDateFormat> makeFormat(const icu::UnicodeString& pattern,
                                                  const icu::Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    if (U_FAILURE(status)) return nullptr;
    std::unique_ptr<icu::Calendar> calendar(format->getCalendar()->clone());
    calendar->setTimeZone(*icu::TimeZone::getGMT());
    if (auto* gregorian = dynamic_cast<icu::GregorianCalendar*>(calendar.get())) {
        gregorian->setGregorianChange(kGregorianFromTheStart, status);
    }
    format->adoptCalendar(calendar.release());
    format->setLenient(false);
    format->setBooleanAttribute(UDAT_PARSE_ALLOW_WHITESPACE, false, status);
    format->setBooleanAttribute(UDAT_PARSE_ALLOW_NUMERIC, false, status);
    format->setBooleanAttribute(UDAT_PARSE_PARTIAL_LITERAL_MATCH, false, status);
    // ICU reads a day period only through its alternative patterns: with them off, no text of a
    // culture that writes one (zh-TW) would read back.
    if (!hasDayPeriodField(pattern)) {
        format->setBooleanAttribute(UDAT_PARSE_MULTIPLE_PATTERNS_FOR_MATCH, false, status);
    }
    if (U_FAILURE(status)) return nullptr;
    return format;
}

// The instant of the whole of `input`, or nullopt.
std::optional<UtcTime> parseWith(const icu::SimpleDateFormat& format,
                                 const icu::UnicodeString& input) {
    icu::ParsePosition position(0);
    const UDate millis = format.parse(input, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) {
        return std::nullopt;
    }
    if (!std::isfinite(millis) || millis < kMinMillis || millis > kMaxMillis) return std::nullopt;
    return UtcTime{std::chrono::milliseconds{static_cast<std::int64_t>(millis)}};
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string toUtf8(const icu::UnicodeString& text, int32_t begin, int32_t end) {
    std::string out;
    text.tempSubStringBetween(begin, end).toUTF8String(out);
    return out;
}

// The fields of a pattern as ICU counts them: runs of one ASCII letter outside quoted text.
int32_t countFields(const icu::UnicodeString& pattern) {
    int32_t count = 0;
    bool quoted = false;
    char16_t previous = 0;
    for (int32_t i = 0; i < pattern.length(); ++i) {
        const char16_t c = pattern[i];
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        if (c == u'\'') {
            quoted = !quoted;
        } else if (!quoted && letter && c != previous) {
            ++count;
        }
        previous = !quoted && letter ? c : 0;
    }
    return count;
}

// Whether the pattern writes anything finer than a second ("S", "A"): otherwise every instant
// within one second gives one text.
bool writesFractions(const icu::UnicodeString& pattern) {
    bool quoted = false;
    for (int32_t i = 0; i < pattern.length(); ++i) {
        const char16_t c = pattern[i];
        if (c == u'\'') {
            quoted = !quoted;
        } else if (!quoted && (c == u'S' || c == u'A')) {
            return true;
        }
    }
    return false;
}

// What a time field's text follows from: the hour of the day, the minute or the second.
enum class TimeKey { Hour, Minute, Second };

// The date fields whose text follows from the day alone, and the time fields whose text follows
// from one clock value alone; any other field (a day period, a zone, fractions) is not recomposed.
std::optional<TimeKey> timeKeyOf(int32_t field) {
    switch (field) {
        case UDAT_HOUR_OF_DAY1_FIELD:
        case UDAT_HOUR_OF_DAY0_FIELD:
        case UDAT_HOUR1_FIELD:
        case UDAT_HOUR0_FIELD:
        case UDAT_AM_PM_FIELD:
            return TimeKey::Hour;
        case UDAT_MINUTE_FIELD:
            return TimeKey::Minute;
        case UDAT_SECOND_FIELD:
            return TimeKey::Second;
        default:
            return std::nullopt;
    }
}

bool isDayField(int32_t field) {
    switch (field) {
        case UDAT_ERA_FIELD:
        case UDAT_YEAR_FIELD:
        case UDAT_MONTH_FIELD:
        case UDAT_DATE_FIELD:
        case UDAT_DAY_OF_WEEK_FIELD:
        case UDAT_DAY_OF_YEAR_FIELD:
        case UDAT_DOW_LOCAL_FIELD:
        case UDAT_EXTENDED_YEAR_FIELD:
        case UDAT_STANDALONE_DAY_FIELD:
        case UDAT_STANDALONE_MONTH_FIELD:
        case UDAT_YEAR_NAME_FIELD:
        case UDAT_RELATED_YEAR_FIELD:
            return true;
        default:
            return false;
    }
}

// The last few answers of a costly call, by what it was asked; the oldest makes room for a new one.
// A slot's key and value keep their storage, so asking again and again allocates nothing.
template <class Key, class Value>
struct Recent {
    template <class K>
    [[nodiscard]] const Value* find(const K& key) const {
        for (const Slot& slot : slots) {
            if (slot.used && slot.key == key) return &slot.value;
        }
        return nullptr;
    }
    template <class K, class V>
    const Value& keep(const K& key, V&& value) {
        Slot& slot = slots[next];
        next = (next + 1) % slots.size();
        slot.key = key;
        slot.value = std::forward<V>(value);
        slot.used = true;
        return slot.value;
    }

    struct Slot {
        Key key{};
        Value value{};
        bool used = false;
    };
    std::array<Slot, 4> slots;
    std::size_t next = 0;
};

// Writes general texts without ICU once ICU has written the pieces they are made of. A text is
// the date's part (its fields and the literal text up to the first time field), which follows
// from the UTC day alone, then time fields with the literal text between them, each of which
// follows from one clock value. Every text ICU writes is taken apart by its field positions and
// its pieces kept; a text whose day and clock values are all known is put together from them, so
// the free key's log lines, which write a new current time at every menu load, rarely reach ICU.
// The first text ICU writes fixes the layout; one that does not fit it, or a pattern with a field
// outside the kinds above, turns recomposing off for the culture.
class Composer {
  public:
    // Starts afresh for the culture's general pattern.
    void setUp(const icu::UnicodeString& pattern) {
        fields_ = countFields(pattern);
        off_ = false;
        laidOut_ = false;
    }

    // The text of an instant when every piece of it is known.
    bool compose(std::int64_t day, const std::array<int, 3>& clock, std::string& out) const {
        if (off_ || !laidOut_) return false;
        const DaySlot& known = days_[dayIndex(day)];
        if (!known.used || known.day != day) return false;
        const std::string* date = &known.text;
        for (const TimeSlot& slot : slots_) {
            if (!slot.known[static_cast<std::size_t>(clock[keyIndex(slot.key)])]) return false;
        }
        std::size_t size = date->size();
        for (const TimeSlot& slot : slots_) {
            size += slot.text[static_cast<std::size_t>(clock[keyIndex(slot.key)])].size() +
                    slot.after.size();
        }
        out.clear();
        out.reserve(size);
        out += *date;
        for (const TimeSlot& slot : slots_) {
            out += slot.text[static_cast<std::size_t>(clock[keyIndex(slot.key)])];
            out += slot.after;
        }
        return true;
    }

    // Keeps the pieces of a text ICU wrote for the instant, or turns recomposing off.
    void learn(std::int64_t day, const std::array<int, 3>& clock, const icu::UnicodeString& text,
               icu::FieldPositionIterator& positions) {
        if (off_) return;
        struct Piece {
            TimeKey key;
            int32_t begin;
            int32_t end;
            int32_t next;  // where the literal text after it ends
        };
        std::vector<Piece> found;
        int32_t dateEnd = -1;
        int32_t previousEnd = 0;
        int32_t count = 0;
        icu::FieldPosition position;
        while (positions.next(position)) {
            ++count;
            const int32_t field = position.getField();
            const int32_t begin = position.getBeginIndex();
            if (begin < previousEnd) {
                off_ = true;  // positions out of the text's order: nothing to build on
                return;
            }
            previousEnd = position.getEndIndex();
            if (const auto key = timeKeyOf(field)) {
                if (dateEnd < 0) dateEnd = begin;
                if (!found.empty()) found.back().next = begin;
                found.push_back({*key, begin, previousEnd, text.length()});
            } else if (!isDayField(field) || dateEnd >= 0) {
                off_ = true;  // a field of another kind, or a date field among the time fields
                return;
            }
        }
        // A field ICU wrote as nothing has no position: the layout would miss it.
        if (count != fields_) {
            off_ = true;
            return;
        }
        if (dateEnd < 0) dateEnd = text.length();

        if (!laidOut_) {
            slots_.resize(found.size());
            for (std::size_t i = 0; i < found.size(); ++i) {
                slots_[i].key = found[i].key;
                slots_[i].after = toUtf8(text, found[i].end, found[i].next);
            }
            laidOut_ = true;
        } else if (found.size() != slots_.size()) {
            off_ = true;
            return;
        }
        for (std::size_t i = 0; i < found.size(); ++i) {
            if (found[i].key != slots_[i].key ||
                toUtf8(text, found[i].end, found[i].next) != slots_[i].after) {
                off_ = true;
                return;
            }
        }
        for (std::size_t i = 0; i < found.size(); ++i) {
            const auto at = static_cast<std::size_t>(clock[keyIndex(found[i].key)]);
            slots_[i].text[at] = toUtf8(text, found[i].begin, found[i].end);
            slots_[i].known.set(at);
        }
        DaySlot& slot = days_[dayIndex(day)];
        if (!slot.used || slot.day != day) slot = {day, toUtf8(text, 0, dateEnd), true};
    }

  private:
    static std::size_t keyIndex(TimeKey key) { return static_cast<std::size_t>(key); }

    struct TimeSlot {
        TimeKey key = TimeKey::Hour;
        std::string after;  // the literal text up to the next field, or to the end
        // By the clock value: 0-23 for hours, 0-59 for minutes and seconds.
        std::array<std::string, 60> text;
        std::bitset<60> known;
    };

    int32_t fields_ = 0;
    bool off_ = true;
    bool laidOut_ = false;
    std::vector<TimeSlot> slots_;
    // The date parts by day, a slot for each day of a 64-day window: the days a run plays through
    // (each simulated player goes through the same month) stay known together.
    struct DaySlot {
        std::int64_t day = 0;
        std::string text;
        bool used = false;
    };
    static std::size_t dayIndex(std::int64_t day) {
        return static_cast<std::size_t>(static_cast<std::uint64_t>(day) % 64);
    }
    std::array<DaySlot, 64> days_;
};

}  // namespace

struct Culture::Impl {
    std::string name;
    std::string warning;
    std::unique_ptr<icu::SimpleDateFormat> writer;  // the culture's pattern as ICU gives it
    std::unique_ptr<icu::SimpleDateFormat> reader;  // the same with no-break spaces made plain
    // The last few texts read and what they gave: the free key and the missions each read their
    // stored text every frame, and ICU's parser is costly. And the last few instants written:
    // every menu load writes the free key's stored claim time and the time after it to the log,
    // the same instants each time until the next claim.
    // `written` is keyed by the second, or by the millisecond where the pattern writes fractions.
    Recent<std::string, std::optional<UtcTime>> read;
    Recent<std::int64_t, std::string> written;
    bool fractions = false;
    // The pieces of texts ICU wrote, shared by every culture copied from one built culture (the
    // simulator's players each hold one): what one has written, the others need not ask ICU for.
    struct Pieces {
        std::mutex lock;
        Composer composer;
    };
    std::shared_ptr<Pieces> pieces;

    Impl() = default;
    Impl(const Impl& other)
        : name(other.name),
          warning(other.warning),
          writer(other.writer ? other.writer->clone() : nullptr),
          reader(other.reader ? other.reader->clone() : nullptr),
          fractions(other.fractions),
          pieces(other.pieces) {}

    // The culture of a requested name. Building one from ICU's data costs several times as much as
    // copying one, so the first few names built are kept and copied for the next asking.
    static std::unique_ptr<Impl> of(std::string_view requested) {
        static std::mutex lock;
        static std::vector<std::pair<std::string, std::unique_ptr<const Impl>>> built;
        constexpr std::size_t kKeptNames = 8;
        const std::lock_guard<std::mutex> hold(lock);
        for (const auto& [name, impl] : built) {
            if (name == requested) return std::make_unique<Impl>(*impl);
        }
        auto impl = std::make_unique<Impl>();
        impl->buildOrFallBack(requested);
        if (built.size() < kKeptNames && requested.size() <= 64) {
            built.emplace_back(std::string(requested), std::make_unique<Impl>(*impl));
        }
        return impl;
    }

    void buildOrFallBack(std::string_view requested) {
        const std::string why = build(requested);
        if (why.empty()) return;
        warning = "culture \"" + printable(requested) + "\" " + why + "; dates and times use " +
                  std::string(kFallbackName);
        if (!build(kFallbackName).empty()) {
            // Without ICU's locale data nothing can be written or read; say so rather than crash.
            name = kFallbackName;
            warning += ", which is not available either: stored times cannot be read";
        }
    }

    // Builds the formatters for `requested`; on failure returns why, and leaves them empty.
    std::string build(std::string_view requested) {
        std::string tag(requested);
        for (char& c : tag) {
            if (c == '_') c = '-';
        }
        if (tag.empty() || tag.size() > 64) return "is not a well-formed culture name";
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale locale = icu::Locale::forLanguageTag(tag, status);
        if (U_FAILURE(status) || locale.isBogus() || *locale.getLanguage() == '\0') {
            return "is not a well-formed culture name";
        }
        icu::Locale canonical = locale;
        canonical.canonicalize(status);
        if (U_FAILURE(status)) return "is not a well-formed culture name";

        std::unique_ptr<icu::DateFormat> date(
            icu::DateFormat::createDateInstance(icu::DateFormat::kShort, locale));
        std::unique_ptr<icu::DateFormat> time(
            icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, locale));
        auto* shortDate = dynamic_cast<icu::SimpleDateFormat*>(date.get());
        auto* longTime = dynamic_cast<icu::SimpleDateFormat*>(time.get());
        if (U_FAILURE(status) || shortDate == nullptr || longTime == nullptr) {
            return "has no date and time patterns in ICU";
        }
        // ICU answers every name, falling back to a parent or to the process default; the name is
        // known only when the data found is for its own language and region.
        const icu::Locale found = shortDate->getLocale(ULOC_VALID_LOCALE, status);
        if (U_FAILURE(status) || std::string_view(found.getLanguage()) != canonical.getLanguage() ||
            (*canonical.getCountry() != '\0' &&
             std::string_view(found.getCountry()) != canonical.getCountry())) {
            return "is not a culture known to ICU";
        }

        icu::UnicodeString datePattern;
        icu::UnicodeString timePattern;
        shortDate->toPattern(datePattern);
        longTime->toPattern(timePattern);
        const icu::UnicodeString general = widenYearFields(datePattern) + u" " + timePattern;
        icu::UnicodeString readable = general;
        plainSpaces(readable);

        writer = makeFormat(general, locale);
        reader = makeFormat(readable, locale);
        if (reader) plainAmPmMarkers(*reader);
        if (!writer || !reader) {
            writer.reset();
            reader.reset();
            return "could not be set up in ICU";
        }
        name = locale.toLanguageTag<std::string>(status);
        if (U_FAILURE(status)) name = tag;
        fractions = writesFractions(general);
        pieces = std::make_shared<Pieces>();
        pieces->composer.setUp(general);
        return {};
    }
};

Culture::Culture(std::string_view name) : impl_(Impl::of(name)) {}

Culture::~Culture() = default;
Culture::Culture(const Culture& other)
    : impl_(other.impl_ ? std::make_unique<Impl>(*other.impl_) : nullptr) {}
Culture& Culture::operator=(const Culture& other) {
    if (this != &other) impl_ = other.impl_ ? std::make_unique<Impl>(*other.impl_) : nullptr;
    return *this;
}
Culture::Culture(Culture&& other) noexcept = default;
Culture& Culture::operator=(Culture&& other) noexcept = default;

Culture Culture::fromEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') continue;
        Culture culture(nameFromPosixLocale(value));
        if (!culture.warning().empty()) {
            culture.impl_->warning +=
                " (from " + std::string(variable) + "=" + printable(value) + ")";
        }
        return culture;
    }
    return Culture(kFallbackName);
}

std::string Culture::nameFromPosixLocale(std::string_view posix) {
    posix = posix.substr(0, posix.find_first_of(".@"));
    if (posix.empty() || posix == "C" || posix == "POSIX") return std::string(kFallbackName);
    std::string name(posix);
    for (char& c : name) {
        if (c == '_') c = '-';
    }
    return name;
}

// A moved-from culture reads as empty rather than crash.
const std::string& Culture::name() const {
    return impl_ ? impl_->name : kEmpty;
}
const std::string& Culture::warning() const {
    return impl_ ? impl_->warning : kEmpty;
}

std::string Culture::pattern() const {
    if (!impl_ || !impl_->writer) return {};
    icu::UnicodeString pattern;
    impl_->writer->toPattern(pattern);
    return toUtf8(pattern);
}

std::string Culture::format(UtcTime t) const {
    if (!impl_ || !impl_->writer) return {};
    using std::chrono::floor;
    const auto millis = floor<std::chrono::milliseconds>(t).time_since_epoch().count();
    const auto second = floor<std::chrono::seconds>(t).time_since_epoch().count();
    const std::int64_t key = impl_->fractions ? millis : second;
    if (const std::string* known = impl_->written.find(key)) return *known;

    const auto day = floor<std::chrono::days>(t);
    const auto sinceMidnight = floor<std::chrono::seconds>(t) - day;
    const auto secondOfDay = static_cast<int>(sinceMidnight.count());
    const std::array<int, 3> clock{secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60};
    const std::int64_t dayNumber = day.time_since_epoch().count();
    Impl::Pieces& pieces = *impl_->pieces;
    std::string composed;
    {
        const std::lock_guard<std::mutex> hold(pieces.lock);
        if (pieces.composer.compose(dayNumber, clock, composed)) {
            return impl_->written.keep(key, std::move(composed));
        }
    }
    icu::UnicodeString text;
    icu::FieldPositionIterator positions;
    UErrorCode status = U_ZERO_ERROR;
    impl_->writer->format(static_cast<UDate>(millis), text, &positions, status);
    if (U_SUCCESS(status)) {
        const std::lock_guard<std::mutex> hold(pieces.lock);
        pieces.composer.learn(dayNumber, clock, text, positions);
    } else {
        // Without field positions there is nothing to learn from; the text is ICU's own.
        text.remove();
        impl_->writer->format(static_cast<UDate>(millis), text);
    }
    return impl_->written.keep(key, toUtf8(text));
}

std::optional<UtcTime> Culture::parse(std::string_view text) const {
    if (!impl_ || !impl_->reader || text.empty() || text.size() > kMaxTextBytes)
        return std::nullopt;
    if (const auto* known = impl_->read.find(text)) return *known;
    return impl_->read.keep(text, parseText(text));
}

std::optional<UtcTime> Culture::parseText(std::string_view text) const {
    icu::UnicodeString input = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // The text as written first: a no-break space may sit inside a marker or name ("a.\u00A0m."
    // in es-US) that only the writer's own data spells that way. Then the text with plain
    // spaces, as it may have been typed.
    if (const auto written = parseWith(*impl_->writer, input)) return written;
    plainSpaces(input);
    return parseWith(*impl_->reader, input);
}

}  // namespace sd
