#pragma once

#include "discover/AdresseCourriel.h"
#include "discover/ReglageTrouve.h"

#include <QByteArray>
#include <QList>

// The incoming servers that a domain's published autoconfiguration document offers for an
// address: its IMAP and POP3 entries over SSL/TLS or STARTTLS, in the document's order, the user
// name's placeholders %EMAILADDRESS% and %EMAILLOCALPART% filled. A document that is not
// well-formed offers nothing, and so does an entry with a field it cannot use.
namespace DocumentAutoconfig {

// Larger documents are refused unread: the settings of one domain never need more.
constexpr qint64 TailleMaximale = 64 * 1024;

QList<ReglageTrouve> lire(const QByteArray &document, const AdresseCourriel &adresse, const QString &origine);

}
