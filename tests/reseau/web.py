#!/usr/bin/env python3
"""A web server for the tests, on a loopback address of a private network.

    web.py <racine> <port> [<certificat> <clé>]

serves <racine>/<host>/<path> (the Host header's name, without its port), over HTTPS with the
certificate and key when they are given, in clear otherwise. The query string is ignored. A file
named <path>.redirection holds an address to redirect to (302). Prints "prêt" once it listens,
then one line per request on its error output.
"""
import http.server
import os
import ssl
import sys


class Gestionnaire(http.server.SimpleHTTPRequestHandler):
    def translate_path(self, path):
        hote = (self.headers.get("Host") or "").rsplit(":", 1)[0].lower()
        chemin = super().translate_path(path)
        relatif = os.path.relpath(chemin, os.getcwd())
        return os.path.join(os.getcwd(), hote, relatif)

    def send_head(self):
        redirection = self.translate_path(self.path) + ".redirection"
        if os.path.isfile(redirection):
            with open(redirection, encoding="utf-8") as fichier:
                cible = fichier.read().strip()
            self.send_response(302)
            self.send_header("Location", cible)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return None
        return super().send_head()

    def log_message(self, format, *args):
        sys.stderr.write("%s %s\n" % (self.headers.get("Host"), format % args))


def main():
    if len(sys.argv) not in (3, 5):
        sys.exit("usage : web.py <racine> <port> [<certificat> <clé>]")
    os.chdir(sys.argv[1])
    serveur = http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[2])), Gestionnaire)
    if len(sys.argv) == 5:
        contexte = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        contexte.load_cert_chain(sys.argv[3], sys.argv[4])
        serveur.socket = contexte.wrap_socket(serveur.socket, server_side=True)
    print("prêt", flush=True)
    serveur.serve_forever()


main()
