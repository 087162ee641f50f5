#pragma once

#include <QString>

struct CertificatRefuse;

// What the user reads before trusting a certificate that the verification refused: why it was
// refused, whose it is, how long it is valid and its fingerprint, then the question itself.
namespace DescriptionCertificat {

QString question(const CertificatRefuse &refus, const QString &serveur);

}
