#pragma once

#include <QString>

struct DonneesFormulaire;

// The HTML registration document: a form that mails the answers to the author. Values are
// escaped for HTML, so none can end an attribute or add markup.
QString DocumentHtml(const DonneesFormulaire &donnees);
