#include "regional_format.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>
#include <cmath>

#include "decimal/number_format.h"

namespace settings {

namespace {

constexpr qint64 kSecondsPerDay = 24 * 60 * 60;
constexpr qint64 kMsecsPerSecond = 1000;
// Day counts beyond this lie far outside the years 1 to 9999 and would overflow.
constexpr double kMaxDays = 5'000'000.0;

QDate epoch() {
    return QDate(1899, 12, 30);
}

// Digits and signs as everywhere; some locales' own minus signs do not read back.
const QLocale& cLocale() {
    static const QLocale locale = [] {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
        return c;
    }();
    return locale;
}

// One character, as the settings file has always had it; "." when the locale has none.
// A two-digit year reads back in the twentieth century, so it would not survive.
QString withFourDigitYear(QString format) {
    static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
    return format.replace(twoDigitYear, QStringLiteral("yyyy"));
}

// Short time formats often stop at the minutes; the settings keep seconds too.
QString withSeconds(QString format) {
    if (format.contains(u's'))
        return format;
    const qsizetype minuteEnd = format.lastIndexOf(u'm') + 1;
    if (minuteEnd == 0)
        return format;
    qsizetype minuteStart = minuteEnd - 1;
    while (minuteStart > 0 && format[minuteStart - 1] == u'm')
        --minuteStart;
    // The separator between hours and minutes is used again before the seconds.
    qsizetype hourEnd = minuteStart;
    while (hourEnd > 0 && format[hourEnd - 1] != u'h' && format[hourEnd - 1] != u'H')
        --hourEnd;
    QString separator = format.mid(hourEnd, minuteStart - hourEnd);
    if (hourEnd == 0 || separator.isEmpty())
        separator = QStringLiteral(":");
    return format.insert(minuteEnd, separator + QStringLiteral("ss"));
}

// The whole days of a value and its time of day in seconds, rounded; a time that rounds
// up to midnight moves to the next day.
struct DayAndSeconds {
    qint64 day = 0;
    qint64 seconds = 0;
};

std::optional<DayAndSeconds> splitValue(double value) {
    if (!std::isfinite(value) || std::abs(value) > kMaxDays)
        return std::nullopt;
    const double whole = std::trunc(value);
    DayAndSeconds parts{static_cast<qint64>(whole),
                        std::llround(std::abs(value - whole) * kSecondsPerDay)};
    if (parts.seconds == kSecondsPerDay) {
        parts.seconds = 0;
        ++parts.day;
    }
    return parts;
}

std::optional<QDate> dateOfDay(qint64 day) {
    const QDate date = epoch().addDays(day);
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return std::nullopt;
    return date;
}

QTime timeOfSeconds(qint64 seconds) {
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(seconds * kMsecsPerSecond));
}

double composeValue(const QDate& date, const QTime& time) {
    const auto day = static_cast<double>(epoch().daysTo(date));
    const double fraction =
        static_cast<double>(time.msecsSinceStartOfDay()) / (kSecondsPerDay * kMsecsPerSecond);
    return day >= 0 ? day + fraction : day - fraction;
}

}  // namespace

RegionalFormat::RegionalFormat(const QLocale& locale)
    : locale_(locale),
      dateFormat_(withFourDigitYear(locale.dateFormat(QLocale::ShortFormat))),
      timeFormat_(withSeconds(locale.timeFormat(QLocale::ShortFormat))),
      decimalSeparator_(decimal::numberFormatFromLocale(locale).DecimalSeparator) {}

QString RegionalFormat::formatFloat(double value) const {
    // Fifteen digits read best; the few values that need more get all they need.
    QString text = cLocale().toString(value, 'g', 15);
    if (cLocale().toDouble(text) != value)
        text = cLocale().toString(value, 'g', QLocale::FloatingPointShortest);
    return text.replace(u'.', decimalSeparator_);
}

std::optional<double> RegionalFormat::parseFloat(QStringView text) const {
    QString plain = text.toString();
    if (decimalSeparator_ != u'.') {
        if (plain.contains(u'.'))
            return std::nullopt;
        plain.replace(decimalSeparator_, u'.');
    }
    bool ok = false;
    const double value = cLocale().toDouble(plain, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString RegionalFormat::formatDate(double value) const {
    if (!std::isfinite(value) || std::abs(value) > kMaxDays)
        return {};
    const std::optional<QDate> date = dateOfDay(static_cast<qint64>(std::trunc(value)));
    return date ? locale_.toString(*date, dateFormat_) : QString();
}

QString RegionalFormat::formatTime(double value) const {
    const std::optional<DayAndSeconds> parts = splitValue(value);
    return parts ? locale_.toString(timeOfSeconds(parts->seconds), timeFormat_) : QString();
}

QString RegionalFormat::formatDateTime(double value) const {
    const std::optional<DayAndSeconds> parts = splitValue(value);
    if (!parts)
        return {};
    const std::optional<QDate> date = dateOfDay(parts->day);
    if (!date)
        return {};
    QString text = locale_.toString(*date, dateFormat_);
    if (parts->seconds != 0)
        text += u' ' + locale_.toString(timeOfSeconds(parts->seconds), timeFormat_);
    return text;
}

std::optional<double> RegionalFormat::parseDate(QStringView text) const {
    const QDate date = locale_.toDate(text.toString(), dateFormat_);
    if (!date.isValid())
        return std::nullopt;
    return composeValue(date, QTime(0, 0));
}

std::optional<double> RegionalFormat::parseTime(QStringView text) const {
    const QTime time = locale_.toTime(text.toString(), timeFormat_);
    if (!time.isValid())
        return std::nullopt;
    return composeValue(epoch(), time);
}

std::optional<double> RegionalFormat::parseDateTime(QStringView text) const {
    if (std::optional<double> date = parseDate(text))
        return date;
    // Date formats may hold blanks themselves, so every blank is tried as the border.
    // Date and time are parsed apart: together they would pass through the local time
    // zone, where some times of day do not exist.
    for (qsizetype blank = text.indexOf(u' '); blank >= 0; blank = text.indexOf(u' ', blank + 1)) {
        const QDate date = locale_.toDate(text.first(blank).toString(), dateFormat_);
        const QTime time = locale_.toTime(text.sliced(blank + 1).toString(), timeFormat_);
        if (date.isValid() && time.isValid())
            return composeValue(date, time);
    }
    return std::nullopt;
}

}  // namespace settings
