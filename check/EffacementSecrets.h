#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A password, token or message carrying one, no longer needed: its bytes are overwritten, then it
// is emptied, so that it does not linger in memory given back. A copy shared with another holder
// is only let go: filling it would fill a fresh copy and leave the shared one as it was.
template<typename Texte>
void effacerSecret(Texte &secret)
{
    if (secret.isDetached())
        secret.fill(typename Texte::value_type());
    secret.clear();
}

inline void effacerSecrets(QList<QByteArray> &secrets)
{
    for (QByteArray &secret : secrets)
        effacerSecret(secret);
    secrets.clear();
}
