#include "DateExtensions.h"

#include <QCalendar>
#include <QLocale>

QString dateFormattedStringWithFormat(const QString& format, const QDateTime& fromDate)
{
    // Converted at the moment of the call, so a change of the system time zone shows at once.
    const QDateTime local = fromDate.toLocalTime();
    return QLocale::system().toString(local, format, QCalendar(QCalendar::System::Gregorian));
}

QString fileDescription(const QDateTime& date)
{
    return dateFormattedStringWithFormat(QStringLiteral("MM-dd-yy_HHmm"), date);
}
