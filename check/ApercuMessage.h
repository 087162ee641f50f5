#pragma once

#include <QString>

// Who wrote a new message and about what, as its detail line shows it: plain text on one line,
// bounded, nothing in it that could break the line or turn it around.
struct ApercuMessage
{
    QString expediteur;
    QString objet;

    bool operator==(const ApercuMessage &) const = default;
};
