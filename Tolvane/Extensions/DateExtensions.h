#pragma once

#include <QDateTime>
#include <QString>

// `fromDate` in the system's current time zone, formatted with `format` (Qt date-format letters),
// the Gregorian calendar and the user's locale.
QString dateFormattedStringWithFormat(const QString& format, const QDateTime& fromDate);

// The stamp that ends exported file names: "MM-dd-yy_HHmm" in local time, e.g. 03-04-26_2105.
QString fileDescription(const QDateTime& date);
