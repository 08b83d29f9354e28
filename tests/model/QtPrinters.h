/*
 * Gives gtest readable output for Qt text: a QString prints in double quotes, and a QStringList
 * prints as a bracketed, comma-separated list of quoted items.
 */
#pragma once

// Readable gtest output for Qt text values.

#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '[';
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i)
            *os << ", ";
        PrintTo(list[i], os);
    }
    *os << ']';
}
