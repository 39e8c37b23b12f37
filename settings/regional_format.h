#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>
#include <optional>

// Numbers, dates and times as text in the user's regional conventions, the way the
// settings file stores them. Dates and times are day counts since 1899-12-30: the whole
// part is the date, the fraction the time of day (for dates before that day the
// fraction still counts forward from midnight, so -1.25 is 1899-12-29 06:00).
namespace settings {

class RegionalFormat {
public:
    // The conventions of `locale`: its decimal separator (as the table's numbers take it,
    // decimal::numberFormatFromLocale), its short date format with the year in four digits (so that
    // every year survives a round trip), and its short time format with seconds added after the
    // minutes when it has none.
    explicit RegionalFormat(const QLocale& locale = QLocale::system());

    QChar decimalSeparator() const { return decimalSeparator_; }
    const QString& dateFormat() const { return dateFormat_; }
    const QString& timeFormat() const { return timeFormat_; }

    // Up to 15 significant digits, more only when needed to read back as exactly
    // `value`: ASCII digits, "-" and "e" for the exponent, the decimal separator, no
    // digit grouping.
    QString formatFloat(double value) const;
    // The number in that form, or nothing when the text is none (digit grouping and a
    // "." that is not the decimal separator are refused; blanks around it are allowed).
    std::optional<double> parseFloat(QStringView text) const;

    // The date part of `value`; dates outside the years 1 to 9999 give the empty text.
    QString formatDate(double value) const;
    // The time of day of `value`, to the nearest second.
    QString formatTime(double value) const;
    // The date, then a blank and the time unless the time is midnight.
    QString formatDateTime(double value) const;

    // A date alone; the result has no fraction.
    std::optional<double> parseDate(QStringView text) const;
    // A time of day alone; the result lies in [0, 1).
    std::optional<double> parseTime(QStringView text) const;
    // A date, optionally followed by a blank and a time of day.
    std::optional<double> parseDateTime(QStringView text) const;

private:
    QLocale locale_;
    QString dateFormat_;
    QString timeFormat_;
    QChar decimalSeparator_;
};

}  // namespace settings
