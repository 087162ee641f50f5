'''A desktop online accounts service for the tests (python3-dbusmock template)

Publishes the object manager of org.gnome.OnlineAccounts on the session bus, with no account at
first. The test adds accounts through the mock interface:

  AjouterCompte(id, fournisseur, adresse, hote, utilisateur, ssl, starttls, genre, secret)
      an account with the Account and Mail interfaces, and OAuth2Based (genre "oauth2": its
      GetAccessToken gives `secret`) or PasswordBased (genre "passe": GetPassword("imap-password")
      gives `secret`);
  RetirerCompte(id)            the account leaves the bus;
  RefuserIdentifiants(id)      EnsureCredentials fails with NotAuthorized from now on;
  DemanderAttention(id)        AttentionNeeded is true from now on;
  AccepterErreursCertificat(id) ImapAcceptSslErrors is true from now on;
  AbimerJeton(id)              GetAccessToken gives `secret` with a line break and SASL's
                               separator inside from now on;
  RetirerImap(id)              ImapSupported is false from now on;
  AjouterMotDePasse(id)        the account also has PasswordBased, whose GetPassword("imap-password")
                               gives "passe-en-plus".
'''

import dbus

import dbusmock

from dbusmock import MOCK_IFACE

SYSTEM_BUS = False
BUS_NAME = 'org.gnome.OnlineAccounts'
MAIN_OBJ = '/org/gnome/OnlineAccounts'
IS_OBJECT_MANAGER = True

COMPTE = 'org.gnome.OnlineAccounts.Account'
COURRIER = 'org.gnome.OnlineAccounts.Mail'
OAUTH2 = 'org.gnome.OnlineAccounts.OAuth2Based'
PASSE = 'org.gnome.OnlineAccounts.PasswordBased'
NON_AUTORISE = 'org.freedesktop.Goa.Error.NotAuthorized'


def load(mock, parameters):
    pass


def chemin(identifiant):
    return MAIN_OBJ + '/Accounts/' + identifiant


@dbus.service.method(MOCK_IFACE, in_signature='sssssbbss', out_signature='s')
def AjouterCompte(self, identifiant, fournisseur, adresse, hote, utilisateur, ssl, starttls, genre, secret):
    objet = chemin(identifiant)
    self.AddObject(objet, COMPTE, {
        'Id': dbus.String(identifiant),
        'ProviderName': dbus.String(fournisseur),
        'PresentationIdentity': dbus.String(adresse),
        'AttentionNeeded': dbus.Boolean(False),
    }, [
        ('EnsureCredentials', '', 'i',
         'if getattr(self, "refuse", False):\n'
         '    raise dbus.exceptions.DBusException("Identifiants refusés", name="' + NON_AUTORISE + '")\n'
         'ret = 3600'),
    ])
    compte = dbusmock.get_object(objet)
    compte.AddProperties(COURRIER, {
        'EmailAddress': dbus.String(adresse),
        'ImapSupported': dbus.Boolean(True),
        'ImapHost': dbus.String(hote),
        'ImapUserName': dbus.String(utilisateur),
        'ImapUseSsl': dbus.Boolean(ssl),
        'ImapUseTls': dbus.Boolean(starttls),
        'ImapAcceptSslErrors': dbus.Boolean(False),
    })
    # The service lists an account's credentials interfaces among its interfaces, properties or not.
    if genre == 'oauth2':
        compte.AddProperties(OAUTH2, {'ClientId': dbus.String('vigipost-essai'), 'ClientSecret': dbus.String('')})
        compte.AddMethod(OAUTH2, 'GetAccessToken', '', 'si',
                         'ret = (%r if getattr(self, "abime", False) else %r, 3600)'
                         % (str(secret) + '\r\n\x01', str(secret)))
    else:
        ajouter_passe(compte, secret)
    return objet


def ajouter_passe(compte, secret):
    compte.props[PASSE] = dbus.Dictionary({}, signature='sv')
    compte.AddMethod(PASSE, 'GetPassword', 's', 's',
                     'if args[0] != "imap-password":\n'
                     '    raise dbus.exceptions.DBusException("Clé inconnue", name="org.freedesktop.Goa.Error.Failed")\n'
                     'ret = %r' % str(secret))


@dbus.service.method(MOCK_IFACE, in_signature='s', out_signature='')
def RetirerCompte(self, identifiant):
    self.RemoveObject(chemin(identifiant))


@dbus.service.method(MOCK_IFACE, in_signature='s', out_signature='')
def RefuserIdentifiants(self, identifiant):
    dbusmock.get_object(chemin(identifiant)).refuse = True


@dbus.service.method(MOCK_IFACE, in_signature='s', out_signature='')
def DemanderAttention(self, identifiant):
    dbusmock.get_object(chemin(identifiant)).UpdateProperties(COMPTE, {'AttentionNeeded': dbus.Boolean(True)})


@dbus.service.method(MOCK_IFACE, in_signature='s', out_signature='')
def AccepterErreursCertificat(self, identifiant):
    dbusmock.get_object(chemin(identifiant)).UpdateProperties(COURRIER, {'ImapAcceptSslErrors': dbus.Boolean(True)})


@dbus.service.method(MOCK_IFACE, in_signature='s', out_signature='')
def AbimerJeton(self, identifiant):
    dbusmock.get_object(chemin(identifiant)).abime = True


@dbus.service.method(MOCK_IFACE, in_signature='s', out_signature='')
def RetirerImap(self, identifiant):
    dbusmock.get_object(chemin(identifiant)).UpdateProperties(COURRIER, {'ImapSupported': dbus.Boolean(False)})


@dbus.service.method(MOCK_IFACE, in_signature='s', out_signature='')
def AjouterMotDePasse(self, identifiant):
    ajouter_passe(dbusmock.get_object(chemin(identifiant)), 'passe-en-plus')
