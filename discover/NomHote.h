#pragma once

#include <QString>

// A host name as DNS writes it (ASCII letters, digits and hyphens, in labels of 1 to 63 between
// dots, 253 in all, no hyphen at either end of a label), with at least two labels: what an
// address's domain or a mail server's name can be.
bool nomHotePlausible(const QString &nom);
