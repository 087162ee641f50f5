#pragma once

#include <QString>

struct ReponseJeton;

// What the approval of the program says when it ends without a refresh token, whichever way the
// user approved it.
namespace MessagesAutorisation {

// The user said no at the provider's page.
QString refusee();
// The code or the approval was not used in time.
QString expiree();
// A token answer that ends the approval: a refusal by its code, a server out of reach, an answer
// that is not one, a grant without a refresh token.
QString echec(const ReponseJeton &reponse);

}
