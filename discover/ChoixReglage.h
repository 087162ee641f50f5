#pragma once

#include "discover/ReglageTrouve.h"

#include <QList>
#include <optional>

// The way to propose among those a source offers: IMAP before POP3 (an unread count means more
// to someone who also reads the mail elsewhere), then SSL/TLS before STARTTLS, then the source's
// own order. A clear connection is never proposed: nothing when only such ways are offered.
std::optional<ReglageTrouve> choisirReglage(const QList<ReglageTrouve> &offres);
